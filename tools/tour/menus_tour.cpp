// The toolbar and menu steps of the tour. The demo tells where its menu items and toolbar buttons
// are (its point queries), so the clicks land on them whatever the fonts.
#include "menus_tour.h"

#include "demo_protocol.h"
#include "resource.h"
#include "tour_input.h"

namespace {

void announce(const char* what) { tour::step(what); }

// Moves to `screen` (through the input queue, so the window there sees the mouse first) and
// presses and releases the button.
bool press_at(POINT screen, DWORD down, DWORD up) {
  return userinput::move_to(screen) && userinput::button_at(screen, down, up);
}

bool ask_point(HWND frame, const char* message, WPARAM wp, LPARAM lp, POINT& out) {
  DWORD_PTR r = 0;
  if (!SendMessageTimeoutA(frame, RegisterWindowMessageA(message), wp, lp, SMTO_NORMAL, 5000, &r)) return false;
  if (static_cast<LRESULT>(r) == -1) return false;
  out = POINT{static_cast<short>(LOWORD(r)), static_cast<short>(HIWORD(r))};
  return true;
}

struct PopupSearch {
  HWND found = nullptr;
};

// The menu of the first visible popup menu window of the frame's thread, waited for.
HMENU wait_popup(HWND frame) {
  PopupSearch search;
  tour::wait_until([&] {
    EnumThreadWindows(
        GetWindowThreadProcessId(frame, nullptr),
        [](HWND w, LPARAM lp) -> BOOL {
          char cls[16] = {};
          GetClassNameA(w, cls, sizeof cls);
          if (lstrcmpA(cls, "#32768") == 0 && IsWindowVisible(w)) reinterpret_cast<PopupSearch*>(lp)->found = w;
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found != nullptr;
  }, 5000);
  if (!search.found) return nullptr;
  DWORD_PTR menu = 0;
  SendMessageTimeoutA(search.found, 0x1E1 /* MN_GETHMENU */, 0, 0, SMTO_NORMAL, 5000, &menu);
  return reinterpret_cast<HMENU>(menu);
}

// Whether a pop-up menu window of the frame's thread is what lies at `screen`.
bool popup_at(HWND frame, POINT screen) {
  HWND w = WindowFromPoint(screen);
  char cls[16] = {};
  if (w) GetClassNameA(w, cls, sizeof cls);
  return w && lstrcmpA(cls, "#32768") == 0 &&
         GetWindowThreadProcessId(w, nullptr) == GetWindowThreadProcessId(frame, nullptr);
}

// Clicks item `position` of the pop-up `menu` where it shows: a user clicks an item once the pop-up
// is there (a click beside it would close the menu and reach the window below).
bool pick(HWND frame, HMENU menu, int position) {
  POINT p{};
  const auto on_item = [&] {
    return ask_point(frame, demo::kMsgMenuItemPoint, reinterpret_cast<WPARAM>(menu), position, p) && popup_at(frame, p);
  };
  if (!menu || !tour::wait_until(on_item, 5000)) return false;
  return press_at(p, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP) && tour::wait_until([&] { return tour::open_menus(frame) == 0; }, 5000);
}

// A client point of the frame between its panes, the first from the top right.
bool frame_point(HWND frame, POINT& out) {
  RECT r;
  GetClientRect(frame, &r);
  for (LONG y = 2; y < r.bottom - 2; y += 2)
    for (LONG x = r.right - 4; x > 2; x -= 4) {
      const POINT p{x, y};
      if (ChildWindowFromPointEx(frame, p, CWP_SKIPINVISIBLE) == frame) {
        out = p;
        return true;
      }
    }
  return false;
}

}  // namespace

bool tour_menus(HWND frame) {
  if (!tour::bring_to_front(frame)) return false;
  announce("New from the toolbar");
  POINT p{};
  if (!ask_point(frame, demo::kMsgButtonPoint, reinterpret_cast<WPARAM>(GetDlgItem(frame, IDC_TOOLBAR)), IDM_FILE_NEW, p))
    return false;
  if (!press_at(p, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP)) return false;

  announce("Tools > Show Grid from the menu bar with the mouse");
  if (!ask_point(frame, demo::kMsgMenuItemPoint, 0, 3, p)) return false;
  if (!press_at(p, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP)) return false;
  if (!pick(frame, wait_popup(frame), 0)) return false;

  announce("Refresh View from the frame's context menu");
  if (!frame_point(frame, p)) return false;
  ClientToScreen(frame, &p);
  press_at(p, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
  return pick(frame, wait_popup(frame), 0);
}
