#include "menus.h"

#include <commctrl.h>

#include <cctype>
#include <vector>

#include "input.h"
#include "target_link.h"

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

WORD mnemonic_key(char c) {
  const SHORT scan = VkKeyScanA(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  if (scan == -1) fail(std::string("no key gives the mnemonic '") + c + "'");
  return static_cast<WORD>(scan & 0xFF);
}

// An open pop-up menu ("#32768") of the thread that owns `w`, or null.
HWND open_popup(HWND w) {
  const DWORD thread = GetWindowThreadProcessId(w, nullptr);
  for (HWND m = FindWindowExA(nullptr, nullptr, "#32768", nullptr); m; m = FindWindowExA(nullptr, m, "#32768", nullptr))
    if (IsWindowVisible(m) && GetWindowThreadProcessId(m, nullptr) == thread) return m;
  return nullptr;
}

// The same, waited for while the thread of `w` works.
HWND wait_for_popup(HWND w, DWORD timeout_ms) {
  HWND menu = nullptr;
  wait_until(w, [&] { return (menu = open_popup(w)) != nullptr; }, timeout_ms);
  return menu;
}

// Whether the thread of `w` is in a menu (the menu bar selected or a pop-up open).
bool in_menu(HWND w) {
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  if (GetGUIThreadInfo(GetWindowThreadProcessId(w, nullptr), &info) &&
      (info.flags & (GUI_INMENUMODE | GUI_POPUPMENUMODE | GUI_SYSTEMMENUMODE)))
    return true;
  return open_popup(w) != nullptr;
}

// Closes the menus of `top` with Escape, as the user would.
void close_menus(HWND top) {
  for (int i = 0; i < 3 && in_menu(top); ++i) key(top, VK_ESCAPE);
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
  HWND opened = nullptr;
  wait_until(w, [&] {
    if ((opened = open_popup(w)) != nullptr) {
      is_toolbar = false;
      return true;
    }
    for (HWND t : popup_toolbars(w)) {
      bool known = false;
      for (HWND b : before) known = known || b == t;
      if (!known) {
        opened = t;
        is_toolbar = true;
        return true;
      }
    }
    return false;
  }, timeout_ms);
  return opened;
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

// Closes the open menus (Esc twice) and posts the command of the last item to `target`, as the
// menu would. An item named by its position has no command ID: the menu sends command 0 for it,
// as it would for the user.
void post_command(const Node& item, HWND target, bool menu_open) {
  if (item.item_id == 0 && item.position < 0)
    fail(item.call + " has neither a mnemonic nor a command ID to pick it by");
  if (menu_open) close_menus(GetAncestor(target, GA_ROOT));
  post(target, WM_COMMAND, MAKEWPARAM(item.item_id, 0), 0);
}

// The mnemonic keys of the items of an open menu, level by level; empty when one has none.
std::basic_string<WORD> mnemonic_keys(const std::vector<const Node*>& items) {
  std::basic_string<WORD> out;
  for (const Node* n : items) {
    if (n->kind != NodeKind::Item) continue;
    const char c = mnemonic(n->item_text);
    if (!c) return std::basic_string<WORD>();
    out += mnemonic_key(c);
  }
  return out;
}

// The visible pop-up menus of the thread that owns `w`.
int open_popups(HWND w) {
  const DWORD thread = GetWindowThreadProcessId(w, nullptr);
  int count = 0;
  for (HWND m = FindWindowExA(nullptr, nullptr, "#32768", nullptr); m; m = FindWindowExA(nullptr, m, "#32768", nullptr))
    if (IsWindowVisible(m) && GetWindowThreadProcessId(m, nullptr) == thread) ++count;
  return count;
}

// One try at picking an item with its mnemonics, key by key: F10 first for the menu bar; every
// key but the last must open a pop-up, the last must close the menus and (when `command_expected`)
// bring the item's command to the application. False when a key did not do its part: the
// application lost it, and no further key is given.
bool try_mnemonics(HWND top, bool menu_bar, const std::basic_string<WORD>& presses, const Node& last,
                   bool command_expected) {
  TargetLink& link = TargetLink::of(top);
  const unsigned long long before = link.commands();
  if (menu_bar) {
    key(top, VK_F10);
    if (!effect_shows(top, [&] { return in_menu(top); })) return false;
  }
  for (size_t i = 0; i < presses.size(); ++i) {
    const int popups = open_popups(top);
    key(top, presses[i]);
    if (i + 1 < presses.size() && !effect_shows(top, [&] { return open_popups(top) > popups; })) return false;
  }
  const auto picked = [&] {
    const bool commanded = link.commands() != before &&
                           (last.item_id == 0 || LOWORD(link.last_command()) == static_cast<WORD>(last.item_id));
    return !in_menu(top) && (commanded || !command_expected);
  };
  return effect_shows(top, picked);
}

// Picks `last` through the menus of `top` with `presses`; a menu of the menu bar always posts its
// command, so there the pick is checked by it, and a pick the application lost is given once
// more. A context menu an earlier step opened cannot be opened again: its pick is given once.
void pick_with_mnemonics(HWND top, bool menu_bar, const std::basic_string<WORD>& presses, const Node& last,
                         const std::string& chain) {
  if (try_mnemonics(top, menu_bar, presses, last, menu_bar)) return;
  close_menus(top);
  if (menu_bar) {
    note_second_try("the menu did not pick " + last.call + " at the first try; its keys were given once more");
    if (try_mnemonics(top, true, presses, last, true)) return;
    close_menus(top);
  }
  fail("the menu did not pick " + chain);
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
    const std::basic_string<WORD> presses = mnemonic_keys(steps);
    if (first == NodeKind::MainMenu) {
      if (!GetMenu(top)) fail(describe(top) + " has no menu bar");
      if (presses.empty()) {
        post_command(*last, top, false);
        return;
      }
      // F10 selects the menu bar, then each mnemonic opens a pop-up or picks the item.
      pick_with_mnemonics(top, true, presses, *last, call.node()->chain());
      return;
    }
    if (!wait_for_popup(top, timeout)) fail("no context menu is open within " + std::to_string(timeout) + " ms: " + call.node()->chain());
    if (presses.empty()) {
      post_command(*last, top, true);
      return;
    }
    pick_with_mnemonics(top, false, presses, *last, call.node()->chain());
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
    return;
  }
  const std::basic_string<WORD> presses = mnemonic_keys(steps);
  if (presses.empty()) post_command(*last, GetParent(w) ? GetParent(w) : top, true);
  else pick_with_mnemonics(top, false, presses, *last, call.node()->chain());
}

namespace {

// The menu item a chain of levels names, in a menu of this process or (on Windows) of another;
// fails when the menu cannot be read (Wine keeps every menu inside its own process).
ItemState menu_item_state(HMENU menu, const std::vector<const Node*>& steps, HWND owner) {
  MENUITEMINFOW info = {};
  for (size_t s = 0; s < steps.size(); ++s) {
    const Node* n = steps[s];
    if (n->kind == NodeKind::Expand) continue;
    if (n->kind != NodeKind::Item) fail(n->call + " is not a menu item");
    const int count = menu ? GetMenuItemCount(menu) : -1;
    if (count < 0) fail("the menu of " + describe(owner) + " cannot be read from this process");
    int found = -1;
    for (int i = 0; i < count && found < 0; ++i) {
      wchar_t text[260] = {};
      info = {};
      info.cbSize = sizeof info;
      info.fMask = MIIM_STRING | MIIM_ID | MIIM_STATE | MIIM_SUBMENU | MIIM_FTYPE;
      info.dwTypeData = text;
      info.cch = 259;
      if (!GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info)) continue;
      if (n->position >= 0) {
        if (i == n->position) found = i;
      } else if (!n->item_text.empty() ? n->item_text == narrow(text)
                                       : static_cast<long long>(info.wID) == n->item_id) {
        found = i;
      }
    }
    if (found < 0) fail("the menu of " + describe(owner) + " has no item " + n->call);
    const bool last = s + 1 == steps.size() || (s + 2 == steps.size() && steps[s + 1]->kind == NodeKind::Expand);
    if (!last) menu = info.hSubMenu;
  }
  ItemState state;
  state.checked = (info.fState & MFS_CHECKED) != 0;
  state.enabled = (info.fState & MFS_DISABLED) == 0;
  return state;
}

}  // namespace

ItemState item_state(const Call& call, const Resolved& found) {
  const std::vector<const Node*>& items = found.items;
  if (items.empty() || !found.window) fail(std::string(call.member()) + ": no item to read");
  const NodeKind first = items.front()->kind;
  HWND w = found.window;
  if (first == NodeKind::MainMenu || first == NodeKind::ContextMenu) {
    const std::vector<const Node*> steps(items.begin() + 1, items.end());
    if (!last_item(steps)) fail(std::string(call.member()) + ": " + items.front()->call + " names no item");
    HWND top = GetAncestor(w, GA_ROOT);
    HMENU menu = nullptr;
    if (first == NodeKind::MainMenu) {
      menu = GetMenu(top);
    } else {
      HWND popup = wait_for_popup(top, 0);
      if (!popup) fail("no context menu is open: " + call.node()->chain());
      menu = reinterpret_cast<HMENU>(send(popup, MN_GETHMENU, 0, 0));
    }
    return menu_item_state(menu, steps, top);
  }
  const Node& button = *items.front();
  if (button.kind != NodeKind::Item || items.size() != 1)
    fail(std::string(call.member()) + ": only a toolbar's own buttons can be read, not " + call.node()->call);
  const TBBUTTON b = toolbar_button(w, toolbar_index(w, button));
  ItemState state;
  state.checked = (b.fsState & TBSTATE_CHECKED) != 0;
  state.indeterminate = (b.fsState & TBSTATE_INDETERMINATE) != 0;
  state.enabled = (b.fsState & TBSTATE_ENABLED) != 0;
  return state;
}

}  // namespace player
