// A picture of a window as the user sees it: a copy of its area of the screen, written as PNG by
// the platform's imaging component (WIC). A copy of the screen rather than PrintWindow because
// the window belongs to another process, and the user's view (a dialog on top included) is what a
// report should show.
#pragma once

#include <windows.h>

#include <string>

namespace play {

// Writes the picture of `window` to `path`; false with `error` set on failure. The picture has
// the size of the window's rectangle, returned in `width` and `height`. COM must be initialised.
bool save_window_png(HWND window, const std::string& path, int& width, int& height, std::string& error);

}  // namespace play
