// Keys("..."): the keys a user pressed in a window that no other line records, pressed again as
// real key input into that window (support/key_notation.h has the notation).
#pragma once

#include <windows.h>

#include <string>

namespace player {

// Gives `w` the keyboard focus and presses the keys of `line` one after the other. Fails on a line
// that is not in the notation, on a character no key of the keyboard types together with Ctrl or
// Alt, and when the focus has left `w` before a key (the keys went to it when they were recorded).
void press_keys(HWND w, const std::string& line);

}  // namespace player
