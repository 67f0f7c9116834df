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

void step(const char* what) {
  std::printf("tour: %s\n", what);
  std::fflush(stdout);
}

int fail(const char* what) {
  step(what);
  return 1;
}

}  // namespace tour
