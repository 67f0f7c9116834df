#include "user_input.h"

namespace userinput {
namespace {

void sleep_for(DWORD ms) { Sleep(ms); }

Pause g_pause = sleep_for;

void send_input(INPUT in) {
  SendInput(1, &in, sizeof in);
  pause(60);
}

void mouse(DWORD flags) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = flags;
  send_input(in);
}

}  // namespace

Pause set_pause(Pause pause) {
  const Pause previous = g_pause;
  g_pause = pause != nullptr ? pause : sleep_for;
  return previous;
}

void pause(DWORD ms) { g_pause(ms); }

void key(WORD vk, bool up) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  if (vk == VK_CANCEL) in.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;  // Break, as a keyboard sends it
  send_input(in);
}

void press(WORD vk) {
  key(vk, false);
  key(vk, true);
}

void type_text(const std::string& text) {
  std::wstring units;
  for (char c : text) units += static_cast<wchar_t>(static_cast<unsigned char>(c));
  type_text(units);
}

void type_text(const std::wstring& text) {
  for (wchar_t c : text) {
    for (DWORD up : {DWORD{0}, DWORD{KEYEVENTF_KEYUP}}) {
      INPUT in{};
      in.type = INPUT_KEYBOARD;
      in.ki.wScan = static_cast<WORD>(c);
      in.ki.dwFlags = KEYEVENTF_UNICODE | up;
      send_input(in);
    }
  }
}

void move_to(POINT screen) {
  SetCursorPos(screen.x - 1, screen.y);
  pause(60);
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = MOUSEEVENTF_MOVE;
  in.mi.dx = 1;
  send_input(in);
  SetCursorPos(screen.x, screen.y);
  pause(60);
}

void button_at(POINT screen, DWORD down, DWORD up) {
  move_to(screen);
  mouse(down);
  mouse(up);
}

void click_at(HWND w, POINT client) {
  ClientToScreen(w, &client);
  button_at(client, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
}

void double_click_at(HWND w, POINT client) {
  ClientToScreen(w, &client);
  move_to(client);
  mouse(MOUSEEVENTF_LEFTDOWN);
  mouse(MOUSEEVENTF_LEFTUP);
  mouse(MOUSEEVENTF_LEFTDOWN);
  mouse(MOUSEEVENTF_LEFTUP);
}

HWND visible_window_of_class(DWORD pid, const char* class_name) {
  struct Search {
    DWORD pid;
    const char* class_name;
    HWND found;
  } search{pid, class_name, nullptr};
  EnumWindows(
      [](HWND w, LPARAM lp) -> BOOL {
        auto& s = *reinterpret_cast<Search*>(lp);
        DWORD owner = 0;
        char cls[64] = {};
        GetWindowThreadProcessId(w, &owner);
        GetClassNameA(w, cls, sizeof cls);
        if (owner != s.pid || !IsWindowVisible(w) || lstrcmpiA(cls, s.class_name) != 0) return TRUE;
        s.found = w;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace userinput
