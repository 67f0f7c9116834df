// Tells a job runner's watchdog what the running step waits in (the observer's on_wait, see
// player_observer.h). Wrap each call that waits on another process or on the system, and only the
// call itself: a note ends when its scope does.
#pragma once

#include <windows.h>

namespace player {

void note_wait(const char* what, HWND window, UINT message, DWORD timeout_ms) noexcept;
void note_wait_end() noexcept;

class WaitNote {
 public:
  WaitNote(const char* what, HWND window, UINT message = 0, DWORD timeout_ms = 0) noexcept {
    note_wait(what, window, message, timeout_ms);
  }
  ~WaitNote() { note_wait_end(); }
  WaitNote(const WaitNote&) = delete;
  WaitNote& operator=(const WaitNote&) = delete;
};

}  // namespace player
