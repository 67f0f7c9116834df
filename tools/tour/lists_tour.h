// The tour's steps on the demo's list boxes and tabs (lists_tour.cpp).
#pragma once

#include <windows.h>

// Returns 0 when every step found its window, 1 otherwise.
int lists_tour(HWND frame);
