// The Lists window of the demo: a multiple-selection list box, a common tab control, two tab
// windows of class "BCGTabWnd" (the application's own tab window, which announces a new active tab
// to its parent with the registered "BCGM_ONCHANGE_ACTIVE_TAB" message or with a posted 0x785), a
// report list view and a vertical track bar, several of them with texts that hold a double quote
// or a backslash. demo_protocol.h describes what it shows and answers.
#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <string>
#include <vector>

#include "app.h"
#include "demo_protocol.h"

namespace demo {
namespace {

// The one Lists dialog, created by lists_command and set back to null in WM_DESTROY, so that the
// next View command creates a new one; null while none exists.
HWND g_lists = nullptr;

// ---- The tab window ----------------------------------------------------------------------------

struct TabWindow {
  // Tab titles in left-to-right order. TCM_INSERTITEMA inserts into this list, and a position past
  // the end appends.
  std::vector<std::string> tabs;
  // Index of the active tab. It starts at 0 even when there are no tabs, so TCM_GETCURSEL checks
  // for an empty list before it reads this value.
  int current = 0;
};

// Padding on each side of a tab's text, so each tab is its text width plus 16 pixels.
constexpr int kTabPadding = 8;

// The window's TabWindow, kept in GWLP_USERDATA from WM_NCCREATE until WM_NCDESTROY and null
// outside that span.
TabWindow* tab_data(HWND w) { return reinterpret_cast<TabWindow*>(GetWindowLongPtrA(w, GWLP_USERDATA)); }

// The tabs lie side by side from the left, each as wide as its text plus padding.
bool tab_rect(HWND w, const TabWindow& data, int index, RECT& out) {
  // An out-of-range index returns false and leaves out unchanged.
  if (index < 0 || index >= static_cast<int>(data.tabs.size())) return false;
  RECT client;
  GetClientRect(w, &client);
  HDC dc = GetDC(w);
  // Measures with the window's WM_GETFONT font, which paint_tabs also draws with, so the hit
  // rectangles match the drawn text.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(w, WM_GETFONT, 0, 0)));
  int x = 0;
  // Adds up the widths of every tab up to and including index. For example, texts 40 and 60 pixels
  // wide give tab 0 the span 0..56 and tab 1 the span 56..132. Each call measures again from the
  // first tab.
  for (int i = 0; i <= index; ++i) {
    SIZE s = {};
    const std::string& t = data.tabs[static_cast<size_t>(i)];
    GetTextExtentPoint32A(dc, t.c_str(), static_cast<int>(t.size()), &s);
    const int width = s.cx + 2 * kTabPadding;
    if (i == index) out = RECT{x, 0, x + width, client.bottom};
    x += width;
  }
  SelectObject(dc, old);
  ReleaseDC(w, dc);
  return true;
}

// Tells the parent that a tab became active, with wParam set to the index and lParam to the tab
// window. The kTabPostsActivated style posts kMsgTabActivated. Otherwise the registered
// kMsgBcgChangeActiveTab message is sent and handled before this returns.
void announce(HWND w, int index) {
  HWND parent = GetParent(w);
  if (GetWindowLongPtrA(w, GWL_STYLE) & kTabPostsActivated) {
    PostMessageA(parent, kMsgTabActivated, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(w));
  } else {
    // Registered once, on the first announcement, through the static local.
    static const UINT changed = RegisterWindowMessageA(kMsgBcgChangeActiveTab);
    SendMessageA(parent, changed, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(w));
  }
}

void activate(HWND w, TabWindow& data, int index) {
  // Only a real change is announced. Out-of-range indices and the current tab are ignored, so an
  // arrow key at either end, or a click on the active tab, sends nothing.
  if (index < 0 || index >= static_cast<int>(data.tabs.size()) || index == data.current) return;
  data.current = index;
  // The whole window is redrawn because both the old and the new active tab change colour.
  InvalidateRect(w, nullptr, TRUE);
  announce(w, index);
}

void paint_tabs(HWND w, const TabWindow& data) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(w, &ps);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(w, WM_GETFONT, 0, 0)));
  SetBkMode(dc, TRANSPARENT);
  for (int i = 0; i < static_cast<int>(data.tabs.size()); ++i) {
    RECT r;
    tab_rect(w, data, i, r);
    // The active tab is filled with the window colour and every other tab with the button-face
    // colour.
    FillRect(dc, &r, GetSysColorBrush(i == data.current ? COLOR_WINDOW : COLOR_BTNFACE));
    FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
    const std::string& t = data.tabs[static_cast<size_t>(i)];
    // DT_NOPREFIX draws an ampersand in a title as itself rather than as an underline.
    DrawTextA(dc, t.c_str(), static_cast<int>(t.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  // The focus rectangle is drawn only while the window has focus. WM_SETFOCUS and WM_KILLFOCUS
  // invalidate the window so that it appears and disappears.
  if (GetFocus() == w) {
    RECT r;
    if (tab_rect(w, data, data.current, r)) {
      InflateRect(&r, -2, -2);
      DrawFocusRect(dc, &r);
    }
  }
  SelectObject(dc, old);
  EndPaint(w, &ps);
}

LRESULT tab_message(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  // Messages that arrive before WM_NCCREATE or after WM_NCDESTROY find null here and go to
  // DefWindowProcA at the null check.
  TabWindow* data = tab_data(w);
  switch (msg) {
    case WM_NCCREATE:
      SetWindowLongPtrA(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new TabWindow));
      return DefWindowProcA(w, msg, wp, lp);
    case WM_NCDESTROY:
      delete data;
      SetWindowLongPtrA(w, GWLP_USERDATA, 0);
      return DefWindowProcA(w, msg, wp, lp);
    default:
      break;
  }
  if (data == nullptr) return DefWindowProcA(w, msg, wp, lp);
  switch (msg) {
    case WM_PAINT: paint_tabs(w, *data); return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: InvalidateRect(w, nullptr, TRUE); return 0;
    // Asks IsDialogMessageA to pass arrow keys on as WM_KEYDOWN instead of using them to move
    // focus between controls.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN: {
      SetFocus(w);
      // The casts to short keep negative client coordinates negative.
      const POINT p{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
      for (int i = 0; i < static_cast<int>(data->tabs.size()); ++i) {
        RECT r;
        if (tab_rect(w, *data, i, r) && PtInRect(&r, p)) activate(w, *data, i);
      }
      return 0;
    }
    case WM_KEYDOWN:
      if (wp == VK_LEFT) activate(w, *data, data->current - 1);
      if (wp == VK_RIGHT) activate(w, *data, data->current + 1);
      return 0;
    // The text is copied into the list. A missing item, a missing TCIF_TEXT flag or a null pszText
    // inserts an empty title. The return value is the index actually used.
    case TCM_INSERTITEMA: {
      const auto* item = reinterpret_cast<const TCITEMA*>(lp);
      const size_t at = wp < data->tabs.size() ? wp : data->tabs.size();
      data->tabs.insert(data->tabs.begin() + static_cast<std::ptrdiff_t>(at),
                        item && (item->mask & TCIF_TEXT) && item->pszText ? item->pszText : "");
      InvalidateRect(w, nullptr, TRUE);
      return static_cast<LRESULT>(at);
    }
    case TCM_GETITEMCOUNT: return static_cast<LRESULT>(data->tabs.size());
    case TCM_GETCURSEL: return data->tabs.empty() ? -1 : data->current;
    // Changes the selection without announcing it, unlike clicks and keys. It returns the previous
    // index, or -1 for an out-of-range index, which leaves current unchanged.
    case TCM_SETCURSEL: {
      if (wp >= data->tabs.size()) return -1;
      const int previous = data->current;
      data->current = static_cast<int>(wp);
      InvalidateRect(w, nullptr, TRUE);
      return previous;
    }
    case TCM_GETITEMA: {
      auto* item = reinterpret_cast<TCITEMA*>(lp);
      if (item == nullptr || wp >= data->tabs.size()) return FALSE;
      if (item->mask & TCIF_TEXT) {
        const std::string& t = data->tabs[wp];
        // With kTabAnswersOwnText, pszText is pointed at the stored title instead of filling the
        // caller's buffer. Otherwise lstrcpynA copies at most cchTextMax-1 characters plus the
        // terminator.
        if (GetWindowLongPtrA(w, GWL_STYLE) & kTabAnswersOwnText) {
          item->pszText = const_cast<char*>(t.c_str());
        } else if (item->pszText != nullptr && item->cchTextMax > 0) {
          lstrcpynA(item->pszText, t.c_str(), item->cchTextMax);
        }
      }
      return TRUE;
    }
    case TCM_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lp);
      // Answers in client coordinates, and FALSE for a null pointer or a bad index.
      return r != nullptr && tab_rect(w, *data, static_cast<int>(wp), *r) ? TRUE : FALSE;
    }
    default: return DefWindowProcA(w, msg, wp, lp);
  }
}

LRESULT CALLBACK tab_proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) noexcept {
  // Exceptions, for example bad_alloc from an insert, must not leave the window procedure, so any
  // exception falls back to DefWindowProcA.
  try {
    return tab_message(w, msg, wp, lp);
  } catch (...) {
    return DefWindowProcA(w, msg, wp, lp);
  }
}

void register_tab_class(HINSTANCE instance) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = tab_proc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  // Class brush for the background: COLOR_BTNFACE + 1 is the system-colour convention.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kBcgTabClass;
  RegisterClassA(&wc);  // a second registration fails harmlessly
}

// ---- The Lists window --------------------------------------------------------------------------

template <size_t N>
void add_tabs(HWND tab, const char* const (&titles)[N]) {
  // Each title goes in at the next index, so the tabs keep the array order.
  int index = 0;
  for (const char* title : titles) {
    TCITEMA item = {};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>(title);
    SendMessageA(tab, TCM_INSERTITEMA, index++, reinterpret_cast<LPARAM>(&item));
  }
}

void fill_parts(HWND list) {
  // Two columns, 170 and 90 pixels wide. There is one row per kPartItems entry, and its Count is
  // (row + 1) * 4, so the rows read 4, 8, 12 and so on.
  ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT);
  const char* const titles[] = {"Part", "Count"};
  for (int i = 0; i < 2; ++i) {
    LVCOLUMNA col = {};
    col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    col.cx = i == 0 ? 170 : 90;
    col.pszText = const_cast<char*>(titles[i]);
    col.iSubItem = i;
    SendMessageA(list, LVM_INSERTCOLUMNA, i, reinterpret_cast<LPARAM>(&col));
  }
  int row = 0;
  for (const char* part : kPartItems) {
    LVITEMA item = {};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.pszText = const_cast<char*>(part);
    // LVM_INSERTITEMA fills only the first column. The second column is then set by row index with
    // LVM_SETITEMTEXTA.
    SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    char count[8];
    wsprintfA(count, "%d", (row + 1) * 4);
    LVITEMA sub = {};
    sub.iSubItem = 1;
    sub.pszText = count;
    SendMessageA(list, LVM_SETITEMTEXTA, row, reinterpret_cast<LPARAM>(&sub));
    ++row;
  }
}

void init_lists(HWND dlg) {
  HWND sizes = GetDlgItem(dlg, IDC_SIZES_LIST);
  for (const char* s : kSizeItems) SendMessageA(sizes, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  // LB_SETSEL with TRUE and lParam 1 selects the second string of the multiple-selection list.
  SendMessageA(sizes, LB_SETSEL, TRUE, 1);
  add_tabs(GetDlgItem(dlg, IDC_QUOTE_TAB), kQuoteTabs);
  add_tabs(GetDlgItem(dlg, IDC_SHEETS_TAB), kSheetTabs);
  add_tabs(GetDlgItem(dlg, IDC_PAGES_TAB), kPageTabs);
  fill_parts(GetDlgItem(dlg, IDC_PARTS_LIST));
  HWND level = GetDlgItem(dlg, IDC_LEVEL_TRACKBAR);
  // FALSE means no redraw here. The TBM_SETPOS that follows passes TRUE and redraws.
  SendMessageA(level, TBM_SETRANGE, FALSE, MAKELPARAM(kLevelMin, kLevelMax));
  SendMessageA(level, TBM_SETPOS, TRUE, kLevelStart);

  // Beside the frame, below it when the screen has room there.
  RECT frame, own;
  // The owner is the frame that lists_command passed to CreateDialogParamA. The left edges line
  // up. With a 1080-pixel screen, a frame bottom of 700 and a dialog 300 high, 700 + 300 + 8 =
  // 1008 fits, so y is 708. A dialog 400 high would need 1108, so y becomes 0, the top of the
  // screen.
  if (GetWindowRect(GetWindow(dlg, GW_OWNER), &frame) && GetWindowRect(dlg, &own)) {
    const int height = own.bottom - own.top;
    const int y = frame.bottom + height + 8 <= GetSystemMetrics(SM_CYSCREEN) ? frame.bottom + 8 : 0;
    SetWindowPos(dlg, nullptr, frame.left, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

INT_PTR lists_message(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  // Both queries are registered messages and are checked before answer_query and the switch.
  static const UINT template_id = RegisterWindowMessageA(kMsgGetDialogTemplateID);
  static const UINT res_library = RegisterWindowMessageA(kMsgGetDialogResLibrary);
  if (msg == template_id) return dialog_result(dlg, IDD_LISTS);
  if (msg == res_library) return dialog_result(dlg, GlobalAddAtomA(kResLibrary));
  LRESULT answer = 0;
  // Any message that answer_query recognises is answered here and handled no further.
  if (answer_query(dlg, msg, wp, lp, answer)) return dialog_result(dlg, answer);
  switch (msg) {
    case WM_INITDIALOG:
      init_lists(dlg);
      return TRUE;
    case WM_COMMAND:
      // This is a modeless dialog, so Cancel destroys the window rather than calling EndDialog.
      if (LOWORD(wp) == IDCANCEL) {
        DestroyWindow(dlg);
        return TRUE;
      }
      return FALSE;
    case WM_CLOSE:
      DestroyWindow(dlg);
      return TRUE;
    case WM_DESTROY:
      // Only clears the global when it still names this dialog.
      if (g_lists == dlg) g_lists = nullptr;
      return FALSE;
    default:
      return FALSE;
  }
}

INT_PTR CALLBACK lists_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) noexcept {
  try {
    return lists_message(dlg, msg, wp, lp);
  } catch (...) {
    // An exception reports the message as unhandled.
    return FALSE;
  }
}

}  // namespace

bool lists_command(HWND frame, int id) {
  // Any other ID returns false so the caller can offer it to other handlers. IDM_VIEW_LISTS
  // returns true even when creating the dialog fails.
  if (id != IDM_VIEW_LISTS) return false;
  if (g_lists == nullptr) {
    // Registers the tab class before the dialog is created, so that the dialog's tab windows of
    // that class can be built.
    register_tab_class(app().instance);
    // The static initializer runs once per process, so the describer is registered only once even
    // though the dialog can be created many times. It reports TCM_GETCURSEL, for example "sel=1",
    // or "sel=-1" when the window has no tabs.
    static const bool described = [] {
      register_state_describer(kBcgTabClass, [](HWND tab) -> std::string {
        return "sel=" + std::to_string(SendMessageA(tab, TCM_GETCURSEL, 0, 0));
      });
      return true;
    }();
    (void)described;
    g_lists = CreateDialogParamA(app().instance, MAKEINTRESOURCEA(IDD_LISTS), frame, lists_proc, 0);
  }
  // A new or an existing dialog is shown and brought forward. If creation failed, only the status
  // is set.
  if (g_lists != nullptr) {
    ShowWindow(g_lists, SW_SHOW);
    SetForegroundWindow(g_lists);
  }
  set_status("Lists");
  return true;
}

bool lists_dialog_message(MSG& msg) {
  // The message loop calls this before it translates. Messages for the dialog or its children go
  // through IsDialogMessageA, and true means the message was consumed.
  return g_lists != nullptr && (msg.hwnd == g_lists || IsChild(g_lists, msg.hwnd)) &&
         IsDialogMessageA(g_lists, &msg);
}

HWND lists_window() { return g_lists; }

}  // namespace demo
