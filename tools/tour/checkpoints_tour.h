// The tour's checkpoints, one on each kind of control (checkpoints_tour.cpp).
#pragma once

#include <windows.h>

// Returns 0 when every checkpoint found its control in view, 1 otherwise.
int checkpoints_tour(HWND frame);
