// vantrel-tour: a short tour of the demo application with real user input (SendInput through the
// display), for the main job to record: a click, a double click, a right-button drag, a menu
// command chosen from the keyboard (F10, E, S) that opens the modal settings dialog, closing that
// dialog from its system menu, a context menu asked for on an edit box and dismissed, the
// toolbar and menu steps (menus_tour.cpp), the controls of the Control Lab (control_lab_tour.cpp),
// the grid, option tree and ribbon widget of the frame's Planner pane (grids_tour.cpp), the lists (lists_tour.cpp: the Lists window, a tab, two list boxes), the trees and the model
// (trees_tour.cpp: the project tree, the model window's CAD tree and CAD view), the Unicode window
// (unicode_tour.cpp: a list word, a tab, a place three levels down a lazily filled tree, a text
// beyond any code page, OK), and at the end
// Ctrl+Break in the demo, which ends the recording. Each step is announced on standard output.
// Exit code 0 when every step found its window, 1 otherwise.
#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>

#include "demo_protocol.h"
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

bool wait_for(const std::function<bool()>& done, DWORD timeout_ms) { return tour::wait_until(done, timeout_ms); }

void settle() { Sleep(400); }

// Presses `vk` while `modifier` is held.
void chord(WORD modifier, WORD vk) {
  tour::key(modifier, false);
  press(vk);
  tour::key(modifier, true);
}

void button(DWORD flags) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = flags;
  SendInput(1, &in, sizeof in);
  Sleep(60);
}

POINT screen_point(HWND w, POINT client) {
  ClientToScreen(w, &client);
  return client;
}

void move_to(POINT screen) {
  SetCursorPos(screen.x, screen.y);
  Sleep(60);
}

// A client point of `w` that hits `w` itself and none of its children, searched from the
// bottom-right corner; (-1, -1) when there is none.
POINT free_point(HWND w, int skip = 0) {
  RECT r;
  GetClientRect(w, &r);
  for (int y = r.bottom - 4; y > 2; y -= 4)
    for (int x = r.right - 4; x > 2; x -= 4) {
      const POINT p{x, y};
      if (ChildWindowFromPointEx(w, p, CWP_SKIPINVISIBLE) == w && skip-- <= 0) return p;
    }
  return POINT{-1, -1};
}

// The untitled panel of the frame that holds control `id`.
HWND panel_with(HWND frame, int id) {
  for (HWND child = GetWindow(frame, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    char cls[16] = {};
    GetClassNameA(child, cls, sizeof cls);
    if (std::string(cls) == demo::kDialogClass && GetDlgCtrlID(child) == 0 && GetDlgItem(child, id)) return child;
  }
  return nullptr;
}

DWORD menu_flags(HWND w) {
  GUITHREADINFO gi{};
  gi.cbSize = sizeof gi;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(w, nullptr), &gi)) return 0;
  return gi.flags;
}

// Presses `keys` (one key, or Alt with a key) until the thread of `w` shows `flag` in its menu
// state: a window that is still becoming active can miss the first press.
bool open_menu(HWND w, WORD modifier, WORD vk, DWORD flag) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    if (modifier)
      chord(modifier, vk);
    else
      press(vk);
    if (wait_for([&] { return (menu_flags(w) & flag) != 0; }, 1500)) return true;
    press(VK_ESCAPE);
    settle();
  }
  return false;
}

}  // namespace

int main() {
  HWND frame = nullptr;
  if (!wait_for([&] { return (frame = FindWindowA(demo::kFrameClass, demo::kFrameTitle)) != nullptr; }, 20000))
    return fail("the demo's main window did not show");
  SetForegroundWindow(frame);
  settle();

  HWND options = panel_with(frame, IDC_OPTIONS_LABEL);
  HWND filters = panel_with(frame, IDC_FILTERS_LABEL);
  HWND far_panel = panel_with(frame, IDC_NOTES_LABEL);
  HWND notes = far_panel ? GetDlgItem(far_panel, IDC_NOTES_EDIT) : nullptr;
  if (!options || !filters || !notes) return fail("the demo's untitled panels are missing");

  step("click on the Options panel");
  const POINT click = free_point(options);
  move_to(screen_point(options, click));
  button(MOUSEEVENTF_LEFTDOWN);
  button(MOUSEEVENTF_LEFTUP);
  settle();

  step("double click on the Filters panel");
  move_to(screen_point(filters, free_point(filters)));
  button(MOUSEEVENTF_LEFTDOWN);
  button(MOUSEEVENTF_LEFTUP);
  button(MOUSEEVENTF_LEFTDOWN);
  button(MOUSEEVENTF_LEFTUP);
  settle();

  step("right-button drag across the Options panel");
  move_to(screen_point(options, free_point(options, 12)));
  button(MOUSEEVENTF_RIGHTDOWN);
  move_to(screen_point(options, free_point(options, 2)));
  button(MOUSEEVENTF_RIGHTUP);
  settle();

  // F10 rather than Alt+E: the panels' dialog mnemonics take Alt+letter first.
  step("Edit > Settings... from the keyboard (F10, E, S)");
  if (!open_menu(frame, 0, VK_F10, GUI_INMENUMODE)) return fail("F10 did not select the menu bar");
  // Wine's menu state does not tell a pulled-down menu from a selected bar: give it time.
  press('E');
  settle();
  press('S');
  HWND settings = nullptr;
  if (!wait_for([&] { return (settings = FindWindowA(demo::kDialogClass, demo::kSettingsTitle)) != nullptr; }, 10000))
    return fail("the settings dialog did not open");
  wait_for([&] { return GetForegroundWindow() == settings; }, 3000);
  settle();

  step("close the settings dialog from its system menu (Alt+Space, C)");
  if (!open_menu(settings, VK_MENU, VK_SPACE, GUI_INMENUMODE)) return fail("Alt+Space did not open the system menu");
  press('C');
  if (!wait_for([&] { return !IsWindow(settings); }, 10000)) return fail("the settings dialog stayed open");
  settle();

  step("context menu on the Notes edit box, dismissed with Escape");
  SetForegroundWindow(frame);
  move_to(screen_point(notes, POINT{10, 8}));
  button(MOUSEEVENTF_RIGHTDOWN);
  button(MOUSEEVENTF_RIGHTUP);
  if (!wait_for([&] { return (menu_flags(notes) & GUI_INMENUMODE) != 0; }, 3000))
    step("(the edit box showed no context menu)");
  press(VK_ESCAPE);
  settle();

  if (!tour_menus(frame)) return fail("a toolbar or menu step found no window");
  if (tour_control_lab(frame) != 0) return 1;
  if (grids_tour(frame) != 0) return 1;
  if (lists_tour(frame) != 0) return 1;
  if (trees_tour(frame) != 0) return 1;
  if (unicode_tour(frame) != 0) return 1;

  step("Ctrl+Break in the demo");
  SetForegroundWindow(frame);
  chord(VK_CONTROL, VK_CANCEL);
  settle();
  return 0;
}
