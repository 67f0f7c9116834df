// The demo's whole state as text, for tests that compare what a replay did with what a recording
// did. A test sends kMsgDumpState (see demo_protocol.h) to any window of the demo with a window of
// its own in wParam; the demo sends the text back to that window as WM_COPYDATA and answers 1.
// One line per visible top-level window, per control with an ID and per command the demo has run;
// controls of the common kinds are described here, other window classes by the describer their
// area registers.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app.h"
#include "demo_protocol.h"

namespace demo {
namespace {

std::string& last_file() {
  static std::string path;
  return path;
}

std::map<int, int>& command_counts() {
  static std::map<int, int> counts;
  return counts;
}

struct Describer {
  std::string class_prefix;
  StateDescriber describe;
};
std::vector<Describer>& describers() {
  static std::vector<Describer> list;
  return list;
}

// A text read in UTF-16, written as a quoted string of printable ASCII: quotes and backslashes
// escaped, control characters as \xNN and every other character beyond ASCII as \uXXXX (UTF-16
// units), so the dump is the same bytes on every machine and shows lost or changed characters.
std::string quoted(const std::wstring& s) {
  std::string out = "\"";
  for (const wchar_t c : s) {
    char buf[8];
    if (c == L'"' || c == L'\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 32) {
      wsprintfA(buf, "\\x%02X", static_cast<unsigned>(c));
      out += buf;
    } else if (c >= 127) {
      wsprintfA(buf, "\\u%04X", static_cast<unsigned>(c));
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// The demo's own 8-bit texts (file names, statuses) are ASCII.
std::string quoted(const std::string& s) { return quoted(std::wstring(s.begin(), s.end())); }

std::wstring window_text(HWND w) {
  const int n = GetWindowTextLengthW(w);
  std::wstring s(static_cast<size_t>(n) + 1, L'\0');
  s.resize(static_cast<size_t>(GetWindowTextW(w, &s[0], n + 1)));
  return s;
}

std::string class_of(HWND w) {
  char buf[256] = {};
  GetClassNameA(w, buf, sizeof buf);
  return buf;
}

std::string number(long long v) { return std::to_string(v); }

std::string list_box_state(HWND w) {
  const LONG_PTR style = GetWindowLongPtrA(w, GWL_STYLE);
  const int count = static_cast<int>(SendMessageA(w, LB_GETCOUNT, 0, 0));
  std::string sel;
  auto item = [&](int i) {
    const int len = static_cast<int>(SendMessageW(w, LB_GETTEXTLEN, i, 0));
    std::wstring t(static_cast<size_t>(std::max(len, 0)) + 1, L'\0');
    if (len > 0) SendMessageW(w, LB_GETTEXT, i, reinterpret_cast<LPARAM>(&t[0]));
    t.resize(static_cast<size_t>(std::max(len, 0)));
    return quoted(t);
  };
  if (style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) {
    for (int i = 0; i < count; ++i)
      if (SendMessageA(w, LB_GETSEL, i, 0) > 0) sel += (sel.empty() ? "" : ",") + item(i);
  } else {
    const int i = static_cast<int>(SendMessageA(w, LB_GETCURSEL, 0, 0));
    if (i >= 0) sel = item(i);
  }
  std::string items;
  // A box the user adds to (the Unicode window's) shows its items, so a replay that adds other
  // texts differs.
  if (GetDlgCtrlID(w) == IDC_UNI_LIST)
    for (int i = 0; i < count; ++i) items += (items.empty() ? "" : ",") + item(i);
  return "count=" + number(count) + " sel=[" + sel + "]" + (items.empty() ? "" : " items=[" + items + "]");
}

std::string combo_state(HWND w) {
  return "sel=" + number(SendMessageA(w, CB_GETCURSEL, 0, 0)) + " text=" + quoted(window_text(w));
}

std::string list_view_state(HWND w) {
  std::string sel;
  int i = -1;
  while ((i = static_cast<int>(SendMessageA(w, LVM_GETNEXTITEM, i, LVNI_SELECTED))) >= 0) {
    wchar_t buf[260] = {};
    LVITEMW item{};
    item.iSubItem = 0;
    item.pszText = buf;
    item.cchTextMax = 260;
    SendMessageW(w, LVM_GETITEMTEXTW, i, reinterpret_cast<LPARAM>(&item));
    sel += (sel.empty() ? "" : ",") + quoted(buf);
  }
  return "count=" + number(SendMessageA(w, LVM_GETITEMCOUNT, 0, 0)) + " sel=[" + sel + "]";
}

std::wstring tree_label(HWND w, HTREEITEM item) {
  wchar_t buf[260] = {};
  TVITEMW tv{};
  tv.mask = TVIF_TEXT;
  tv.hItem = item;
  tv.pszText = buf;
  tv.cchTextMax = 260;
  SendMessageW(w, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
  return buf;
}

void tree_walk(HWND w, HTREEITEM item, const std::wstring& prefix, std::string& labels) {
  for (; item; item = reinterpret_cast<HTREEITEM>(
                   SendMessageA(w, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)))) {
    const std::wstring path = prefix + tree_label(w, item);
    labels += (labels.empty() ? "" : ",") + quoted(path);
    HTREEITEM child = reinterpret_cast<HTREEITEM>(
        SendMessageA(w, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item)));
    tree_walk(w, child, path + L"/", labels);
  }
}

std::string tree_state(HWND w) {
  std::string labels;
  tree_walk(w, reinterpret_cast<HTREEITEM>(SendMessageA(w, TVM_GETNEXTITEM, TVGN_ROOT, 0)), L"",
            labels);
  std::wstring sel;
  HTREEITEM item =
      reinterpret_cast<HTREEITEM>(SendMessageA(w, TVM_GETNEXTITEM, TVGN_CARET, 0));
  for (; item; item = reinterpret_cast<HTREEITEM>(
                   SendMessageA(w, TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(item))))
    sel = tree_label(w, item) + (sel.empty() ? L"" : L"/") + sel;
  return "sel=" + quoted(sel) + " items=[" + labels + "]";
}

std::string button_state(HWND w) {
  const LONG_PTR type = GetWindowLongPtrA(w, GWL_STYLE) & BS_TYPEMASK;
  switch (type) {
    case BS_CHECKBOX: case BS_AUTOCHECKBOX: case BS_3STATE: case BS_AUTO3STATE:
    case BS_RADIOBUTTON: case BS_AUTORADIOBUTTON:
      return "check=" + number(SendMessageA(w, BM_GETCHECK, 0, 0));
    case BS_GROUPBOX:
      return "";
    case BS_OWNERDRAW:  // may keep a check state of its own (the Control Lab's toggle)
      return "text=" + quoted(window_text(w)) + " check=" + number(SendMessageA(w, BM_GETCHECK, 0, 0));
    default:
      return "text=" + quoted(window_text(w));
  }
}

std::string toolbar_state(HWND w) {
  std::string checked;
  const int count = static_cast<int>(SendMessageA(w, TB_BUTTONCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    TBBUTTON b{};
    if (!SendMessageA(w, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&b))) continue;
    if (b.fsState & TBSTATE_CHECKED) checked += (checked.empty() ? "" : ",") + number(b.idCommand);
  }
  return "checked=[" + checked + "]";
}

std::string control_state(HWND w, const std::string& cls) {
  for (const Describer& d : describers())
    if (cls.compare(0, d.class_prefix.size(), d.class_prefix) == 0) return d.describe(w);
  if (cls == "Button") return button_state(w);
  if (cls == "Edit") return "text=" + quoted(window_text(w));
  if (cls == "ComboBox") return combo_state(w);
  if (cls == WC_COMBOBOXEXA) {
    wchar_t buf[260] = {};
    COMBOBOXEXITEMW item{};
    item.mask = CBEIF_TEXT;
    item.iItem = SendMessageA(w, CB_GETCURSEL, 0, 0);
    item.pszText = buf;
    item.cchTextMax = 260;
    if (item.iItem < 0 || !SendMessageW(w, CBEM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) buf[0] = 0;
    return "sel=" + number(item.iItem) + " text=" + quoted(buf);
  }
  if (cls == "ListBox") return list_box_state(w);
  if (cls == WC_LISTVIEWA) return list_view_state(w);
  if (cls == WC_TREEVIEWA) return tree_state(w);
  if (cls == WC_TABCONTROLA) return "sel=" + number(SendMessageA(w, TCM_GETCURSEL, 0, 0));
  if (cls == TRACKBAR_CLASSA) return "pos=" + number(SendMessageA(w, TBM_GETPOS, 0, 0));
  if (cls == UPDOWN_CLASSA) return "pos=" + number(static_cast<short>(SendMessageA(w, UDM_GETPOS, 0, 0)));
  if (cls == TOOLBARCLASSNAMEA) return toolbar_state(w);
  if (cls == STATUSCLASSNAMEA) {
    char buf[260] = {};
    if (LOWORD(SendMessageA(w, SB_GETTEXTLENGTHA, 0, 0)) < sizeof buf)
      SendMessageA(w, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(buf));
    return "text=" + quoted(buf);
  }
  if (cls == "#32770") return "";
  return "text=" + quoted(window_text(w));
}

// The key of a control: the text of the nearest dialog it lies in, then its ID.
std::string control_key(HWND w) {
  std::wstring owner;
  for (HWND p = GetParent(w); p; p = GetParent(p)) {
    if (class_of(p) == "#32770") {
      owner = window_text(p);
      break;
    }
    if (!(GetWindowLongPtrA(p, GWL_STYLE) & WS_CHILD)) break;
  }
  return quoted(owner) + "/" + number(GetDlgCtrlID(w));
}

// One block of lines per top-level window; the blocks are sorted before they are written, so the
// dump does not depend on the windows' order on the screen (a replay may leave another window in
// front than the recording did).
struct Dump {
  std::vector<std::vector<std::string>> windows;
  std::vector<std::string> lines;
};

BOOL CALLBACK add_child(HWND w, LPARAM lp) {
  auto& dump = *reinterpret_cast<Dump*>(lp);
  const int id = GetDlgCtrlID(w);
  if (id == 0 || id == -1 || id == 0xFFFF) return TRUE;
  if (class_of(GetParent(w)) == WC_COMBOBOXEXA) return TRUE;  // the box it wraps describes it
  const std::string cls = class_of(w);
  std::string line = control_key(w) + " " + cls;
  const std::string state = control_state(w, cls);
  if (!state.empty()) line += " " + state;
  if (!IsWindowEnabled(w)) line += " disabled";
  if (!(GetWindowLongPtrA(w, GWL_STYLE) & WS_VISIBLE)) line += " hidden";
  dump.windows.back().push_back(line);
  return TRUE;
}

void add_menu(HMENU menu, std::string& checked) {
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    if (HMENU sub = GetSubMenu(menu, i)) {
      add_menu(sub, checked);
      continue;
    }
    const UINT state = GetMenuState(menu, i, MF_BYPOSITION);
    if (state != 0xFFFFFFFF && (state & MF_CHECKED))
      checked += (checked.empty() ? "" : ",") + number(GetMenuItemID(menu, i));
  }
}

BOOL CALLBACK add_top(HWND w, LPARAM lp) {
  auto& dump = *reinterpret_cast<Dump*>(lp);
  if (!IsWindowVisible(w)) return TRUE;
  std::string line = "window " + class_of(w) + " " + quoted(window_text(w));
  if (HMENU menu = GetMenu(w)) {
    std::string checked;
    add_menu(menu, checked);
    line += " menu-checked=[" + checked + "]";
  }
  dump.windows.push_back({line});
  EnumChildWindows(w, add_child, lp);
  return TRUE;
}

// The controls of dialogs closed with OK, by key (see note_closed_window).
std::map<std::string, std::vector<std::string>>& closed_windows() {
  static std::map<std::string, std::vector<std::string>> windows;
  return windows;
}

std::string state_text() {
  Dump dump;
  EnumThreadWindows(GetCurrentThreadId(), add_top, reinterpret_cast<LPARAM>(&dump));
  std::stable_sort(dump.windows.begin(), dump.windows.end());
  for (const auto& window : dump.windows) dump.lines.insert(dump.lines.end(), window.begin(), window.end());
  std::string commands;
  for (const auto& c : command_counts())
    commands += (commands.empty() ? "" : ",") + number(c.first) + "x" + number(c.second);
  dump.lines.push_back("commands [" + commands + "]");
  dump.lines.push_back("file " + quoted(last_file()));
  for (const auto& closed : closed_windows())
    for (const std::string& line : closed.second) dump.lines.push_back("closed " + closed.first + " " + line);
  std::string text;
  for (const std::string& line : dump.lines) text += line + "\n";
  return text;
}

}  // namespace

void note_command(int id) { ++command_counts()[id]; }

void note_file(const char* path) { last_file() = path ? path : ""; }

void note_closed_window(const char* key, HWND window) {
  Dump dump;
  dump.windows.push_back({});
  EnumChildWindows(window, add_child, reinterpret_cast<LPARAM>(&dump));
  closed_windows()[key] = dump.windows.front();
}

void register_state_describer(const char* class_prefix, StateDescriber describe) {
  describers().push_back({class_prefix, describe});
}

bool answer_state_query(UINT msg, WPARAM wp, LRESULT& result) {
  static const UINT dump_message = RegisterWindowMessageA(kMsgDumpState);
  if (msg != dump_message) return false;
  result = 0;
  HWND receiver = reinterpret_cast<HWND>(wp);
  if (!IsWindow(receiver)) return true;
  const std::string text = state_text();
  COPYDATASTRUCT cds{};
  cds.dwData = kStateCopyDataTag;
  cds.cbData = static_cast<DWORD>(text.size());
  cds.lpData = const_cast<char*>(text.data());
  DWORD_PTR answer = 0;
  if (SendMessageTimeoutA(receiver, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds),
                          SMTO_ABORTIFHUNG, 5000, &answer))
    result = 1;
  return true;
}

}  // namespace demo
