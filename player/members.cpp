// The handlers of the member table: finders add a node to the chain; actions and assignments find
// the chain and act (controls.h, menus.h, input.h).
#include "members.h"

#include <commctrl.h>

#include <functional>

#include "../src/capture/protocol.h"
#include "app_controls.h"
#include "controls.h"
#include "finders.h"
#include "input.h"
#include "keys.h"
#include "menus.h"
#include "verify.h"

namespace player {

namespace {

// The only non-zero value the flags argument of a finder may carry; flags_arg turns it into a
// recursive search and refuses every other non-zero value.
constexpr long long kRecursiveSearch = 64;  // mpRECURSIVE_SEARCH

// Root and Window nodes name windows; every other node kind (menus, items, Expand, tree and option
// items) counts as an item here.
bool is_item(NodeKind k) { return k != NodeKind::Root && k != NodeKind::Window; }

// Fails when the call is made on an item node, so a window finder only ever hangs below the root
// or a window node.
void expect_window_parent(const Call& call) {
  if (is_item(call.node()->kind))
    fail(std::string(call.member()) + ": cannot look for a window below the item " + call.node()->call);
}

// Reads the optional flags argument at index i. When the call has no argument there, the search is
// not recursive, so a script may leave trailing flags out. A value other than 0 or 64 fails
// instead of being ignored.
bool flags_arg(const Call& call, size_t i) {
  if (call.count() <= i) return false;
  const long long flags = call.number(i, "flags");
  if (flags != 0 && flags != kRecursiveSearch)
    fail(std::string(call.member()) + ": argument " + std::to_string(i + 1) +
         " (flags) must be 0 or mpRECURSIVE_SEARCH (64), not " + std::to_string(flags));
  return flags == kRecursiveSearch;
}

// Shared tail of every window finder: it checks the parent, adds a Window node carrying the query
// below the call's node and hands that node back to the script. Nothing is looked up here; the
// query is kept for later resolving.
void window_finder(Call& call, const WindowQuery& query) {
  expect_window_parent(call);
  auto node = child_node(call, NodeKind::Window);
  node->query = query;
  call.return_object(node);
}

// How a finder of the table below names its window.
enum class Naming {
  TextAndId,  // Button(text, id[, flags])
  Id,         // Edit(id[, flags])
  AppName,    // EditByID(name): the name the application gives the window
  DialogText, // ChildDialog(text[, id[, flags]])
  Nothing,    // ActiveDialog(), CADView()
};

// Fills a WindowQuery from the arguments, as `naming` prescribes, then lets window_finder add the
// node. AppName sets the type to ByName whatever the table gave. With DialogText the flags can
// only come third, so giving flags needs an id before them.
void table_finder(Call& call, Naming naming, WindowQuery::Type type, ControlKind kind) {
  WindowQuery q;
  q.type = type;
  q.control = kind;
  switch (naming) {
    case Naming::TextAndId:
      // For example Button("OK", 1) gives text "OK", id 1 and no recursion; Button("OK", 1, 64)
      // also searches all descendants.
      call.expect_count(2, 3);
      q.text = call.text(0, "text");
      q.id = call.number(1, "id");
      q.recursive = flags_arg(call, 2);
      break;
    case Naming::Id:
      call.expect_count(1, 2);
      q.id = call.number(0, "id");
      q.recursive = flags_arg(call, 1);
      break;
    case Naming::AppName:
      call.expect_count(1, 1);
      q.type = WindowQuery::ByName;
      q.name = call.text(0, "name");
      break;
    case Naming::DialogText:
      call.expect_count(1, 3);
      q.text = call.text(0, "text");
      if (call.count() > 1) q.id = call.number(1, "id");
      q.recursive = flags_arg(call, 2);
      break;
    case Naming::Nothing:
      call.expect_count(0, 0);
      break;
  }
  window_finder(call, q);
}

// fail() is expected not to return, which the [[noreturn]] here relies on.
[[noreturn]] void not_supported(const Call& call, const char* what) {
  fail(std::string(call.member()) + ": not supported yet: " + what);
}

// Accepts -1 through 2147483647. The check runs on the 64-bit value before the cast to int, so a
// larger number fails instead of wrapping to a negative index.
int index_arg(const Call& call, size_t i) {
  const long long n = call.number(i, "index");
  if (n < -1 || n > 0x7FFFFFFF) fail(std::string(call.member()) + ": argument " + std::to_string(i + 1) +
                                     " (index) is out of range: " + std::to_string(n));
  return static_cast<int>(n);
}

// The node the action runs on when it is a tree item: its tree and item.
struct TreeTarget {
  HWND tree;
  HTREEITEM item;
};

// Only a chain that ends in exactly one TreeItem qualifies. The resolved window is taken as its
// tree and the item is looked up from the node's path by tree_item. On false, `out` is left
// untouched.
bool tree_target(const Resolved& r, TreeTarget& out) {
  if (r.items.size() != 1 || r.items.front()->kind != NodeKind::TreeItem) return false;
  out.tree = r.window;
  out.item = tree_item(r.window, r.items.front()->path);
  return true;
}

// True only when the chain resolved to a window and to exactly one item, and that item is an
// option tree item.
bool is_option_item(const Resolved& r) {
  return r.window && r.items.size() == 1 && r.items.back()->kind == NodeKind::OptionItem;
}

// Checks only the last item of the chain, so an option item anywhere else in it is not refused
// here.
void reject_option_item(const Call& call, const Resolved& r) {
  if (!r.items.empty() && r.items.back()->kind == NodeKind::OptionItem)
    not_supported(call, "the option tree has no message that changes an item");
}

// An argument that must lie in [low, high], named in the error.
int ranged_arg(const Call& call, size_t i, const char* name, long long low, long long high, const char* meaning) {
  // The bounds are checked on the 64-bit number, so the int cast below is exact for every range
  // the callers pass.
  const long long n = call.number(i, name);
  if (n < low || n > high)
    fail(std::string(call.member()) + ": argument " + std::to_string(i + 1) + " (" + name + ") must be " + meaning +
         ", not " + std::to_string(n));
  return static_cast<int>(n);
}

// A point argument pair (x, y) in client coordinates of `w`, or, with a width and height after
// it, recorded in a client area of that size and scaled to the window's size now.
POINT point_args(const Call& call, size_t at, bool scaled, HWND w) {
  // Both coordinates may be negative, since a point left of or above the client area is allowed
  // through to mouse(), which judges it.
  constexpr long long kMost = 0x7FFFFFFF;
  long long x = ranged_arg(call, at, "x", -kMost, kMost, "a coordinate (a 32-bit number)");
  long long y = ranged_arg(call, at + 1, "y", -kMost, kMost, "a coordinate (a 32-bit number)");
  // Scaling example: a point (100, 50) recorded in a 400 x 300 view, with a client rectangle of
  // 0..799 by 0..599 now, gives x = 100 * 800 / 400 = 200 and y = 50 * 600 / 300 = 100. Both
  // factors are below 2^31, so the product fits in long long. Integer division truncates toward
  // zero.
  if (scaled) {
    const long long width = ranged_arg(call, at + 2, "width", 1, kMost, "a width above 0");
    const long long height = ranged_arg(call, at + 3, "height", 1, kMost, "a height above 0");
    RECT c;
    GetClientRect(w, &c);
    x = x * (c.right - c.left + 1) / width;
    y = y * (c.bottom - c.top + 1) / height;
  }
  return POINT{static_cast<LONG>(x), static_cast<LONG>(y)};
}

// Mouse lines: (button, x, y, keys) in client coordinates, or (button, x, y, width, height, keys)
// recorded in a view of that client size and scaled to the view's size now.
void mouse_line(Call& call, MouseStep step) {
  // The argument count alone decides the form: 4 means plain client coordinates, and 6 means
  // coordinates scaled from a recorded client size.
  if (call.count() != 4 && call.count() != 6)
    fail(std::string(call.member()) + ": expects 4 or 6 arguments (button, x, y[, width, height], keys), got " +
         std::to_string(call.count()));
  // Button is always first and keys always last, at index 3 or 5, so both forms share these two
  // reads.
  const int button = ranged_arg(call, 0, "button", 1, 3, "1 (left), 2 (right) or 3 (middle)");
  // The keys are the MK_ flags of the recorded message (MK_SHIFT and MK_CONTROL are held).
  const int keys = ranged_arg(call, call.count() - 1, "keys", 0, 0x7F, "a sum of MK_ flags (0 to 127)");
  // The window is resolved before the point because the scaled form reads its client rectangle
  // now.
  HWND w = resolve_window(call);
  const POINT p = point_args(call, 1, call.count() == 6, w);
  // Only visibility is checked here; mouse() then checks that the point lies on `w` and that `w`
  // takes input.
  if (!IsWindowVisible(w)) fail(describe(w) + " is not visible");
  mouse(w, button, p.x, p.y, step, keys);
}

}  // namespace

// ---- finders ------------------------------------------------------------------------------------

void on_MainWindow(Call& call) {
  // MainWindow takes exactly three arguments, module, text and class, and has no flags.
  call.expect_count(3, 3);
  WindowQuery q;
  q.type = WindowQuery::Main;
  q.module = call.text(0, "module");
  q.text = call.text(1, "text");
  q.class_name = call.text(2, "class");
  window_finder(call, q);
}

// The finders that differ only in how they name their window and what kind it is.
#define VANTREL_TABLE_FINDERS(X)                                         \
  X(WindowByID, AppName, ByName, Any)                                    \
  X(ActiveDialog, Nothing, ActiveDialog, Any)                            \
  X(ActiveDocument, Nothing, ActiveDocument, Any)                        \
  X(OpenSaveDialog, Nothing, OpenSave, Any)                              \
  X(ChildDialog, DialogText, Dialog, Any)                                \
  X(ChildDialogByControl, DialogText, DialogByControl, Any)              \
  X(ChildDialogByVisibleControl, DialogText, DialogByVisibleControl, Any) \
  X(Button, TextAndId, Control, Button)                                  \
  X(ButtonByID, AppName, ByName, Button)                                 \
  X(CheckBox, TextAndId, Control, CheckBox)                              \
  X(CheckBoxByID, AppName, ByName, CheckBox)                             \
  X(Edit, Id, Control, Edit)                                             \
  X(EditByID, AppName, ByName, Edit)                                     \
  X(ComboBox, Id, Control, ComboBox)                                     \
  X(ComboBoxByID, AppName, ByName, ComboBox)                             \
  X(GroupCombo, Id, Control, GroupCombo)                                 \
  X(GroupComboByID, AppName, ByName, GroupCombo)                         \
  X(ListBox, Id, Control, ListBox)                                       \
  X(ListBoxByID, AppName, ByName, ListBox)                               \
  X(ListView, Id, Control, ListView)                                     \
  X(ListViewByID, AppName, ByName, ListView)                             \
  X(TabCtrl, Id, Control, TabCtrl)                                       \
  X(TabCtrlByID, AppName, ByName, TabCtrl)                               \
  X(TrackBar, Id, Control, TrackBar)                                     \
  X(TrackBarByID, AppName, ByName, TrackBar)                             \
  X(TreeCtrl, Id, Control, TreeCtrl)                                     \
  X(TreeCtrlByID, AppName, ByName, TreeCtrl)                             \
  X(CADTree, Id, Control, CADTree)                                       \
  X(CADTreeByID, AppName, ByName, CADTree)                               \
  X(OptionTree, Id, Control, OptionTree)                                 \
  X(OptionTreeByID, AppName, ByName, OptionTree)                         \
  X(GXGrid, Id, Control, GXGrid)                                         \
  X(GXGridByID, AppName, ByName, GXGrid)                                 \
  X(CADView, Nothing, Control, CADView)                                  \
  X(CADViewByID, AppName, ByName, CADView)                               \
  X(RibCustomisationWidget, TextAndId, Control, RibCustomiser)           \
  X(RibCustomisationWidgetByID, AppName, ByName, RibCustomiser)          \
  X(Toolbar, TextAndId, Control, Toolbar)
// Each X entry becomes one handler; for example X(Edit, Id, Control, Edit) defines on_Edit, which
// calls table_finder(call, Naming::Id, WindowQuery::Control, ControlKind::Edit).
#define VANTREL_DEFINE_FINDER(word, naming, type, kind) \
  void on_##word(Call& call) { table_finder(call, Naming::naming, WindowQuery::type, ControlKind::kind); }
VANTREL_TABLE_FINDERS(VANTREL_DEFINE_FINDER)
#undef VANTREL_DEFINE_FINDER
#undef VANTREL_TABLE_FINDERS

void on_ChildWindow(Call& call) {
  // Text and class are required. The id is optional, and flags can only come fourth, after an id.
  call.expect_count(2, 4);
  WindowQuery q;
  q.type = WindowQuery::Child;
  q.text = call.text(0, "text");
  q.class_name = call.text(1, "class");
  if (call.count() > 2) q.id = call.number(2, "id");
  q.recursive = flags_arg(call, 3);
  window_finder(call, q);
}

// A MainMenu node carries no query. It only marks the menu of the window above it for later
// resolving.
void on_MainMenu(Call& call) {
  call.expect_count(0, 0);
  expect_window_parent(call);
  call.return_object(child_node(call, NodeKind::MainMenu));
}

void on_CurrentContextMenu(Call& call) {
  call.expect_count(0, 0);
  expect_window_parent(call);
  call.return_object(child_node(call, NodeKind::ContextMenu));
}

namespace {
// Items may hang below a window, a menu or an Expand node. Below the root, an item, a tree item or
// an option item they fail; the root, whose call text is empty, is named "the player".
void expect_item_parent(const Call& call) {
  const NodeKind k = call.node()->kind;
  if (k == NodeKind::Root || k == NodeKind::Item || k == NodeKind::TreeItem || k == NodeKind::OptionItem)
    fail(std::string(call.member()) + ": items are found in a menu, a toolbar or an expanded item, not below " +
         (call.node()->call.empty() ? std::string("the player") : call.node()->call));
}
}  // namespace

void on_GetItem(Call& call) {
  call.expect_count(1, 1);
  expect_item_parent(call);
  auto node = child_node(call, NodeKind::Item);
  node->position = call.number(0, "position");
  // Negative positions fail; the node was already made, but fail ends the call.
  if (node->position < 0) fail("GetItem: argument 1 (position) must be 0 or more");
  call.return_object(node);
}

void on_GetItemByID(Call& call) {
  call.expect_count(2, 2);
  expect_item_parent(call);
  auto node = child_node(call, NodeKind::Item);
  node->item_text = call.text(0, "text");
  node->item_id = call.number(1, "id");
  // A text, an ID or both may be given; only an empty text together with ID 0 names nothing and is
  // refused.
  if (node->item_text.empty() && node->item_id == 0) fail("GetItemByID: give a text or an ID");
  call.return_object(node);
}

void on_Expand(Call& call) {
  call.expect_count(0, 0);
  // Only a plain Item node can be expanded; tree and option items have their own handlers.
  if (call.node()->kind != NodeKind::Item) fail("Expand: only an item (GetItem, GetItemByID) opens a pop-up");
  call.return_object(child_node(call, NodeKind::Expand));
}

namespace {

// An item of the window named by its path (a tree's numbers, an option tree's texts).
void path_item(Call& call, NodeKind kind) {
  call.expect_count(1, 1);
  expect_window_parent(call);
  auto node = child_node(call, kind);
  node->path = call.text(0, "path");
  call.return_object(node);
}

}  // namespace

// A tree item is addressed by a path of numbers and an option item by a path of texts; both become
// child nodes that keep the path unparsed.
void on_ItemByNumPath(Call& call) { path_item(call, NodeKind::TreeItem); }
void on_GetItemByPath(Call& call) { path_item(call, NodeKind::OptionItem); }

// ---- actions ------------------------------------------------------------------------------------

void on_Click(Call& call) {
  // With no arguments, Click acts on what the chain resolves to. An item is picked through
  // pick_item, with option items refused first; otherwise the window itself is clicked.
  if (call.count() == 0) {
    const Resolved r = resolve(call);
    if (!r.items.empty()) {
      reject_option_item(call, r);
      pick_item(call, r);
      return;
    }
    if (!r.window) fail("Click needs a window");
    click_window(r.window);
    return;
  }
  // Counts of 1, 2, 3 or 5 fail here with Click's own message, which also names the no-argument
  // form.
  if (call.count() != 4 && call.count() != 6)
    fail("Click: expects 0, 4 or 6 arguments, got " + std::to_string(call.count()));
  mouse_line(call, MouseStep::Click);
}

// These take only the recorded mouse-line forms; mouse_line checks the count itself.
void on_MouseDown(Call& call) { mouse_line(call, MouseStep::Down); }
void on_MouseUp(Call& call) { mouse_line(call, MouseStep::Up); }
void on_DoubleClick(Call& call) { mouse_line(call, MouseStep::DoubleClick); }

void on_Command(Call& call) {
  call.expect_count(1, 1);
  // The id must fit the low word of wParam. The high word 0 and lParam 0 make the message look
  // like a menu command, not a control's notification.
  const int id = ranged_arg(call, 0, "id", 1, 0xFFFF, "a command ID from 1 to 65535");
  HWND w = resolve_window(call);
  // A menu or accelerator command, as the menu sends it; posted, because a command that opens a
  // modal dialog does not return until the dialog closes.
  post(w, WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

void on_Close(Call& call) {
  call.expect_count(0, 0);
  HWND w = resolve_window(call);
  post(w, WM_SYSCOMMAND, SC_CLOSE, 0);  // the close box / system menu
  // The next line must not run while the window is still closing: a command posted meanwhile
  // would reach the application while its closing dialog's loop still runs. A dialog closes
  // through a message it posts itself (Cancel): wait for what the close posted, twice at most. A
  // window that stays (it asks the user first) is left to the next line.
  for (int round = 0; round < 2 && IsWindow(w) && IsWindowVisible(w); ++round) wait_handled(w);
}

void on_ContextMenu(Call& call) {
  // The argument count picks the form: none means the menu key, one means a flag for the
  // selection, and two or four mean a right click at a point, scaled when there are four.
  if (call.count() == 0) {
    // Asked for from the keyboard: the menu key on the window, which has the focus.
    HWND w = resolve_window(call);
    // focus() comes first because key() needs the top-level window in the foreground and the
    // keyboard focus on `w`.
    focus(w);
    key(w, VK_APPS);
    return;
  }
  if (call.count() == 1) {
    const bool on_selection = call.flag(0, "on selection");
    context_menu_on_selection(resolve_window(call), on_selection);
    return;
  }
  if (call.count() != 2 && call.count() != 4)
    fail("ContextMenu: expects 0, 1, 2 or 4 arguments, got " + std::to_string(call.count()));
  HWND w = resolve_window(call);
  const POINT p = point_args(call, 0, call.count() == 4, w);
  // Button 2 is the right button; no MK_ keys are held.
  mouse(w, 2, p.x, p.y, MouseStep::Click, 0);
}

void on_SetFocus(Call& call) {
  call.expect_count(0, 0);
  HWND w = resolve_window(call);
  // A window that is its own root is top-level, so it is only brought to the foreground; a child
  // window instead gets the keyboard focus.
  if (GetAncestor(w, GA_ROOT) == w) bring_to_front(w);
  else focus(w);
}

void on_SelectItem(Call& call) {
  call.expect_count(1, 1);
  const Resolved r = resolve(call);
  if (!r.window || !r.items.empty()) fail("SelectItem needs a list, combo box, tab or tree control");
  // A text argument is read as a tree path; a number is an index into a list, combo box or tab
  // control.
  if (call.is_text(0)) {
    const std::string path = call.text(0, "path");
    select_tree_item(r.window, tree_item(r.window, path));
    return;
  }
  select_item(r.window, index_arg(call, 0), false);
}

void on_SelectItemByName(Call& call) {
  call.expect_count(1, 2);
  HWND w = resolve_window(call);
  if (call.count() == 2) {
    // A group combo: the item standing under the heading (the first item of that text after it).
    const std::string heading = call.text(0, "heading"), text = call.text(1, "text");
    // With heading "B" found at index 3, the search for the text starts at index 4. An empty
    // heading searches from index 0.
    const int start = heading.empty() ? 0 : find_item(w, heading) + 1;
    select_item(w, find_item(w, text, start), false);
    return;
  }
  select_item(w, find_item(w, call.text(0, "text")), false);
}

void on_UnselectItem(Call& call) {
  call.expect_count(1, 1);
  unselect_item(resolve_window(call), index_arg(call, 0));
}

void on_UnselectItemByName(Call& call) {
  call.expect_count(1, 1);
  HWND w = resolve_window(call);
  unselect_item(w, find_item(w, call.text(0, "text")));
}

// The last argument true adds the item to the selection instead of replacing it.
void on_AddToSelection(Call& call) {
  call.expect_count(1, 1);
  select_item(resolve_window(call), index_arg(call, 0), true);
}

void on_AddToSelectionByName(Call& call) {
  call.expect_count(1, 1);
  HWND w = resolve_window(call);
  select_item(w, find_item(w, call.text(0, "text")), true);
}

void on_Select(Call& call) {
  call.expect_count(0, 0);
  activate_item(resolve_window(call));
}

void on_Keys(Call& call) {
  call.expect_count(1, 1);
  const std::string keys = call.text(0, "keys");
  press_keys(resolve_window(call), keys);
}

void on_File(Call& call) {
  call.expect_count(1, 1);
  const std::string path = call.text(0, "path");
  // The file dialog is waited for as long as the FindTimeout of the node's settings allows.
  choose_file(resolve_window(call), path, call.node()->settings->find_timeout_ms);
}

void on_SetText(Call& call) {
  call.expect_count(3, 3);
  // Rows and columns count from 1 and must fit 16 bits.
  const int row = ranged_arg(call, 0, "row", 1, 0xFFFF, "a row from 1 to 65535");
  const int column = ranged_arg(call, 1, "column", 1, 0xFFFF, "a column from 1 to 65535");
  const std::string text = call.text(2, "text");
  grid_set_text(resolve_window(call), row, column, text);
}

void on_SetCameraPosition(Call& call) {
  call.expect_count(3, 3);
  const std::string position = call.text(0, "position");
  // Width and height only have to be positive; set_camera_position receives the position text
  // alone.
  if (call.number(1, "width") <= 0 || call.number(2, "height") <= 0)
    fail("SetCameraPosition: width and height must be above 0");
  set_camera_position(resolve_window(call), position);
}

void on_Verify(Call& call) { verify(call); }

// ---- properties ---------------------------------------------------------------------------------

void on_Checked(Call& call) {
  call.expect_count(0, 0);
  const Resolved r = resolve(call);
  if (is_option_item(r)) {
    if (!call.is_put()) fail("Checked: reading an option is not replayed");
    const bool checked = call.put_flag("checked");
    option_set_checked(r.window, r.items.back()->path, checked);
    return;
  }
  if (!r.items.empty()) {
    TreeTarget t;
    if (tree_target(r, t)) {
      if (!call.is_put()) fail("Checked: reading the state of a CAD tree item is not possible");
      apply_cad_tree_change(t.tree, t.item, call.put_flag("checked") ? vantrel::ckCHECKED : vantrel::ckUNCHECKED, 0);
      return;
    }
    if (!call.is_put()) fail("Checked: reading the state of a menu item or toolbar button is not possible");
    // The assigned flag is read, but the pick below is the same for true and false.
    call.put_flag("checked");
    pick_item(call, r);  // the user picked the item; the application toggles it
    return;
  }
  if (!call.is_put()) {
    // Only BST_CHECKED reads as true; an indeterminate button reads as false.
    call.return_flag(send(r.window, BM_GETCHECK, 0, 0) == BST_CHECKED);
    return;
  }
  const bool checked = call.put_flag("checked");
  // The low four bits of the style hold the button type, so BS_OWNERDRAW is compared against the
  // whole type field.
  const LONG_PTR type = GetWindowLongPtrA(r.window, GWL_STYLE) & 0xF;
  if (type == BS_OWNERDRAW) {
    // Owner-drawn check buttons keep their state themselves: one click, as recorded.
    RECT c;
    GetClientRect(r.window, &c);
    click_rect(r.window, c);
    return;
  }
  set_check_state(r.window, checked ? BST_CHECKED : BST_UNCHECKED);
}

void on_CheckedState(Call& call) {
  call.expect_count(0, 0);
  HWND w = resolve_window(call);
  if (!call.is_put()) {
    // Returns the raw state: 0 unchecked, 1 checked, 2 indeterminate.
    call.return_number(send(w, BM_GETCHECK, 0, 0));
    return;
  }
  const long long state = call.put_number("state");
  if (state < 0 || state > 2)
    fail("CheckedState: the assigned value (state) must be tsUNCHECKED (0), tsCHECKED (1) or tsINDETERMINATE (2), not " +
         std::to_string(state));
  set_check_state(w, static_cast<int>(state));
}

void on_Text(Call& call) {
  call.expect_count(0, 0);
  const Resolved r = resolve(call);
  if (is_option_item(r)) {
    if (!call.is_put()) fail("Text: reading an option is not replayed");
    const std::string value = call.put_text("text");
    option_set_text(r.window, r.items.back()->path, value);
    return;
  }
  TreeTarget t;
  if (tree_target(r, t)) {
    // A single tree item is renamed on assignment, or its text is read.
    if (call.is_put()) rename_tree_item(t.tree, t.item, call.put_text("text"));
    else call.return_text(tree_item_text(t.tree, t.item));
    return;
  }
  if (!r.items.empty() || !r.window) fail("Text needs a window or a tree item");
  if (!call.is_put()) {
    call.return_text(text_of(r.window));
    return;
  }
  // Assigning to a window's text goes through type_into.
  type_into(r.window, call.put_text("text"));
}

// A CAD tree item's property, assigned: the tree makes the change as the user's did.
void cad_item_property(Call& call, const char* what, const std::function<unsigned(Call&)>& kind_of_put) {
  // kind_of_put reads the assigned flag for the flag kinds. For ckCOLOR it reads nothing, so the
  // colour number is read here instead; every other kind passes value 0.
  const Resolved r = resolve(call);
  TreeTarget t;
  if (!tree_target(r, t)) fail(std::string(call.member()) + " needs a CAD tree item (ItemByNumPath)");
  if (!call.is_put()) fail(std::string(call.member()) + ": reading the " + what + " of a CAD tree item is not possible");
  int value = 0;
  const unsigned kind = kind_of_put(call);
  if (kind == vantrel::ckCOLOR) {
    const long long color = call.put_number("color");
    // The colour must fit 24 bits: 0 to 0xFFFFFF.
    if (color < 0 || color > 0xFFFFFF)
      fail("Color: the assigned value (color) must be a colour from 0 to 16777215 (0xFFFFFF), not " +
           std::to_string(color));
    value = static_cast<int>(color);
  }
  apply_cad_tree_change(t.tree, t.item, kind, value);
}

void on_Visible(Call& call) {
  call.expect_count(0, 0);
  const Resolved r = resolve(call);
  // Reading the Visible property of a plain window answers from IsWindowVisible. Every other case
  // goes to cad_item_property, which accepts only an assignment to a CAD tree item.
  if (!call.is_put() && r.items.empty() && r.window) {
    call.return_flag(IsWindowVisible(r.window) != FALSE);
    return;
  }
  cad_item_property(call, "visibility", [](Call& c) {
    return c.put_flag("visible") ? vantrel::ckSHOWN : vantrel::ckHIDDEN;
  });
}

void on_Color(Call& call) {
  call.expect_count(0, 0);
  cad_item_property(call, "colour", [](Call&) { return static_cast<unsigned>(vantrel::ckCOLOR); });
}

void on_Starred(Call& call) {
  call.expect_count(0, 0);
  cad_item_property(call, "star", [](Call& c) {
    return c.put_flag("starred") ? vantrel::ckSTARRED : vantrel::ckUNSTARRED;
  });
}

void on_Pos(Call& call) {
  call.expect_count(0, 0);
  HWND w = resolve_window(call);
  if (!call.is_put()) {
    // Reads the trackbar's position with TBM_GETPOS.
    call.return_number(send(w, TBM_GETPOS, 0, 0));
    return;
  }
  set_track_position(w, call.put_number("position"));
}

void on_Selected(Call& call) {
  call.expect_count(0, 0);
  if (!call.is_put()) fail("Selected: only an assignment is replayed");
  const std::string text = call.put_text("text");
  ribbon_select(resolve_window(call), text);
}

void on_FindTimeout(Call& call) {
  call.expect_count(0, 0);
  // Reads and writes the Settings object the node points to; on_File later takes its
  // find_timeout_ms from there.
  Settings& s = *call.node()->settings;
  if (!call.is_put()) {
    call.return_number(s.find_timeout_ms);
    return;
  }
  const long long ms = call.put_number("milliseconds");
  // The allowed range is 0 ms up to one hour.
  if (ms < 0 || ms > 3600000) fail("FindTimeout: the assigned value (milliseconds) must be 0 to 3600000, not " + std::to_string(ms));
  s.find_timeout_ms = static_cast<DWORD>(ms);
}

}  // namespace player
