// The tour's steps on the project tree, the CAD tree and the CAD view (trees_tour.cpp).
#pragma once

#include <windows.h>

#include <string>

// Returns 0 when every step found its window, 1 otherwise.
int trees_tour(HWND frame);

// A point on the label of the tree item at a numeric path ("3|1"), in the tree's client area.
POINT tree_label_point(HWND tree, const std::string& path);
