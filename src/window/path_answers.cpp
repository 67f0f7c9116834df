#include "window/path_answers.h"

#include "capture/shared_block.h"

namespace vantrel {

namespace {

LONG forget_serial() noexcept {
  // A full barrier: the entries read after it are at least as new as the serial read.
  return InterlockedCompareExchange(&shared_block().forget_serial, 0, 0);
}

}  // namespace

void PathAnswers::start(DWORD thread) noexcept {
  clear();
  m_thread = thread;
  m_seen = forget_serial();
}

void PathAnswers::clear() noexcept {
  m_names.clear();
  m_dialogs.clear();
  m_asked.clear();
}

void PathAnswers::catch_up() noexcept {
  const SharedBlock& shared = shared_block();
  const LONG now = forget_serial();
  const auto behind = [&](LONG serial) { return static_cast<ULONG>(serial - m_seen); };
  if (behind(now) > kForgetRingSize) {
    clear();
  } else {
    try {
      for (LONG n = m_seen; n != now; ++n) {
        const ForgetEntry& entry = shared.forget_ring[static_cast<ULONG>(n) % kForgetRingSize];
        if (entry.destroyed != 0) {
          forget_destroyed(entry.window);
        } else {
          forget_answers_of(entry.window);
        }
      }
    } catch (...) {
      clear();
    }
    // Entries overwritten while they were read: nothing known can be trusted.
    if (behind(forget_serial()) > kForgetRingSize) clear();
  }
  m_seen = now;
}

const NameAnswer* PathAnswers::name(HWND window, HWND asked) const {
  const auto it = m_names.find(window);
  return it != m_names.end() && it->second.asked == asked ? &it->second : nullptr;
}

const DialogAnswer* PathAnswers::dialog(HWND parent, HWND asked) const {
  const auto it = m_dialogs.find(parent);
  return it != m_dialogs.end() && it->second.asked == asked ? &it->second : nullptr;
}

void PathAnswers::remember_name(HWND window, HWND asked, const std::string& name) {
  m_names[window] = NameAnswer{asked, name};
  m_asked.insert(asked);
}

void PathAnswers::remember_dialog(HWND parent, const DialogAnswer& answer) {
  m_dialogs[parent] = answer;
  m_asked.insert(answer.asked);
}

void PathAnswers::forget_answers_of(HWND window) {
  m_names.erase(window);
  m_dialogs.erase(window);
}

void PathAnswers::forget_destroyed(HWND window) {
  forget_answers_of(window);
  if (m_asked.erase(window) == 0) return;
  // A root went (dialogs and frames close now and then): what it was asked goes with it.
  for (auto it = m_names.begin(); it != m_names.end();) it = it->second.asked == window ? m_names.erase(it) : ++it;
  for (auto it = m_dialogs.begin(); it != m_dialogs.end();) it = it->second.asked == window ? m_dialogs.erase(it) : ++it;
}

}  // namespace vantrel
