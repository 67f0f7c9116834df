// The tour's checkpoints: the user points at a control and presses Ctrl+Shift+F11, once on each
// kind of control the demo has, after the rest of the tour left them as they are. First Run, whose
// result the demo shows in a label a second later: the user waits for it and checks the label, so
// that the replay's check has to wait for it too. Each checkpoint makes the recorder write what
// the control shows as a check.
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "checkpoints_tour.h"
#include "demo_protocol.h"
#include "resource.h"
#include "tour_input.h"
#include "trees_tour.h"

namespace {

using namespace tour;

POINT middle(HWND w) {
  RECT r;
  GetClientRect(w, &r);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

bool in_front(HWND top) {
  SetForegroundWindow(top);
  return wait_until([&] { return GetForegroundWindow() == top; }, 3000);
}

std::string text_of(HWND w) {
  char text[256] = {};
  DWORD_PTR ignored = 0;
  SendMessageTimeoutA(w, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, &ignored);
  return text;
}

// Points at `client` of `w` and presses the checkpoint key; false when another window lies over it
// (seen from here, a group box counts as lying over its controls: only other top-level windows
// are looked for).
bool checkpoint(HWND w, POINT client, const char* what) {
  step((std::string("checkpoint: ") + what).c_str());
  POINT screen = client;
  ClientToScreen(w, &screen);
  HWND under = WindowFromPoint(screen);
  if (GetAncestor(under, GA_ROOT) != GetAncestor(w, GA_ROOT)) {
    char cls[64] = {}, text[64] = {};
    GetClassNameA(under, cls, sizeof cls);
    GetWindowTextA(under, text, sizeof text);
    step((std::string("(covered by ") + cls + " \"" + text + "\")").c_str());
    return false;
  }
  userinput::move_to(screen);
  userinput::chord(VK_CONTROL, VK_SHIFT, VK_F11);
  Sleep(300);
  return true;
}

bool checkpoint(HWND w, const char* what) { return w != nullptr && checkpoint(w, middle(w), what); }

// The demo's other top-level windows (the model window, the Lists window) stay above the frame
// they belong to: the user moves those that cover it aside, beside or below it.
void move_aside(HWND frame) {
  RECT f;
  GetWindowRect(frame, &f);
  DWORD pid = 0;
  GetWindowThreadProcessId(frame, &pid);
  struct Walk {
    HWND frame;
    DWORD pid;
    RECT f;
  } walk{frame, pid, f};
  EnumWindows(
      [](HWND w, LPARAM lp) -> BOOL {
        const Walk& k = *reinterpret_cast<const Walk*>(lp);
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        RECT r, overlap;
        if (w == k.frame || owner != k.pid || !IsWindowVisible(w) || !GetWindowRect(w, &r) ||
            !IntersectRect(&overlap, &r, &k.f))
          return TRUE;
        const int width = r.right - r.left;
        const bool beside = k.f.right + 10 + width <= GetSystemMetrics(SM_CXSCREEN);
        SetWindowPos(w, nullptr, beside ? k.f.right + 10 : 0, beside ? 0 : k.f.bottom + 10, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&walk));
  Sleep(300);
}

}  // namespace

int checkpoints_tour(HWND frame) {
  HWND pane = GetDlgItem(frame, IDC_CONTROLS_PANE);
  HWND planner = GetDlgItem(frame, IDC_GRID_PANE);
  HWND model = FindWindowA(demo::kDialogClass, demo::kModelTitle);
  if (!pane || !planner || !model) return fail("the controls pane, the Planner pane or the model window is missing");
  move_aside(frame);
  if (!in_front(frame)) return fail("the demo did not come to the front");

  step("Run in the controls pane; its result shows a second later");
  HWND result = GetDlgItem(pane, IDC_RUN_RESULT);
  const std::string before = text_of(result);
  click(GetDlgItem(pane, IDC_RUN_BUTTON), middle(GetDlgItem(pane, IDC_RUN_BUTTON)));
  if (!wait_until([&] { return text_of(result) != before; }, 5000)) return fail("the run's result did not show");

  struct Control {
    HWND window;
    const char* what;
  } const controls[] = {
      {result, "the label Run changed"},
      {GetDlgItem(pane, IDC_WORDWRAP_CHECK), "a check box"},
      {GetDlgItem(pane, IDC_SYNC_CHECK), "a three-state check box"},
      {GetDlgItem(pane, IDC_PRIORITY_NORMAL), "a radio button"},
      {GetDlgItem(pane, IDC_APPLY_BUTTON), "a push button"},
      {GetDlgItem(pane, IDC_NAME_EDIT), "an edit box"},
      {GetDlgItem(pane, IDC_UNITS_COMBO), "a combo box"},
      {GetDlgItem(pane, IDC_LAYER_COMBOEX), "a ComboBoxEx32 combo box"},
      {GetDlgItem(pane, IDC_ZOOM_TRACKBAR), "a track bar"},
      {GetDlgItem(pane, IDC_FRUIT_LIST), "a list box"},
      {GetDlgItem(pane, IDC_TOPPING_LIST), "a list box of several selected items"},
      {GetDlgItem(pane, IDC_VIEW_TAB), "a tab control"},
      {GetDlgItem(pane, IDC_FILES_LIST), "a list view"},
      {GetDlgItem(pane, IDC_PROJECT_TREE), "a tree"},
      {GetDlgItem(frame, IDC_STATUSBAR), "the status bar"},
      {GetDlgItem(planner, IDC_PANE_GRID), "the grid (the cell typed into)"},
      {GetDlgItem(planner, IDC_PANE_RIBBON), "the ribbon customisation widget"},
  };
  for (const Control& c : controls)
    if (!checkpoint(c.window, c.what)) return fail("a checkpoint's control is hidden or covered");
  HWND options = GetDlgItem(planner, IDC_PANE_OPTION_TREE);
  if (!checkpoint(options, tree_label_point(options, "1|1"), "an option (Display|Units)") ||
      !checkpoint(options, tree_label_point(options, "1|3"), "an option's check item (Display|Show grid)"))
    return fail("an option is hidden or covered");

  if (!in_front(model)) return fail("the model window did not come to the front");
  HWND cad_tree = GetDlgItem(model, IDC_CAD_TREE);
  if (!cad_tree || !checkpoint(cad_tree, tree_label_point(cad_tree, "1|1"), "a CAD tree item (Base plate)"))
    return fail("the CAD tree is missing or covered");
  return 0;
}
