// vantrel-tour: a short tour of the demo application with real user input (SendInput through the
// display), for the main job to record: a click, a double click, a right-button drag, a menu
// command chosen from the keyboard (F10, E, S) that opens the modal settings dialog, closing that
// dialog from its system menu, a context menu asked for on an edit box and dismissed, the
// toolbar and menu steps (menus_tour.cpp), the controls of the Control Lab (control_lab_tour.cpp),
// the grid, option tree and ribbon widget of the frame's Planner pane (grids_tour.cpp), the lists (lists_tour.cpp: the Lists window, a tab, two list boxes), the trees and the model
// (trees_tour.cpp: the project tree, the model window's CAD tree and CAD view), the Unicode window
// (unicode_tour.cpp: a list word, a tab, a place three levels down a lazily filled tree, a text
// beyond any code page, OK), with --checkpoints a checkpoint on each kind of control
// (checkpoints_tour.cpp: Ctrl+Shift+F11 over it), and at the end
// Ctrl+Break in the demo, which ends the recording. Each step is announced on standard output.
// Exit code 0 when every step found its window, 1 otherwise.
#include <windows.h>

#include <cstdio>
#include <string>

#include "demo_protocol.h"
#include "checkpoints_tour.h"
#include "grids_tour.h"
#include "menus_tour.h"
#include "lists_tour.h"
#include "resource.h"
#include "tour_input.h"
#include "trees_tour.h"
#include "unicode_tour.h"

// Steps in files of their own.
int tour_control_lab(HWND frame);

namespace {

using tour::fail;
using tour::press;
using tour::step;
using tour::wait_until;

// The untitled panel of the frame that holds control `id`.
HWND panel_with(HWND frame, int id) {
  for (HWND child = GetWindow(frame, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    char cls[16] = {};
    GetClassNameA(child, cls, sizeof cls);
    if (std::string(cls) == demo::kDialogClass && GetDlgCtrlID(child) == 0 && GetDlgItem(child, id)) return child;
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  const bool checkpoints = argc > 1 && std::string(argv[1]) == "--checkpoints";
  HWND frame = nullptr;
  if (!wait_until([&] { return (frame = FindWindowA(demo::kFrameClass, demo::kFrameTitle)) != nullptr; }, 20000))
    return fail("the demo's main window did not show");
  if (!tour::bring_to_front(frame)) return fail("the demo's main window did not come to the front");

  HWND options = panel_with(frame, IDC_OPTIONS_LABEL);
  HWND filters = panel_with(frame, IDC_FILTERS_LABEL);
  HWND far_panel = panel_with(frame, IDC_NOTES_LABEL);
  HWND notes = far_panel ? GetDlgItem(far_panel, IDC_NOTES_EDIT) : nullptr;
  if (!options || !filters || !notes) return fail("the demo's untitled panels are missing");

  step("click on the Options panel");
  const POINT click = userinput::free_point(options);
  if (!tour::click(options, click)) return fail("the click was not taken");

  step("double click on the Filters panel");
  if (!tour::double_click(filters, userinput::free_point(filters))) return fail("the double click was not taken");

  step("right-button drag across the Options panel");
  if (!tour::drag(options, userinput::free_point(options, 12), userinput::free_point(options, 2), MOUSEEVENTF_RIGHTDOWN,
                  MOUSEEVENTF_RIGHTUP))
    return fail("the drag was not taken");

  // F10 rather than Alt+E: the panels' dialog mnemonics take Alt+letter first.
  step("Edit > Settings... from the keyboard (F10, E, S)");
  if (!tour::menu_keys(frame, "ES")) return fail("Edit > Settings... was not chosen");
  HWND settings = nullptr;
  if (!wait_until([&] { return (settings = FindWindowA(demo::kDialogClass, demo::kSettingsTitle)) != nullptr; }, 10000))
    return fail("the settings dialog did not open");
  if (!wait_until([&] { return GetForegroundWindow() == settings; }, 5000) || !tour::bring_to_front(settings))
    return fail("the settings dialog did not take the foreground");

  step("close the settings dialog from its system menu (Alt+Space, C)");
  if (!tour::chord(VK_MENU, VK_SPACE) || !wait_until([&] { return tour::open_menus(settings) > 0; }, 5000))
    return fail("Alt+Space did not open the system menu");
  press('C');
  if (!wait_until([&] { return !IsWindow(settings); }, 10000)) return fail("the settings dialog stayed open");

  step("context menu on the Notes edit box, dismissed with Escape");
  if (!tour::bring_to_front(frame)) return fail("the demo's main window did not come back to the front");
  tour::click(notes, POINT{10, 8}, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
  if (!wait_until([&] { return (tour::menu_flags(notes) & GUI_INMENUMODE) != 0; }, 3000))
    step("(the edit box showed no context menu)");
  press(VK_ESCAPE);

  if (!tour_menus(frame)) return fail("a toolbar or menu step found no window");
  if (tour_control_lab(frame) != 0) return 1;
  if (grids_tour(frame) != 0) return 1;
  if (lists_tour(frame) != 0) return 1;
  if (trees_tour(frame) != 0) return 1;
  if (unicode_tour(frame) != 0) return 1;
  if (checkpoints && checkpoints_tour(frame) != 0) return 1;

  step("Ctrl+Break in the demo");
  if (!tour::bring_to_front(frame)) return fail("the demo's main window did not come to the front");
  tour::chord(VK_CONTROL, VK_CANCEL);
  return 0;
}
