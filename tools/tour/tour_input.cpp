#include "tour_input.h"

#include <cstdio>

namespace tour {
namespace {

void send(INPUT in) {
  SendInput(1, &in, sizeof in);
  Sleep(60);
}

}  // namespace

bool wait_until(const std::function<bool()>& done, DWORD timeout_ms) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > timeout_ms) return false;
    Sleep(50);
  }
  return true;
}

void key(WORD vk, bool up) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  send(in);
}

void press(WORD vk) {
  key(vk, false);
  key(vk, true);
}

void click(HWND w, POINT client) {
  ClientToScreen(w, &client);
  SetCursorPos(client.x, client.y);
  Sleep(60);
  for (DWORD flags : {DWORD{MOUSEEVENTF_LEFTDOWN}, DWORD{MOUSEEVENTF_LEFTUP}}) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    send(in);
  }
  Sleep(300);
}

void type_text(const char* text) {
  for (const char* c = text; *c; ++c) {
    for (DWORD up : {DWORD{0}, DWORD{KEYEVENTF_KEYUP}}) {
      INPUT in{};
      in.type = INPUT_KEYBOARD;
      in.ki.wScan = static_cast<unsigned char>(*c);
      in.ki.dwFlags = KEYEVENTF_UNICODE | up;
      send(in);
    }
  }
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
