// The project's one layer of a user's input, for the demo's tour and the tests: keys, typed
// characters and mouse events through SendInput, each given the way the playback object gives its
// own: marked for the target application's GUI thread and waited for until that thread has taken
// and handled it (vantrel-player.dll beside the program does both, player/input_api.h), never a
// pause on a timer. While it waits, the calling thread keeps answering its messages, so a recorder
// window on it takes the records the target sends meanwhile.
//
// Every call returns whether the target took the input; why not is printed on standard error and
// kept in last_error().
#pragma once

#include <windows.h>

#include <string>

namespace userinput {

// The application that takes the input: any window of its GUI thread. A click or a move on a
// window sets it to that window; keys go to the last one set.
void set_target(HWND window);
const std::string& last_error();

// Brings the top-level window `top` to the foreground, waiting (while this thread's messages are
// answered) until it is there, shown, and its thread has taken the activation and read what its
// display reported meanwhile, and the window is still in front then; makes it the target. False
// when it does not come within 5 s, or does not stay after three tries.
bool bring_to_front(HWND top);

bool key(WORD vk, bool up);
bool press(WORD vk);
// `vk` pressed while `modifier` is held (`first` and `second`), in one batch: under Wine a mouse event
// of the display's that comes between the keys would let go of a modifier held before it.
bool chord(WORD modifier, WORD vk);
bool chord(WORD first, WORD second, WORD vk);
// Types `text` as characters (KEYEVENTF_UNICODE), each a key press the target turns into WM_CHAR:
// each byte as the character of that number.
bool type_text(const std::string& text);
// The same for UTF-16 units (a character beyond the basic plane goes as its two units); CR LF is
// typed as the one character of the Enter key.
bool type_wide(const std::wstring& text);

// Moves the cursor to `screen` (to `client` of `w`) through the input queue, so the window under
// it sees WM_MOUSEMOVE.
bool move_to(POINT screen);
bool move_to(HWND w, POINT client);
// One mouse button event (MOUSEEVENTF_ flags) where the cursor is.
bool button(DWORD flags);
// Moves to `screen` and presses and releases a button (`down` and `up`: MOUSEEVENTF_ flags).
bool button_at(POINT screen, DWORD down, DWORD up);
// Moves, clicks and drags on a window wait, as a user does, until it shows and is enabled (5 s at
// most; false then).
// A click (left unless told) at `client` of `w`, with the key `held` (VK_CONTROL, VK_SHIFT; 0 for
// none) held down, and `times` clicks in a row (2: a double click).
bool click(HWND w, POINT client, DWORD down = MOUSEEVENTF_LEFTDOWN, DWORD up = MOUSEEVENTF_LEFTUP, WORD held = 0,
           int times = 1);
// Two left clicks in one go, so that the second press falls within the double-click time.
bool double_click(HWND w, POINT client);
// A drag from `from` to `to` (client points of `w`) in four steps.
bool drag(HWND w, POINT from, POINT to, DWORD down = MOUSEEVENTF_LEFTDOWN, DWORD up = MOUSEEVENTF_LEFTUP);

// The pop-up menus showing for the thread that owns `w` (a context menu, a menu of the menu bar).
int open_menus(HWND w);

// The first visible top-level window of process `pid` with class `class_name` (a combo box's
// dropped-down list is a "ComboLBox"), or null.
HWND visible_window_of_class(DWORD pid, const char* class_name);
// A client point of `w` on `w` itself (none of its children there), searched from the
// bottom-right corner, skipping the first `skip` found; (-1, -1) when there is none.
POINT free_point(HWND w, int skip = 0);

}  // namespace userinput
