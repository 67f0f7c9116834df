// What the list, tab and track bar recorders read first from a hooked message: a message taken
// from the queue or sent (hook kinds 1 and 2) with its window, and window class names.
#pragma once

#include <windows.h>

#include "capture/hooked_message.h"

namespace vantrel {

// The message of hook kind 1 or 2 with a window; false for the other kinds and for no window.
inline bool read_window_message(int kind, LPARAM hook_lparam, HookedMessage& m) noexcept {
  if (kind != hkGET_MESSAGE && kind != hkCALL_WINDOW) return false;
  m = decode_hooked_message(kind, hook_lparam);
  return m.valid && m.hwnd != nullptr;
}

// The class name of `w`, empty when there is no such window.
inline void read_class_name(HWND w, char (&class_name)[260]) noexcept {
  class_name[0] = '\0';
  if (w != nullptr) GetClassNameA(w, class_name, sizeof class_name);
}

}  // namespace vantrel
