// The Control Lab: a modal dialog with the buttons, check boxes, edits and combos a recorder meets
// in real applications, and push buttons that make the program change controls itself (text set
// by WM_SETTEXT and EM_REPLACESEL, six nested changes, typing into a disabled and a hidden edit,
// moving a disabled and a hidden combo). demo_protocol.h lists what each control does.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <initializer_list>

#include "app.h"
#include "demo_protocol.h"

namespace demo {
namespace {

// Window properties kept on the toggle button: the state property holds its check as 0 or 1, and
// the proc property holds the window procedure that toggle_proc replaced and forwards to.
constexpr char kToggleStateProp[] = "DemoToggleState";
constexpr char kToggleProcProp[] = "DemoToggleProc";
// Each colour becomes the item data of one entry in the owner-drawn colour combo, and draw_colour
// paints that entry from the data.
constexpr COLORREF kColours[kLabColourCount] = {RGB(200, 0, 0), RGB(0, 160, 0), RGB(0, 0, 200),
                                                RGB(230, 200, 0)};

// Reset to 0 by init_lab each time the dialog opens, so the count starts again on every opening.
int g_presses = 0;
bool g_chaining = false;  // the Chain button's handler is running

// The owner-drawn toggle keeps its own check state: a standard button ignores BM_SETCHECK for
// owner-drawn buttons.
LRESULT CALLBACK toggle_proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) noexcept {
  // init_lab subclasses the button before it stores the previous procedure, so this can be null
  // for a short time; the last line then falls back to DefWindowProcA.
  auto previous = reinterpret_cast<WNDPROC>(GetPropA(w, kToggleProcProp));
  switch (msg) {
    // Returns the stored 0 or 1, which equals BST_UNCHECKED or BST_CHECKED; any wParam other than
    // BST_CHECKED, BST_INDETERMINATE included, is stored as 0.
    case BM_GETCHECK: return reinterpret_cast<LRESULT>(GetPropA(w, kToggleStateProp));
    case BM_SETCHECK:
      SetPropA(w, kToggleStateProp, reinterpret_cast<HANDLE>(wp == BST_CHECKED ? 1 : 0));
      InvalidateRect(w, nullptr, TRUE);
      return 0;
    // Removes both properties and restores the old procedure, then falls through so the old
    // procedure still gets WM_NCDESTROY.
    case WM_NCDESTROY:
      RemovePropA(w, kToggleStateProp);
      RemovePropA(w, kToggleProcProp);
      SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
      break;
    default: break;
  }
  return previous ? CallWindowProcA(previous, w, msg, wp, lp) : DefWindowProcA(w, msg, wp, lp);
}

void draw_toggle(const DRAWITEMSTRUCT& item) {
  const bool on = SendMessageA(item.hwndItem, BM_GETCHECK, 0, 0) == BST_CHECKED;
  RECT r = item.rcItem;
  DrawFrameControl(item.hDC, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (on ? DFCS_PUSHED : 0));
  SetBkMode(item.hDC, TRANSPARENT);
  DrawTextA(item.hDC, on ? "Toggle: on" : "Toggle: off", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if (item.itemState & ODS_FOCUS) {
    InflateRect(&r, -3, -3);
    DrawFocusRect(item.hDC, &r);
  }
}

void draw_colour(const DRAWITEMSTRUCT& item) {
  RECT r = item.rcItem;
  FillRect(item.hDC, &r, GetSysColorBrush((item.itemState & ODS_SELECTED) ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  // itemID is -1 when no item is selected, as at start, so only the background is painted.
  if (item.itemID == static_cast<UINT>(-1)) return;
  InflateRect(&r, -2, -2);
  // The combo keeps no strings, so the value given to CB_ADDSTRING is stored as item data and read
  // back here as the colour; the brush is deleted after each fill.
  HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(item.itemData));
  FillRect(item.hDC, &r, brush);
  DeleteObject(brush);
}

void show_presses(HWND dlg) {
  char text[32];
  std::snprintf(text, sizeof text, "Pressed %d times", g_presses);
  SetDlgItemTextA(dlg, IDC_LAB_PRESS_COUNT, text);
}

// N comes from the array, so every item is added; selected -1 leaves no selection, which is how
// the city combo starts empty.
template <size_t N>
void fill_combo(HWND combo, const char* const (&items)[N], int selected) {
  for (const char* s : items) SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

void fill_materials(HWND combo) {
  SetPropA(combo, kGroupComboProperty, reinterpret_cast<HANDLE>(1));
  for (const GroupItem& g : kLabMaterials) {
    COMBOBOXEXITEMA item = {};
    item.mask = CBEIF_TEXT | CBEIF_INDENT | CBEIF_LPARAM;
    // iItem -1 appends each entry, so the combo keeps the order of kLabMaterials.
    item.iItem = -1;
    item.pszText = const_cast<char*>(g.text);
    item.iIndent = g.indent;
    item.lParam = g.heading ? kGroupHeadingData : 0;
    SendMessageA(combo, CBEM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
  }
  SendMessageA(combo, CB_SETCURSEL, 0, 0);
}

void init_lab(HWND dlg) {
  // Records the open dialog; WM_DESTROY clears it only while it still names this dialog.
  control_lab() = dlg;
  g_presses = 0;
  show_presses(dlg);
  HWND toggle = GetDlgItem(dlg, IDC_LAB_TOGGLE);
  // SetWindowLongPtrA returns the procedure it replaced, and that value is stored for toggle_proc
  // to forward to.
  SetPropA(toggle, kToggleProcProp,
           reinterpret_cast<HANDLE>(SetWindowLongPtrA(toggle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(toggle_proc))));
  CheckRadioButton(dlg, IDC_LAB_SMALL, IDC_LAB_LARGE, IDC_LAB_SMALL);
  SetDlgItemTextA(dlg, IDC_LAB_QUOTED, kLabQuotedCaption);
  SendDlgItemMessageA(dlg, IDC_LAB_COUNT_SPIN, UDM_SETRANGE32, 0, 20);
  SendDlgItemMessageA(dlg, IDC_LAB_COUNT_SPIN, UDM_SETPOS32, 0, 5);
  fill_combo(GetDlgItem(dlg, IDC_LAB_DISABLED_COMBO), kLabPlainItems, 0);
  fill_combo(GetDlgItem(dlg, IDC_LAB_HIDDEN_COMBO), kLabPlainItems, 0);
  fill_combo(GetDlgItem(dlg, IDC_LAB_CITY), kLabCities, -1);
  fill_combo(GetDlgItem(dlg, IDC_LAB_SIZE), kLabSizes, 0);
  HWND colour = GetDlgItem(dlg, IDC_LAB_COLOUR);
  for (COLORREF c : kColours) SendMessageA(colour, CB_ADDSTRING, 0, static_cast<LPARAM>(c));
  fill_materials(GetDlgItem(dlg, IDC_LAB_MATERIAL));
  // Centre over the owner.
  RECT o, d;
  HWND owner = GetWindow(dlg, GW_OWNER);
  if (owner && GetWindowRect(owner, &o) && GetWindowRect(dlg, &d)) {
    // Centres the dialog on the owner, for example an owner spanning 100 to 1000 and a dialog 400
    // wide give x = 100 + (900 - 400) / 2 = 350; a negative result is clamped to 0.
    const int x = o.left + ((o.right - o.left) - (d.right - d.left)) / 2;
    const int y = o.top + ((o.bottom - o.top) - (d.bottom - d.top)) / 2;
    MoveWindow(dlg, x > 0 ? x : 0, y > 0 ? y : 0, d.right - d.left, d.bottom - d.top, FALSE);
  }
}

void toggle_check(HWND button) {
  // Any state other than checked, indeterminate included, becomes checked; IDC_LAB_MANUAL and the
  // toggle do not change their own state.
  const LRESULT state = SendMessageA(button, BM_GETCHECK, 0, 0);
  SendMessageA(button, BM_SETCHECK, state == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
}

void chain_step(HWND dlg, int id) {
  // Acts only while the Chain handler runs, and only for CHAIN1 to CHAIN5, because CHAIN6 has no
  // next edit; for example, EN_CHANGE from 2034 sets 2035 to "link 6".
  if (!g_chaining || id < IDC_LAB_CHAIN1 || id >= IDC_LAB_CHAIN6) return;
  char text[16];
  std::snprintf(text, sizeof text, "link %d", id - IDC_LAB_CHAIN1 + 2);
  SetDlgItemTextA(dlg, id + 1, text);
}

INT_PTR lab_command(HWND dlg, int id, int code, HWND control) {
  if (code == EN_CHANGE) {
    chain_step(dlg, id);
    return FALSE;
  }
  if (code != BN_CLICKED) return FALSE;
  switch (id) {
    case IDC_LAB_PRESS:
      ++g_presses;
      show_presses(dlg);
      return TRUE;
    case IDC_LAB_PRESS_TWICE:
      // The send is synchronous, so the press count is raised and shown before this case returns.
      SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_LAB_PRESS, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDC_LAB_PRESS)));
      return TRUE;
    case IDC_LAB_MANUAL:
    case IDC_LAB_TOGGLE:
      toggle_check(control);
      return TRUE;
    case IDC_LAB_FILL:
      SetDlgItemTextA(dlg, IDC_LAB_NOTE, kLabFillText);
      return TRUE;
    case IDC_LAB_APPEND: {
      HWND note = GetDlgItem(dlg, IDC_LAB_NOTE);
      // A selection that starts and ends at the text length puts the caret at the end, and
      // EM_REPLACESEL inserts the text there; FALSE means the change cannot be undone.
      const LRESULT end = GetWindowTextLengthA(note);
      SendMessageA(note, EM_SETSEL, static_cast<WPARAM>(end), end);
      SendMessageA(note, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(kLabAppendText));
      return TRUE;
    }
    case IDC_LAB_CHAIN:
      // Each EN_CHANGE is handled within SetDlgItemTextA, so all six changes nest inside this
      // call; the flag is cleared afterwards, so an edit the user types into starts no chain.
      g_chaining = true;
      SetDlgItemTextA(dlg, IDC_LAB_CHAIN1, "link 1");
      g_chaining = false;
      return TRUE;
    case IDC_LAB_STAMP:
      // These messages go straight to the controls, so they act even though the controls are
      // disabled or hidden.
      for (int edit : {IDC_LAB_DISABLED_EDIT, IDC_LAB_HIDDEN_EDIT}) SendDlgItemMessageA(dlg, edit, WM_CHAR, 'x', 0);
      for (int combo : {IDC_LAB_DISABLED_COMBO, IDC_LAB_HIDDEN_COMBO})
        SendDlgItemMessageA(dlg, combo, WM_KEYDOWN, VK_DOWN, 0);
      return TRUE;
    case IDOK:
    case IDCANCEL:
      // The id becomes the return value of DialogBoxParamA in run_control_lab.
      EndDialog(dlg, id);
      return TRUE;
    default:
      return FALSE;
  }
}

INT_PTR lab_message(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG:
      init_lab(dlg);
      return TRUE;
    case WM_COMMAND:
      return lab_command(dlg, LOWORD(wp), HIWORD(wp), reinterpret_cast<HWND>(lp));
    case WM_DRAWITEM: {
      const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
      if (item.CtlID == IDC_LAB_TOGGLE) draw_toggle(item);
      else if (item.CtlID == IDC_LAB_COLOUR) draw_colour(item);
      else return FALSE;
      return TRUE;
    }
    case WM_DESTROY:
      if (control_lab() == dlg) control_lab() = nullptr;
      return FALSE;
    default:
      return FALSE;
  }
}

INT_PTR CALLBACK lab_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) noexcept {
  try {
    LRESULT answer = 0;
    // Query messages are answered first through answer_query and dialog_result; every other
    // message goes to lab_message.
    if (answer_query(dlg, msg, wp, lp, answer)) return dialog_result(dlg, answer);
    return lab_message(dlg, msg, wp, lp);
  } catch (...) {
    return FALSE;
  }
}

}  // namespace

HWND& control_lab() {
  // A single slot for the whole process; the returned reference lets init_lab and WM_DESTROY write
  // it.
  static HWND lab = nullptr;
  return lab;
}

bool is_control_lab_command(int id) { return id == IDM_EDIT_CONTROL_LAB; }

void run_control_lab(HWND frame) {
  const INT_PTR r = DialogBoxParamA(app().instance, MAKEINTRESOURCEA(IDD_CONTROL_LAB), frame, lab_proc, 0);
  // DialogBoxParamA returns -1 when it fails; the frame may no longer exist once the modal loop
  // returns, which is why IsWindow is checked before the status is set.
  if (IsWindow(frame)) set_status(r == -1 ? "Control Lab failed" : "Control Lab closed");
}

}  // namespace demo
