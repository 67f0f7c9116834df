// A user's input through SendInput, for the tour and the scenario tests: keys, typed characters
// and mouse clicks, each followed by a short pause so that the target keeps up. The pause is a
// Sleep unless the caller has windows of its own to keep pumping (set_pause).
#pragma once

#include <windows.h>

#include <string>

namespace userinput {

// What a pause does (Sleep by default); returns the previous one.
using Pause = void (*)(DWORD ms);
Pause set_pause(Pause pause);
void pause(DWORD ms);

void key(WORD vk, bool up);
void press(WORD vk);
// Types `text` as characters (KEYEVENTF_UNICODE), each a key press the target turns into WM_CHAR.
void type_text(const std::string& text);
// The same for any text, each UTF-16 unit one key press (characters outside every code page too).
void type_text(const std::wstring& text);
// Moves the cursor to `screen` through the input queue, so the window under it sees WM_MOUSEMOVE.
void move_to(POINT screen);
// Moves to `screen` and presses and releases a button (`down` and `up`: MOUSEEVENTF_ flags).
void button_at(POINT screen, DWORD down, DWORD up);
// A left click at `client` (client coordinates of `w`).
void click_at(HWND w, POINT client);
// A left double click at `client` (client coordinates of `w`), both clicks at one point and well
// within the double-click time.
void double_click_at(HWND w, POINT client);

// The first visible top-level window of process `pid` with class `class_name` (a combo box's
// dropped-down list is a "ComboLBox"), or null.
HWND visible_window_of_class(DWORD pid, const char* class_name);

}  // namespace userinput
