// Tour steps on the demo's toolbars and menus.
#pragma once

#include <windows.h>

// A button of the frame's toolbar, Tools > Show Grid picked with the mouse from the menu bar, and
// Refresh View from the frame's context menu. False when a step found no window.
bool tour_menus(HWND frame);
