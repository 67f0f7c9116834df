// The tour's steps: real user input (user_input.h) with a pause after each click and typed text so
// that the demo and the recording keep up, waits, and the step log.
#pragma once

#include <windows.h>

#include <functional>

#include "user_input.h"

namespace tour {

// Polls `done` every 50 ms until it holds (true) or `timeout_ms` passes (false).
bool wait_until(const std::function<bool()>& done, DWORD timeout_ms);
using userinput::key;
using userinput::press;
// A left click at `client` (client coordinates of `w`), then a pause for the target to react.
void click(HWND w, POINT client);
// Types `text` as characters (not as keys), then pauses.
void type_text(const char* text);
// Chooses an item of the menu bar of `frame` from the keyboard (F10 until the menu bar is
// selected, then the menu's and the item's mnemonics) until `opened` gives the window the item
// opens; null when it does not open.
HWND open_from_menu(HWND frame, char menu, char item, const std::function<HWND()>& opened);
// Announces a step on standard output; fail() announces and returns 1.
void step(const char* what);
int fail(const char* what);

}  // namespace tour
