// The tour's steps on the project tree, the CAD tree and the CAD view (trees_tour.cpp).
#pragma once

#include <windows.h>

// Returns 0 when every step found its window, 1 otherwise.
int trees_tour(HWND frame);
