#include "lists_fixture.h"

#include <fstream>

#include "run_captured.h"
#include "support/handles.h"

namespace lists_test {

namespace {

void settle(DWORD ms = 60) { testkit::pump_for(ms); }

void mouse(DWORD flags) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = flags;
  SendInput(1, &in, sizeof in);
  settle();
}

void move_to(HWND w, POINT client) {
  ClientToScreen(w, &client);
  SetCursorPos(client.x, client.y);
  settle();
}

}  // namespace

void send_key(WORD vk, bool up) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  if (vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN || vk == VK_HOME ||
      vk == VK_END || vk == VK_PRIOR || vk == VK_NEXT || vk == VK_CANCEL) {
    in.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
  }
  SendInput(1, &in, sizeof in);
  settle();
}

void press(WORD vk) {
  send_key(vk, false);
  send_key(vk, true);
}

void chord(WORD modifier, WORD vk) {
  send_key(modifier, false);
  press(vk);
  send_key(modifier, true);
}

void click(HWND w, POINT client, WORD modifier, bool twice) {
  move_to(w, client);
  if (modifier) send_key(modifier, false);
  for (int i = 0; i < (twice ? 2 : 1); ++i) {
    mouse(MOUSEEVENTF_LEFTDOWN);
    mouse(MOUSEEVENTF_LEFTUP);
  }
  if (modifier) send_key(modifier, true);
  settle(200);
}

void drag(HWND w, POINT from, POINT to) {
  move_to(w, from);
  mouse(MOUSEEVENTF_LEFTDOWN);
  for (int step = 1; step <= 4; ++step) {
    move_to(w, POINT{from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4});
  }
  mouse(MOUSEEVENTF_LEFTUP);
  settle(200);
}

RECT remote_rect(HWND w, UINT message, WPARAM wParam, LONG left) {
  RECT r{left, 0, 0, 0};
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  vantrel::unique_process process(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid));
  if (!process) return RECT{};
  void* remote = VirtualAllocEx(process.get(), nullptr, sizeof r, MEM_COMMIT, PAGE_READWRITE);
  if (remote == nullptr) return RECT{};
  SIZE_T done = 0;
  WriteProcessMemory(process.get(), remote, &r, sizeof r, &done);
  DWORD_PTR answer = 0;
  SendMessageTimeoutA(w, message, wParam, reinterpret_cast<LPARAM>(remote), SMTO_NORMAL, kTimeout, &answer);
  r = RECT{};
  ReadProcessMemory(process.get(), remote, &r, sizeof r, &done);
  VirtualFreeEx(process.get(), remote, 0, MEM_RELEASE);
  return r;
}

POINT centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

bool DemoSession::start(std::string& why) {
  if (!app_.start("\"" + testkit::bin_dir() + "demo.exe\" /command " + std::to_string(IDM_VIEW_LISTS))) {
    why = "demo.exe did not start";
    return false;
  }
  frame_ = testkit::wait_for_top_window(app_.pid(), demo::kFrameClass, demo::kFrameTitle, kTimeout);
  lists_ = testkit::wait_for_top_window(app_.pid(), demo::kDialogClass, demo::kListsTitle, kTimeout);
  if (frame_ == nullptr || lists_ == nullptr) {
    why = "the demo's frame or its Lists window did not show";
    return false;
  }
  pane_ = GetDlgItem(frame_, IDC_CONTROLS_PANE);
  if (!testkit::wait_until([&] { return IsWindowVisible(lists_) && IsWindowVisible(frame_); }, kTimeout)) {
    why = "the demo's windows stayed hidden";
    return false;
  }
  return true;
}

DemoSession::~DemoSession() {
  if (recording_) recorder_.stop_recording();
}

bool DemoSession::activate(HWND top) { return testkit::bring_to_front(top); }

bool DemoSession::record() {
  if (!recorder_.start_recording(window_.hwnd(), GetWindowThreadProcessId(frame_, nullptr))) return false;
  recording_ = true;
  // The demo's thread notices the hooks once it retrieves a message.
  PostMessageA(frame_, WM_NULL, 0, 0);
  DWORD_PTR ignored;
  SendMessageTimeoutA(frame_, WM_NULL, 0, 0, SMTO_NORMAL, kTimeout, &ignored);
  settle(100);
  return true;
}

bool DemoSession::wait_for_actions(const std::vector<std::string>& expected, DWORD timeout_ms) {
  return testkit::wait_until([&] { return actions() == expected; }, timeout_ms);
}

std::string DemoSession::job() {
  std::string out;
  recorder_.get_script(out);
  return out;
}

std::vector<std::string> DemoSession::job_body() {
  const std::vector<std::string> lines = jobs::lines_of(job());
  std::vector<std::string> body;
  bool inside = false;
  for (const std::string& line : lines) {
    if (line == "  // Script end") break;
    if (inside) body.push_back(line);
    if (line == "  // Script begin") inside = true;
  }
  return body;
}

std::string replay_differs(const std::string& job, const std::string& recorded, const std::string& name) {
  const std::string path = testkit::bin_dir() + name + ".wsf";
  {
    std::ofstream out(path, std::ios::binary);
    out << job;
    if (!out) return "cannot write " + path;
  }
  if (recorded.empty()) return "the demo gave no state after the recording";
  DemoSession fresh;
  std::string why;
  if (!fresh.start(why)) return why;
  // The replay has to do something the state shows.
  if (fresh.state() == recorded) return "a fresh demo already shows the recorded state";
  const testkit::CapturedRun play =
      testkit::run_captured("\"" + testkit::bin_dir() + "vantrel-play.exe\" \"" + path + "\"", 180000);
  if (!play.finished) return "vantrel-play did not finish";
  if (play.exit_code != 0 || play.out != "Script ended\n")
    return "vantrel-play failed (" + std::to_string(play.exit_code) + "): " + play.out + play.err;
  std::string replayed;
  if (testkit::wait_until([&] { return (replayed = fresh.state()) == recorded; }, 10000)) return std::string();
  return "after the recording:\n" + recorded + "\nafter the replay:\n" + replayed;
}

}  // namespace lists_test
