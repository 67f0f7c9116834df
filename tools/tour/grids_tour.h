// The tour's steps in the frame's Planner pane (grids_tour.cpp).
#pragma once

#include <windows.h>

// Returns 0 when every step found its window, 1 otherwise.
int grids_tour(HWND frame);
