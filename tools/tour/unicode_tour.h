// The tour's steps in the demo's Unicode window (unicode_tour.cpp).
#pragma once

#include <windows.h>

// Returns 0 when every step found its window, 1 otherwise.
int unicode_tour(HWND frame);
