// The main frame of the demo: menu bar, toolbar (plain, check and drop-down buttons), status
// bar, the controls pane on the left with the Planner pane under it, and a column of untitled
// panels on the right. Every menu command is handled here, so a test can drive the demo by posting
// WM_COMMAND to the frame.
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>

#include <initializer_list>

#include "app.h"
#include "demo_protocol.h"

namespace demo {
namespace {

// Used both by layout to place panes and by fit_frame to size the frame, so the two stay in step.
constexpr int kPanelGap = 6;  // pixels between the panes

struct CommandInfo {
  int id;
  const char* status;   // shown in the status bar when the command runs
  const char* tooltip;  // toolbar tooltip, when the command has a button
};

// A null tooltip means the command has no toolbar button, so on_notify leaves its tooltip text
// alone.
constexpr CommandInfo kCommands[] = {
    {IDM_FILE_NEW, "New drawing", "New"},
    {IDM_FILE_OPEN, "Open drawing", "Open"},
    {IDM_FILE_SAVE, "Drawing saved", "Save"},
    {IDM_FILE_SAVE_AS, "Save drawing as", nullptr},
    {IDM_FILE_PRINT, "Printing", "Print"},
    {IDM_FILE_PRINT_PREVIEW, "Print preview", nullptr},
    {IDM_FILE_PAGE_SETUP, "Page setup", nullptr},
    {IDM_FILE_EXIT, "Exit", nullptr},
    {IDM_EDIT_UNDO, "Undo", "Undo"},
    {IDM_EDIT_CUT, "Cut", "Cut"},
    {IDM_EDIT_COPY, "Copy", "Copy"},
    {IDM_EDIT_PASTE, "Paste", "Paste"},
    {IDM_EDIT_SETTINGS, "Settings", nullptr},
    {IDM_EDIT_CONTROL_LAB, "Control Lab", nullptr},
    {IDM_VIEW_TOOLBAR, "Toolbar toggled", nullptr},
    {IDM_VIEW_STATUSBAR, "Status bar toggled", nullptr},
    {IDM_VIEW_CONTROLS, "Controls pane toggled", "Show or hide the controls pane"},
    {IDM_HELP_CONTENTS, "Help contents", "Help"},
    {IDM_HELP_WEBSITE, "Web site", nullptr},
    {IDM_HELP_UPDATES, "No updates available", nullptr},
    {IDM_HELP_ABOUT, "About", nullptr},
};

// Linear search; returns the first entry with the ID, or null for commands with no status text.
const CommandInfo* find_command(int id) {
  for (const CommandInfo& c : kCommands) {
    if (c.id == id) return &c;
  }
  return nullptr;
}

HWND create_toolbar(HWND frame, HINSTANCE instance) {
  HWND tb = CreateWindowExA(0, TOOLBARCLASSNAMEA, nullptr,
                            WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | TBSTYLE_FLAT |
                                TBSTYLE_TOOLTIPS | CCS_TOP,
                            0, 0, 0, 0, frame, reinterpret_cast<HMENU>(IDC_TOOLBAR), instance,
                            nullptr);
  if (!tb) return nullptr;
  // The toolbar needs the button struct size before any buttons are added.
  SendMessageA(tb, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  // Draws the print button's arrow as a separate part, so a click on the arrow sends TBN_DROPDOWN
  // to the frame.
  SendMessageA(tb, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
  SendMessageA(tb, TB_LOADIMAGES, IDB_STD_SMALL_COLOR, reinterpret_cast<LPARAM>(HINST_COMMCTRL));
  const BYTE plain = BTNS_BUTTON;
  const BYTE on = TBSTATE_ENABLED;
  // An iString of -1 gives each button no text; tooltips come from kCommands through
  // TTN_GETDISPINFOA, keyed by the command ID.
  TBBUTTON buttons[] = {
      {STD_FILENEW, IDM_FILE_NEW, on, plain, {}, 0, -1},
      {STD_FILEOPEN, IDM_FILE_OPEN, on, plain, {}, 0, -1},
      {STD_FILESAVE, IDM_FILE_SAVE, on, plain, {}, 0, -1},
      {0, 0, 0, BTNS_SEP, {}, 0, -1},
      {STD_CUT, IDM_EDIT_CUT, on, plain, {}, 0, -1},
      {STD_COPY, IDM_EDIT_COPY, on, plain, {}, 0, -1},
      {STD_PASTE, IDM_EDIT_PASTE, on, plain, {}, 0, -1},
      {STD_UNDO, IDM_EDIT_UNDO, on, plain, {}, 0, -1},
      {0, 0, 0, BTNS_SEP, {}, 0, -1},
      {STD_PROPERTIES, IDM_VIEW_CONTROLS, on | TBSTATE_CHECKED, BTNS_CHECK, {}, 0, -1},
      {STD_PRINT, IDM_FILE_PRINT, on, BTNS_DROPDOWN, {}, 0, -1},
      {0, 0, 0, BTNS_SEP, {}, 0, -1},
      {STD_HELP, IDM_HELP_CONTENTS, on, plain, {}, 0, -1},
  };
  SendMessageA(tb, TB_ADDBUTTONSA, sizeof buttons / sizeof buttons[0],
               reinterpret_cast<LPARAM>(buttons));
  SendMessageA(tb, TB_AUTOSIZE, 0, 0);
  return tb;
}

HWND create_status_bar(HWND frame, HINSTANCE instance) {
  HWND sb = CreateWindowExA(0, STATUSCLASSNAMEA, "Ready",
                            WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | SBARS_SIZEGRIP, 0, 0, 0, 0,
                            frame, reinterpret_cast<HMENU>(IDC_STATUSBAR), instance, nullptr);
  // Two parts from the start, so that the document name has a part to go to; layout() sizes them.
  int parts[2] = {400, -1};
  if (sb) SendMessageA(sb, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(parts));
  return sb;
}

void set_document(const char* name) {
  // Part 1 is the right-hand part, which holds the document name; set_status writes part 0.
  if (app().status) SendMessageA(app().status, SB_SETTEXTA, 1, reinterpret_cast<LPARAM>(name));
}

// Before the frame first shows, IsWindowVisible is false for every child: read the style.
bool shown(HWND w) { return w && (GetWindowLongPtrA(w, GWL_STYLE) & WS_VISIBLE) != 0; }

// Returns the outer window size, or zero for a null handle; visibility is not checked.
SIZE size_of(HWND w) {
  RECT r = {};
  if (w) GetWindowRect(w, &r);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

// A hidden toolbar or status bar takes no height.
int height_of(HWND w) { return shown(w) ? size_of(w).cy : 0; }

// Places every child from the top down: the controls pane (with the Planner pane under it) at the
// left, the panels stacked to its right, and the menu windows below the panels.
void layout(HWND frame) {
  const AppWindows& a = app();
  RECT client;
  GetClientRect(frame, &client);
  if (a.toolbar) SendMessageA(a.toolbar, TB_AUTOSIZE, 0, 0);
  if (a.status) {
    // WM_SIZE makes the status bar move itself to the frame's bottom edge.
    SendMessageA(a.status, WM_SIZE, 0, 0);
    // Keeps the document part 160 pixels wide; a 900-pixel client puts the split at 740.
    int parts[2] = {client.right - 160, -1};
    SendMessageA(a.status, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(parts));
  }
  const int top = height_of(a.toolbar);
  int x = 0;
  if (a.controls) {
    RECT r;
    GetWindowRect(a.controls, &r);
    SetWindowPos(a.controls, nullptr, 0, top, 0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
    // The panel column starts at the pane's right edge, whether the pane is shown or hidden.
    x = r.right - r.left;
    // The Planner pane keeps its place under the controls pane, shown or not.
    if (a.grid_pane)
      SetWindowPos(a.grid_pane, nullptr, 0, top + (r.bottom - r.top) + kPanelGap, 0, 0,
                   SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  int y = top + kPanelGap;
  // With a 28-pixel toolbar and panels 100 and 80 high, they land at y = 34 and y = 140, and y
  // ends at 226.
  for (HWND panel : {a.probe_visible, a.probe_hidden, a.probe_far}) {
    if (!panel) continue;
    RECT r;
    GetWindowRect(panel, &r);
    SetWindowPos(panel, nullptr, x, y, 0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
    y += r.bottom - r.top + kPanelGap;
  }
  // The menu windows get the point just under the last panel.
  layout_menu_windows(x, y);
}

void set_checked(HWND frame, int id, bool checked) {
  CheckMenuItem(GetMenu(frame), id, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

void toggle(HWND frame, HWND w, int id) {
  if (!w) return;
  // shown reads the style bit, so this works before the frame is first shown.
  const bool show = !shown(w);
  ShowWindow(w, show ? SW_SHOW : SW_HIDE);
  set_checked(frame, id, show);
  // Only the controls pane has a toolbar button to keep in step with the menu check.
  if (id == IDM_VIEW_CONTROLS && app().toolbar)
    SendMessageA(app().toolbar, TB_CHECKBUTTON, IDM_VIEW_CONTROLS, MAKELPARAM(show ? TRUE : FALSE, 0));
  // Re-laid out because the toolbar's height and the pane's place shift the other children.
  layout(frame);
}

void file_dialog(HWND frame, bool save) {
  // Prefilled so that the dialog offers "plan.drw" as the file name.
  char file[MAX_PATH] = "plan.drw";
  OPENFILENAMEA ofn = {};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = frame;
  // The string literal ends in an extra null, which ends the list of filter pairs.
  ofn.lpstrFilter = "Drawings (*.drw)\0*.drw\0All files (*.*)\0*.*\0";
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrDefExt = "drw";
  ofn.lpstrTitle = save ? kSaveTitle : kOpenTitle;
  // Every dialog starts in the folder the demo was started in (the system would otherwise offer
  // the folder last used, remembered across runs).
  char folder[MAX_PATH] = {};
  GetCurrentDirectoryA(sizeof folder, folder);
  ofn.lpstrInitialDir = folder;
  // OFN_NOCHANGEDIR keeps the process directory unchanged, so the next call's GetCurrentDirectoryA
  // still gives the start folder.
  ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR |
              (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
  const BOOL ok = save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
  if (!IsWindow(frame)) return;  // closed while the dialog was open
  if (ok) {
    note_file(file);
    // nFileOffset points past the folder part, so for "C:\d\plan.drw" (offset 5) the status bar
    // shows "plan.drw".
    set_document(file + ofn.nFileOffset);
    set_status(save ? "Drawing saved" : "Drawing opened");
  } else {
    set_status("Cancelled");
  }
}

void show_print_popup(HWND frame, const NMTOOLBARA& nm) {
  RECT r;
  // TB_GETRECT gives the button in toolbar client coordinates; mapping the RECT's two corners
  // turns it into screen coordinates.
  SendMessageA(nm.hdr.hwndFrom, TB_GETRECT, nm.iItem, reinterpret_cast<LPARAM>(&r));
  MapWindowPoints(nm.hdr.hwndFrom, HWND_DESKTOP, reinterpret_cast<POINT*>(&r), 2);
  HMENU menu = LoadMenuA(app().instance, MAKEINTRESOURCEA(IDR_PRINT_POPUP));
  if (!menu) return;
  TPMPARAMS tpm = {};
  tpm.cbSize = sizeof tpm;
  // With TPM_VERTICAL the menu avoids covering the button, so it opens below it, or above if there
  // is no room.
  tpm.rcExclude = r;
  TrackPopupMenuEx(GetSubMenu(menu, 0), TPM_LEFTALIGN | TPM_TOPALIGN | TPM_VERTICAL, r.left,
                   r.bottom, frame, &tpm);
  // TrackPopupMenuEx returns only once the menu closes, and the chosen item is posted to the frame
  // as WM_COMMAND, so the menu can be destroyed at once.
  DestroyMenu(menu);
}

void forward_to_edit(UINT msg) {
  HWND focus = GetFocus();
  char cls[32] = {};
  // Only a focused control of the Edit class, compared case-insensitively, gets the edit message;
  // otherwise the command does nothing.
  if (focus && GetClassNameA(focus, cls, sizeof cls) && lstrcmpiA(cls, "Edit") == 0)
    SendMessageA(focus, msg, 0, 0);
}

// The commands that open a dialog with its own loop, while which more WM_COMMAND messages can
// still arrive.
bool opens_modal(int id) {
  return id == IDM_FILE_OPEN || id == IDM_FILE_SAVE_AS || id == IDM_EDIT_SETTINGS ||
         id == IDM_HELP_ABOUT || is_control_lab_command(id) || id == IDM_VIEW_GRID_LAB || id == IDM_VIEW_UNICODE;
}

void on_command(HWND frame, int id) {
  const AppWindows& a = app();
  // A command posted while a modal dialog runs still arrives: open no second one on top.
  static bool in_modal = false;
  if (opens_modal(id)) {
    if (in_modal) return;
    in_modal = true;
  }
  // Clears the flag on every return path, exceptions included, but only in the call that set it; a
  // call turned away above returns before this exists.
  struct ModalEnd {
    bool active;
    ~ModalEnd() {
      if (active) in_modal = false;
    }
  } modal_end{opens_modal(id)};
  note_command(id);
  // A command that lists_command handles skips the status text and the switch; note_command has
  // already seen it.
  if (lists_command(frame, id)) return;
  // The table's text appears first; commands with dialogs overwrite it once they finish, e.g.
  // "Settings", then "Settings saved".
  if (const CommandInfo* c = find_command(id)) set_status(c->status);
  switch (id) {
    case IDM_FILE_NEW: set_document("Untitled.drw"); break;
    case IDM_FILE_OPEN: file_dialog(frame, false); break;
    case IDM_FILE_SAVE_AS: file_dialog(frame, true); break;
    case IDM_FILE_EXIT: PostMessageA(frame, WM_CLOSE, 0, 0); break;
    case IDM_EDIT_UNDO: forward_to_edit(EM_UNDO); break;
    case IDM_EDIT_CUT: forward_to_edit(WM_CUT); break;
    case IDM_EDIT_COPY: forward_to_edit(WM_COPY); break;
    case IDM_EDIT_PASTE: forward_to_edit(WM_PASTE); break;
    case IDM_EDIT_SETTINGS: {
      const INT_PTR r = DialogBoxParamA(a.instance, MAKEINTRESOURCEA(IDD_SETTINGS), frame,
                                        settings_proc, 0);
      // The frame may have been closed while the dialog ran; then the status bar is gone.
      if (IsWindow(frame)) set_status(r == IDOK ? "Settings saved" : "Settings cancelled");
      break;
    }
    case IDM_HELP_ABOUT:
      DialogBoxParamA(a.instance, MAKEINTRESOURCEA(IDD_ABOUT), frame, about_proc, 0);
      break;
    case IDM_VIEW_TOOLBAR: toggle(frame, a.toolbar, id); break;
    case IDM_VIEW_STATUSBAR: toggle(frame, a.status, id); break;
    case IDM_VIEW_CONTROLS: toggle(frame, a.controls, id); break;
    case IDM_EDIT_CONTROL_LAB: run_control_lab(frame); break;
    case IDM_VIEW_GRID_LAB: open_grid_lab(frame); break;
    case IDM_VIEW_UNICODE: run_unicode_window(frame); break;
    default:
      // Unknown IDs go to both handlers in turn.
      trees_command(frame, id);
      menu_command(frame, id);
      break;
  }
}

LRESULT on_notify(HWND frame, const NMHDR& hdr) {
  if (hdr.code == TBN_DROPDOWN && hdr.hwndFrom == app().toolbar) {
    show_print_popup(frame, reinterpret_cast<const NMTOOLBARA&>(hdr));
    // Tells the toolbar the drop-down was handled in the default way.
    return TBDDRET_DEFAULT;
  }
  if (hdr.code == TTN_GETDISPINFOA) {
    // The header arrives as const, but the tooltip text must be written back into the same struct.
    auto& info = const_cast<NMTTDISPINFOA&>(reinterpret_cast<const NMTTDISPINFOA&>(hdr));
    const CommandInfo* c = find_command(static_cast<int>(hdr.idFrom));
    // For toolbar tooltips idFrom is the button's command ID; commands with no tooltip leave the
    // text as it was.
    if (c && c->tooltip) info.lpszText = const_cast<char*>(c->tooltip);
    return 0;
  }
  return 0;
}

// Sizes the frame so that the controls pane and the column of panels fit exactly.
void fit_frame(HWND frame) {
  const AppWindows& a = app();
  SIZE pane = size_of(a.controls);
  const SIZE planner = size_of(a.grid_pane);
  // The controls pane and the Planner under it form one block: heights add up with a gap, and the
  // wider one sets the width.
  pane.cy += planner.cy + kPanelGap;
  pane.cx = planner.cx > pane.cx ? planner.cx : pane.cx;
  LONG column_width = 0;
  // With panels 100, 80 and 60 high, the column is 6 + 106 + 86 + 66 = 264 pixels before the menu
  // windows.
  LONG column_height = kPanelGap;
  for (HWND panel : {a.probe_visible, a.probe_hidden, a.probe_far}) {
    const SIZE s = size_of(panel);
    column_width = s.cx > column_width ? s.cx : column_width;
    column_height += s.cy + kPanelGap;
  }
  column_height += menu_windows_height();
  const LONG body = pane.cy > column_height ? pane.cy : column_height;
  RECT r = {0, 0, pane.cx + column_width + kPanelGap,
            height_of(a.toolbar) + body + height_of(a.status)};
  // TRUE accounts for the menu bar, so the client area comes out at the size computed above.
  AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongPtrA(frame, GWL_STYLE)), TRUE,
                     static_cast<DWORD>(GetWindowLongPtrA(frame, GWL_EXSTYLE)));
  SetWindowPos(frame, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void create_children(HWND frame, HINSTANCE instance) {
  AppWindows& a = app();
  a.toolbar = create_toolbar(frame, instance);
  a.status = create_status_bar(frame, instance);
  // The status bar must already exist, or the name is dropped.
  set_document("plan.drw");

  a.controls = CreateDialogParamA(instance, MAKEINTRESOURCEA(IDD_CONTROLS), frame, controls_proc, 0);
  if (a.controls) {
    // Gives the dialog a child ID, which it lacks otherwise.
    SetWindowLongPtrA(a.controls, GWLP_ID, IDC_CONTROLS_PANE);
    SetWindowTextA(a.controls, kControlsPaneText);
  }
  const struct {
    HWND* slot;
    int idd;
  } panels[] = {{&a.probe_visible, IDD_PROBE_VISIBLE},
                {&a.probe_hidden, IDD_PROBE_HIDDEN},
                {&a.probe_far, IDD_PROBE_FAR}};
  for (const auto& p : panels)
    *p.slot = CreateDialogParamA(instance, MAKEINTRESOURCEA(p.idd), frame, panel_proc, 0);
  create_menu_windows(frame, instance);
  a.grid_pane = create_grid_pane(frame, instance);

  // Children are placed before being shown, so they appear in place at once.
  layout(frame);
  for (HWND w : {a.controls, a.grid_pane, a.probe_visible, a.probe_hidden, a.probe_far})
    if (w) ShowWindow(w, SW_SHOW);
}

LRESULT frame_message(HWND frame, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT answer = 0;
  // Query messages are answered before the frame's own handling; a window procedure returns the
  // answer directly, unlike the dialogs' dialog_result.
  if (answer_query(frame, msg, wp, lp, answer)) return answer;
  if (answer_point_query(frame, msg, wp, lp, answer)) return answer;
  switch (msg) {
    case WM_CREATE:
      // Set before the children exist, because the controls pane's context menu uses app().frame.
      app().frame = frame;
      create_children(frame, reinterpret_cast<const CREATESTRUCTA*>(lp)->hInstance);
      return 0;
    case WM_SIZE:
      layout(frame);
      return 0;
    case WM_SETFOCUS:
      // The controls pane returns FALSE from WM_INITDIALOG, so this is where the name field gets
      // the focus.
      if (app().controls && IsWindowVisible(app().controls))
        SetFocus(GetDlgItem(app().controls, IDC_NAME_EDIT));
      return 0;
    case WM_COMMAND:
      on_command(frame, LOWORD(wp));
      return 0;
    case WM_NOTIFY:
      return on_notify(frame, *reinterpret_cast<const NMHDR*>(lp));
    case WM_CONTEXTMENU:
      if (show_context_menu(frame, reinterpret_cast<HWND>(wp), lp)) return 0;
      return DefWindowProcA(frame, msg, wp, lp);
    case WM_GETMINMAXINFO: {
      auto* mmi = reinterpret_cast<MINMAXINFO*>(lp);
      // A minimum track size of 400 by 300 pixels.
      mmi->ptMinTrackSize.x = 400;
      mmi->ptMinTrackSize.y = 300;
      return 0;
    }
    case WM_CLOSE:
      // Closing also ends an open modal dialog: its loop sees the frame go and returns.
      if (app().settings) EndDialog(app().settings, IDCANCEL);
      if (app().about) EndDialog(app().about, IDCANCEL);
      if (control_lab()) EndDialog(control_lab(), IDCANCEL);
      DestroyWindow(frame);
      return 0;
    case WM_DESTROY:
      // Replaces the shared record with a fresh one built from the instance handle, so later code
      // no longer reaches the destroyed windows through it.
      app() = AppWindows{app().instance};
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(frame, msg, wp, lp);
  }
}

LRESULT CALLBACK frame_proc(HWND frame, UINT msg, WPARAM wp, LPARAM lp) noexcept {
  try {
    return frame_message(frame, msg, wp, lp);
  } catch (...) {
    // The callback is noexcept; an exception falls back to default handling.
    return DefWindowProcA(frame, msg, wp, lp);
  }
}

}  // namespace

AppWindows& app() {
  // Created on first use and shared by every file that calls app().
  static AppWindows windows;
  return windows;
}

void set_status(const char* text) {
  // Part 0 is the left-hand part; before the status bar exists this does nothing.
  if (app().status) SendMessageA(app().status, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>(text));
}

bool register_frame_class(HINSTANCE instance) {
  WNDCLASSEXA wc = {};
  wc.cbSize = sizeof wc;
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = frame_proc;
  wc.hInstance = instance;
  wc.hIcon = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION));
  wc.hIconSm = wc.hIcon;
  wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  // The system-colour index plus one is how a class asks for that system colour's brush.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszMenuName = MAKEINTRESOURCEA(IDR_MAINMENU);
  wc.lpszClassName = kFrameClass;
  return RegisterClassExA(&wc) != 0;
}

HWND create_frame(HINSTANCE instance, int show) {
  // Set first because WM_CREATE runs inside CreateWindowExA, and the command handlers read the
  // instance from here.
  app().instance = instance;
  HWND frame = CreateWindowExA(0, kFrameClass, kFrameTitle, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                               CW_USEDEFAULT, CW_USEDEFAULT, 900, 650, nullptr, nullptr, instance,
                               nullptr);
  if (!frame) return nullptr;
  // The children were made during WM_CREATE, so their sizes are known; this replaces the 900 by
  // 650 starting size.
  fit_frame(frame);
  ShowWindow(frame, show);
  UpdateWindow(frame);
  return frame;
}

}  // namespace demo
