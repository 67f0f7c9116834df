#include "input.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core.h"
#include "input_api.h"
#include "target_link.h"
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
  if (!try_send_in(wide, w, msg, wp, lp, result, timeout_ms)) fail_unanswered(w, timeout_ms);
  return result;
}

}  // namespace

void fail_unanswered(HWND w, DWORD timeout_ms) {
  if (!IsWindow(w)) fail(describe(w) + ": it went away while the step waited for it");
  char buf[64];
  std::snprintf(buf, sizeof buf, " does not answer within %lu ms", static_cast<unsigned long>(timeout_ms));
  fail("the window " + describe(w) + buf + " (hung?)");
}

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
  TargetLink::of(w);
  if (!PostMessageA(w, msg, wp, lp)) fail("cannot post a message to " + describe(w));
  wait_handled(w);
}

void wait_handled(HWND w) {
  if (!TargetLink::of(w).fence(w, kAnswerMs)) fail_unanswered(w, kAnswerMs);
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
  char buf[120];
  if (!IsWindow(w)) {
    std::snprintf(buf, sizeof buf, "a window that is gone (hwnd=0x%llx)",
                  static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(w)));
    return buf;
  }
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

thread_local SecondTries t_second_tries;

INPUT key_input(WORD vk, bool up) {
  INPUT in = {};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  if (vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN || vk == VK_HOME ||
      vk == VK_END || vk == VK_DELETE || vk == VK_INSERT || vk == VK_PRIOR || vk == VK_NEXT || vk == VK_APPS)
    in.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
  return in;
}

HWND focus_of(DWORD thread) {
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(thread, &info) ? info.hwndFocus : nullptr;
}

bool has_focus(HWND w, DWORD thread) {
  const HWND f = focus_of(thread);
  return f == w || (f != nullptr && IsChild(w, f));
}

// The window that takes the foreground for `w`: its top-level window, or while that is disabled
// (a modal dialog is open) its enabled last active pop-up.
HWND front_window_for(HWND w) {
  HWND top = GetAncestor(w, GA_ROOT);
  if (top && !IsWindowEnabled(top)) {
    HWND popup = GetLastActivePopup(top);
    if (popup && popup != top && IsWindowEnabled(popup)) return popup;
  }
  return top;
}

// Why `w` takes no input now ("" when it does): it or a window around it is disabled.
std::string why_no_input(HWND w) {
  for (HWND a = w; a; a = (GetWindowLongPtrA(a, GWL_STYLE) & WS_CHILD) ? GetParent(a) : nullptr) {
    if (IsWindowEnabled(a)) continue;
    std::string why = a == w ? describe(w) + " is disabled" : describe(w) + " takes no input: " + describe(a) + " is disabled";
    const HWND popup = front_window_for(a);
    if (popup && popup != GetAncestor(a, GA_ROOT)) why += " while " + describe(popup) + " is open";
    return why;
  }
  return std::string();
}

// A window, and the top-level window it lies in when that is another one: where input went.
std::string place_of(HWND w) {
  const HWND top = GetAncestor(w, GA_ROOT);
  return top && top != w ? describe(w) + " in " + describe(top) : describe(w);
}

// Who has the foreground and the keyboard focus, for an error.
std::string holders() {
  const HWND fg = GetForegroundWindow();
  if (!fg) return "no window has the foreground";
  std::string out = describe(fg) + " has the foreground";
  const HWND f = focus_of(GetWindowThreadProcessId(fg, nullptr));
  if (f && f != fg) out += " and " + describe(f) + " the keyboard focus";
  return out;
}

// One try to bring `target` (a top-level window) to the foreground: the request, then a round
// trip, after which its thread has taken the activation.
bool to_front(HWND target) {
  const bool minimized = IsIconic(target) != FALSE;
  if (GetForegroundWindow() == target && !minimized) return true;
  if (minimized) ShowWindowAsync(target, SW_RESTORE);  // posted: its thread restores it
  {
    WaitNote note("SetForegroundWindow", target);
    SetForegroundWindow(target);
  }
  LRESULT r = 0;
  if (!try_send(target, WM_NULL, 0, 0, r, kAnswerMs) || !TargetLink::of(target).raise(target, kAnswerMs)) {
    if (!IsWindow(target)) return false;  // gone meanwhile: the caller says so
    fail_unanswered(target, kAnswerMs);
  }
  return GetForegroundWindow() == target;
}

bool try_focus(HWND w, TargetLink& link) {
  if (!why_no_input(w).empty()) return false;
  const HWND top = GetAncestor(w, GA_ROOT);
  if (!to_front(top)) return false;
  if (!has_focus(w, link.thread_id()) && !link.fence(w, kAnswerMs, true)) fail_unanswered(w, kAnswerMs);
  return has_focus(w, link.thread_id()) && GetForegroundWindow() == top;
}

// The time and place of the last single press the player gave, for the double-click rule.
struct LastPress {
  HWND window = nullptr;
  int button = 0;
  POINT at = {};
  DWORD tick = 0;
} g_last_press;

// Waits until a press of `button` on `w` at `at` can no longer make a double click with the last
// single press: the system's double-click time after it, when it was on the same window near the
// same point.
void keep_presses_apart(HWND w, int button, POINT at) {
  const LastPress& last = g_last_press;
  if (last.window != w || last.button != button) return;
  if (std::abs(at.x - last.at.x) > GetSystemMetrics(SM_CXDOUBLECLK) ||
      std::abs(at.y - last.at.y) > GetSystemMetrics(SM_CYDOUBLECLK))
    return;
  const DWORD wait = GetDoubleClickTime() + 1;
  for (DWORD elapsed = GetTickCount() - last.tick; elapsed <= wait; elapsed = GetTickCount() - last.tick) {
    if (MsgWaitForMultipleObjects(0, nullptr, FALSE, wait - elapsed + 1, QS_ALLINPUT) == WAIT_OBJECT_0) {
      MSG m;
      while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    }
  }
}

const char* step_name(MouseStep step) {
  switch (step) {
    case MouseStep::Down: return "button press";
    case MouseStep::Up: return "button release";
    case MouseStep::DoubleClick: return "double click";
    case MouseStep::Click: break;
  }
  return "click";
}

// Gives one batch and waits for it; fails naming where it went when the target dropped an event
// of it for another window. "" when the target took it; else why it was lost: its thread answers
// and never retrieved it (and none of it waits in its queue), or a late move of the pointer from
// the display took it elsewhere (the press was dropped there). Either way it cannot come late and
// count twice.
std::string give(TargetLink& link, HWND w, std::vector<INPUT>& events, const std::vector<Reach>& reach,
                 const std::string& what) {
  const unsigned long long batch = link.begin(w);
  link.send(events, reach, batch, true);
  const Taken t = link.wait_taken(batch, w, kAnswerMs);
  if (t.diverted_to)
    fail(what + " for " + describe(w) + " would have reached " + place_of(t.diverted_to) + "; it was held back");
  if (t.partly_pressed)
    fail(what + " for " + describe(w) + " was cut in two by a late move of the pointer from the display (a part of it "
         "was given); it is not given again");
  if (t.misplaced || t.moved_elsewhere) return "a late move of the pointer from the display took it elsewhere";
  if (t.retrieved) return std::string();
  LRESULT r = 0;
  if (!try_send(w, WM_NULL, 0, 0, r, kAnswerMs)) fail_unanswered(w, kAnswerMs);
  if (link.input_pending(w, kAnswerMs))
    fail(what + " for " + describe(w) + " waits in its thread's queue: the application does not take input now");
  return describe(w) + " did not receive it";
}

// give() with one more try when the input was lost.
void give_checked(HWND w, std::vector<INPUT> events, const std::vector<Reach>& reach, const std::string& what) {
  TargetLink& link = TargetLink::of(w);
  std::vector<INPUT> copy = events;
  const std::string lost = give(link, w, events, reach, what);
  if (lost.empty()) return;
  note_second_try(what + " was lost (" + lost + "); given once more");
  // The pointer is put at the batch's point by the target's own thread first (TargetLink::send).
  const std::string again = give(link, w, copy, reach, what);
  if (!again.empty()) fail(what + " did not reach " + describe(w) + ", twice (" + again + ")");
}

void expect_foreground(HWND w, const std::string& what) {
  const HWND top = GetAncestor(w, GA_ROOT);
  if (GetForegroundWindow() != top) fail("cannot give " + what + " to " + describe(w) + ": " + holders());
}

}  // namespace

void note_second_try(const std::string& why) {
  t_second_tries.why += (t_second_tries.why.empty() ? "" : "; ") + why;
  t_second_tries.count += 1;
}

SecondTries take_second_tries() {
  SecondTries out;
  std::swap(out, t_second_tries);
  return out;
}

bool wait_until(HWND w, const std::function<bool()>& done, DWORD timeout_ms) {
  if (!IsWindow(w)) return done();  // nothing of it is left to change
  return TargetLink::of(w).wait_until(done, timeout_ms);
}

bool effect_shows(HWND w, const std::function<bool()>& effect) { return wait_until(w, effect, kEffectWaitMs); }

void wait_for_progress(HWND w, DWORD max_ms) {
  if (IsWindow(w)) TargetLink::of(w).wait_progress(max_ms);
}

void bring_to_front(HWND w) {
  const HWND target = front_window_for(w);
  if (!target) fail("no top-level window above " + describe(w));
  // A window that goes away while it is brought to the front must not get the input meant for
  // it: the input would land on whatever lies below.
  const std::string what = describe(w);
  auto still_there = [&] {
    if (!IsWindow(w) || !IsWindow(target)) fail("the window " + what + " went away while it was brought to the front");
  };
  // Input to a thread that does not answer would wait in its queue: fail the step instead.
  send(target, WM_NULL, 0, 0);
  if (to_front(target) || wait_until(target, [&] { return to_front(target); }, kFocusWaitMs)) return still_there();
  still_there();
  fail("cannot bring " + describe(target) + " to the foreground: " + holders());
}

bool focus_is_in(HWND w) { return has_focus(w, GetWindowThreadProcessId(w, nullptr)); }

void focus(HWND w) {
  TargetLink& link = TargetLink::of(w);
  send(w, WM_NULL, 0, 0);  // a hung window ends the step at once
  if (try_focus(w, link) || link.wait_until([&] { return try_focus(w, link); }, kFocusWaitMs)) return;
  const std::string why = why_no_input(w);
  fail("cannot give the keyboard focus to " + describe(w) + ": " + (why.empty() ? holders() : why));
}

void mouse(HWND w, int button, int x, int y, MouseStep step, int keys) {
  if (button < 1 || button > 3) fail("mouse button must be 1, 2 or 3, not " + std::to_string(button));
  const std::string what = std::string("the ") + step_name(step);
  char place[160];
  POINT p = {x, y};
  ClientToScreen(w, &p);
  const int vx = GetSystemMetrics(SM_XVIRTUALSCREEN), vy = GetSystemMetrics(SM_YVIRTUALSCREEN);
  const int vw = GetSystemMetrics(SM_CXVIRTUALSCREEN), vh = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  std::snprintf(place, sizeof place, "the point (%d, %d) of ", x, y);
  if (p.x < vx || p.y < vy || p.x >= vx + vw || p.y >= vy + vh) {
    char screen[120];
    std::snprintf(screen, sizeof screen, " lies beyond the screen (%d, %d to %d, %d)", vx, vy, vx + vw - 1, vy + vh - 1);
    fail(place + describe(w) + screen);
  }
  RECT r;
  GetWindowRect(w, &r);
  if (!PtInRect(&r, p)) fail(place + describe(w) + " lies outside the window");
  const std::string why = why_no_input(w);
  if (!why.empty()) fail("cannot give " + what + ": " + why);
  bring_to_front(w);
  // A window of another thread in front of the point would take the click where the target's
  // hook cannot hold it back. Among the windows of the target's own thread, the application's own
  // hit test decides (group boxes let clicks through, an owned window lies above its owner): the
  // hook checks where the click lands, and holds it back from any other window.
  // Right after a window appears the system may not place it under the point yet (no window is
  // found there), and a window of another thread may be going away: both are waited for a moment.
  const DWORD thread = GetWindowThreadProcessId(w, nullptr);
  HWND hit = nullptr;
  const auto reachable = [&] {
    hit = WindowFromPoint(p);
    return hit != nullptr && GetWindowThreadProcessId(hit, nullptr) == thread;
  };
  if (!reachable() && !wait_until(w, reachable, kFocusWaitMs) && !reachable()) {
    const HWND hit_top = hit ? GetAncestor(hit, GA_ROOT) : nullptr;
    fail(place + describe(w) + " is covered by " + (hit_top ? describe(hit_top) : std::string("no window")));
  }
  const bool press = step != MouseStep::Up;
  // A double click's first press too: right after a single click on its point (the selection a
  // job makes before activating the item) it would make a double click with that click instead.
  if (press) keep_presses_apart(w, button, p);

  INPUT move = {};
  move.type = INPUT_MOUSE;
  move.mi.dx = static_cast<LONG>(((p.x - vx) * 65535LL + (vw - 1) / 2) / (vw > 1 ? vw - 1 : 1));
  move.mi.dy = static_cast<LONG>(((p.y - vy) * 65535LL + (vh - 1) / 2) / (vh > 1 ? vh - 1 : 1));
  move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
  const DWORD down = button == 1 ? MOUSEEVENTF_LEFTDOWN : button == 2 ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_MIDDLEDOWN;
  const DWORD up = button == 1 ? MOUSEEVENTF_LEFTUP : button == 2 ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_MIDDLEUP;
  std::vector<INPUT> events;
  std::vector<Reach> reach;
  auto add = [&](INPUT in, Reach where) {
    events.push_back(in);
    reach.push_back(where);
  };
  auto button_input = [&](DWORD flag) {
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flag;
    return in;
  };
  // The move goes in the same batch as the presses: each press then comes at the batch's point.
  add(move, Reach::Window);
  // Held keys reach the window with the focus, which may be another one of the top-level window.
  if (keys & MK_CONTROL) add(key_input(VK_CONTROL, false), Reach::TopLevel);
  if (keys & MK_SHIFT) add(key_input(VK_SHIFT, false), Reach::TopLevel);
  const int presses = step == MouseStep::DoubleClick ? 2 : step == MouseStep::Up ? 0 : 1;
  for (int i = 0; i < presses; ++i) {
    add(button_input(down), Reach::Window);
    if (step != MouseStep::Down) add(button_input(up), Reach::Window);
  }
  if (step == MouseStep::Up) add(button_input(up), Reach::Window);
  if (keys & MK_SHIFT) add(key_input(VK_SHIFT, true), Reach::TopLevel);
  if (keys & MK_CONTROL) add(key_input(VK_CONTROL, true), Reach::TopLevel);
  give_checked(w, events, reach, what);
  if (press) {
    // A double click is done: the next press starts afresh, as the system sees it.
    g_last_press = step == MouseStep::DoubleClick ? LastPress{} : LastPress{w, button, p, GetTickCount()};
  }
}

void click_rect(HWND w, const RECT& r, int button, MouseStep step) {
  mouse(w, button, (r.left + r.right) / 2, (r.top + r.bottom) / 2, step, 0);
}

void key(HWND w, WORD vk, bool ctrl, bool shift, bool alt) {
  std::vector<INPUT> events;
  if (ctrl) events.push_back(key_input(VK_CONTROL, false));
  if (shift) events.push_back(key_input(VK_SHIFT, false));
  if (alt) events.push_back(key_input(VK_MENU, false));
  events.push_back(key_input(vk, false));
  events.push_back(key_input(vk, true));
  if (alt) events.push_back(key_input(VK_MENU, true));
  if (shift) events.push_back(key_input(VK_SHIFT, true));
  if (ctrl) events.push_back(key_input(VK_CONTROL, true));
  expect_foreground(w, "a key");
  give_checked(w, events, std::vector<Reach>(events.size(), Reach::TopLevel), "a key");
}

void type_text(HWND w, const std::string& text) {
  const std::wstring chars = widen(text);
  if (chars.empty()) return;
  TargetLink& link = TargetLink::of(w);
  const HWND top = GetAncestor(w, GA_ROOT);
  const unsigned long long batch = link.begin(w);
  for (size_t i = 0; i < chars.size(); ++i) {
    // Every key goes where the step says or not at all.
    if (GetForegroundWindow() != top || !has_focus(w, link.thread_id()))
      fail("cannot type into " + describe(w) + " after " + std::to_string(i) + " of " + std::to_string(chars.size()) +
           " characters: " + holders());
    std::vector<INPUT> events(2);
    for (int up = 0; up < 2; ++up) {
      events[up].type = INPUT_KEYBOARD;
      events[up].ki.wScan = chars[i];
      events[up].ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
    }
    link.send(events, {Reach::Window, Reach::Window}, batch, i + 1 == chars.size());
  }
  const Taken t = link.wait_taken(batch, w, kAnswerMs);
  if (t.diverted_to)
    fail("typing into " + describe(w) + ": a key would have reached " + place_of(t.diverted_to) + "; it was held back");
  // A window that came up while the keys were taken (a message box about the text) stops the job
  // here, before its next line acts on a window the user never saw covered.
  if (t.retrieved && GetForegroundWindow() != top)
    fail("typing into " + describe(w) + ": " + holders() + " after the keys");
  if (t.retrieved) return;
  LRESULT r = 0;
  if (!try_send(w, WM_NULL, 0, 0, r, kAnswerMs)) fail_unanswered(w, kAnswerMs);
  fail("the keys typed into " + describe(w) + " were not taken within " + std::to_string(kAnswerMs) + " ms");
}

}  // namespace player

extern "C" int WINAPI VantrelPlayerGiveInput(HWND window, const INPUT* events, unsigned count, unsigned timeout_ms,
                                             char* error, unsigned error_size) noexcept {
  std::string why;
  try {
    using namespace player;
    TargetLink& link = TargetLink::of(window);
    // No events: the thread has read its queue and what its display reported so far.
    if (count == 0) {
      if (link.fence(window, timeout_ms, false)) return 1;
      fail("the thread of " + describe(window) + " did not read its queue within " + std::to_string(timeout_ms) + " ms");
    }
    if (!events) return 1;
    std::vector<INPUT> copy(events, events + count);
    // The double-click rule holds for this input as for the player's own: a single press near
    // the last one waits out the double-click time, and so does the first of two presses in one
    // batch (a double click).
    int presses = 0, button = 0;
    POINT at = {}, point = {};
    GetCursorPos(&point);
    for (const INPUT& in : copy) {
      if (in.type != INPUT_MOUSE) continue;
      if (in.mi.dwFlags & MOUSEEVENTF_ABSOLUTE) {
        const int vx = GetSystemMetrics(SM_XVIRTUALSCREEN), vy = GetSystemMetrics(SM_YVIRTUALSCREEN);
        const int vw = GetSystemMetrics(SM_CXVIRTUALSCREEN), vh = GetSystemMetrics(SM_CYVIRTUALSCREEN);
        point.x = vx + static_cast<LONG>((static_cast<long long>(in.mi.dx) * (vw - 1) + 32767) / 65535);
        point.y = vy + static_cast<LONG>((static_cast<long long>(in.mi.dy) * (vh - 1) + 32767) / 65535);
      }
      const DWORD f = in.mi.dwFlags;
      const int b = (f & MOUSEEVENTF_LEFTDOWN) ? 1 : (f & MOUSEEVENTF_RIGHTDOWN) ? 2 : (f & MOUSEEVENTF_MIDDLEDOWN) ? 3 : 0;
      if (b && presses++ == 0) {
        button = b;
        at = point;
      }
    }
    if (presses) keep_presses_apart(window, button, at);
    // A late move of the pointer from the display can take the input elsewhere (its presses are
    // dropped then): given again, a few times at most.
    Taken taken;
    for (int attempt = 0; attempt < 3; ++attempt) {
      std::vector<INPUT> events_now = copy;
      const unsigned long long batch = link.begin(window);
      link.send(events_now, std::vector<Reach>(count, Reach::Anywhere), batch, true);
      if (presses) g_last_press = presses == 1 ? LastPress{window, button, at, GetTickCount()} : LastPress{};
      taken = link.wait_taken(batch, window, timeout_ms);
      if (taken.partly_pressed || (!taken.misplaced && !taken.moved_elsewhere)) break;
    }
    if (taken.retrieved && !taken.misplaced && !taken.moved_elsewhere) return 1;
    why = "the thread of " + describe(window) + " did not take the input within " + std::to_string(timeout_ms) +
          " ms (" + link.seen() + ")";
  } catch (const player::PlayerError& e) {
    why = e.message;
  } catch (...) {
    why = "internal error";
  }
  if (error && error_size > 0) {
    const size_t n = why.size() < error_size - 1 ? why.size() : error_size - 1;
    std::memcpy(error, why.data(), n);
    error[n] = '\0';
  }
  return 0;
}
