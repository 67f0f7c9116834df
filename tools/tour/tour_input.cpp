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

bool menu_keys(HWND frame, const char* letters) {
  userinput::set_target(frame);
  bool ok = press(VK_F10) && (menu_flags(frame) & GUI_INMENUMODE) != 0;
  for (size_t i = 0; ok && letters[i]; ++i) {
    const int before = open_menus(frame);
    ok = press(static_cast<WORD>(letters[i])) && (letters[i + 1] == '\0' || open_menus(frame) > before);
  }
  for (int i = 0; !ok && i < 3 && (menu_flags(frame) & GUI_INMENUMODE); ++i) press(VK_ESCAPE);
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
