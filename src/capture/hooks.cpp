// The hook procedures are trampolines: decode, decide, hand on to the dispatcher (which catches
// whatever a factory throws), and always end in CallNextHookEx.
#include "capture/hooks.h"

#include "capture/checkpoint.h"
#include "capture/factory_table.h"
#include "capture/input_context.h"
#include "capture/protocol.h"
#include "capture/registered_messages.h"
#include "capture/shared_block.h"
#include "capture/transport.h"

namespace vantrel {
namespace {

constexpr char kModuleName[] = "Vantrel.dll";

void unhook_all(SharedBlock& shared) noexcept {
  // Handles of an ended recording may already be gone; the failures mean nothing.
  if (shared.get_message_hook != nullptr) UnhookWindowsHookEx(shared.get_message_hook);
  if (shared.call_window_hook != nullptr) UnhookWindowsHookEx(shared.call_window_hook);
  if (shared.call_window_ret_hook != nullptr) UnhookWindowsHookEx(shared.call_window_ret_hook);
  if (shared.cbt_hook != nullptr) UnhookWindowsHookEx(shared.cbt_hook);
}

// The stop key never reaches the application once it has ended a recording: in a dialog it would
// be taken as Cancel. A removed key becomes WM_NULL in place; a key that is only peeked is taken
// out of the queue (a different key found there first goes back).
void consume_stop_key(MSG* msg, WPARAM removal) noexcept {
  if (removal == PM_REMOVE) {
    msg->message = WM_NULL;
    msg->wParam = 0;
    msg->lParam = 0;
    return;
  }
  MSG queued;
  if (PeekMessageA(&queued, msg->hwnd, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE | PM_NOYIELD) &&
      queued.wParam != VK_CANCEL) {
    PostMessageA(queued.hwnd, queued.message, queued.wParam, queued.lParam);
  }
}

// Tells the recorder to forget what it knows of `window` (see SharedBlock::forget_ring). Runs on
// the hooked thread, the only writer.
void note_forget(HWND window, bool destroyed) noexcept {
  if (window == nullptr || recording_window_fast() == nullptr) return;
  SharedBlock& shared = shared_block();
  const LONG serial = shared.forget_serial;
  if (serial != 0) {
    // A window is destroyed with a CBT notification and its last message; one entry will do.
    const ForgetEntry& last = shared.forget_ring[static_cast<ULONG>(serial - 1) % kForgetRingSize];
    if (last.window == window && last.destroyed >= static_cast<uint32_t>(destroyed)) return;
  }
  ForgetEntry& entry = shared.forget_ring[static_cast<ULONG>(serial) % kForgetRingSize];
  entry.window = window;
  entry.destroyed = destroyed ? 1 : 0;
  // Published only once written: the interlocked store is a full barrier.
  InterlockedExchange(&shared.forget_serial, serial + 1);
}

bool belongs_to_recorder(HWND window) noexcept {
  HWND recorder = recording_window_fast();
  if (recorder == nullptr || window == nullptr) return false;
  return window == recorder || IsChild(recorder, window) != FALSE;
}

LRESULT CALLBACK get_message_proc(int code, WPARAM wParam, LPARAM lParam) noexcept {
  SharedBlock& shared = shared_block();
  HHOOK self = shared.get_message_hook;
  if (code >= 0 && lParam != 0) {
    MSG* msg = reinterpret_cast<MSG*>(lParam);
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_CANCEL) {
      // Ctrl+Break: the user ends the recording from inside the target, peeked or removed.
      // Idle before the host hears of it, so a host that starts again on the notification is
      // not refused.
      HWND recorder = recording_window();
      const bool recording = shared.recorder_window != nullptr;
      if (recording) input_recording_ends();
      unhook_all(shared);
      shared.recorder_window = nullptr;
      shared.recorder_process = 0;
      forget_recording();
      if (recorder != nullptr) PostMessageA(recorder, kStopNotification, 0, 0);
      if (recording) consume_stop_key(msg, wParam);
    } else if (wParam == PM_REMOVE && shared.logger_mode == 0 && is_checkpoint_request(*msg)) {
      // Like the stop key, the checkpoint key never reaches the application; a key held down
      // repeats without taking the checkpoint again.
      const bool repeat = (msg->lParam & (1 << 30)) != 0;
      msg->message = WM_NULL;
      msg->wParam = 0;
      msg->lParam = 0;
      if (!repeat) take_checkpoint();
    } else if (!belongs_to_recorder(msg->hwnd)) {
      if (wParam == PM_REMOVE) {
        input_retrieved(*msg);
        const int taker = dispatch_message(hkGET_MESSAGE, code, wParam, lParam);
        input_dispatched(*msg, taker);
      } else {
        input_looked(*msg);
      }
    }
  }
  return CallNextHookEx(self, code, wParam, lParam);
}

LRESULT CALLBACK call_window_proc(int code, WPARAM wParam, LPARAM lParam) noexcept {
  SharedBlock& shared = shared_block();
  HHOOK self = shared.call_window_hook;
  if (code >= 0 && lParam != 0) {
    const CWPSTRUCT* cwp = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (cwp->message == WM_NCDESTROY || cwp->message == WM_SETTEXT) {
      note_forget(cwp->hwnd, cwp->message == WM_NCDESTROY);
    }
    if (!belongs_to_recorder(cwp->hwnd)) {
      // This process's own id of the registered message, not the shared copy another process
      // could overwrite.
      const UINT remote_send = registered_messages().send_remotely;
      if (remote_send != 0 && cwp->message == remote_send) {
        serve_remote_send(cwp->hwnd, cwp->wParam, cwp->lParam);
      } else {
        input_sent(*cwp);
        dispatch_message(hkCALL_WINDOW, code, wParam, lParam);
      }
    }
  }
  return CallNextHookEx(self, code, wParam, lParam);
}

LRESULT CALLBACK call_window_ret_proc(int code, WPARAM wParam, LPARAM lParam) noexcept {
  SharedBlock& shared = shared_block();
  HHOOK self = shared.call_window_ret_hook;
  if (code >= 0 && lParam != 0) {
    const CWPRETSTRUCT* ret = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (!belongs_to_recorder(ret->hwnd)) {
      input_returned(*ret);
      dispatch_message(hkCALL_WINDOW_RETURN, code, wParam, lParam);
    }
  }
  return CallNextHookEx(self, code, wParam, lParam);
}

LRESULT CALLBACK cbt_proc(int code, WPARAM wParam, LPARAM lParam) noexcept {
  HHOOK self = shared_block().cbt_hook;
  recording_window_fast();  // the recording's first sight may be a CBT notification
  if (code == HCBT_DESTROYWND) note_forget(reinterpret_cast<HWND>(wParam), true);
  if (code >= 0) dispatch_message(hkCBT, code, wParam, lParam);
  return CallNextHookEx(self, code, wParam, lParam);
}

}  // namespace

bool is_recorder_window(HWND window) noexcept { return belongs_to_recorder(window); }

namespace {

DWORD window_process(HWND window) noexcept {
  DWORD pid = 0;
  if (window == nullptr || GetWindowThreadProcessId(window, &pid) == 0) return 0;
  return pid;
}

// A claim is stale when its recorder window is gone or now names a window of another process
// (its host was killed, or destroyed the window without stopping).
bool claim_is_stale(HWND window, DWORD process) noexcept {
  if (!IsWindow(window)) return true;
  return process != 0 && window_process(window) != process;
}

}  // namespace

bool install_hooks(HWND recorder_window, uint32_t thread_id) noexcept {
  SharedBlock& shared = shared_block();
  if (recorder_window == nullptr) return false;  // would look idle while the hooks run
  // Test and claim in one step, so two processes starting at once cannot both win.
  for (;;) {
    HWND current = shared.recorder_window;
    const DWORD owner = shared.recorder_process;
    if (current != nullptr && !claim_is_stale(current, owner)) return false;
    SharedBlock stale = shared;  // the hook handles of the claim being replaced
    if (InterlockedCompareExchangePointer(reinterpret_cast<PVOID volatile*>(&shared.recorder_window),
                                          recorder_window, current) != current) {
      continue;  // someone else claimed or released meanwhile: look again
    }
    // The hooks of the claim being replaced go: a host that lost its window left them running,
    // and Wine keeps even a killed host's hooks in the target.
    if (current != nullptr) unhook_all(stale);
    break;
  }
  shared.recorder_process = GetCurrentProcessId();
  InterlockedExchange(&shared.records_offered, 0);
  notify_start_record();
  HMODULE module = GetModuleHandleA(kModuleName);
  shared.get_message_hook = SetWindowsHookExA(WH_GETMESSAGE, get_message_proc, module, thread_id);
  shared.call_window_hook = SetWindowsHookExA(WH_CALLWNDPROC, call_window_proc, module, thread_id);
  shared.call_window_ret_hook =
      SetWindowsHookExA(WH_CALLWNDPROCRET, call_window_ret_proc, module, thread_id);
  shared.cbt_hook = SetWindowsHookExA(WH_CBT, cbt_proc, module, thread_id);
  return true;
}

void remove_hooks() noexcept {
  SharedBlock& shared = shared_block();
  unhook_all(shared);
  shared.recorder_window = nullptr;
  shared.recorder_process = 0;
}

bool recording_is_ours(HWND recorder_window) noexcept {
  const SharedBlock& shared = shared_block();
  return recorder_window != nullptr && shared.recorder_window == recorder_window &&
         shared.recorder_process == GetCurrentProcessId();
}

}  // namespace vantrel
