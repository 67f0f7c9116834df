// The application's own controls that describe themselves through registered query messages:
// the grid ("MSG_GX_RequestGridInformation"), the option tree ("MSG_OT_RequestInformation") and
// the ribbon customisation widget ("MSG_REQUEST_RIB_CUSTOMISATION_WIDGET_DATA"). None of them has
// a message that changes it, so each line is replayed with the keys and clicks a user gives, and
// the control is asked afterwards whether it now shows what the line says.
#pragma once

#include <windows.h>

#include <string>

namespace player {

// Grid: Ctrl+Home, the arrows down to the cell (rows and columns count from 1), F2, the text, Enter.
void grid_set_text(HWND grid, long long row, long long column, const std::string& text);

// Option tree: the item whose labels from the top are `path` ("Top|Item").
void option_set_text(HWND tree, const std::string& path, const std::string& value);
// A check item counts as checked when its value is "1"; Space toggles it when it differs.
void option_set_checked(HWND tree, const std::string& path, bool checked);

// Ribbon customisation widget: clicks the entry with this text (a list of entries).
void ribbon_select(HWND widget, const std::string& text);

// What the controls show now, as they answer their queries (for checks).
// The text of a grid cell (rows and columns count from 1).
std::string grid_cell_text(HWND grid, long long row, long long column);
// The value of the option tree item at `path`; `is_check` tells whether it is a check item
// (whose value "1" means checked).
std::string option_value(HWND tree, const std::string& path, bool* is_check = nullptr);
// The entry selected in a ribbon customisation widget.
std::string ribbon_selection(HWND widget);

}  // namespace player
