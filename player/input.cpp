#include "input.h"

#include <cstdio>
#include <vector>

#include "core.h"
#include "wait_note.h"

namespace player {

namespace {

bool try_send_in(bool wide, HWND w, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result, DWORD timeout_ms) {
  DWORD_PTR answer = 0;
  WaitNote note("SendMessageTimeout", w, msg, timeout_ms);
  const UINT flags = SMTO_ABORTIFHUNG | SMTO_NORMAL;
  if (!(wide ? SendMessageTimeoutW(w, msg, wp, lp, flags, timeout_ms, &answer)
             : SendMessageTimeoutA(w, msg, wp, lp, flags, timeout_ms, &answer)))
    return false;
  result = static_cast<LRESULT>(answer);
  return true;
}

LRESULT send_in(bool wide, HWND w, UINT msg, WPARAM wp, LPARAM lp, DWORD timeout_ms) {
  LRESULT result = 0;
  if (!try_send_in(wide, w, msg, wp, lp, result, timeout_ms)) {
    if (!IsWindow(w)) fail("the window " + describe(w) + " went away");
    char buf[64];
    std::snprintf(buf, sizeof buf, " does not answer within %lu ms", static_cast<unsigned long>(timeout_ms));
    fail("the window " + describe(w) + buf + " (hung?)");
  }
  return result;
}

}  // namespace

bool try_send(HWND w, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result, DWORD timeout_ms) {
  return try_send_in(false, w, msg, wp, lp, result, timeout_ms);
}

LRESULT send(HWND w, UINT msg, WPARAM wp, LPARAM lp, DWORD timeout_ms) {
  return send_in(false, w, msg, wp, lp, timeout_ms);
}

bool try_send_wide(HWND w, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result, DWORD timeout_ms) {
  return try_send_in(true, w, msg, wp, lp, result, timeout_ms);
}

LRESULT send_wide(HWND w, UINT msg, WPARAM wp, LPARAM lp, DWORD timeout_ms) {
  return send_in(true, w, msg, wp, lp, timeout_ms);
}

void post(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (!PostMessageA(w, msg, wp, lp)) fail("cannot post a message to " + describe(w));
}

std::string class_of(HWND w) {
  char buf[260] = {};
  GetClassNameA(w, buf, sizeof buf);
  return buf;
}

std::string text_of(HWND w) {
  LRESULT length = 0;
  // Under Wine a WM_GETTEXTLENGTH / WM_GETTEXT sent to a thread that does not answer can wait
  // past its timeout; ask the thread first.
  if (!try_send(w, WM_NULL, 0, 0, length, 2000)) return std::string();
  if (!try_send_wide(w, WM_GETTEXTLENGTH, 0, 0, length) || length <= 0) return std::string();
  std::vector<wchar_t> buf(static_cast<size_t>(length) + 2, L'\0');
  LRESULT got = 0;
  if (!try_send_wide(w, WM_GETTEXT, buf.size(), reinterpret_cast<LPARAM>(buf.data()), got)) return std::string();
  buf.back() = L'\0';
  return narrow(buf.data());
}

std::string describe(HWND w) {
  wchar_t text[120] = {};
  // GetWindowText: never waits on a hung window (it reads the caption the system keeps).
  GetWindowTextW(w, text, 120);
  // A top-level window's ID slot holds its menu: it has no ID, as the recorder says.
  const bool child = (GetWindowLongPtrA(w, GWL_STYLE) & WS_CHILD) != 0;
  char numbers[80];
  std::snprintf(numbers, sizeof numbers, " id=%lld hwnd=0x%llx",
                child ? static_cast<long long>(GetWindowLongPtrA(w, GWLP_ID)) : 0LL,
                static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(w)));
  return class_of(w) + " \"" + narrow(text) + "\"" + numbers;
}

RemoteMemory::RemoteMemory(HWND w, size_t size) : size_(size) {
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
  if (!process_) fail("cannot open the process of " + describe(w) + " (elevated?)");
  base_ = VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  if (!base_) {
    CloseHandle(process_);
    process_ = nullptr;
    fail("cannot reserve memory in the process of " + describe(w));
  }
}

RemoteMemory::~RemoteMemory() {
  if (base_) VirtualFreeEx(process_, base_, 0, MEM_RELEASE);
  if (process_) CloseHandle(process_);
}

void RemoteMemory::write(const void* data, size_t size, size_t offset) {
  SIZE_T done = 0;
  if (offset + size > size_ ||
      !WriteProcessMemory(process_, static_cast<char*>(base_) + offset, data, size, &done) || done != size)
    fail("cannot write to the target's memory");
}

void RemoteMemory::read(void* data, size_t size, size_t offset) const {
  SIZE_T done = 0;
  if (offset + size > size_ ||
      !ReadProcessMemory(process_, static_cast<char*>(base_) + offset, data, size, &done) || done != size)
    fail("cannot read the target's memory");
}

namespace {

void pump(DWORD ms) {
  const DWORD start = GetTickCount();
  do {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  } while (GetTickCount() - start < ms);
}

void send_inputs(std::vector<INPUT>& inputs) {
  if (inputs.empty()) return;
  WaitNote note("SendInput", nullptr);
  if (SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) != inputs.size())
    fail("the system refused the input (another desktop or a higher integrity level in front?)");
}

INPUT key_input(WORD vk, bool up) {
  INPUT in = {};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  if (vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN || vk == VK_HOME ||
      vk == VK_END || vk == VK_DELETE || vk == VK_INSERT || vk == VK_PRIOR || vk == VK_NEXT)
    in.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
  return in;
}

}  // namespace

bool settle(HWND w) {
  // A sent message is handled only when the target thread reads its queue again; two in a row
  // with a short pause let it take the input that was queued before them.
  LRESULT r = 0;
  for (int i = 0; i < 2; ++i) {
    if (!try_send(w, WM_NULL, 0, 0, r, 5000)) return false;
    pump(20);
  }
  return true;
}

void bring_to_front(HWND w) {
  HWND top = GetAncestor(w, GA_ROOT);
  if (!top) fail("no top-level window above " + describe(w));
  // A window that goes away while it is brought to the front must not get the input meant for
  // it: the input would land on whatever lies below.
  const std::string what = describe(w);
  // Input to a thread that does not answer would wait in its queue: fail the step instead.
  send(top, WM_NULL, 0, 0);
  // A disabled owner (a modal dialog is open) cannot take the foreground; its last active popup can.
  HWND target = top;
  if (!IsWindowEnabled(top)) {
    HWND popup = GetLastActivePopup(top);
    if (popup && IsWindowEnabled(popup)) target = popup;
  }
  auto still_there = [&] {
    if (!IsWindow(w) || !IsWindow(target)) fail("the window " + what + " went away while it was brought to the front");
  };
  if (IsIconic(target)) {
    WaitNote note("ShowWindow", target);
    ShowWindow(target, SW_RESTORE);
  }
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (GetForegroundWindow() == target) return still_there();
    if (attempt > 0) {
      // Windows lets a process take the foreground after it sent input; an Alt press is harmless.
      std::vector<INPUT> alt = {key_input(VK_MENU, false), key_input(VK_MENU, true)};
      send_inputs(alt);
    }
    {
      WaitNote note("SetForegroundWindow", target);
      SetForegroundWindow(target);
    }
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < 1000) {
      if (GetForegroundWindow() == target) {
        settle(target);
        return still_there();
      }
      pump(10);
    }
  }
  still_there();
  if (GetForegroundWindow() != target) fail("cannot bring " + describe(target) + " to the foreground");
}

namespace {

// How long a focus step waits for the focus to arrive before typing anyway.
constexpr DWORD kFocusWaitMs = 2000;

// Whether the keyboard focus of w's thread is on w or inside it.
bool has_focus(HWND w, DWORD thread) {
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(thread, &info)) return true;  // cannot tell: as before
  return info.hwndFocus == w || (info.hwndFocus != nullptr && IsChild(w, info.hwndFocus));
}

}  // namespace

bool focus_is_in(HWND w) { return has_focus(w, GetWindowThreadProcessId(w, nullptr)); }

void focus(HWND w) {
  const DWORD target = GetWindowThreadProcessId(w, nullptr);
  const DWORD self = GetCurrentThreadId();
  // Keys typed next go wherever the focus is. Right after a dialog closed, its owner may still be
  // taking the foreground back: try again for a while before typing anyway.
  const DWORD start = GetTickCount();
  for (;;) {
    bring_to_front(w);
    send(w, WM_NULL, 0, 0);  // the focus change below is sent to w's thread
    {
      // With the input attached, the focus change is sent to w's thread and waited for.
      WaitNote note("SetFocus", w);
      const bool attached = target != self && AttachThreadInput(self, target, TRUE);
      SetFocus(w);
      if (attached) AttachThreadInput(self, target, FALSE);
    }
    settle(w);
    if (has_focus(w, target) || GetTickCount() - start >= kFocusWaitMs) return;
    pump(50);
  }
}

void mouse(HWND w, int button, int x, int y, MouseStep step, int keys) {
  if (button < 1 || button > 3) fail("mouse button must be 1, 2 or 3, not " + std::to_string(button));
  bring_to_front(w);
  POINT p = {x, y};
  ClientToScreen(w, &p);
  const int vx = GetSystemMetrics(SM_XVIRTUALSCREEN), vy = GetSystemMetrics(SM_YVIRTUALSCREEN);
  const int vw = GetSystemMetrics(SM_CXVIRTUALSCREEN), vh = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  INPUT move = {};
  move.type = INPUT_MOUSE;
  move.mi.dx = static_cast<LONG>(((p.x - vx) * 65535LL + (vw - 1) / 2) / (vw > 1 ? vw - 1 : 1));
  move.mi.dy = static_cast<LONG>(((p.y - vy) * 65535LL + (vh - 1) / 2) / (vh > 1 ? vh - 1 : 1));
  move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
  const DWORD down = button == 1 ? MOUSEEVENTF_LEFTDOWN : button == 2 ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_MIDDLEDOWN;
  const DWORD up = button == 1 ? MOUSEEVENTF_LEFTUP : button == 2 ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_MIDDLEUP;
  auto button_input = [&](DWORD flag) {
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flag;
    return in;
  };
  std::vector<INPUT> inputs;
  if (keys & MK_CONTROL) inputs.push_back(key_input(VK_CONTROL, false));
  if (keys & MK_SHIFT) inputs.push_back(key_input(VK_SHIFT, false));
  inputs.push_back(move);
  switch (step) {
    case MouseStep::Down: inputs.push_back(button_input(down)); break;
    case MouseStep::Up: inputs.push_back(button_input(up)); break;
    case MouseStep::Click:
      inputs.push_back(button_input(down));
      inputs.push_back(button_input(up));
      break;
    case MouseStep::DoubleClick:
      inputs.push_back(button_input(down));
      inputs.push_back(button_input(up));
      inputs.push_back(button_input(down));
      inputs.push_back(button_input(up));
      break;
  }
  if (keys & MK_SHIFT) inputs.push_back(key_input(VK_SHIFT, true));
  if (keys & MK_CONTROL) inputs.push_back(key_input(VK_CONTROL, true));
  send_inputs(inputs);
  settle(w);
}

void click_rect(HWND w, const RECT& r, int button, MouseStep step) {
  mouse(w, button, (r.left + r.right) / 2, (r.top + r.bottom) / 2, step, 0);
}

void key(WORD vk, bool ctrl, bool shift, bool alt) {
  std::vector<INPUT> inputs;
  if (ctrl) inputs.push_back(key_input(VK_CONTROL, false));
  if (shift) inputs.push_back(key_input(VK_SHIFT, false));
  if (alt) inputs.push_back(key_input(VK_MENU, false));
  inputs.push_back(key_input(vk, false));
  inputs.push_back(key_input(vk, true));
  if (alt) inputs.push_back(key_input(VK_MENU, true));
  if (shift) inputs.push_back(key_input(VK_SHIFT, true));
  if (ctrl) inputs.push_back(key_input(VK_CONTROL, true));
  send_inputs(inputs);
}

void type_text(const std::string& text) { type_wide(widen(text)); }

void type_wide(const std::wstring& w) {
  std::vector<INPUT> inputs;
  for (const wchar_t c : w) {
    for (const bool up : {false, true}) {
      INPUT in = {};
      in.type = INPUT_KEYBOARD;
      in.ki.wScan = c;
      in.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
      inputs.push_back(in);
    }
  }
  send_inputs(inputs);
}

}  // namespace player
