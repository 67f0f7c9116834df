#include "controls.h"

#include <commctrl.h>

#include <cstring>
#include <functional>
#include <type_traits>
#include <vector>

#include "../src/capture/protocol.h"
#include "../src/support/control_classes.h"
#include "core.h"
#include "input.h"
#include "target_link.h"

namespace player {

namespace {

bool prefix(const std::string& s, const char* p) { return s.compare(0, std::strlen(p), p) == 0; }

enum class Kind { Other, Combo, ComboEx, ListBox, ListView, Tab, Tree, Edit, Button, TrackBar };

Kind kind_of(HWND w) {
  const std::string c = class_of(w);
  if (prefix(c, "ComboBoxEx32")) return Kind::ComboEx;
  if (prefix(c, "ComboBox")) return Kind::Combo;
  if (prefix(c, "ListBox")) return Kind::ListBox;
  if (prefix(c, "SysListView32")) return Kind::ListView;
  // The toolbar library's tab windows answer the tab control's messages.
  if (c == "SysTabControl32" || prefix(c, "BCGTab") || prefix(c, "GXTabBeam")) return Kind::Tab;
  if (prefix(c, "SysTreeView32")) return Kind::Tree;
  if (prefix(c, "Edit") || vantrel::is_rich_edit_class(c.c_str())) return Kind::Edit;
  if (prefix(c, "Button")) return Kind::Button;
  if (prefix(c, "msctls_trackbar32")) return Kind::TrackBar;
  return Kind::Other;
}

constexpr size_t kTextRoom = 1024;

// Posts WM_COMMAND with a notification to the control's parent, as the control itself does, and
// waits until the parent has handled it. Posted, so that an application opening a modal dialog in
// its handler does not stop the job.
void notify_parent(HWND control, WORD code) {
  HWND parent = GetParent(control);
  if (!parent) fail(describe(control) + " has no parent to notify");
  post(parent, WM_COMMAND, MAKEWPARAM(GetWindowLongPtrA(control, GWLP_ID), code),
       reinterpret_cast<LPARAM>(control));
}

void check_index(HWND w, int index) {
  const int count = item_count(w);
  if (index < 0 || index >= count)
    fail(describe(w) + " has no item " + std::to_string(index) + " (it has " + std::to_string(count) +
         (count == 1 ? " item)" : " items)"));
}

RECT remote_rect(HWND w, UINT msg, WPARAM wp, const RECT& in) {
  RemoteMemory mem(w, sizeof(RECT));
  mem.write(&in, sizeof in);
  if (!send(w, msg, wp, mem.address())) fail(describe(w) + ": cannot get the rectangle of item " + std::to_string(wp));
  RECT r;
  mem.read(&r, sizeof r);
  return r;
}

bool is_multi(HWND list) {
  return (GetWindowLongPtrA(list, GWL_STYLE) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
}

void set_list_view_state(HWND w, int index, UINT state, UINT mask) {
  LVITEMA item = {};
  item.stateMask = mask;
  item.state = state;
  RemoteMemory mem(w, sizeof item);
  mem.write(&item, sizeof item);
  send(w, LVM_SETITEMSTATE, static_cast<WPARAM>(index), mem.address());
}

// Sends `msg` with an item structure that points at a text buffer right behind it, both in the
// target's memory (the system copies no pointer of a common control's message between processes),
// and gives back the text as UTF-8; `back`, when given, receives the structure as the control
// left it. The form of the structure (LVITEMW or LVITEMA, ...) names the form of its text.
template <typename Char>
std::string text_of_units(const std::vector<Char>& text);
template <>
std::string text_of_units(const std::vector<wchar_t>& text) { return narrow(text.data()); }
template <>
std::string text_of_units(const std::vector<char>& text) { return ansi_text(text.data()); }

template <typename Item, typename Fill>
std::string remote_text(HWND w, UINT msg, WPARAM wp, Fill fill, Item* back = nullptr) {
  using Char = std::remove_pointer_t<decltype(Item::pszText)>;
  RemoteMemory mem(w, sizeof(Item) + kTextRoom * sizeof(Char));
  Item item = {};
  fill(item, reinterpret_cast<Char*>(mem.address(sizeof item)), static_cast<int>(kTextRoom));
  mem.write(&item, sizeof item);
  send(w, msg, wp, mem.address());
  if (back) mem.read(back, sizeof *back);
  std::vector<Char> text(kTextRoom, 0);
  mem.read(text.data(), (kTextRoom - 1) * sizeof(Char), sizeof item);
  return text_of_units(text);
}

// An item text of a combo or list box through the system's own copying between processes, in
// UTF-16 (Wine hands the ANSI form to a caller from another process in UTF-16 anyway).
std::string marshalled_text(HWND w, UINT length_msg, UINT text_msg, int index) {
  const LRESULT length = send_wide(w, length_msg, index, 0);
  if (length <= 0 || static_cast<size_t>(length) >= kTextRoom) return std::string();
  std::vector<wchar_t> buf(kTextRoom + 1, L'\0');
  send_wide(w, text_msg, index, reinterpret_cast<LPARAM>(buf.data()));
  buf.back() = L'\0';
  return narrow(buf.data());
}

// A zero-terminated text at `address` in the process of `w`, at most kTextRoom - 1 characters;
// empty when it cannot be read.
template <typename Char>
std::string text_at(HWND w, const Char* address) {
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  HANDLE process = OpenProcess(PROCESS_VM_READ, FALSE, pid);
  if (!process) return std::string();
  std::vector<Char> text;
  Char c = 0;
  SIZE_T done = 0;
  while (text.size() < kTextRoom - 1 &&
         ReadProcessMemory(process, address + text.size(), &c, sizeof c, &done) && done == sizeof c && c != 0) {
    text.push_back(c);
  }
  CloseHandle(process);
  text.push_back(0);
  return text_of_units(text);
}

// A tab's text in the form the tab window speaks: a tab control answers TCM_GETITEMW; a tab window
// of the application whose procedure is ANSI answers the ANSI form only. A window that answers
// with a text of its own instead of filling the buffer is read where it points, in its process.
template <typename Item>
std::string tab_text(HWND w, UINT msg, int index) {
  using Char = std::remove_pointer_t<decltype(Item::pszText)>;
  Char* asked = nullptr;
  Item back = {};
  const std::string text = remote_text<Item>(w, msg, index, [&](Item& item, Char* room_text, int room) {
    item.mask = TCIF_TEXT;
    item.pszText = asked = room_text;
    item.cchTextMax = room;
  }, &back);
  if (back.pszText != nullptr && back.pszText != asked) return text_at(w, back.pszText);
  return text;
}

}  // namespace

int item_count(HWND w) {
  switch (kind_of(w)) {
    case Kind::Combo:
    case Kind::ComboEx: return static_cast<int>(send(w, CB_GETCOUNT, 0, 0));
    case Kind::ListBox: return static_cast<int>(send(w, LB_GETCOUNT, 0, 0));
    case Kind::ListView: return static_cast<int>(send(w, LVM_GETITEMCOUNT, 0, 0));
    case Kind::Tab: return static_cast<int>(send(w, TCM_GETITEMCOUNT, 0, 0));
    default: fail(describe(w) + " has no items to choose from");
  }
}

std::string item_text(HWND w, int index) {
  check_index(w, index);
  switch (kind_of(w)) {
    // Combo and list box messages are below WM_USER: the system copies their texts between the
    // processes itself, so they take a buffer of ours.
    case Kind::Combo:
      return marshalled_text(w, CB_GETLBTEXTLEN, CB_GETLBTEXT, index);
    case Kind::ListBox:
      return marshalled_text(w, LB_GETTEXTLEN, LB_GETTEXT, index);
    case Kind::ComboEx:
      return remote_text<COMBOBOXEXITEMW>(w, CBEM_GETITEMW, 0, [&](COMBOBOXEXITEMW& item, wchar_t* text, int room) {
        item.mask = CBEIF_TEXT;
        item.iItem = index;
        item.pszText = text;
        item.cchTextMax = room;
      });
    case Kind::ListView:
      return remote_text<LVITEMW>(w, LVM_GETITEMTEXTW, index, [](LVITEMW& item, wchar_t* text, int room) {
        item.iSubItem = 0;
        item.pszText = text;
        item.cchTextMax = room;
      });
    case Kind::Tab:
      return IsWindowUnicode(w) ? tab_text<TCITEMW>(w, TCM_GETITEMW, index) : tab_text<TCITEMA>(w, TCM_GETITEMA, index);
    default: fail(describe(w) + " has no items to choose from");
  }
}

int find_item(HWND w, const std::string& text, int start) {
  const int count = item_count(w);
  for (int i = start; i < count; ++i)
    if (item_text(w, i) == text) return i;
  fail(describe(w) + " has no item \"" + text + "\"");
}

void select_item(HWND w, int index, bool add) {
  check_index(w, index);
  switch (kind_of(w)) {
    case Kind::Combo:
    case Kind::ComboEx:
      if (add) fail(describe(w) + ": a combo box selects one item only");
      send(w, CB_SETCURSEL, index, 0);
      notify_parent(w, CBN_SELCHANGE);
      notify_parent(w, CBN_SELENDOK);
      break;
    case Kind::ListBox: {
      const LONG_PTR style = GetWindowLongPtrA(w, GWL_STYLE);
      // As the user's click would, the box gets the focus first (a recording of the replay takes
      // its snapshot of a multiple selection then).
      focus(w);
      if (style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) {
        // The recorder writes every item that became selected and every one that stopped being
        // selected, so selecting adds to the selection in both kinds of box.
        send(w, LB_SETSEL, TRUE, index);
        if (style & LBS_EXTENDEDSEL) send(w, LB_SETCARETINDEX, index, FALSE);
      } else {
        if (add) fail(describe(w) + ": a single-selection list box cannot add to its selection");
        send(w, LB_SETCURSEL, index, 0);
      }
      if (style & LBS_NOTIFY) notify_parent(w, LBN_SELCHANGE);
      break;
    }
    case Kind::ListView:
      // The list view sends LVN_ITEMCHANGING / LVN_ITEMCHANGED to its parent itself.
      if (!add) set_list_view_state(w, -1, 0, LVIS_SELECTED);
      set_list_view_state(w, index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      send(w, LVM_ENSUREVISIBLE, index, FALSE);
      break;
    case Kind::Tab: {
      if (add) fail(describe(w) + ": a tab control selects one tab only");
      // The user clicks the tab: the control sends TCN_SELCHANGING and TCN_SELCHANGE itself. A
      // click the application lost is given once more.
      const auto current = [&] { return send(w, TCM_GETCURSEL, 0, 0) == index; };
      for (int attempt = 0; attempt < 2 && !current(); ++attempt) {
        if (attempt) note_second_try("the click on tab " + std::to_string(index) + " did not make it current; clicked once more");
        click_rect(w, remote_rect(w, TCM_GETITEMRECT, index, RECT{}));
        if (effect_shows(w, current)) break;
      }
      if (!current())
        fail(describe(w) + ": tab " + std::to_string(index) + " did not become the current tab");
      break;
    }
    default: fail(describe(w) + " has no items to select");
  }
}

void unselect_item(HWND w, int index) {
  check_index(w, index);
  switch (kind_of(w)) {
    case Kind::ListBox:
      focus(w);
      if (is_multi(w)) {
        send(w, LB_SETSEL, FALSE, index);
      } else if (send(w, LB_GETCURSEL, 0, 0) == index) {
        send(w, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
      }
      if (GetWindowLongPtrA(w, GWL_STYLE) & LBS_NOTIFY) notify_parent(w, LBN_SELCHANGE);
      break;
    case Kind::ListView: set_list_view_state(w, index, 0, LVIS_SELECTED); break;
    default: fail(describe(w) + ": only list boxes and list views take items out of their selection");
  }
}

void activate_item(HWND w) {
  if (kind_of(w) == Kind::ListBox) {
    // The chosen item: the selected one, or in a box of several the one with the caret.
    LRESULT index = is_multi(w) ? send(w, LB_GETCARETINDEX, 0, 0) : send(w, LB_GETCURSEL, 0, 0);
    if (index < 0) fail(describe(w) + ": no item is selected to activate");
    RECT r = {};
    if (send(w, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)) == LB_ERR)
      fail(describe(w) + ": cannot get the rectangle of item " + std::to_string(index));
    click_rect(w, r, 1, MouseStep::DoubleClick);
    return;
  }
  if (kind_of(w) != Kind::ListView) fail(describe(w) + ": Select() activates an item of a list box or list view");
  LRESULT index = send(w, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED);
  if (index < 0) index = send(w, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED);
  if (index < 0) fail(describe(w) + ": no item is selected to activate");
  RECT in = {};
  in.left = LVIR_LABEL;
  const RECT r = remote_rect(w, LVM_GETITEMRECT, static_cast<WPARAM>(index), in);
  click_rect(w, r, 1, MouseStep::DoubleClick);
}

void context_menu_on_selection(HWND w, bool on_selection) {
  RECT client;
  GetClientRect(w, &client);
  RECT target = {client.right - 8, client.bottom - 8, client.right - 2, client.bottom - 2};
  if (on_selection) {
    switch (kind_of(w)) {
      case Kind::ListBox: {
        LRESULT index = send(w, LB_GETCARETINDEX, 0, 0);
        if (is_multi(w) ? send(w, LB_GETSEL, index, 0) <= 0 : true) index = send(w, LB_GETCURSEL, 0, 0);
        if (index < 0) fail(describe(w) + ": no item is selected to right-click");
        if (!send(w, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&target)))
          fail(describe(w) + ": cannot get the rectangle of item " + std::to_string(index));
        break;
      }
      case Kind::ListView: {
        const LRESULT index = send(w, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED);
        if (index < 0) fail(describe(w) + ": no item is selected to right-click");
        RECT in = {};
        in.left = LVIR_LABEL;
        target = remote_rect(w, LVM_GETITEMRECT, static_cast<WPARAM>(index), in);
        break;
      }
      case Kind::Tree: {
        const LRESULT item = send(w, TVM_GETNEXTITEM, TVGN_CARET, 0);
        if (!item) fail(describe(w) + ": no item is selected to right-click");
        RECT in = {};
        std::memcpy(&in, &item, sizeof item);
        target = remote_rect(w, TVM_GETITEMRECT, TRUE, in);
        break;
      }
      case Kind::Tab: {
        const LRESULT index = send(w, TCM_GETCURSEL, 0, 0);
        if (index < 0) fail(describe(w) + ": no tab is selected to right-click");
        target = remote_rect(w, TCM_GETITEMRECT, static_cast<WPARAM>(index), RECT{});
        break;
      }
      default: fail(describe(w) + ": ContextMenu(true) needs a list, tree or tab control");
    }
  }
  click_rect(w, target, 2);
}

void click_window(HWND w) {
  RECT c;
  GetClientRect(w, &c);
  const LONG_PTR type = GetWindowLongPtrA(w, GWL_STYLE) & 0xF;
  if (kind_of(w) != Kind::Button || (type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON)) {
    click_rect(w, c);
    return;
  }
  const std::string what = describe(w);
  const TargetLink::SentCommands watch(TargetLink::of(w), w);
  for (int attempt = 0; attempt < 2; ++attempt) {
    const unsigned long long before = watch.clicks();
    click_rect(w, c);
    // A button that went away with its click (Close, OK) has done what it was clicked for.
    if (effect_shows(w, [&] { return watch.clicks() != before || !IsWindow(w); })) return;
    if (attempt == 0) note_second_try(what + " told its parent of no click; clicked once more");
  }
  fail(what + " told its parent of no click, twice");
}

void type_into(HWND w, const std::string& text) {
  HWND edit = w;
  if (kind_of(w) == Kind::Combo || kind_of(w) == Kind::ComboEx) {
    HWND inner = FindWindowExA(w, nullptr, "ComboBox", nullptr);
    edit = FindWindowExA(inner ? inner : w, nullptr, "Edit", nullptr);
    if (!edit) fail(describe(w) + " has no edit box to type into");
  } else if (kind_of(w) != Kind::Edit) {
    fail(describe(w) + ": Text is typed into edit boxes only");
  }
  if (!IsWindowEnabled(edit)) fail(describe(edit) + " is disabled");
  if (GetWindowLongPtrA(edit, GWL_STYLE) & ES_READONLY) fail(describe(edit) + " is read-only");
  std::string keys;
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\n' && i > 0 && text[i - 1] == '\r')) keys += text[i];  // CR LF is one Enter
  // The edit handles each character as it takes it: once the keys are taken, the text is there.
  // Text the application lost is typed once more.
  std::string first;
  for (int attempt = 0; attempt < 2; ++attempt) {
    focus(edit);
    // What the box holds is replaced; an empty box is typed into as it is, as a user would: setting
    // a selection there drops the format chosen for the text to come (Bold before typing into a
    // rich edit).
    if (send(edit, WM_GETTEXTLENGTH, 0, 0) != 0) send(edit, EM_SETSEL, 0, -1);
    if (keys.empty()) key(edit, VK_DELETE);
    else type_text(edit, keys);
    std::string now;
    if (effect_shows(edit, [&] { return (now = text_of(edit)) == text; })) {
      if (attempt) note_second_try(describe(edit) + " showed \"" + first + "\" after the typing; typed once more");
      return;
    }
    if (attempt) fail(describe(edit) + " shows \"" + now + "\" after typing \"" + text + "\" twice (\"" + first + "\" the first time)");
    first = now;
  }
}

void set_check_state(HWND w, int state) {
  if (kind_of(w) != Kind::Button) fail(describe(w) + " is not a check box");
  const LONG_PTR type = GetWindowLongPtrA(w, GWL_STYLE) & 0xF;
  const bool radio = type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
  if (state == BST_INDETERMINATE && type != BS_3STATE && type != BS_AUTO3STATE)
    fail(describe(w) + " has no indeterminate state");
  if (radio && state == BST_UNCHECKED && send(w, BM_GETCHECK, 0, 0) != BST_UNCHECKED)
    fail(describe(w) + ": a radio button is cleared by choosing another one, not by a click");
  if (!IsWindowEnabled(w)) fail(describe(w) + " is disabled");
  RECT r;
  GetClientRect(w, &r);
  // A three-state box may take two clicks. A click after which the state stayed was lost by the
  // application: given once more (once).
  bool lost = false;
  for (int clicks = 0; clicks < 3 && send(w, BM_GETCHECK, 0, 0) != state; ++clicks) {
    const LRESULT before = send(w, BM_GETCHECK, 0, 0);
    click_rect(w, r);
    if (effect_shows(w, [&] { return send(w, BM_GETCHECK, 0, 0) != before; })) continue;
    if (lost) break;
    lost = true;
    note_second_try(describe(w) + " did not change its state when clicked; clicked once more");
  }
  if (send(w, BM_GETCHECK, 0, 0) != state)
    fail(describe(w) + " does not take the state " + std::to_string(state) + " when clicked");
}

void set_track_position(HWND w, long long pos) {
  if (kind_of(w) != Kind::TrackBar) fail(describe(w) + " is not a track bar");
  const LRESULT low = send(w, TBM_GETRANGEMIN, 0, 0), high = send(w, TBM_GETRANGEMAX, 0, 0);
  if (pos < low || pos > high)
    fail(describe(w) + ": position " + std::to_string(pos) + " is outside " + std::to_string(low) + " to " +
         std::to_string(high));
  send(w, TBM_SETPOS, TRUE, static_cast<LPARAM>(pos));
  HWND parent = GetParent(w);
  const UINT msg = (GetWindowLongPtrA(w, GWL_STYLE) & TBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
  // What a drag that ends at `pos` sends: the thumb's final position, then the end of the scroll.
  post(parent, msg, MAKEWPARAM(TB_THUMBPOSITION, pos), reinterpret_cast<LPARAM>(w));
  post(parent, msg, TB_ENDTRACK, reinterpret_cast<LPARAM>(w));
}

namespace {

HTREEITEM tree_next(HWND tree, UINT relation, HTREEITEM item) {
  return reinterpret_cast<HTREEITEM>(send(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
}

std::string counted(long long n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::vector<long> item_path_levels(const std::string& path) {
  std::vector<long> levels;
  size_t at = 0;
  for (;;) {
    const size_t bar = path.find('|', at);
    const std::string part = path.substr(at, bar == std::string::npos ? std::string::npos : bar - at);
    char* end = nullptr;
    const long position = std::strtol(part.c_str(), &end, 10);
    if (part.empty() || *end != '\0' || position < 1) fail("the item path \"" + path + "\" is not like 1|3|2");
    levels.push_back(position);
    if (bar == std::string::npos) return levels;
    at = bar + 1;
  }
}

}  // namespace

void open_tree_branch(HWND tree, HTREEITEM item) {
  // What a user's click on the branch's button does: the tree sends TVN_ITEMEXPANDING to its
  // parent the first time, and an application that fills its branches lazily (regedit does) adds
  // the children then. A branch without children stays as it is.
  send(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
}

HTREEITEM tree_item(HWND tree, const std::string& path) {
  if (kind_of(tree) != Kind::Tree) fail(describe(tree) + " is not a tree control");
  const std::vector<long> levels = item_path_levels(path);
  HTREEITEM parent = nullptr;
  std::string done;
  for (size_t level = 0; level < levels.size(); ++level) {
    // Each level is opened before its children are looked for: a branch never opened may have
    // none yet.
    if (parent) open_tree_branch(tree, parent);
    HTREEITEM item = tree_next(tree, parent ? TVGN_CHILD : TVGN_ROOT, parent);
    long before = 0;  // the items of the level passed on the way
    while (item && before + 1 < levels[level]) {
      item = tree_next(tree, TVGN_NEXT, item);
      ++before;
    }
    if (!item) {
      // The walk ran off the end of the level: `before` is how many items it has.
      const std::string has = parent ? "the item \"" + done + "\" has " + counted(before, "child", "children")
                                     : "the tree has " + counted(before, "item", "items") + " at its top level";
      fail(describe(tree) + ": no item " + std::to_string(levels[level]) + " at level " + std::to_string(level + 1) +
           " of \"" + path + "\" (" + has + ")");
    }
    done += (done.empty() ? "" : "|") + std::to_string(levels[level]);
    parent = item;
  }
  return parent;
}

void select_tree_item(HWND tree, HTREEITEM item) {
  // A user opens the branches above the item first; the tree sends TVN_ITEMEXPANDING/ED itself.
  std::vector<HTREEITEM> above;
  for (HTREEITEM p = reinterpret_cast<HTREEITEM>(send(tree, TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(item)));
       p; p = reinterpret_cast<HTREEITEM>(send(tree, TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(p))))
    above.push_back(p);
  for (auto it = above.rbegin(); it != above.rend(); ++it) send(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(*it));
  // TVN_SELCHANGING / TVN_SELCHANGED go to the parent from the tree itself.
  send(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
  send(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
  if (reinterpret_cast<HTREEITEM>(send(tree, TVM_GETNEXTITEM, TVGN_CARET, 0)) != item)
    fail(describe(tree) + ": the application kept the item from being selected");
}

std::string tree_item_text(HWND tree, HTREEITEM item) {
  return remote_text<TVITEMW>(tree, TVM_GETITEMW, 0, [&](TVITEMW& tv, wchar_t* text, int room) {
    tv.mask = TVIF_TEXT;
    tv.hItem = item;
    tv.pszText = text;
    tv.cchTextMax = room;
  });
}

void rename_tree_item(HWND tree, HTREEITEM item, const std::string& label) {
  if (!(GetWindowLongPtrA(tree, GWL_STYLE) & TVS_EDITLABELS)) fail(describe(tree) + " does not let labels be edited");
  select_tree_item(tree, item);
  focus(tree);
  // The user's F2 or slow click opens the label editor; the text typed there ends the edit with
  // TVN_ENDLABELEDIT to the parent, which accepts or refuses it.
  HWND edit = reinterpret_cast<HWND>(send(tree, TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(item)));
  if (!edit) fail(describe(tree) + ": the application refused to edit the label");
  send_wide(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(widen(label).c_str()));
  send(tree, TVM_ENDEDITLABELNOW, FALSE, 0);
  if (tree_item_text(tree, item) != label)
    fail(describe(tree) + ": the application did not take the label \"" + label + "\"");
}

void choose_file(HWND dialog, const std::string& path, DWORD timeout_ms) {
  HWND name = nullptr;
  for (const int id : {1148, 1152, 1001}) {
    std::vector<HWND> all;
    EnumChildWindows(dialog, [](HWND c, LPARAM lp) -> BOOL {
      reinterpret_cast<std::vector<HWND>*>(lp)->push_back(c);
      return TRUE;
    }, reinterpret_cast<LPARAM>(&all));
    for (HWND c : all)
      if (class_of(c) == "Edit" && GetWindowLongPtrA(c, GWLP_ID) == id && IsWindowVisible(c)) name = c;
    if (name) break;
  }
  if (!name) fail(describe(dialog) + " has no file name box");
  // A name the user typed in double quotes ("plan.drw") names that file: the dialog is given it
  // without them, behind its folder.
  std::string file = path;
  const size_t slash = file.find_last_of('\\');
  const size_t start = slash == std::string::npos ? 0 : slash + 1;
  if (file.size() >= start + 2 && file[start] == '"' && file.back() == '"')
    file = file.substr(0, start) + file.substr(start + 1, file.size() - start - 2);
  send_wide(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(widen(file).c_str()));
  post(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
  wait_until(dialog, [&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, timeout_ms);
  if (IsWindow(dialog) && IsWindowVisible(dialog))
    fail(describe(dialog) + " did not take the file \"" + path + "\" within " + std::to_string(timeout_ms) + " ms");
}

// ---- CAD tree and CAD view ----------------------------------------------------------------------

void apply_cad_tree_change(HWND tree, HTREEITEM item, unsigned kind, int value) {
  const UINT message = RegisterWindowMessageA(vantrel::kMsgCadTreeApplyChange);
  if (send(tree, message, reinterpret_cast<WPARAM>(item), vantrel::cad_tree_change_lparam(kind, value)) != 1)
    fail(describe(tree) + " did not make the change of its item (is it a CAD tree?)");
  wait_handled(tree);
}

void set_camera_position(HWND view, const std::string& position) {
  const ATOM atom = GlobalAddAtomW(widen(position).c_str());
  if (atom == 0) fail("the camera position \"" + position + "\" cannot be handed to the view");
  LRESULT taken = 0;
  const bool answered = try_send(view, RegisterWindowMessageA(vantrel::kMsgSetViewPosition), 0, atom, taken, 5000);
  GlobalDeleteAtom(atom);
  if (!answered || taken != 1) fail(describe(view) + " did not take the camera position \"" + position + "\"");
  wait_handled(view);
}

}  // namespace player
