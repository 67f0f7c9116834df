// The tour's steps: a user's input from the project's input layer (user_input.h: every event
// waits until the demo has taken it), waits for what the demo shows, and the step log.
#pragma once

#include <windows.h>

#include <functional>

#include "user_input.h"

namespace tour {

using userinput::bring_to_front;
using userinput::chord;
using userinput::click;
using userinput::double_click;
using userinput::drag;
using userinput::press;
using userinput::type_text;

// Polls `done` every 20 ms until it holds (true) or `timeout_ms` passes (false).
bool wait_until(const std::function<bool()>& done, DWORD timeout_ms);
// The menu state of the thread that owns `w` (GUI_INMENUMODE, ...).
DWORD menu_flags(HWND w);
using userinput::open_menus;
// Chooses a menu bar command from the keyboard: F10, then each of `letters` (the mnemonics);
// every letter but the last must open a pop-up. F10 must put `frame` itself in menu mode (it is
// given once more after `frame` is brought to the front again when it does not). False, with the
// menus closed, when a key did not do its part.
bool menu_keys(HWND frame, const char* letters);
// Chooses an item of the menu bar of `frame` from the keyboard (menu_keys) and waits until
// `opened` gives the window the item opens; null when it does not open.
HWND open_from_menu(HWND frame, char menu, char item, const std::function<HWND()>& opened);
// A click at `client` of `w` whose effect the demo shows (`done`): the demo takes each click when the
// tour gives it, but under Wine the display's late answers to a window that just opened or closed
// (its focus and pointer events) can make a control let go of a press; such a click is given once
// more. False when the effect does not show even then.
bool click_until(HWND w, POINT client, const std::function<bool()>& done);
// Announces a step on standard output; fail() announces and returns 1.
void step(const char* what);
int fail(const char* what);

}  // namespace tour
