/*
 * Replays edits on the application's grid, option tree and ribbon customisation widget with the
 * keys and clicks a user gives, then reads back what each control shows through its registered
 * query. A read writes a request and a text buffer into the target's memory, sends the query with
 * that remote address and reads the buffer back. Setters go through until_shown, which tries twice
 * at most, and option items are found by label path, opening each branch first.
 */
#include "app_controls.h"

#include <commctrl.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "controls.h"
#include "core.h"
#include "input.h"

namespace player {
namespace {

// What a control must return for its query sent with zero parameters before expect_ident accepts
// it.
constexpr LRESULT kIdentAnswer = 165;

UINT registered(const char* name) { return RegisterWindowMessageA(name); }
UINT grid_query() { static const UINT m = registered("MSG_GX_RequestGridInformation"); return m; }
UINT option_query() { static const UINT m = registered("MSG_OT_RequestInformation"); return m; }
UINT ribbon_query() { static const UINT m = registered("MSG_REQUEST_RIB_CUSTOMISATION_WIDGET_DATA"); return m; }

// Fixed-width fields, with the buffer address as a 64-bit number, keep these layouts independent
// of the player's own pointer size.
struct GridTextRequest {
  uint32_t first;
  uint32_t second;
  uint64_t buffer;
  uint32_t size;
  uint32_t reserved;
};
struct OptionRequest {
  uint64_t item;
  uint64_t buffer;
  uint32_t size;
  uint32_t reserved;
};
struct RibbonRequest {
  uint64_t buffer;
  uint32_t size;
  uint32_t reserved;
};

// Sends a request whose structure (and the text buffer behind it) lives in the target.
template <typename Request>
std::string ask_text(HWND w, UINT query, WPARAM what, Request request) {
  // One remote block holds the request followed by a 260-byte text area; address(sizeof request)
  // is that area's address in the target, and it is stored in the request before the request is
  // copied over.
  RemoteMemory memory(w, sizeof request + 260);
  request.buffer = static_cast<uint64_t>(memory.address(sizeof request));
  request.size = 260;
  // Written zeroed, so a control that answers without writing leaves an empty text rather than
  // leftover bytes.
  char text[260] = {};
  memory.write(&request, sizeof request);
  memory.write(text, sizeof text, sizeof request);
  send(w, query, what, memory.address());
  memory.read(text, sizeof text, sizeof request);
  // Forced to zero so a control that fills all 260 bytes still yields a terminated string.
  text[sizeof text - 1] = '\0';
  // The application's protocol hands its texts over in its code page.
  return ansi_text(text);
}

void expect_ident(HWND w, UINT query, const char* what) {
  LRESULT answer = 0;
  if (!try_send(w, query, 0, 0, answer) || answer != kIdentAnswer)
    fail(describe(w) + " is not " + what + " (it does not answer the query)");
}

std::string cell_text(HWND grid, long long row, long long column) {
  GridTextRequest r{static_cast<uint32_t>(row), static_cast<uint32_t>(column), 0, 0, 0};
  return ask_text(grid, grid_query(), 3, r);
}

std::string option_text(HWND tree, WPARAM what, HTREEITEM item) {
  OptionRequest r{reinterpret_cast<uint64_t>(item), 0, 0, 0};
  return ask_text(tree, option_query(), what, r);
}

// There is no escaping: "Top|Item" gives {"Top", "Item"}, "a||b" gives {"a", "", "b"}, and an
// empty path gives one empty label.
std::vector<std::string> split_path(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t bar = path.find('|', start);
    parts.push_back(path.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) return parts;
    start = bar + 1;
  }
}

// The top level is read with TVGN_ROOT and each deeper level with TVGN_CHILD of the item found
// above; siblings are compared with the label the option query reports, and the first match wins.
HTREEITEM option_item(HWND tree, const std::string& path) {
  HTREEITEM parent = nullptr;
  HTREEITEM found = nullptr;
  std::string done;
  const std::vector<std::string> labels = split_path(path);
  for (size_t level = 0; level < labels.size(); ++level) {
    // A branch is opened before its items are looked for, as a user opens it.
    if (parent) open_tree_branch(tree, parent);
    found = nullptr;
    // When nothing matches, this is the level's whole size, which the failure message reports.
    long count = 0;
    for (HTREEITEM item = reinterpret_cast<HTREEITEM>(send(tree, TVM_GETNEXTITEM, parent ? TVGN_CHILD : TVGN_ROOT,
                                                          reinterpret_cast<LPARAM>(parent)));
         item; item = reinterpret_cast<HTREEITEM>(send(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)))) {
      ++count;
      if (option_text(tree, 1, item) == labels[level]) {
        found = item;
        break;
      }
    }
    if (!found) {
      const std::string where = parent ? "under \"" + done + "\" (" + std::to_string(count) + (count == 1 ? " item" : " items") + ")"
                                       : "at its top level (" + std::to_string(count) + (count == 1 ? " item" : " items") + ")";
      fail("the option tree " + describe(tree) + " has no item \"" + labels[level] + "\" at level " +
           std::to_string(level + 1) + " of \"" + path + "\": none " + where);
    }
    // The matched prefix kept for messages: after "Top" and "Item" it reads "Top|Item".
    done += (done.empty() ? "" : "|") + labels[level];
    parent = found;
  }
  return found;
}

bool is_check_item(HWND tree, HTREEITEM item) {
  LRESULT kind = 0;
  // A tree that does not answer the query counts as holding no check item.
  return try_send(tree, option_query(), 6, reinterpret_cast<LPARAM>(item), kind) && kind == 2;
}

HTREEITEM select_option(HWND tree, const std::string& path) {
  HTREEITEM item = option_item(tree, path);
  send(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
  // The item becomes the caret item and the tree gets the focus, so the keys that follow act on
  // this item.
  send(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
  focus(tree);
  return item;
}

// Runs `attempt` (the user's keys to `window`) until `now()` reads `wanted`, twice at most: input
// the application lost is given once more, and the step log says so. Fails with `what` and the
// value read.
void until_shown(HWND window, const std::function<void()>& attempt, const std::function<std::string()>& now,
                 const std::string& wanted, const std::string& what) {
  std::string first;
  for (int i = 0; i < 2; ++i) {
    attempt();
    std::string shown;
    if (effect_shows(window, [&] { return (shown = now()) == wanted; })) {
      if (i) note_second_try(what + " read \"" + first + "\" after the keys; given once more");
      return;
    }
    // Only the second miss fails; the first one leads to a single repeat of the keys.
    if (i) fail(what + " reads \"" + shown + "\", not \"" + wanted + "\"");
    first = shown;
  }
}

}  // namespace

void grid_set_text(HWND grid, long long row, long long column, const std::string& text) {
  expect_ident(grid, grid_query(), "a grid");
  // Both checks come before any key is sent, so a bad cell address leaves the grid untouched.
  if (row < 1 || column < 1) fail("SetText: rows and columns count from 1");
  until_shown(
      grid,
      [&] {
        focus(grid);
        key(grid, VK_HOME, true);
        // For example, row 3, column 2 from Ctrl+Home is Down twice and Right once.
        for (long long r = 1; r < row; ++r) key(grid, VK_DOWN);
        for (long long c = 1; c < column; ++c) key(grid, VK_RIGHT);
        key(grid, VK_F2);
        // Selects the cell's old text so the typed text replaces it rather than adding to it.
        key(grid, 'A', true);
        type_text(grid, text);
        key(grid, VK_RETURN);
      },
      [&] { return cell_text(grid, row, column); }, text,
      "SetText: cell (" + std::to_string(row) + ", " + std::to_string(column) + ") of " + describe(grid));
}

void option_set_text(HWND tree, const std::string& path, const std::string& value) {
  HTREEITEM item = nullptr;
  until_shown(
      tree,
      [&] {
        // The item is found anew on each attempt and kept in `item`, which the reader below then
        // queries.
        item = select_option(tree, path);
        key(tree, VK_F2);
        key(tree, 'A', true);
        type_text(tree, value);
        key(tree, VK_RETURN);
      },
      [&] { return option_text(tree, 8, item); }, value, "Text: the option \"" + path + "\"");
}

void option_set_checked(HWND tree, const std::string& path, bool checked) {
  HTREEITEM item = option_item(tree, path);
  if (!is_check_item(tree, item)) fail("Checked: the option \"" + path + "\" is not a check item");
  const auto shown = [&] { return (option_text(tree, 8, item) == "1") == checked; };
  // Nothing is pressed when the value already matches; since Space toggles, each press is checked
  // before the next one.
  for (int i = 0; i < 2 && !shown(); ++i) {
    if (i) note_second_try("Checked: the option \"" + path + "\" did not change with Space; pressed once more");
    select_option(tree, path);
    key(tree, VK_SPACE);
    if (effect_shows(tree, shown)) break;
  }
  if (!shown())
    fail("Checked: the option \"" + path + "\" did not change to " + (checked ? "checked" : "unchecked"));
}

void ribbon_select(HWND widget, const std::string& text) {
  expect_ident(widget, ribbon_query(), "a ribbon customisation widget");
  // The widget is a list of entries: list box messages, which the system carries between
  // processes whatever the window's class.
  const LRESULT index = send_wide(widget, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                  reinterpret_cast<LPARAM>(widen(text).c_str()));
  // LB_FINDSTRINGEXACT from -1 searches the whole list and returns LB_ERR, which is below zero,
  // when the text is absent.
  if (index < 0) fail("Selected: " + describe(widget) + " has no entry \"" + text + "\"");
  RECT r{};
  if (send(widget, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r)) == LB_ERR)
    fail("Selected: the entry \"" + text + "\" of " + describe(widget) + " has no place on screen");
  until_shown(
      widget,
      [&] {
        // The entry is scrolled to the top first, so the rectangle read next is on screen when it
        // is clicked.
        send(widget, LB_SETTOPINDEX, index, 0);
        send(widget, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r));
        click_rect(widget, r);
      },
      [&] { return ribbon_selection(widget); }, text,
      "Selected: " + describe(widget));
}

std::string grid_cell_text(HWND grid, long long row, long long column) {
  expect_ident(grid, grid_query(), "a grid");
  if (row < 1 || column < 1) fail("rows and columns of a grid count from 1");
  return cell_text(grid, row, column);
}

std::string option_value(HWND tree, const std::string& path, bool* is_check) {
  HTREEITEM item = option_item(tree, path);
  if (is_check) *is_check = is_check_item(tree, item);
  return option_text(tree, 8, item);
}

std::string ribbon_selection(HWND widget) {
  expect_ident(widget, ribbon_query(), "a ribbon customisation widget");
  RibbonRequest request{0, 0, 0};
  return ask_text(widget, ribbon_query(), 1, request);
}

}  // namespace player
