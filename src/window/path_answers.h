// What the recorded application answered about its windows during one recording. A window path
// asks the application four questions per level (the window's name, and its parent's dialog
// template, resource library or dialog ID), each a round trip to the recorded thread while that
// thread waits for its record to be taken. An answer does not change while the window lives, so
// the path of the next action on the same windows takes it from here instead of asking again.
//
// Answers are kept per window handle, for windows of the recorded thread only: the hooks run in
// that thread and tell the recorder, through the shared block, which of its windows were
// destroyed (their handle may name a new window next) and which got a new text (an application
// may name its windows by their texts; that window is asked again). A window's answers also go
// when the window they were asked of (its root) is no longer the one asked: a window moved under
// another top-level window is asked again. Nothing is kept for windows of other threads, whose
// destruction no hook of ours sees, nor for questions that went unanswered.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "support/platform.h"

namespace vantrel {

// The name the root of a window gave it.
struct NameAnswer {
  HWND asked;  // the root asked
  std::string name;
};

// What was answered about a parent window: its dialog template ID and, for a template, its
// resource library (both asked of the parent itself), or else the dialog ID its root gives it.
struct DialogAnswer {
  HWND asked;  // the parent's root
  uint32_t template_id;
  std::string library;
  uint32_t dialog_id;
};

class VANTREL_API PathAnswers {
 public:
  // A recording of `thread` starts: nothing is known, and only what the hooks report from now on
  // counts.
  void start(DWORD thread) noexcept;
  // Forgets the windows the hooks reported since the last look. Call it before a path is built.
  void catch_up() noexcept;
  // True when answers about windows of `thread` are kept.
  bool keeps(DWORD thread) const noexcept { return thread != 0 && thread == m_thread; }

  // The answers known about `window` asked of `asked`, or null.
  const NameAnswer* name(HWND window, HWND asked) const;
  const DialogAnswer* dialog(HWND parent, HWND asked) const;
  void remember_name(HWND window, HWND asked, const std::string& name);
  void remember_dialog(HWND parent, const DialogAnswer& answer);

  // A window was destroyed: its answers go, and every answer asked of it.
  void forget_destroyed(HWND window);
  // A window's text changed: its own answers go.
  void forget_answers_of(HWND window);
  void clear() noexcept;
  size_t size() const noexcept { return m_names.size() + m_dialogs.size(); }

 private:
  DWORD m_thread = 0;
  LONG m_seen = 0;  // the entries of the shared forget ring taken in so far
  std::unordered_map<HWND, NameAnswer> m_names;
  std::unordered_map<HWND, DialogAnswer> m_dialogs;
  std::unordered_set<HWND> m_asked;  // windows that answers were asked of
};

}  // namespace vantrel
