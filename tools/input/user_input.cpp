#include "user_input.h"

#include <cstdio>
#include <functional>
#include <vector>

#include "player/input_api.h"

namespace userinput {
namespace {

// How long one event may wait for the target (a busy machine makes Wine slow).
constexpr unsigned kTakenMs = 10000;

HWND g_target = nullptr;
POINT g_pointer{};  // where this layer last put the pointer
bool g_pointer_known = false;

POINT remember_pointer(POINT screen) {
  g_pointer = screen;
  g_pointer_known = true;
  return screen;
}
std::string g_error;

// VantrelPlayerGiveInput from vantrel-player.dll in the program's own folder, loaded once.
VantrelPlayerGiveInputFn give_input() {
  static VantrelPlayerGiveInputFn fn = [] {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string dll = path;
    dll = dll.substr(0, dll.find_last_of("\\/") + 1) + "vantrel-player.dll";
    HMODULE module = LoadLibraryA(dll.c_str());
    return module ? reinterpret_cast<VantrelPlayerGiveInputFn>(
                        reinterpret_cast<void*>(GetProcAddress(module, "VantrelPlayerGiveInput")))
                  : nullptr;
  }();
  return fn;
}

bool failed(const std::string& why) {
  g_error = why;
  std::fprintf(stderr, "userinput: %s\n", why.c_str());
  std::fflush(stderr);
  return false;
}

bool give(std::vector<INPUT> events) {
  const VantrelPlayerGiveInputFn fn = give_input();
  if (!fn) return failed("vantrel-player.dll (with VantrelPlayerGiveInput) is not beside this program");
  if (!g_target || !IsWindow(g_target)) return failed("no target window for the input (set_target)");
  char error[512] = {};
  if (!fn(g_target, events.data(), static_cast<unsigned>(events.size()), kTakenMs, error, sizeof error))
    return failed(error);
  g_error.clear();
  return true;
}

INPUT key_event(WORD vk, bool up) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  switch (vk) {
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: case VK_HOME: case VK_END:
    case VK_PRIOR: case VK_NEXT: case VK_INSERT: case VK_DELETE: case VK_CANCEL:  // Break, as a keyboard sends it
      in.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
      break;
    default: break;
  }
  return in;
}

INPUT mouse_event_of(DWORD flags) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = flags;
  return in;
}

// An absolute move to `screen` over the whole virtual screen.
INPUT move_event(POINT screen) {
  const int vx = GetSystemMetrics(SM_XVIRTUALSCREEN), vy = GetSystemMetrics(SM_YVIRTUALSCREEN);
  const int vw = GetSystemMetrics(SM_CXVIRTUALSCREEN), vh = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  INPUT in = mouse_event_of(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK);
  in.mi.dx = static_cast<LONG>(((screen.x - vx) * 65535LL + (vw - 1) / 2) / (vw > 1 ? vw - 1 : 1));
  in.mi.dy = static_cast<LONG>(((screen.y - vy) * 65535LL + (vh - 1) / 2) / (vh > 1 ? vh - 1 : 1));
  return in;
}

// Waits until `done` holds, answering this thread's messages meanwhile (a recorder window on it
// takes the records the target sends); false when `timeout_ms` passes first.
bool wait_answering(const std::function<bool()>& done, DWORD timeout_ms) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > timeout_ms) return false;
    if (MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT) == WAIT_OBJECT_0) {
      MSG m;
      while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
      }
    }
  }
  return true;
}

// A user clicks a window once it shows and takes clicks: a dialog's controls show only when its
// modal loop has started, and the system drops a press on a disabled window without a word.
bool wait_usable(HWND w) {
  set_target(w);
  return wait_answering([&] { return IsWindowVisible(w) && IsWindowEnabled(w); }, 5000) ||
         failed("the window to click does not show or is disabled");
}

POINT screen_of(HWND w, POINT client) {
  ClientToScreen(w, &client);
  return client;
}

}  // namespace

void set_target(HWND window) { g_target = window; }

bool bring_to_front(HWND top) {
  set_target(top);
  for (int round = 0; round < 3; ++round) {
    SetForegroundWindow(top);
    // A dialog box is active before its modal loop shows it: a user waits until it is on the screen.
    if (!wait_answering([&] { return GetForegroundWindow() == top && IsWindowVisible(top); }, 5000))
      return failed("the window did not come to the foreground");
    // Its thread takes the activation and reads what the display reported meanwhile: under Wine
    // an older focus change read now can give the foreground back to another window.
    if (!give({})) return false;
    if (GetForegroundWindow() == top) return true;
  }
  return failed("the window did not stay in the foreground");
}

const std::string& last_error() { return g_error; }

bool key(WORD vk, bool up) { return give({key_event(vk, up)}); }

bool press(WORD vk) { return give({key_event(vk, false), key_event(vk, true)}); }

bool chord(WORD modifier, WORD vk) {
  return give({key_event(modifier, false), key_event(vk, false), key_event(vk, true), key_event(modifier, true)});
}

bool chord(WORD first, WORD second, WORD vk) {
  return give({key_event(first, false), key_event(second, false), key_event(vk, false), key_event(vk, true),
               key_event(second, true), key_event(first, true)});
}

bool type_text(const std::string& text) {
  std::wstring units;
  for (const char c : text) units += static_cast<wchar_t>(static_cast<unsigned char>(c));
  return type_wide(units);
}

bool type_wide(const std::wstring& text) {
  std::vector<INPUT> events;
  for (size_t i = 0; i < text.size(); ++i) {
    // A line end is the Enter key's character, as a user's Enter gives it.
    if (text[i] == L'\n' && i > 0 && text[i - 1] == L'\r') continue;
    for (const DWORD up : {DWORD{0}, DWORD{KEYEVENTF_KEYUP}}) {
      INPUT in{};
      in.type = INPUT_KEYBOARD;
      in.ki.wScan = static_cast<WORD>(text[i]);
      in.ki.dwFlags = KEYEVENTF_UNICODE | up;
      events.push_back(in);
    }
  }
  return events.empty() || give(events);
}

bool move_to(POINT screen) {
  remember_pointer(screen);
  POINT cursor{};
  if (GetCursorPos(&cursor) && cursor.x == screen.x && cursor.y == screen.y) return true;  // no move to give
  return give({move_event(screen)});
}

bool move_to(HWND w, POINT client) {
  return wait_usable(w) && move_to(screen_of(w, client));
}

// The press or release comes where this layer last put the pointer: the move goes with it (a late
// move of the display's may have taken the pointer elsewhere meanwhile).
bool button(DWORD flags) {
  if (!g_pointer_known) return give({mouse_event_of(flags)});
  return give({move_event(g_pointer), mouse_event_of(flags)});
}

bool button_at(POINT screen, DWORD down, DWORD up) {
  return give({move_event(remember_pointer(screen)), mouse_event_of(down), mouse_event_of(up)});
}

bool click(HWND w, POINT client, DWORD down, DWORD up, WORD held, int times) {
  if (!wait_usable(w)) return false;
  // The move goes in the same batch as the presses: each press then comes at the batch's point
  // (the display's late answers to earlier moves cannot take it elsewhere in between).
  std::vector<INPUT> events{move_event(remember_pointer(screen_of(w, client)))};
  if (held) events.push_back(key_event(held, false));
  for (int i = 0; i < times; ++i) {
    events.push_back(mouse_event_of(down));
    events.push_back(mouse_event_of(up));
  }
  if (held) events.push_back(key_event(held, true));
  return give(events);
}

bool double_click(HWND w, POINT client) { return click(w, client, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, 0, 2); }

bool drag(HWND w, POINT from, POINT to, DWORD down, DWORD up) {
  bool ok = wait_usable(w) && move_to(screen_of(w, from)) && button(down);
  for (int step = 1; ok && step <= 4; ++step)
    ok = move_to(screen_of(w, POINT{from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4}));
  return ok && button(up);
}

int open_menus(HWND w) {
  const DWORD thread = GetWindowThreadProcessId(w, nullptr);
  int count = 0;
  for (HWND m = FindWindowExA(nullptr, nullptr, "#32768", nullptr); m; m = FindWindowExA(nullptr, m, "#32768", nullptr))
    if (IsWindowVisible(m) && GetWindowThreadProcessId(m, nullptr) == thread) ++count;
  return count;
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

POINT free_point(HWND w, int skip) {
  RECT r;
  GetClientRect(w, &r);
  for (int y = r.bottom - 4; y > 2; y -= 4)
    for (int x = r.right - 4; x > 2; x -= 4) {
      const POINT p{x, y};
      if (ChildWindowFromPointEx(w, p, CWP_SKIPINVISIBLE) == w && skip-- <= 0) return p;
    }
  return POINT{-1, -1};
}

}  // namespace userinput
