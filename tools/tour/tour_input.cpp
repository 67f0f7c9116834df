#include "tour_input.h"

#include <cstdio>

namespace tour {

bool wait_until(const std::function<bool()>& done, DWORD timeout_ms) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > timeout_ms) return false;
    Sleep(50);
  }
  return true;
}

void click(HWND w, POINT client) {
  userinput::click_at(w, client);
  Sleep(300);
}

void type_text(const char* text) {
  userinput::type_text(text);
  Sleep(300);
}

HWND open_from_menu(HWND frame, char menu, char item, const std::function<HWND()>& opened) {
  HWND window = nullptr;
  for (int attempt = 0; attempt < 4 && !window; ++attempt) {
    SetForegroundWindow(frame);
    Sleep(300);
    press(VK_F10);
    const bool selected = wait_until(
        [&] {
          GUITHREADINFO gi{};
          gi.cbSize = sizeof gi;
          return GetGUIThreadInfo(GetWindowThreadProcessId(frame, nullptr), &gi) && (gi.flags & GUI_INMENUMODE) != 0;
        },
        1500);
    if (!selected) continue;
    Sleep(300);
    press(static_cast<WORD>(menu));
    Sleep(400);
    press(static_cast<WORD>(item));
    wait_until([&] { return (window = opened()) != nullptr; }, 3000);
  }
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
