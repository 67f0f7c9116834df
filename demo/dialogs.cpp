// The demo's dialogs: the controls pane (one of every common control the recorders know, filled
// with items), the untitled panels, the modal settings dialog and the about box. Each dialog
// procedure answers the query messages first.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "app.h"
#include "demo_protocol.h"

namespace demo {
namespace {

// Sends every string of the array, in array order, to the control with the given add message; N
// comes from the array's own size, so callers pass the array itself and not a pointer.
template <size_t N>
void add_strings(HWND w, UINT add_msg, const char* const (&items)[N]) {
  for (const char* s : items) SendMessageA(w, add_msg, 0, reinterpret_cast<LPARAM>(s));
}

// ---- Controls pane ----------------------------------------------------------------------------

// The tab strip above the file list shows all files or one kind of them.
constexpr const char* kFileTabs[] = {"All", "Drawings", "Other"};

// One row of the file list: the name goes in column 0 and the size and type in subitems 1 and 2.
struct FileRow {
  const char* name;
  const char* size;
  const char* type;
};
// show_files filters these rows on type "Drawing": tab 0 shows all twelve, tab 1 the six drawings,
// tab 2 the other six.
constexpr FileRow kFiles[] = {
    {"plan.drw", "24 KB", "Drawing"},  {"elevation.drw", "31 KB", "Drawing"},
    {"section.drw", "18 KB", "Drawing"}, {"site.drw", "45 KB", "Drawing"},
    {"roof.drw", "22 KB", "Drawing"},  {"details.drw", "37 KB", "Drawing"},
    {"notes.txt", "2 KB", "Text"},     {"materials.csv", "6 KB", "Table"},
    {"costs.csv", "4 KB", "Table"},    {"logo.bmp", "12 KB", "Image"},
    {"photo.jpg", "240 KB", "Image"},  {"readme.txt", "1 KB", "Text"},
};

// Builds the tree from a flat, depth-tagged list, then opens the first two levels and selects the
// first root.
void fill_tree(HWND tree) {
  struct Node {
    int depth;
    const char* text;
  };
  // Depths must go down one step at a time, and no deeper than 2, so that parents[depth] has been
  // filled before it is read and parents[depth + 1] stays inside the four slots.
  const Node nodes[] = {
      {0, "House"},  {1, "Ground floor"}, {2, "Kitchen"}, {2, "Living room"},
      {1, "First floor"}, {2, "Bedroom"}, {2, "Bathroom"},  {0, "Garage"},
      {0, "Office"}, {1, "Desk"},         {1, "Shelves"},
  };
  // parents[d] holds the item that new depth-d nodes go under: slot 0 is the root, and each insert
  // stores itself at d + 1. For example, "Kitchen" (depth 2) goes under parents[2], which "Ground
  // floor" filled just before.
  HTREEITEM parents[4] = {TVI_ROOT, nullptr, nullptr, nullptr};
  for (const Node& n : nodes) {
    TVINSERTSTRUCTA ins = {};
    ins.hParent = parents[n.depth];
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT;
    ins.item.pszText = const_cast<char*>(n.text);
    parents[n.depth + 1] = reinterpret_cast<HTREEITEM>(
        SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins)));
  }
  // Expand everything with children so the nesting shows.
  for (HTREEITEM item = TreeView_GetRoot(tree); item; item = TreeView_GetNextSibling(tree, item)) {
    TreeView_Expand(tree, item, TVE_EXPAND);
    for (HTREEITEM c = TreeView_GetChild(tree, item); c; c = TreeView_GetNextSibling(tree, c))
      TreeView_Expand(tree, c, TVE_EXPAND);
  }
  TreeView_SelectItem(tree, TreeView_GetRoot(tree));
}

void add_file_columns(HWND list) {
  ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  RECT r;
  GetClientRect(list, &r);
  // The vertical scroll bar's width is held back so that the columns still fit once the list
  // scrolls.
  const int width = r.right - r.left - GetSystemMetrics(SM_CXVSCROLL);
  const struct {
    const char* title;
    int percent;
    int format;
  } columns[] = {{"Name", 46, LVCFMT_LEFT}, {"Size", 22, LVCFMT_RIGHT}, {"Type", 32, LVCFMT_LEFT}};
  int index = 0;
  for (const auto& c : columns) {
    LVCOLUMNA col = {};
    col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
    col.fmt = c.format;
    // Integer percentages of the width, rounded down. With 383 pixels: Name 176, Size 84, Type
    // 122, which adds up to 382, so a pixel or two can stay unused.
    col.cx = width * c.percent / 100;
    col.pszText = const_cast<char*>(c.title);
    col.iSubItem = index;
    SendMessageA(list, LVM_INSERTCOLUMNA, index++, reinterpret_cast<LPARAM>(&col));
  }
}

// Fills the file list with the files the selected tab shows.
void show_files(HWND dlg) {
  HWND list = GetDlgItem(dlg, IDC_FILES_LIST);
  const int tab = TabCtrl_GetCurSel(GetDlgItem(dlg, IDC_VIEW_TAB));
  // Clearing first means a tab change replaces the rows instead of adding to them.
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  // row counts only the files that are shown, so rows stay contiguous when the filter skips
  // entries of kFiles.
  int row = 0;
  for (const FileRow& f : kFiles) {
    const bool drawing = std::strcmp(f.type, "Drawing") == 0;
    if ((tab == 1 && !drawing) || (tab == 2 && drawing)) continue;
    LVITEMA item = {};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.pszText = const_cast<char*>(f.name);
    SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    const char* cells[] = {f.size, f.type};
    for (int sub = 1; sub <= 2; ++sub) {
      LVITEMA s = {};
      s.iSubItem = sub;
      s.pszText = const_cast<char*>(cells[sub - 1]);
      // Subitem text goes to the row just inserted; wParam names that row, and cells[sub - 1] maps
      // subitems 1 and 2 to size and type.
      SendMessageA(list, LVM_SETITEMTEXTA, row, reinterpret_cast<LPARAM>(&s));
    }
    ++row;
  }
  // Selects and focuses the first row of whatever the filter left.
  ListView_SetItemState(list, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void show_zoom(HWND dlg) {
  // Sixteen bytes fit the widest value the trackbar allows, "200%".
  char text[16];
  const LRESULT pos = SendDlgItemMessageA(dlg, IDC_ZOOM_TRACKBAR, TBM_GETPOS, 0, 0);
  std::snprintf(text, sizeof text, "%d%%", static_cast<int>(pos));
  SetDlgItemTextA(dlg, IDC_ZOOM_VALUE, text);
}

// Runs during CreateDialogParamA, so it stores the pane in app().controls before that call
// returns.
void init_controls(HWND dlg) {
  app().controls = dlg;
  SetDlgItemTextA(dlg, IDC_NAME_EDIT, "Ground floor plan");
  SendDlgItemMessageA(dlg, IDC_NAME_EDIT, EM_LIMITTEXT, 64, 0);
  // UDM_SETRANGE32 takes the low limit in wParam and the high one in lParam, so copies run from 1
  // to 99 and start at 2.
  SendDlgItemMessageA(dlg, IDC_COPIES_SPIN, UDM_SETRANGE32, 1, 99);
  SendDlgItemMessageA(dlg, IDC_COPIES_SPIN, UDM_SETPOS32, 0, 2);
  CheckDlgButton(dlg, IDC_WORDWRAP_CHECK, BST_CHECKED);
  CheckDlgButton(dlg, IDC_SYNC_CHECK, BST_INDETERMINATE);
  // CheckRadioButton clears every button from LOW to HIGH and checks NORMAL, so the three IDs must
  // form one consecutive range.
  CheckRadioButton(dlg, IDC_PRIORITY_LOW, IDC_PRIORITY_HIGH, IDC_PRIORITY_NORMAL);

  HWND units = GetDlgItem(dlg, IDC_UNITS_COMBO);
  const char* const unit_names[] = {"Millimetres", "Centimetres", "Metres", "Inches", "Feet"};
  add_strings(units, CB_ADDSTRING, unit_names);
  SendMessageA(units, CB_SETCURSEL, 0, 0);

  HWND layers = GetDlgItem(dlg, IDC_LAYER_COMBOEX);
  const char* const layer_names[] = {"Walls", "Doors", "Windows", "Furniture", "Dimensions"};
  for (const char* name : layer_names) {
    COMBOBOXEXITEMA item = {};
    item.mask = CBEIF_TEXT;
    // An index of -1 appends each layer at the end, which keeps the array order.
    item.iItem = -1;
    item.pszText = const_cast<char*>(name);
    SendMessageA(layers, CBEM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
  }
  SendMessageA(layers, CB_SETCURSEL, 0, 0);

  HWND fruits = GetDlgItem(dlg, IDC_FRUIT_LIST);
  const char* const fruit_names[] = {"Apple", "Banana", "Cherry", "Grape", "Lemon",
                                     "Mango", "Orange", "Pear",   "Plum"};
  add_strings(fruits, LB_ADDSTRING, fruit_names);
  SendMessageA(fruits, LB_SETCURSEL, 2, 0);

  HWND toppings = GetDlgItem(dlg, IDC_TOPPING_LIST);
  const char* const topping_names[] = {"Cream", "Chocolate", "Nuts",    "Sprinkles",
                                       "Caramel", "Honey",   "Cinnamon"};
  add_strings(toppings, LB_ADDSTRING, topping_names);
  // LB_SETSEL takes the flag in wParam and the index in lParam, so "Cream" (0) and "Nuts" (2)
  // start selected; this is a multiple-selection list, unlike the fruit list, which uses
  // LB_SETCURSEL.
  SendMessageA(toppings, LB_SETSEL, TRUE, 0);
  SendMessageA(toppings, LB_SETSEL, TRUE, 2);

  fill_tree(GetDlgItem(dlg, IDC_PROJECT_TREE));

  HWND tab = GetDlgItem(dlg, IDC_VIEW_TAB);
  int index = 0;
  for (const char* title : kFileTabs) {
    TCITEMA item = {};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>(title);
    SendMessageA(tab, TCM_INSERTITEMA, index++, reinterpret_cast<LPARAM>(&item));
  }
  add_file_columns(GetDlgItem(dlg, IDC_FILES_LIST));
  // Tabs and columns must exist before this: show_files reads the current tab and fills the
  // columns.
  show_files(dlg);

  HWND zoom = GetDlgItem(dlg, IDC_ZOOM_TRACKBAR);
  // Zoom runs from 25 to 200 in steps of 25 for both ticks and page moves, starting at 100, which
  // show_zoom then shows as "100%".
  SendMessageA(zoom, TBM_SETRANGE, FALSE, MAKELPARAM(25, 200));
  SendMessageA(zoom, TBM_SETTICFREQ, 25, 0);
  SendMessageA(zoom, TBM_SETPAGESIZE, 0, 25);
  SendMessageA(zoom, TBM_SETPOS, TRUE, 100);
  show_zoom(dlg);
}

INT_PTR controls_message(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG:
      init_controls(dlg);
      return FALSE;  // the frame sets the focus
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case IDC_APPLY_BUTTON: set_status("Apply pressed"); return TRUE;
        case IDC_RUN_BUTTON:
          set_status("Run pressed");
          start_run(dlg);
          return TRUE;
        case IDC_FRUIT_LIST: {
          // A double click opens the fruit: the status bar says which.
          if (HIWORD(wp) != LBN_DBLCLK) return FALSE;
          HWND list = reinterpret_cast<HWND>(lp);
          char text[64] = {};
          const LRESULT item = SendMessageA(list, LB_GETCURSEL, 0, 0);
          // If nothing is selected or the text would not fit the buffer, text stays empty and the
          // status reads just "Opened ".
          if (item >= 0 && SendMessageA(list, LB_GETTEXTLEN, item, 0) < static_cast<LRESULT>(sizeof text))
            SendMessageA(list, LB_GETTEXT, item, reinterpret_cast<LPARAM>(text));
          set_status((std::string("Opened ") + text).c_str());
          return TRUE;
        }
        case IDCANCEL: return TRUE;  // Esc must not close the pane
        default: return FALSE;
      }
    case WM_TIMER:
      // Timer messages belong to the run started by IDC_RUN_BUTTON; run_timer says whether it
      // handled this one.
      return run_timer(dlg, wp) ? TRUE : FALSE;
    case WM_HSCROLL:
      // Any horizontal scroll reaches here; only the zoom trackbar updates the label, but TRUE is
      // returned either way.
      if (reinterpret_cast<HWND>(lp) == GetDlgItem(dlg, IDC_ZOOM_TRACKBAR)) show_zoom(dlg);
      return TRUE;
    case WM_CONTEXTMENU:
      // The frame owns the menu, so a right click in the pane brings up the same menu as one on
      // the frame.
      return show_context_menu(app().frame, reinterpret_cast<HWND>(wp), lp) ? TRUE : FALSE;
    case WM_NOTIFY: {
      const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
      if (hdr->idFrom == IDC_VIEW_TAB && hdr->code == TCN_SELCHANGE) {
        show_files(dlg);
        return TRUE;
      }
      if (hdr->idFrom == IDC_PROJECT_TREE &&
          (hdr->code == TVN_ENDLABELEDITA || hdr->code == TVN_ENDLABELEDITW)) {
        // Accept any edited label (a null text means the edit was cancelled).
        const auto* info = reinterpret_cast<const NMTVDISPINFOA*>(lp);
        // The value given to dialog_result is TRUE for any non-null label and FALSE for a
        // cancelled edit.
        return dialog_result(dlg, info->item.pszText != nullptr ? TRUE : FALSE);
      }
      return FALSE;
    }
    case WM_DESTROY:
      // Clears the shared handle only if it still points to this pane.
      if (app().controls == dlg) app().controls = nullptr;
      return FALSE;
    default:
      return FALSE;
  }
}

// ---- Modal dialogs ----------------------------------------------------------------------------

// Centres a modal dialog over its owner (DS_CENTER would centre it on the screen).
void center_on_owner(HWND dlg) {
  HWND owner = GetWindow(dlg, GW_OWNER);
  RECT o, d;
  if (!owner || !GetWindowRect(owner, &o) || !GetWindowRect(dlg, &d)) return;
  // The dialog is centred on the owner and then clamped to 0. For example, an owner spanning 100
  // to 900 and a 300-pixel dialog give x = 100 + (800 - 300) / 2 = 350.
  const int x = o.left + ((o.right - o.left) - (d.right - d.left)) / 2;
  const int y = o.top + ((o.bottom - o.top) - (d.bottom - d.top)) / 2;
  MoveWindow(dlg, x > 0 ? x : 0, y > 0 ? y : 0, d.right - d.left, d.bottom - d.top, FALSE);
}

void init_settings(HWND dlg) {
  // Stored so that closing the frame can end this dialog with IDCANCEL.
  app().settings = dlg;
  center_on_owner(dlg);
  SetDlgItemTextA(dlg, IDC_USER_EDIT, "designer");
  SendDlgItemMessageA(dlg, IDC_RETRIES_SPIN, UDM_SETRANGE32, 0, 10);
  SendDlgItemMessageA(dlg, IDC_RETRIES_SPIN, UDM_SETPOS32, 0, 3);
  CheckDlgButton(dlg, IDC_SAVE_ON_EXIT_CHECK, BST_CHECKED);
  CheckDlgButton(dlg, IDC_SHOW_HIDDEN_CHECK, BST_INDETERMINATE);
  CheckRadioButton(dlg, IDC_METRIC_RADIO, IDC_IMPERIAL_RADIO, IDC_METRIC_RADIO);
  const char* const papers[] = {"A4", "A3", "Letter", "Legal"};
  add_strings(GetDlgItem(dlg, IDC_PAPER_COMBO), CB_ADDSTRING, papers);
  SendDlgItemMessageA(dlg, IDC_PAPER_COMBO, CB_SETCURSEL, 0, 0);
}

INT_PTR settings_message(HWND dlg, UINT msg, WPARAM wp) {
  switch (msg) {
    case WM_INITDIALOG:
      init_settings(dlg);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case IDOK:
        // The pressed ID becomes the dialog's result, which on_command checks against IDOK.
        case IDCANCEL: EndDialog(dlg, LOWORD(wp)); return TRUE;
        // Apply only reports; the dialog stays open.
        case IDC_SETTINGS_APPLY: set_status("Settings applied"); return TRUE;
        default: return FALSE;
      }
    case WM_DESTROY:
      if (app().settings == dlg) app().settings = nullptr;
      return FALSE;
    default:
      return FALSE;
  }
}

INT_PTR about_message(HWND dlg, UINT msg, WPARAM wp) {
  switch (msg) {
    case WM_INITDIALOG:
      // Stored so that closing the frame can end the about box too.
      app().about = dlg;
      center_on_owner(dlg);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) {
        EndDialog(dlg, LOWORD(wp));
        return TRUE;
      }
      return FALSE;
    case WM_DESTROY:
      if (app().about == dlg) app().about = nullptr;
      return FALSE;
    default:
      return FALSE;
  }
}

// Every dialog procedure answers the query messages before anything else.
template <typename Body>
INT_PTR dialog_trampoline(HWND dlg, UINT msg, WPARAM wp, LPARAM lp, Body body) noexcept {
  try {
    LRESULT answer = 0;
    // The query messages get their answer here and never reach the body.
    if (answer_query(dlg, msg, wp, lp, answer)) return dialog_result(dlg, answer);
    return body();
  } catch (...) {
    // The callback is noexcept, so an escaping exception would terminate the program; here it only
    // leaves the message unhandled.
    return FALSE;
  }
}

}  // namespace

INT_PTR CALLBACK controls_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) noexcept {
  return dialog_trampoline(dlg, msg, wp, lp, [&] { return controls_message(dlg, msg, wp, lp); });
}

INT_PTR CALLBACK panel_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) noexcept {
  return dialog_trampoline(dlg, msg, wp, lp, [&]() -> INT_PTR {
    // Returning FALSE from WM_INITDIALOG keeps the system from focusing a control in the panel.
    if (msg == WM_INITDIALOG) return FALSE;
    if (msg != WM_COMMAND) return FALSE;
    switch (LOWORD(wp)) {
      // Esc would otherwise close the modeless panel, the same as in the controls pane.
      case IDCANCEL: return TRUE;  // Esc must not close the panel
      case IDC_REFRESH_BUTTON: set_status("Notes refreshed"); return TRUE;
      case IDC_CLEAR_BUTTON:
        SetDlgItemTextA(dlg, IDC_NOTES_EDIT, "");
        set_status("Notes cleared");
        return TRUE;
      default: return FALSE;
    }
  });
}

INT_PTR CALLBACK settings_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) noexcept {
  return dialog_trampoline(dlg, msg, wp, lp, [&] { return settings_message(dlg, msg, wp); });
}

INT_PTR CALLBACK about_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) noexcept {
  return dialog_trampoline(dlg, msg, wp, lp, [&] { return about_message(dlg, msg, wp); });
}

}  // namespace demo
