// Toolbars and menus. The hook side follows the chain of windows the user opens on the way to a
// command: a toolbar button (ToolbarWindow32 or a toolbar of the toolbar library), the menu bar
// of a frame in its menu loop, a context menu, and the popup menus ("#32768") and popup toolbars
// opened from them. The stack holds one record per open window with the item picked in it; a
// snapshot of it is taken whenever an item is picked, and it is sent when the WM_COMMAND of the
// last picked item arrives (or, for a menu item activated while the command never shows, when
// the one-second timer runs out). The recorder side offers a context menu first to the recorders
// of the window it was opened on, then builds the action and its path from the records.
#include "controls/mrToolBarFactory.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "capture/factory_table.h"
#include "recorder/mrRecorder.h"
#include "support/format.h"
#include "support/strings.h"
#include "support/window_text.h"
#include "support/wtf8.h"

using vantrel::mrToolbarRec;
using vantrel::mrToolbarTracking;

namespace {

constexpr char kOldBcgPrefix[] = "BCGToolBar";
constexpr char kNewBcgPrefix[] = "BCGPToolBar";
constexpr char kCommonToolbarClass[] = "ToolbarWindow32";
constexpr char kPopupMenuClass[] = "#32768";

constexpr char kMainMenuClass[] = "mrMainMenuClass";
constexpr char kContextMenuClass[] = "mrContextMenuClass";
constexpr char kButtonClass[] = "mrToolbarButtonClass";
constexpr char kPopupClass[] = "mrPopupToolbarClass";

// In a path entry of this recorder: the identifier is the item's position, not a command.
constexpr uint32_t kIdIsPosition = 0x10;

constexpr uint64_t kMenuUnknown = ~uint64_t{0};
constexpr UINT kMnGetHMenu = 0x1E1;
constexpr UINT kMnButtonUp = 0x1EF;
constexpr UINT kMenuInfoSize = 80;  // the MENUITEMINFOA this recorder asks with

bool starts_with(const char* text, const char* prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

bool is_swallowed_class(const char* class_name) {
  return std::strcmp(class_name, "AfxWnd42u") == 0 || std::strcmp(class_name, "MsoCommandBar") == 0 ||
         std::strcmp(class_name, kCommonToolbarClass) == 0 ||
         mrToolBarFactory::is_bcg_toolbar_class(class_name);
}

template <size_t N>
void set_text(char (&field)[N], const char* text) {
  const size_t n = std::min(std::strlen(text), N - 1);
  std::memmove(field, text, n);
  field[n] = '\0';
}

POINT point_of(LPARAM lParam) {
  return POINT{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
}

bool is_left_button(UINT message) { return message == WM_LBUTTONDOWN || message == WM_LBUTTONUP; }

HMENU menu_of(const mrToolbarRec& rec) { return reinterpret_cast<HMENU>(rec.hmenu); }
HWND window_of(const mrToolbarRec& rec) { return reinterpret_cast<HWND>(rec.hwnd); }

MENUITEMINFOA menu_query(UINT mask, char* text, UINT text_size) {
  MENUITEMINFOA info{};
  info.cbSize = kMenuInfoSize;
  info.fMask = mask;
  info.dwTypeData = text;
  info.cch = text_size;
  return info;
}

void clear_item(mrToolbarRec& rec) {
  rec.item_index = -1;
  rec.item_command = 0;
  rec.item_text[0] = '\0';
  rec.item_type = 0;
  rec.item_state = 0;
  rec.x = 0;
  rec.y = 0;
}

std::string field(const char (&text)[kWindowTextSize]) { return vantrel::bounded_text(text, kWindowTextSize); }

}  // namespace

static_assert(sizeof(MENUITEMINFOA) == kMenuInfoSize, "menu item query size");

// ---- Class tests -------------------------------------------------------------------------------

bool mrToolBarFactory::is_old_bcg_toolbar_class(const char* class_name) {
  return class_name != nullptr && starts_with(class_name, kOldBcgPrefix);
}

bool mrToolBarFactory::is_new_bcg_toolbar_class(const char* class_name) {
  return class_name != nullptr && starts_with(class_name, kNewBcgPrefix);
}

bool mrToolBarFactory::is_bcg_toolbar_class(const char* class_name) {
  return is_old_bcg_toolbar_class(class_name) || is_new_bcg_toolbar_class(class_name);
}

// ---- Records and their items -------------------------------------------------------------------

mrToolbarRec mrToolBarFactory::new_record(HWND hwnd, HMENU hmenu) {
  mrToolbarRec rec{};
  rec.hwnd = reinterpret_cast<uint64_t>(hwnd);
  rec.hmenu = reinterpret_cast<uint64_t>(hmenu);
  rec.control_id = GetWindowLongPtrA(hwnd, GWLP_ID);
  vantrel::copy_utf8_field(rec.window_text, sizeof rec.window_text, vantrel::window_text(hwnd));
  clear_item(rec);
  char class_name[kWindowTextSize] = {};
  GetClassNameA(hwnd, class_name, kWindowTextSize);
  rec.bcgp = is_new_bcg_toolbar_class(class_name) ? 1 : 0;
  return rec;
}

bool mrToolBarFactory::read_item(mrToolbarRec& rec, int index) {
  if (rec.hmenu != 0) {
    MENUITEMINFOA info = menu_query(MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_FTYPE, nullptr, 0);
    if (!GetMenuItemInfoA(menu_of(rec), static_cast<UINT>(index), TRUE, &info)) return false;
    if ((info.fType & MFT_SEPARATOR) != 0) return false;
    // An item that opens a submenu has no command; the menu reports the submenu's handle as its
    // identifier, which differs from run to run.
    rec.item_command = info.hSubMenu != nullptr ? 0u : info.wID;
    rec.item_type = info.fType;
    rec.item_state = info.fState;
    rec.item_index = index;
    vantrel::copy_utf8_field(rec.item_text, sizeof rec.item_text,
                             vantrel::menu_item_text(menu_of(rec), static_cast<UINT>(index)));
    return true;
  }
  HWND toolbar = window_of(rec);
  TBBUTTON button{};
  if (!SendMessageA(toolbar, TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&button)))
    return false;
  if ((button.fsStyle & BTNS_SEP) != 0) return false;
  rec.item_index = index;
  rec.item_command = button.idCommand == -1 ? 0u : static_cast<uint32_t>(button.idCommand);
  rec.item_type = button.fsStyle;
  rec.item_state = button.fsState;
  std::string text;
  if (rec.item_command != 0) text = vantrel::toolbar_button_text(toolbar, static_cast<int>(rec.item_command));
  if (text.empty() && button.iString != 0) text = vantrel::toolbar_string(toolbar, button.iString);
  vantrel::copy_utf8_field(rec.item_text, sizeof rec.item_text, text);
  return true;
}

bool mrToolBarFactory::hit_test(mrToolbarRec& rec, POINT point) {
  if (rec.hmenu != 0) return false;
  clear_item(rec);
  HWND toolbar = window_of(rec);
  const LRESULT count = SendMessageA(toolbar, TB_BUTTONCOUNT, 0, 0);
  if (count < 1) return false;
  for (LRESULT i = 0; i < count; ++i) {
    RECT r{};
    if (!SendMessageA(toolbar, TB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r)))
      continue;
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    if (!PtInRect(&r, point)) continue;
    if (!read_item(rec, static_cast<int>(i))) return false;
    rec.x = point.x;
    rec.y = point.y;
    return true;
  }
  return false;
}

bool mrToolBarFactory::read_menu_select(mrToolbarRec& rec, WPARAM wParam) {
  if ((HIWORD(wParam) & MF_POPUP) != 0) return read_item(rec, LOWORD(wParam));
  const int count = GetMenuItemCount(menu_of(rec));
  if (count < 1) return false;
  // Several items can carry one identifier (0: separators and items without a command): the
  // highlighted one is the item selected; otherwise the first that is not a separator.
  int first = -1;
  for (int i = 0; i < count; ++i) {
    MENUITEMINFOA info = menu_query(MIIM_ID | MIIM_STATE | MIIM_FTYPE, nullptr, 0);
    if (!GetMenuItemInfoA(menu_of(rec), static_cast<UINT>(i), TRUE, &info) || info.wID != LOWORD(wParam) ||
        (info.fType & MFT_SEPARATOR) != 0)
      continue;
    if ((info.fState & MFS_HILITE) != 0) return read_item(rec, i);
    if (first < 0) first = i;
  }
  return first >= 0 && read_item(rec, first);
}

// ---- State ----------------------------------------------------------------------------------------

mrToolBarFactory::mrToolBarFactory()
    : mrBaseWindowFactory(),
      m_mouse_window(nullptr),
      m_mouse_point{0, 0},
      m_command_pending(0),
      m_tracking(vantrel::ttNONE),
      m_start_window(nullptr),
      m_start_point{0, 0},
      m_record_count(0) {
  set_timeout(1000);
}

mrFactoryType mrToolBarFactory::get_factory_type() { return ftTOOL_BAR; }

void mrToolBarFactory::on_start_record() {
  reset();
  m_pressed_window = nullptr;
  m_held_window = nullptr;
}

void mrToolBarFactory::reset() {
  m_mouse_window = nullptr;
  m_tracking = vantrel::ttNONE;
  m_command_pending = 0;
  m_stack.clear();
  stop_timer();
}

void mrToolBarFactory::set_start_event(HWND window, POINT point, mrToolbarTracking tracking) {
  m_start_window = window;
  m_mouse_window = window;
  m_start_point = point;
  m_mouse_point = point;
  m_tracking = tracking;
  m_by_key = false;
  m_pressed_window = nullptr;
  stop_timer();
}

void mrToolBarFactory::set_mouse(HWND window, POINT point) {
  m_mouse_window = window;
  m_mouse_point = point;
}

bool mrToolBarFactory::is_tracking_popup() const {
  if (m_tracking == vantrel::ttCONTEXT_MENU) return !m_stack.empty();
  return m_stack.size() > 1;
}

bool mrToolBarFactory::is_in_stack(HWND window) const {
  for (const mrToolbarRec& rec : m_stack)
    if (window_of(rec) == window) return true;
  return false;
}

mrToolbarRec* mrToolBarFactory::get_window_by_hwnd(HWND window) {
  for (mrToolbarRec& rec : m_stack)
    if (window_of(rec) == window) return &rec;
  return nullptr;
}

mrToolbarRec* mrToolBarFactory::get_window_by_hmenu(HMENU menu) {
  for (mrToolbarRec& rec : m_stack)
    if (menu_of(rec) == menu) return &rec;
  return nullptr;
}

void mrToolBarFactory::remove_from(HWND window) {
  remove_from_excl(window);
  if (!m_stack.empty()) m_stack.pop_back();
}

void mrToolBarFactory::remove_from_excl(HWND window) {
  while (!m_stack.empty() && window_of(m_stack.back()) != window) m_stack.pop_back();
}

void mrToolBarFactory::make_snapshot() {
  for (mrToolbarRec& rec : m_stack) {
    if (rec.hmenu != 0 || rec.bcgp != 0) continue;
    const LRESULT hot = SendMessageA(window_of(rec), TB_GETHOTITEM, 0, 0);
    if (hot >= 0 && hot != rec.item_index) read_item(rec, static_cast<int>(hot));
  }
  m_snapshot = m_stack;
}

void mrToolBarFactory::command_invoked() {
  const uint64_t n = m_snapshot.size();
  const size_t size = vantrel::kToolbarChainHeadSize + vantrel::kToolbarItemSize * n;
  std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[size]());
  if (buffer) {
    vantrel::mrToolbarChainRec head{};
    head.tracking = m_tracking == vantrel::ttCONTEXT_MENU && m_by_key ? vantrel::ttCONTEXT_KEY : m_tracking;
    head.padding = 0;
    head.start_hwnd = reinterpret_cast<uint64_t>(m_start_window);
    head.start_x = m_start_point.x;
    head.start_y = m_start_point.y;
    head.count = n;
    m_record_count = n;
    std::memcpy(buffer.get(), &head, sizeof head);
    if (n != 0) std::memcpy(buffer.get() + sizeof head, m_snapshot.data(), vantrel::kToolbarItemSize * n);
    send_data(size, buffer.get());
  }
  m_tracking = vantrel::ttNONE;
}

// ---- Hook side ------------------------------------------------------------------------------------

bool mrToolBarFactory::handle_message(int kind, int, WPARAM, LPARAM lParam) {
  if (kind != vantrel::hkGET_MESSAGE && kind != vantrel::hkCALL_WINDOW) return false;
  const vantrel::HookedMessage m = vantrel::decode_hooked_message(kind, lParam);
  if (!m.valid || m.hwnd == nullptr) return false;
  char class_name[kWindowTextSize] = {};
  GetClassNameA(m.hwnd, class_name, kWindowTextSize);
  class_name[kWindowTextSize - 1] = '\0';

  if (is_tracking()) {
    bool consumed = false;
    if (handle_tracked(kind, m, class_name, consumed)) return consumed;
  }
  // A button held down past the timeout was not clicked: its release, which the toolbar still
  // turns into the button's command, starts no chain (the command is then nobody's).
  if (m_held_window != nullptr && is_left_button(m.message)) {
    const bool release_of_held = m.message == WM_LBUTTONUP && m.hwnd == m_held_window;
    m_held_window = nullptr;
    if (release_of_held) return true;
  }
  if (handle_start(m, class_name)) return true;
  return is_swallowed_class(class_name);
}

// The steps taken while a chain is tracked. True when they decided the answer (in `consumed`);
// false when the message goes on to the start events (only while the timer runs) or, with the
// timer stopped, to the final test.
bool mrToolBarFactory::handle_tracked(int kind, const vantrel::HookedMessage& m, const char* class_name,
                                      bool& consumed) {
  consumed = true;
  if (is_timer_set() && is_timeout()) {
    if (m_command_pending != 0) command_invoked();
    const bool release = m.message == WM_LBUTTONUP && m.hwnd == m_pressed_window;
    const bool pressed = m_tracking == vantrel::ttTOOLBAR || m_tracking == vantrel::ttTOOLBAR_FOCUS;
    if (pressed && !release) m_held_window = m_pressed_window;
    m_pressed_window = nullptr;
    reset();
    consumed = false;
    return true;
  }
  const bool on_first = !m_stack.empty() && window_of(m_stack.front()) == m.hwnd;
  if (on_first && ((m_tracking == vantrel::ttTOOLBAR_FOCUS && m.message == WM_KILLFOCUS) ||
                   (m_tracking == vantrel::ttMAIN_MENU && m.message == WM_EXITMENULOOP))) {
    set_timer();
    return true;
  }
  if (m.message == WM_COMMAND && !m_snapshot.empty()) {
    const uint32_t command = static_cast<uint32_t>(m.wParam & 0xFFFFFFFFu);
    if (command != m_snapshot.back().item_command) {
      consumed = false;
      return true;
    }
    // Only a sent command returns through the window-procedure hook, which ends its entry on the
    // command stack; a posted one would stay there and hide every later command to its window.
    if (kind == vantrel::hkCALL_WINDOW) add_run_command(m.hwnd, static_cast<int>(command));
    if (!is_ignore(static_cast<int>(command))) command_invoked();
    reset();
    return true;
  }
  if (m.message == WM_CREATE && std::strcmp(class_name, kPopupMenuClass) == 0) {
    m_stack.push_back(new_record(m.hwnd, reinterpret_cast<HMENU>(kMenuUnknown)));
    stop_timer();
    return true;
  }
  if (m.message == WM_CREATE && is_bcg_toolbar_class(class_name)) {
    // The item under the mouse in the innermost window opened the new one.
    if (!m_stack.empty()) hit_test(m_stack.back(), m_mouse_point);
    m_stack.push_back(new_record(m.hwnd, nullptr));
    stop_timer();
    return true;
  }
  if (m.message == WM_MENUSELECT) {
    if (mrToolbarRec* rec = get_window_by_hmenu(reinterpret_cast<HMENU>(m.lParam))) {
      if (HIWORD(m.wParam) != 0xFFFF) {
        read_menu_select(*rec, m.wParam);
        make_snapshot();
      }
      return true;
    }
  }
  if (m.message == WM_SYSCOMMAND) {
    // A system menu command (Close, Move, ...) is the generic recorder's, even on a window of the chain.
    consumed = is_swallowed_class(class_name);
    return true;
  }
  if (is_in_stack(m.hwnd)) {
    in_stack_message(m, class_name);
    return true;
  }
  if (is_left_button(m.message) && GetParent(m.hwnd) == nullptr) return true;
  // The start window's own messages belong to the chain, except a right-button press or release:
  // swallowed, a right drag or a right click that opens no menu would lose its release. They start
  // the context-menu tracking anew at their point and go on to the other recorders.
  const bool right_button = m.message == WM_RBUTTONDOWN || m.message == WM_RBUTTONUP;
  if (m.hwnd == m_start_window && !right_button) return true;
  if (right_button) return false;
  if (!is_timer_set()) {
    consumed = is_swallowed_class(class_name);
    return true;
  }
  return false;
}

void mrToolBarFactory::in_stack_message(const vantrel::HookedMessage& m, const char* class_name) {
  if (m.message == WM_DESTROY || m.message == WM_CLOSE || (m.message == WM_SHOWWINDOW && m.wParam == 0)) {
    remove_from(m.hwnd);
    if (!is_tracking_popup()) set_timer();
  }
  if (m.message == WM_MOVE && !m_stack.empty() && window_of(m_stack.front()) != m.hwnd &&
      is_in_stack(m.hwnd)) {
    // A popup toolbar that moves is opened anew by the item under the mouse.
    remove_from(m.hwnd);
    if (!m_stack.empty()) hit_test(m_stack.back(), m_mouse_point);
    m_stack.push_back(new_record(m.hwnd, nullptr));
  }
  if (m.message == WM_MOUSEMOVE) set_mouse(m.hwnd, point_of(m.lParam));
  if (is_left_button(m.message)) {
    if (m.message == WM_LBUTTONUP && m.hwnd == m_pressed_window) m_pressed_window = nullptr;
    set_mouse(m.hwnd, point_of(m.lParam));
    if (mrToolbarRec* rec = get_window_by_hwnd(m.hwnd)) hit_test(*rec, m_mouse_point);
    make_snapshot();
  }
  if (m.message == WM_KEYDOWN) make_snapshot();
  if (std::strcmp(class_name, kPopupMenuClass) == 0) {
    const LRESULT menu = SendMessageA(m.hwnd, kMnGetHMenu, 0, 0);
    mrToolbarRec* rec = get_window_by_hwnd(m.hwnd);
    if (menu != 0 && rec != nullptr) rec->hmenu = static_cast<uint64_t>(menu);
    const bool activates = m.message == kMnButtonUp ||
                           (m.message == WM_KEYDOWN && (m.wParam == VK_RETURN || m.wParam == VK_SPACE));
    if (activates && rec != nullptr && rec->hmenu != kMenuUnknown) {
      MENUITEMINFOA info = menu_query(MIIM_SUBMENU, nullptr, 0);
      if (GetMenuItemInfoA(menu_of(*rec), static_cast<UINT>(rec->item_index), TRUE, &info) &&
          info.hSubMenu == nullptr && rec->item_command != 0) {
        m_command_pending = 1;
        make_snapshot();
      }
    }
  }
  if (m.message == WM_SETFOCUS && m_tracking == vantrel::ttTOOLBAR && !m_stack.empty() &&
      window_of(m_stack.front()) == m.hwnd && is_bcg_toolbar_class(class_name)) {
    m_tracking = vantrel::ttTOOLBAR_FOCUS;
  }
}

// The start events. True when one of them consumed the message.
bool mrToolBarFactory::handle_start(const vantrel::HookedMessage& m, const char* class_name) {
  const bool toolbar_class = std::strcmp(class_name, kCommonToolbarClass) == 0 || is_bcg_toolbar_class(class_name);
  if (toolbar_class && is_left_button(m.message)) {
    const POINT point = point_of(m.lParam);
    mrToolbarRec rec = new_record(m.hwnd, nullptr);
    if (!hit_test(rec, point)) return true;  // a press away from any button starts nothing
    m_stack.clear();
    m_stack.push_back(rec);
    make_snapshot();
    set_start_event(m.hwnd, point, vantrel::ttTOOLBAR);
    m_pressed_window = m.message == WM_LBUTTONDOWN ? m.hwnd : nullptr;
    set_timer();
    return true;
  }
  if (is_bcg_toolbar_class(class_name) && m.message == WM_SETFOCUS) {
    m_stack.clear();
    m_stack.push_back(new_record(m.hwnd, nullptr));
    make_snapshot();
    set_start_event(m.hwnd, POINT{0, 0}, vantrel::ttTOOLBAR_FOCUS);
    return true;
  }
  if (m.message == WM_ENTERMENULOOP && m.wParam == 0) {
    m_stack.clear();
    m_stack.push_back(new_record(m.hwnd, GetMenu(m.hwnd)));
    make_snapshot();
    set_start_event(m.hwnd, POINT{0, 0}, vantrel::ttMAIN_MENU);
    return true;
  }
  if (m.message == WM_RBUTTONDOWN || m.message == WM_RBUTTONUP || m.message == WM_CONTEXTMENU) {
    POINT point = point_of(m.lParam);
    HWND window = m.hwnd;
    if (m.message == WM_CONTEXTMENU) {
      if (m_tracking == vantrel::ttCONTEXT_MENU && !m_snapshot.empty()) return true;
      // The menu is for the window in wParam; a parent that gets the request passed on from its
      // child is not that window, so the point is made relative to the window itself.
      window = reinterpret_cast<HWND>(m.wParam);
      // From the keyboard the request has no point (lParam -1): the menu is the window's own.
      if (m.lParam == -1)
        point = POINT{-1, -1};
      else
        ScreenToClient(window, &point);
    }
    const bool by_key = m.message == WM_CONTEXTMENU && m.lParam == -1;
    // A new start drops whatever chain was still open.
    m_stack.clear();
    set_start_event(window, point, vantrel::ttCONTEXT_MENU);
    m_by_key = by_key;
    set_timer();
    return m.message == WM_CONTEXTMENU;
  }
  if (m_tracking == vantrel::ttNONE && m.message == WM_CREATE && std::strcmp(class_name, kPopupMenuClass) == 0) {
    // A popup menu out of nothing: it belongs to the active window's top-level window.
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    HWND top = nullptr;
    if (GetGUIThreadInfo(GetWindowThreadProcessId(m.hwnd, nullptr), &info)) top = info.hwndActive;
    for (int depth = 0; top != nullptr && depth < 256; ++depth) {
      HWND parent = GetParent(top);
      if (parent == nullptr) break;
      top = parent;
    }
    set_start_event(top, POINT{-1, -1}, vantrel::ttCONTEXT_MENU);
    m_stack.push_back(new_record(m.hwnd, reinterpret_cast<HMENU>(kMenuUnknown)));
    return true;
  }
  return false;
}

// ---- Recorder side --------------------------------------------------------------------------------

void mrToolBarFactory::copy_data(const void* record) {
  mrRecorder* recorder = get_recorder();
  if (recorder == nullptr || record == nullptr) return;
  const auto& head = *static_cast<const vantrel::mrToolbarChainRec*>(record);
  // A chain without an item picked names no command: nothing to replay.
  if (head.count == 0) return;
  if (head.tracking == vantrel::ttCONTEXT_KEY) {
    // The key that asked for the menu is replayed on the window it was asked for: a line of the
    // generic recorder before the chain (a window already gone gets the chain alone).
    HWND start = reinterpret_cast<HWND>(head.start_hwnd);
    auto* generic = dynamic_cast<mrBaseWindowFactory*>(vantrel::get_factory(ftWINDOW, true));
    if (generic != nullptr && IsWindow(start)) {
      auto made = std::make_unique<mrBaseWindow>(start, generic);
      made->set_action_string("ContextMenu();");
      recorder->get_actions().push_back(std::move(made));
    }
  }
  if (head.tracking == vantrel::ttCONTEXT_MENU && head.start_x >= 0 && head.start_y >= 0) {
    HWND start = reinterpret_cast<HWND>(head.start_hwnd);
    char class_name[kWindowTextSize] = {};
    GetClassNameA(start, class_name, kWindowTextSize);
    class_name[kWindowTextSize - 1] = '\0';
    const POINT point{head.start_x, head.start_y};
    if (vantrel::context_menu_walk(start, class_name, point) != cmRECORDED) return;
  }
  recorder->get_actions().push_back(std::make_unique<mrToolBar>(record, this));
}

mrContextMenuRes mrToolBarFactory::context_menu_invoke(HWND, const char*, const POINT&) { return cmNOT_MINE; }

mrDeclarationRes mrToolBarFactory::get_declaration(const mrWindowInfo* window, std::string& declaration,
                                                   std::string& recursive_declaration,
                                                   std::string& variable_name) {
  if (window == nullptr) return drNONE;
  const std::string class_name = field(window->class_name);
  const std::string text = field(window->text);
  const std::string quoted = mrRecorder::quote_string(text);
  if (class_name == kCommonToolbarClass || is_bcg_toolbar_class(class_name.c_str())) {
    const std::string id = get_id_name(*window, window->id, "IDC_", window->dialog_id, window->res_library);
    declaration = vantrel::format("Toolbar(\"%s\", %s)", quoted.c_str(), id.c_str());
    recursive_declaration =
        vantrel::format("Toolbar(\"%s\", %s, %s)", quoted.c_str(), id.c_str(), "mpRECURSIVE_SEARCH");
    variable_name = text.empty() ? "Toolbar_" + id : text;
    return drCHILD;
  }
  if (class_name == kMainMenuClass || class_name == kContextMenuClass) {
    const bool main_menu = class_name == kMainMenuClass;
    declaration = main_menu ? "MainMenu()" : "CurrentContextMenu()";
    recursive_declaration = declaration;
    variable_name = main_menu ? "MainMenu" : "CurrentContextMenu";
    return drACTIVE_DIALOG;
  }
  const bool button = class_name == kButtonClass;
  if (!button && class_name != kPopupClass) return drNONE;
  const bool by_position = (window->flags & kIdIsPosition) != 0;
  const std::string id = by_position ? vantrel::format("%d", static_cast<int>(window->id))
                                     : get_id_name(*window, window->id, "IDM_", 0, "");
  if (button) {
    declaration = by_position ? vantrel::format("GetItem(%d)", static_cast<int>(window->id))
                              : vantrel::format("GetItemByID(\"%s\", %s)", quoted.c_str(), id.c_str());
    variable_name = text.empty() ? "ToolbarButton_" + id : "TBB_" + text;
  } else {
    declaration = "Expand()";
    variable_name = text.empty() ? "PopupToolbar_" + id : "PT_" + text;
  }
  recursive_declaration = declaration;
  return drCHILD;
}

mrToolBar::mrToolBar(const void* data, mrToolBarFactory* factory) : mrBaseWindow(nullptr, factory) {
  const auto& head = *static_cast<const vantrel::mrToolbarChainRec*>(data);
  const auto* records = reinterpret_cast<const mrToolbarRec*>(static_cast<const unsigned char*>(data) +
                                                              vantrel::kToolbarChainHeadSize);
  const size_t n = static_cast<size_t>(head.count);
  const bool context = head.tracking == vantrel::ttCONTEXT_MENU || head.tracking == vantrel::ttCONTEXT_KEY;
  if (context)
    m_hwnd = reinterpret_cast<HWND>(head.start_hwnd);
  else
    m_hwnd = n != 0 ? window_of(records[0]) : nullptr;
  for (size_t i = n; i-- > 0;) {
    if (i + 1 < n) add_window_info(records[i], 1);
    add_window_info(records[i], 0);
  }
  if (head.tracking == vantrel::ttMAIN_MENU || context) {
    mrWindowInfo menu{};
    set_text(menu.class_name, head.tracking == vantrel::ttMAIN_MENU ? kMainMenuClass : kContextMenuClass);
    menu.hwnd = m_hwnd;
    m_path.push_back(menu);
  }
  fill_hierarchy(m_hwnd);
  // The items and the menu belong to the program of the window they were picked in: their
  // commands are named as that program's.
  if (!m_path.empty()) {
    for (mrWindowInfo& entry : m_path) {
      if (entry.module_name[0] == '\0') std::memcpy(entry.module_name, m_path.back().module_name, kWindowTextSize);
    }
  }
  if (n == 0) return;
  const mrToolbarRec& last = records[n - 1];
  if (last.hmenu != 0) {
    set_action_string((last.item_state & MFS_CHECKED) != 0 ? "Checked = false;" : "Checked = true;");
  } else if ((last.item_type & BTNS_CHECK) != 0) {
    set_action_string((last.item_state & TBSTATE_CHECKED) != 0 ? "Checked = false;" : "Checked = true;");
  } else {
    set_action_string("Click();");
  }
}

void mrToolBar::add_window_info(const mrToolbarRec& rec, int popup) {
  mrWindowInfo info{};
  info.hwnd = window_of(rec);
  const std::string text = vantrel::bounded_text(rec.item_text, sizeof rec.item_text);
  if (rec.item_command != 0 || !text.empty()) {
    set_text(info.text, text.c_str());
    info.id = rec.item_command;
  } else {
    info.id = rec.item_index;
    info.flags |= kIdIsPosition;
  }
  set_text(info.class_name, popup == 1 ? kPopupClass : kButtonClass);
  m_path.push_back(info);
}
