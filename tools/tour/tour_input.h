// Real user input for the tour's steps: keys, clicks and typed text through SendInput, each
// followed by a short pause so that the demo and the recording keep up, and the step log.
#pragma once

#include <windows.h>

#include <functional>

namespace tour {

// Polls `done` every 50 ms until it holds (true) or `timeout_ms` passes (false).
bool wait_until(const std::function<bool()>& done, DWORD timeout_ms);
// One key going down or up, and a key pressed and released.
void key(WORD vk, bool up);
void press(WORD vk);
// A left click at `client` (client coordinates of `w`), then a pause for the target to react.
void click(HWND w, POINT client);
// Types `text` as characters (not as keys), then pauses.
void type_text(const char* text);
// Announces a step on standard output; fail() announces and returns 1.
void step(const char* what);
int fail(const char* what);

}  // namespace tour
