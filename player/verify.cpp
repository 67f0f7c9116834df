/*
 * Checks one property of the window or item a chain names against an expected value, retrying
 * until they match or the chain's find timeout runs out. The property name picks a Prop, whose
 * Type decides how the second argument is read, compared and shown. Each round resolves the chain
 * again, classifies the window by its class and by asking the control, turns the chain's last item
 * into a Target, and rejects a property that Target does not list. It then reads the value with a
 * bounded round trip first, so a hung window becomes a reported problem and not a stall. The
 * failure names the last value read, the read problem, or the chain that never resolved.
 */
#include "verify.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app_controls.h"
#include "controls.h"
#include "finders.h"
#include "input.h"
#include "menus.h"

namespace player {
namespace {

// ---- properties and their values ---------------------------------------------------------------

enum class Prop { Unknown, Text, Checked, CheckedState, Selected, Pos, Enabled, Visible, Exists, Cell };
// Text values compare as strings; Flag, Number and State compare by number alone.
enum class Type { Text, Flag, Number, State };

// A parsed property name; row and column are filled only for Cell.
struct Property {
  Prop prop = Prop::Unknown;
  std::string name;  // as the job wrote it
  long long row = 0, column = 0;  // Cell
};

// Everything not listed here is Text, including Selected, Cell and Unknown.
Type type_of(Prop p) {
  switch (p) {
    case Prop::Checked: case Prop::Enabled: case Prop::Visible: case Prop::Exists: return Type::Flag;
    case Prop::Pos: return Type::Number;
    case Prop::CheckedState: return Type::State;
    default: return Type::Text;
  }
}

// "Cell(2,1)", spaces allowed around the numbers.
bool parse_cell(const std::string& s, long long& row, long long& column) {
  // "Cell(" and a closing parenthesis are required, so "Cell(2,1)" leaves inside = "2,1" and
  // "Cell( 2 , 1 )" leaves " 2 , 1 ".
  if (s.compare(0, 5, "Cell(") != 0 || s.empty() || s.back() != ')') return false;
  const std::string inside = s.substr(5, s.size() - 6);
  const size_t comma = inside.find(',');
  if (comma == std::string::npos) return false;
  // Each part must hold one number and nothing but spaces around it: " 2 " gives 2, while "" or
  // "2x" fails because strtoll consumed nothing or left text behind.
  auto number = [](const std::string& part, long long& out) {
    const char* p = part.c_str();
    while (*p == ' ') ++p;
    char* end = nullptr;
    out = std::strtoll(p, &end, 10);
    if (end == p) return false;
    while (*end == ' ') ++end;
    return *end == '\0';
  };
  return number(inside.substr(0, comma), row) && number(inside.substr(comma + 1), column);
}

// Names match exactly and with case; an unmatched name stays Unknown but keeps its text for the
// error.
Property parse_property(const std::string& name) {
  static const struct {
    const char* name;
    Prop prop;
  } kNames[] = {{"Text", Prop::Text},       {"Checked", Prop::Checked}, {"CheckedState", Prop::CheckedState},
                {"Selected", Prop::Selected}, {"Pos", Prop::Pos},       {"Enabled", Prop::Enabled},
                {"Visible", Prop::Visible}, {"Exists", Prop::Exists}};
  Property p;
  p.name = name;
  for (const auto& n : kNames)
    if (name == n.name) p.prop = n.prop;
  // Cell is tried only after no fixed name matched.
  if (p.prop == Prop::Unknown && parse_cell(name, p.row, p.column)) p.prop = Prop::Cell;
  return p;
}

struct Value {
  Type type = Type::Text;
  std::string text;
  long long number = 0;  // Flag: 0 or 1; State: BST_*

  // The other value's type is not checked, so callers compare only values of one property.
  bool operator==(const Value& o) const { return type == Type::Text ? text == o.text : number == o.number; }
  std::string shown() const {
    switch (type) {
      case Type::Text: return script_text(text);
      case Type::Flag: return number ? "true" : "false";
      case Type::Number: return std::to_string(number);
      case Type::State:
        // Any number other than checked or indeterminate is shown as unchecked.
        return number == BST_CHECKED ? "tsCHECKED" : number == BST_INDETERMINATE ? "tsINDETERMINATE" : "tsUNCHECKED";
    }
    return std::string();
  }
};

Value text_value(const std::string& t) {
  Value v;
  v.text = t;
  return v;
}
Value number_value(Type type, long long n) {
  Value v;
  v.type = type;
  v.number = n;
  return v;
}
Value flag_value(bool b) { return number_value(Type::Flag, b ? 1 : 0); }

// The expected value is the second argument, read as text, flag or number according to the
// property's type.
Value expected_value(const Call& call, Prop prop) {
  switch (type_of(prop)) {
    case Type::Text: return text_value(call.text(1, "expected"));
    case Type::Flag: return flag_value(call.flag(1, "expected"));
    case Type::Number: return number_value(Type::Number, call.number(1, "expected"));
    case Type::State: {
      const long long n = call.number(1, "expected");
      // Only 0, 1 and 2 are accepted, the values of BST_UNCHECKED, BST_CHECKED and
      // BST_INDETERMINATE.
      if (n < 0 || n > 2)
        fail("Verify: argument 2 (expected) must be tsUNCHECKED (0), tsCHECKED (1) or tsINDETERMINATE (2), not " +
             std::to_string(n));
      return number_value(Type::State, n);
    }
  }
  return Value();
}

// ---- what the chain ends in --------------------------------------------------------------------

enum class Target {
  Window, Button, CheckBox, Edit, Label, StatusBar, ComboBox, GroupCombo, ListBox, ListView, TabCtrl,
  TrackBar, Tree, CADTree, OptionTree, Grid, Ribbon, Toolbar, TreeItem, CADTreeItem, OptionItem,
  MenuItem, ToolbarItem
};

struct TargetInfo {
  Target target;
  const char* name;
  std::vector<Prop> props;  // the properties it has, in the order the errors list them
};

// Built once; each entry's property order is what unknown_property lists and what has() searches.
const std::vector<TargetInfo>& targets() {
  using P = Prop;
  static const std::vector<TargetInfo> all = {
      {Target::Window, "a window", {P::Text, P::Enabled, P::Visible, P::Exists}},
      {Target::Button, "a button", {P::Text, P::Enabled, P::Visible, P::Exists}},
      {Target::CheckBox, "a check box", {P::Checked, P::CheckedState, P::Text, P::Enabled, P::Visible, P::Exists}},
      {Target::Edit, "an edit box", {P::Text, P::Enabled, P::Visible, P::Exists}},
      {Target::Label, "a label", {P::Text, P::Enabled, P::Visible, P::Exists}},
      {Target::StatusBar, "a status bar", {P::Text, P::Enabled, P::Visible, P::Exists}},
      {Target::ComboBox, "a combo box", {P::Selected, P::Text, P::Enabled, P::Visible, P::Exists}},
      {Target::GroupCombo, "a group combo", {P::Selected, P::Text, P::Enabled, P::Visible, P::Exists}},
      {Target::ListBox, "a list box", {P::Selected, P::Text, P::Enabled, P::Visible, P::Exists}},
      {Target::ListView, "a list view", {P::Selected, P::Text, P::Enabled, P::Visible, P::Exists}},
      {Target::TabCtrl, "a tab control", {P::Selected, P::Text, P::Enabled, P::Visible, P::Exists}},
      {Target::TrackBar, "a track bar", {P::Pos, P::Text, P::Enabled, P::Visible, P::Exists}},
      {Target::Tree, "a tree", {P::Selected, P::Text, P::Enabled, P::Visible, P::Exists}},
      {Target::CADTree, "a CAD tree", {P::Selected, P::Text, P::Enabled, P::Visible, P::Exists}},
      {Target::OptionTree, "an option tree", {P::Text, P::Enabled, P::Visible, P::Exists}},
      {Target::Grid, "a grid", {P::Cell, P::Text, P::Enabled, P::Visible, P::Exists}},
      {Target::Ribbon, "a ribbon customisation widget", {P::Selected, P::Text, P::Enabled, P::Visible, P::Exists}},
      {Target::Toolbar, "a toolbar", {P::Text, P::Enabled, P::Visible, P::Exists}},
      {Target::TreeItem, "a tree item", {P::Text}},
      {Target::CADTreeItem, "a CAD tree item", {P::Checked, P::CheckedState, P::Text}},
      {Target::OptionItem, "an option", {P::Text, P::Checked}},
      {Target::MenuItem, "a menu item", {P::Checked, P::CheckedState, P::Enabled}},
      {Target::ToolbarItem, "a toolbar button", {P::Checked, P::CheckedState, P::Enabled}},
  };
  return all;
}

// Every Target value has an entry above, so the fallback to the first entry (a window) is not
// reached.
const TargetInfo& info_of(Target t) {
  for (const TargetInfo& i : targets())
    if (i.target == t) return i;
  return targets().front();
}

const char* prop_name(Prop p) {
  switch (p) {
    case Prop::Text: return "Text";
    case Prop::Checked: return "Checked";
    case Prop::CheckedState: return "CheckedState";
    case Prop::Selected: return "Selected";
    case Prop::Pos: return "Pos";
    case Prop::Enabled: return "Enabled";
    case Prop::Visible: return "Visible";
    case Prop::Exists: return "Exists";
    case Prop::Cell: return "Cell(row,column)";
    case Prop::Unknown: break;
  }
  return "";
}

bool starts(const std::string& s, const char* p) { return s.compare(0, std::strlen(p), p) == 0; }

// Class names are tested before asking the control what it is, and order matters: "ComboBoxEx32"
// also starts with "ComboBox", so it must be tested first. Anything unrecognised is a plain
// window.
Target window_target(HWND w) {
  const std::string c = class_of(w);
  // One window class covers both push buttons and check boxes; control_matches tells them apart.
  if (starts(c, "Button")) return control_matches(ControlKind::CheckBox, w) ? Target::CheckBox : Target::Button;
  if (starts(c, "Edit") || starts(c, "RichEdit")) return Target::Edit;
  if (c == "Static") return Target::Label;
  if (c == "msctls_statusbar32") return Target::StatusBar;
  if (starts(c, "ComboBoxEx32")) return Target::GroupCombo;
  if (starts(c, "ComboBox")) return Target::ComboBox;
  if (starts(c, "ListBox")) return Target::ListBox;
  if (starts(c, "SysListView32")) return Target::ListView;
  if (control_matches(ControlKind::TabCtrl, w)) return Target::TabCtrl;
  if (starts(c, "msctls_trackbar32")) return Target::TrackBar;
  // Both tree classes become a CAD tree only when the control says so, otherwise a plain tree.
  if (starts(c, "SysTreeView32") || starts(c, "CADTreeClass"))
    return control_matches(ControlKind::CADTree, w) ? Target::CADTree : Target::Tree;
  if (starts(c, "torOptionTree")) return Target::OptionTree;
  if (control_matches(ControlKind::Toolbar, w)) return Target::Toolbar;
  // The application's own controls tell what they are when asked.
  if (control_matches(ControlKind::GXGrid, w)) return Target::Grid;
  if (control_matches(ControlKind::RibCustomiser, w)) return Target::Ribbon;
  return Target::Window;
}

// With no items the window itself is the target; otherwise the last item's kind decides. A plain
// item or expand step counts as a menu item when the chain's first item is a main or context menu,
// else as a toolbar button.
Target target_of(const Call& call, const Resolved& r, Target window_kind) {
  if (r.items.empty()) return window_kind;
  const Node* last = r.items.back();
  switch (last->kind) {
    case NodeKind::TreeItem: return window_kind == Target::CADTree ? Target::CADTreeItem : Target::TreeItem;
    case NodeKind::OptionItem: return Target::OptionItem;
    case NodeKind::Item:
    case NodeKind::Expand: {
      const NodeKind first = r.items.front()->kind;
      return first == NodeKind::MainMenu || first == NodeKind::ContextMenu ? Target::MenuItem : Target::ToolbarItem;
    }
    default: break;
  }
  fail(std::string(call.member()) + " needs a window or an item, not " + last->call);
}

// Lists the target's properties as "A, B and C", e.g. for a label "Text, Enabled, Visible and
// Exists".
[[noreturn]] void unknown_property(const Property& p, Target t) {
  const TargetInfo& info = info_of(t);
  std::string list;
  for (size_t i = 0; i < info.props.size(); ++i)
    list += std::string(i == 0 ? "" : i + 1 == info.props.size() ? " and " : ", ") + prop_name(info.props[i]);
  fail(std::string("Verify: ") + info.name + " has no property " + script_text(p.name) + "; it has " + list);
}

// ---- reading -----------------------------------------------------------------------------------

std::string window_text(HWND w) {
  // A zero or failed length gives an empty string; the buffer has two spare characters and its
  // last one is forced to zero so narrow always finds an end even if the window wrote more than it
  // announced.
  const LRESULT length = send_wide(w, WM_GETTEXTLENGTH, 0, 0);
  if (length <= 0) return std::string();
  std::vector<wchar_t> buf(static_cast<size_t>(length) + 2, L'\0');
  send_wide(w, WM_GETTEXT, buf.size(), reinterpret_cast<LPARAM>(buf.data()));
  buf.back() = L'\0';
  return narrow(buf.data());
}

// The status bar's parts, each read into memory of the bar's process (its messages carry a
// pointer the system does not copy between processes).
std::string status_text(HWND bar) {
  // At least one part is read even when SB_GETPARTS reports none; parts are joined with "|", e.g.
  // three parts read as "Ready||Ln 4".
  const LRESULT parts = send(bar, SB_GETPARTS, 0, 0);
  std::string out;
  for (LRESULT i = 0; i < std::max<LRESULT>(parts, 1); ++i) {
    // The low word of the reply is the part's length in characters.
    const size_t length = LOWORD(send_wide(bar, SB_GETTEXTLENGTHW, static_cast<WPARAM>(i), 0));
    std::string part;
    if (length > 0) {
      RemoteMemory mem(bar, (length + 1) * sizeof(wchar_t));
      send_wide(bar, SB_GETTEXTW, static_cast<WPARAM>(i), mem.address());
      std::vector<wchar_t> text(length + 1, L'\0');
      // Only length characters are copied back, so the local buffer's last zero ends the string.
      mem.read(text.data(), length * sizeof(wchar_t));
      part = narrow(text.data());
    }
    out += (i == 0 ? "" : "|") + part;
  }
  return out;
}

// Item texts in the given order joined with "|"; no indexes give an empty string.
std::string joined(HWND w, const std::vector<int>& indexes) {
  std::string out;
  for (size_t i = 0; i < indexes.size(); ++i) out += (i == 0 ? "" : "|") + item_text(w, indexes[i]);
  return out;
}

// The numeric path of a tree item: its 1-based place among its siblings, level by level.
std::string tree_path(HWND tree, LRESULT item) {
  std::string path;
  while (item) {
    int place = 1;
    for (LRESULT p = send(tree, TVM_GETNEXTITEM, TVGN_PREVIOUS, item); p; p = send(tree, TVM_GETNEXTITEM, TVGN_PREVIOUS, p))
      ++place;
    path = std::to_string(place) + (path.empty() ? "" : "|") + path;
    item = send(tree, TVM_GETNEXTITEM, TVGN_PARENT, item);
  }
  return path;
}

std::string selected(HWND w, Target t) {
  switch (t) {
    case Target::ComboBox:
    case Target::GroupCombo: {
      const LRESULT i = send(w, CB_GETCURSEL, 0, 0);
      return i < 0 ? std::string() : item_text(w, static_cast<int>(i));
    }
    case Target::ListBox: {
      std::vector<int> sel;
      // With multiple or extended selection LB_GETCURSEL cannot report every selected item, so
      // each item is asked with LB_GETSEL, where a positive reply means selected.
      if (GetWindowLongPtrA(w, GWL_STYLE) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) {
        const int count = item_count(w);
        for (int i = 0; i < count; ++i)
          if (send(w, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0) sel.push_back(i);
      } else {
        const LRESULT i = send(w, LB_GETCURSEL, 0, 0);
        if (i >= 0) sel.push_back(static_cast<int>(i));
      }
      return joined(w, sel);
    }
    case Target::ListView: {
      std::vector<int> sel;
      // Starting from -1 finds the first selected item; the search returns -1 when none remain,
      // which ends the loop.
      for (LRESULT i = send(w, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED); i >= 0;
           i = send(w, LVM_GETNEXTITEM, static_cast<WPARAM>(i), LVNI_SELECTED))
        sel.push_back(static_cast<int>(i));
      return joined(w, sel);
    }
    case Target::TabCtrl: {
      const LRESULT i = send(w, TCM_GETCURSEL, 0, 0);
      return i < 0 ? std::string() : item_text(w, static_cast<int>(i));
    }
    case Target::Tree:
    // Trees report the selected item's numeric path, not its text.
    case Target::CADTree: return tree_path(w, send(w, TVM_GETNEXTITEM, TVGN_CARET, 0));
    case Target::Ribbon: return ribbon_selection(w);
    default: return std::string();
  }
}

// A CAD tree item's check box: state image 1 unchecked, 2 checked (3 a third state).
LRESULT cad_item_check(HWND tree, const std::string& path) {
  HTREEITEM item = tree_item(tree, path);
  const LRESULT image = (send(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_STATEIMAGEMASK) >> 12) & 0xF;
  return image == 2 ? BST_CHECKED : image == 3 ? BST_INDETERMINATE : BST_UNCHECKED;
}

// Menu items and toolbar buttons fall to the default case and take their state from item_state.
LRESULT check_state(const Call& call, const Resolved& r, Target t) {
  switch (t) {
    case Target::CheckBox: return send(r.window, BM_GETCHECK, 0, 0);
    case Target::CADTreeItem: return cad_item_check(r.window, r.items.back()->path);
    case Target::OptionItem: {
      bool is_check = false;
      const std::string value = option_value(r.window, r.items.back()->path, &is_check);
      if (!is_check) fail("the option " + script_text(r.items.back()->path) + " is not a check item");
      // Only the option value "1" counts as checked.
      return value == "1" ? BST_CHECKED : BST_UNCHECKED;
    }
    default: {
      const ItemState s = item_state(call, r);
      return s.indeterminate ? BST_INDETERMINATE : s.checked ? BST_CHECKED : BST_UNCHECKED;
    }
  }
}

// has() has already matched the property against the target, so e.g. Pos reaches only track bars
// and Cell only grids.
Value read(const Call& call, const Property& p, const Resolved& r, Target t) {
  HWND w = r.window;
  switch (p.prop) {
    case Prop::Text:
      if (t == Target::TreeItem || t == Target::CADTreeItem)
        return text_value(tree_item_text(w, tree_item(w, r.items.back()->path)));
      if (t == Target::OptionItem) return text_value(option_value(w, r.items.back()->path));
      return text_value(t == Target::StatusBar ? status_text(w) : window_text(w));
    case Prop::Checked: return flag_value(check_state(call, r, t) == BST_CHECKED);
    case Prop::CheckedState: return number_value(Type::State, check_state(call, r, t));
    case Prop::Selected: return text_value(selected(w, t));
    case Prop::Pos: return number_value(Type::Number, send(w, TBM_GETPOS, 0, 0));
    case Prop::Enabled:
      if (t == Target::MenuItem || t == Target::ToolbarItem) return flag_value(item_state(call, r).enabled);
      return flag_value(IsWindowEnabled(w) != FALSE);
    case Prop::Visible: return flag_value(IsWindowVisible(w) != FALSE);
    case Prop::Cell: return text_value(grid_cell_text(w, p.row, p.column));
    case Prop::Exists: return flag_value(true);
    case Prop::Unknown: break;
  }
  return Value();
}

bool has(Target t, Prop p) {
  const std::vector<Prop>& props = info_of(t).props;
  return std::find(props.begin(), props.end(), p) != props.end();
}

// Waits a little for the target: until it has handled what was sent to it before (bounded), then
// a short slice of this thread's own message wait.
void wait_on_target(HWND w, DWORD remaining) {
  if (w && remaining > 0) {
    LRESULT ignored = 0;
    try_send(w, WM_NULL, 0, 0, ignored, std::min<DWORD>(remaining, 250));
  }
  MSG m;
  // Pumps this thread's own queue so its windows stay responsive while the step polls.
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  MsgWaitForMultipleObjects(0, nullptr, FALSE, std::min<DWORD>(remaining, 20), QS_ALLINPUT);
}

}  // namespace

void verify(Call& call) {
  // Exactly two arguments: the property name and the expected value.
  call.expect_count(2, 2);
  const Property p = parse_property(call.text(0, "property"));
  Value expected;
  // An unknown property reads no expected value; it is reported only once the chain resolves and
  // its target can list its real properties.
  if (p.prop != Prop::Unknown) {
    expected = expected_value(call, p.prop);
    call.expected = expected.shown();
  }
  call.check = true;
  const DWORD timeout = call.node()->settings->find_timeout_ms;
  const DWORD start = GetTickCount();
  // Classification asks the control several questions, so it is redone only when resolution yields
  // a different window than last round.
  HWND classified = nullptr, stopped_below = nullptr;
  Target window_kind = Target::Window;
  bool found_window = false, have_value = false;
  Value last;
  std::string problem;
  for (;;) {
    const DWORD elapsed = GetTickCount() - start;
    // Unsigned tick arithmetic keeps elapsed right across a tick wraparound; remaining bottoms out
    // at 0.
    const DWORD remaining = elapsed >= timeout ? 0 : timeout - elapsed;
    Resolved r;
    const bool found = try_resolve(call, r);
    stopped_below = r.stopped_below;
    if (found) {
      found_window = true;
      if (r.window != classified) {
        window_kind = window_target(r.window);
        classified = r.window;
      }
      const Target t = target_of(call, r, window_kind);
      // A property the target lacks fails at once; waiting cannot change the target's kind.
      if (!has(t, p.prop)) unknown_property(p, t);
      if (p.prop == Prop::Exists) {
        last = flag_value(true);
        have_value = true;
      } else {
        LRESULT ignored = 0;
        // The round trip's limit is remaining clamped to 50..1000 ms, e.g. 0 gives 50 and 5000
        // gives 1000; a window that does not answer is retried, not failed at once.
        if (!try_send(r.window, WM_NULL, 0, 0, ignored, std::max<DWORD>(std::min<DWORD>(remaining, 1000), 50))) {
          problem = "the window " + describe(r.window) + " does not answer (hung?)";
        } else {
          try {
            last = read(call, p, r, t);
            have_value = true;
            problem.clear();
          } catch (const PlayerError& e) {
            problem = e.message;
          }
        }
      }
    } else if (p.prop == Prop::Exists) {
      last = flag_value(false);
      have_value = true;
    }
    if (have_value) call.actual = last.shown();
    // Passes only on a clean read that equals the expected value; an earlier good value with a
    // current problem does not pass.
    if (have_value && problem.empty() && last == expected && p.prop != Prop::Unknown) return;
    // The round with no time left is still evaluated before breaking, so a zero timeout still
    // makes one attempt.
    if (remaining == 0) break;
    wait_on_target(found ? r.window : nullptr, remaining);
  }
  // A chain that never resolved fails as not found, except for Exists, which then has the value
  // false.
  if (!found_window && p.prop != Prop::Exists) fail(not_found_message(call, stopped_below));
  char after[48];
  // The message gives the configured timeout, not the time actually spent.
  std::snprintf(after, sizeof after, " (after %lu ms)", static_cast<unsigned long>(timeout));
  const std::string head = "Verify(" + script_text(p.name) + ") on " + call.node()->chain() + ": expected " +
                           expected.shown();
  // A problem on the last round wins over any earlier value, and the stale actual value is
  // cleared.
  if (!problem.empty()) {
    call.actual.clear();
    fail(head + ", but it cannot be read: " + problem + after);
  }
  fail(head + ", found " + last.shown() + after);
}

}  // namespace player
