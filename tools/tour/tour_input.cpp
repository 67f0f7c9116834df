#include "tour_input.h"

#include <cstdio>
#include <cstring>

namespace tour {

bool wait_until(const std::function<bool()>& done, DWORD timeout_ms) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > timeout_ms) return false;
    Sleep(20);
  }
  return true;
}

bool click_until(HWND w, POINT client, const std::function<bool()>& done) {
  click(w, client);
  if (wait_until(done, 2000)) return true;
  step("(the demo lost the click; it is given once more)");
  click(w, client);
  return wait_until(done, 5000);
}

DWORD menu_flags(HWND w) {
  GUITHREADINFO gi{};
  gi.cbSize = sizeof gi;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(w, nullptr), &gi)) return 0;
  return gi.flags;
}

namespace {

// Whether `frame` itself is in menu mode (its menu bar), not another window of its thread.
bool in_menu_of(HWND frame) {
  GUITHREADINFO gi{};
  gi.cbSize = sizeof gi;
  return GetGUIThreadInfo(GetWindowThreadProcessId(frame, nullptr), &gi) && (gi.flags & GUI_INMENUMODE) != 0 &&
         gi.hwndMenuOwner == frame;
}

void leave_menu_mode(HWND frame) {
  for (int i = 0; i < 3 && (menu_flags(frame) & GUI_INMENUMODE); ++i) press(VK_ESCAPE);
}

}  // namespace

bool menu_keys(HWND frame, const char* letters) {
  userinput::set_target(frame);
  // Under Wine the display's late answer to an earlier activation can give the foreground back to
  // another window of the frame's thread after the frame came to the front: F10 then enters that
  // window's menu mode. The frame is brought to the front once more and F10 given again.
  bool ok = GetForegroundWindow() == frame && press(VK_F10) && in_menu_of(frame);
  if (!ok) {
    leave_menu_mode(frame);
    step("(F10 did not reach the demo's main window; it is brought to the front and F10 given once more)");
    ok = bring_to_front(frame) && press(VK_F10) && in_menu_of(frame);
  }
  for (size_t i = 0; ok && letters[i]; ++i) {
    const int before = open_menus(frame);
    ok = press(static_cast<WORD>(letters[i])) && (letters[i + 1] == '\0' || open_menus(frame) > before);
  }
  if (!ok) leave_menu_mode(frame);
  return ok;
}

HWND open_from_menu(HWND frame, char menu, char item, const std::function<HWND()>& opened) {
  const char letters[] = {menu, item, '\0'};
  if (!bring_to_front(frame) || !menu_keys(frame, letters)) return nullptr;
  HWND window = nullptr;
  wait_until([&] { return (window = opened()) != nullptr; }, 10000);
  return window;
}

void step(const char* what) {
  std::printf("tour: %s\n", what);
  std::fflush(stdout);
}

int fail(const char* what) {
  step(what);
  return 1;
}

}  // namespace tour
