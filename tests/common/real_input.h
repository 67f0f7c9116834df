// A user's input through SendInput for scenario tests: keys, typed characters and mouse clicks,
// each followed by a short pump of this thread's messages so that the target keeps up.
#pragma once

#include <windows.h>

#include <string>

namespace testkit {

void key(WORD vk, bool up);
void press(WORD vk);
// Types `text` as characters (KEYEVENTF_UNICODE), each a key press the target turns into WM_CHAR.
void type_text(const std::string& text);
// Moves the cursor to `screen` through the input queue, so the window under it sees WM_MOUSEMOVE.
void move_to(POINT screen);
// A left click at `client` (client coordinates of `w`).
void click_at(HWND w, POINT client);

}  // namespace testkit
