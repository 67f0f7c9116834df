#include "menus.h"

#include <commctrl.h>

#include <cctype>
#include <vector>

#include "input.h"

namespace player {

namespace {

char mnemonic(const std::string& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return text[i + 1];
  }
  return '\0';
}

void press_mnemonic(char c) {
  const SHORT scan = VkKeyScanA(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  if (scan == -1) fail(std::string("no key gives the mnemonic '") + c + "'");
  key(static_cast<WORD>(scan & 0xFF));
}

// An open pop-up menu ("#32768") of the thread that owns `w`, waited for.
HWND wait_for_popup(HWND w, DWORD timeout_ms) {
  const DWORD thread = GetWindowThreadProcessId(w, nullptr);
  const DWORD start = GetTickCount();
  for (;;) {
    for (HWND m = FindWindowExA(nullptr, nullptr, "#32768", nullptr); m; m = FindWindowExA(nullptr, m, "#32768", nullptr))
      if (IsWindowVisible(m) && GetWindowThreadProcessId(m, nullptr) == thread) return m;
    if (GetTickCount() - start >= timeout_ms) return nullptr;
    Sleep(20);
  }
}

bool is_toolbar_class(const std::string& cls) {
  return cls == "ToolbarWindow32" || cls.compare(0, 10, "BCGToolBar") == 0 || cls.compare(0, 11, "BCGPToolBar") == 0;
}

std::string class_name(HWND w) {
  char cls[256] = {};
  GetClassNameA(w, cls, sizeof cls);
  return cls;
}

// The visible top-level toolbar windows (popup toolbars) of the thread that owns `w`.
std::vector<HWND> popup_toolbars(HWND w) {
  struct Search {
    std::vector<HWND> found;
  } search;
  EnumThreadWindows(
      GetWindowThreadProcessId(w, nullptr),
      [](HWND t, LPARAM lp) -> BOOL {
        if (IsWindowVisible(t) && is_toolbar_class(class_name(t))) reinterpret_cast<Search*>(lp)->found.push_back(t);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// What a button's Expand() opened: an open pop-up menu, or a popup toolbar that was not open in
// `before`; null when neither shows within the time.
HWND wait_for_expanded(HWND w, const std::vector<HWND>& before, DWORD timeout_ms, bool& is_toolbar) {
  const DWORD start = GetTickCount();
  for (;;) {
    if (HWND menu = wait_for_popup(w, 0)) {
      is_toolbar = false;
      return menu;
    }
    for (HWND t : popup_toolbars(w)) {
      bool known = false;
      for (HWND b : before) known = known || b == t;
      if (!known) {
        is_toolbar = true;
        return t;
      }
    }
    if (GetTickCount() - start >= timeout_ms) return nullptr;
    Sleep(20);
  }
}

// Toolbar texts in the form the toolbar speaks (a toolbar of the application whose procedure is
// ANSI answers the ANSI messages only), as UTF-8.
std::string toolbar_text(HWND tb, UINT wide_msg, UINT ansi_msg, WPARAM wp) {
  const bool wide = IsWindowUnicode(tb) != FALSE;
  RemoteMemory mem(tb, 1040);
  const LRESULT n = send(tb, wide ? wide_msg : ansi_msg, wp, mem.address());
  if (n <= 0 || n >= 519) return std::string();
  if (wide) {
    std::vector<wchar_t> text(520, L'\0');
    mem.read(text.data(), 519 * sizeof(wchar_t));
    return narrow(text.data());
  }
  std::vector<char> text(520, '\0');
  mem.read(text.data(), 519);
  return ansi_text(text.data());
}

std::string toolbar_button_text(HWND tb, int command) {
  return toolbar_text(tb, TB_GETBUTTONTEXTW, TB_GETBUTTONTEXTA, static_cast<WPARAM>(command));
}

// A button's text from the toolbar's string list (its iString), as the recorder reads it when the
// button has no text of its own.
std::string toolbar_string(HWND tb, INT_PTR index) {
  if (index <= 0 || index > 0xFFFF) return std::string();
  return toolbar_text(tb, TB_GETSTRINGW, TB_GETSTRINGA, MAKEWPARAM(519, static_cast<WORD>(index)));
}

TBBUTTON toolbar_button(HWND tb, int index) {
  RemoteMemory mem(tb, sizeof(TBBUTTON));
  if (!send(tb, TB_GETBUTTON, index, mem.address())) fail(describe(tb) + " has no button " + std::to_string(index));
  TBBUTTON b;
  mem.read(&b, sizeof b);
  return b;
}

int toolbar_index(HWND tb, const Node& item) {
  const int count = static_cast<int>(send(tb, TB_BUTTONCOUNT, 0, 0));
  if (item.position >= 0) {
    if (item.position >= count) fail(describe(tb) + " has no button " + std::to_string(item.position));
    return static_cast<int>(item.position);
  }
  for (int i = 0; i < count; ++i) {
    const TBBUTTON b = toolbar_button(tb, i);
    if (b.fsStyle & BTNS_SEP) continue;
    if (!item.item_text.empty()) {
      std::string text = toolbar_button_text(tb, b.idCommand);
      if (text.empty()) text = toolbar_string(tb, b.iString);
      if (text == item.item_text) return i;
    } else if (item.item_id != 0 && b.idCommand == item.item_id) {
      return i;
    }
  }
  fail(describe(tb) + " has no button " + item.call);
}

RECT toolbar_rect(HWND tb, int index) {
  RemoteMemory mem(tb, sizeof(RECT));
  if (!send(tb, TB_GETITEMRECT, index, mem.address())) fail(describe(tb) + ": button " + std::to_string(index) + " is not shown");
  RECT r;
  mem.read(&r, sizeof r);
  return r;
}

// Posts the command of the last item to `target` after closing any open menu. An item named by its
// position has no command ID: the menu sends command 0 for it, as it would for the user.
void post_command(const Node& item, HWND target, bool menu_open) {
  if (item.item_id == 0 && item.position < 0)
    fail(item.call + " has neither a mnemonic nor a command ID to pick it by");
  if (menu_open) {
    key(VK_ESCAPE);
    key(VK_ESCAPE);
  }
  post(target, WM_COMMAND, MAKEWPARAM(item.item_id, 0), 0);
  settle(target);
}

// Picks the items of an open menu level by level with their mnemonics; false when one has none.
bool pick_by_mnemonics(const std::vector<const Node*>& items) {
  std::vector<char> keys;
  for (const Node* n : items) {
    if (n->kind != NodeKind::Item) continue;
    const char c = mnemonic(n->item_text);
    if (!c) return false;
    keys.push_back(c);
  }
  for (char c : keys) press_mnemonic(c);
  return true;
}

const Node* last_item(const std::vector<const Node*>& items) {
  for (auto it = items.rbegin(); it != items.rend(); ++it)
    if ((*it)->kind == NodeKind::Item) return *it;
  return nullptr;
}

}  // namespace

void pick_item(Call& call, const Resolved& found) {
  const std::vector<const Node*>& items = found.items;
  if (items.empty() || !found.window) fail(std::string(call.member()) + ": no item to pick");
  const NodeKind first = items.front()->kind;
  HWND w = found.window;
  const DWORD timeout = call.node()->settings->find_timeout_ms;
  if (first == NodeKind::MainMenu || first == NodeKind::ContextMenu) {
    std::vector<const Node*> steps(items.begin() + 1, items.end());
    const Node* last = last_item(steps);
    if (!last) fail(std::string(call.member()) + ": " + items.front()->call + " names no item");
    HWND top = GetAncestor(w, GA_ROOT);
    bring_to_front(top);
    if (first == NodeKind::MainMenu) {
      if (!GetMenu(top)) fail(describe(top) + " has no menu bar");
      for (const Node* n : steps)
        if (n->kind == NodeKind::Item && mnemonic(n->item_text) == '\0') {
          post_command(*last, top, false);
          return;
        }
      key(VK_F10);
      pick_by_mnemonics(steps);
      settle(top);
      return;
    }
    if (!wait_for_popup(top, timeout)) fail("no context menu is open within " + std::to_string(timeout) + " ms: " + call.node()->chain());
    if (!pick_by_mnemonics(steps)) post_command(*last, top, true);
    settle(top);
    return;
  }
  // A toolbar button, maybe with the pop-up it opens.
  const Node& button = *items.front();
  if (button.kind != NodeKind::Item) fail(std::string(call.member()) + ": " + button.call + " is not an item of a toolbar");
  const int index = toolbar_index(w, button);
  const TBBUTTON b = toolbar_button(w, index);
  if (!(b.fsState & TBSTATE_ENABLED)) fail(describe(w) + ": button " + button.call + " is disabled");
  const RECT r = toolbar_rect(w, index);
  if (items.size() == 1) {
    click_rect(w, r);
    return;
  }
  if (items[1]->kind != NodeKind::Expand) fail(items[1]->call + " must follow Expand()");
  const std::vector<HWND> toolbars_before = popup_toolbars(w);
  // The drop-down arrow lies at the right end of a drop-down button.
  if ((b.fsStyle & BTNS_DROPDOWN) && !(b.fsStyle & BTNS_WHOLEDROPDOWN))
    mouse(w, 1, r.right - 4, (r.top + r.bottom) / 2, MouseStep::Click, 0);
  else
    click_rect(w, r);
  std::vector<const Node*> steps(items.begin() + 2, items.end());
  const Node* last = last_item(steps);
  if (!last) return;  // only the pop-up was opened
  HWND top = GetAncestor(w, GA_ROOT);
  bool is_toolbar = false;
  HWND opened = wait_for_expanded(top, toolbars_before, timeout, is_toolbar);
  if (!opened) fail("the pop-up of " + button.call + " did not open within " + std::to_string(timeout) + " ms");
  if (is_toolbar) {
    // A popup toolbar: its button is clicked like any toolbar's.
    if (steps.size() != 1) fail(call.node()->chain() + ": only one button can follow a popup toolbar");
    const int inner = toolbar_index(opened, *steps.front());
    click_rect(opened, toolbar_rect(opened, inner));
    settle(top);
    return;
  }
  if (!pick_by_mnemonics(steps)) post_command(*last, GetParent(w) ? GetParent(w) : top, true);
  settle(top);
}

}  // namespace player
