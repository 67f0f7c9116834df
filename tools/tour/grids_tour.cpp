// The tour's visit to the frame's Planner pane: a grid cell typed into (a click on the cell, the
// text, Enter), an option value edited from the keyboard (Home, Down, F2, the text, Enter) and a
// check item toggled with Space, and an entry of the Layers widget picked with a click and two
// arrow keys. Real input, like the rest of the tour.
#include <windows.h>

#include "demo_protocol.h"
#include "grids_tour.h"
#include "resource.h"
#include "tour_input.h"

namespace {

HWND focused_in(HWND frame) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(GetWindowThreadProcessId(frame, nullptr), &info) ? info.hwndFocus : nullptr;
}

}  // namespace

int grids_tour(HWND frame) {
  using namespace tour;
  HWND pane = GetDlgItem(frame, IDC_GRID_PANE);
  HWND grid = pane ? GetDlgItem(pane, IDC_PANE_GRID) : nullptr;
  HWND options = pane ? GetDlgItem(pane, IDC_PANE_OPTION_TREE) : nullptr;
  HWND layers = pane ? GetDlgItem(pane, IDC_PANE_RIBBON) : nullptr;
  if (!grid || !options || !layers) return fail("the Planner pane is missing");
  if (!bring_to_front(frame)) return fail("the demo's main window did not come to the front");

  step("Planner pane: \"Beam\" typed into the grid's cell (2, 1)");
  click(grid, POINT{demo::kGridCellWidth / 2, demo::kGridCellHeight + demo::kGridCellHeight / 2});
  if (!wait_until([&] { return focused_in(frame) == grid; }, 5000)) return fail("the grid took no focus");
  type_text("Beam");
  press(VK_RETURN);
  if (!wait_until([&] { return focused_in(frame) == grid; }, 5000)) return fail("the cell editor stayed open");

  step("Planner pane: Display|Units set to \"inch\" and Display|Show grid unchecked");
  click(options, POINT{60, 8});
  press(VK_HOME);
  press(VK_DOWN);
  press(VK_F2);
  if (!wait_until([&] { return GetParent(focused_in(frame)) == options; }, 5000))
    return fail("the option tree opened no editor");
  type_text("inch");
  press(VK_RETURN);
  if (!wait_until([&] { return focused_in(frame) == options; }, 5000)) return fail("the value editor stayed open");
  press(VK_DOWN);
  press(VK_DOWN);
  press(VK_SPACE);

  step("Planner pane: Layers > Windows (a click on Walls, then Down twice)");
  click(layers, POINT{20, 5});
  press(VK_DOWN);
  press(VK_DOWN);
  return 0;
}
