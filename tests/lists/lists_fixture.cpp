/*
 * Provides the helpers behind the list scenarios: clicks sent as real input, rectangle queries
 * answered inside the demo's own process, a session that starts demo.exe on its Lists window and
 * records its GUI thread, and a replay check. DemoSession::start has to succeed before record(),
 * and record() before actions() or job() hold anything. job_body cuts the recorded script down to
 * the lines between its begin and end markers. replay_differs writes a job to a .wsf file beside
 * the binaries, plays it with vantrel-play on a second demo, and compares that demo's state dump
 * with the one taken after recording.
 */
#include "lists_fixture.h"

#include <fstream>

#include "run_captured.h"
#include "support/handles.h"

namespace lists_test {

void click(HWND w, POINT client, WORD modifier, bool twice) {
  // A double click is the same down and up flags sent with a click count of 2 instead of 1.
  userinput::click(w, client, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, modifier, twice ? 2 : 1);
}

RECT remote_rect(HWND w, UINT message, WPARAM wParam, LONG left) {
  // The rectangle is seeded with `left` because some of these messages read the rectangle's left
  // member as their input; LVM_GETITEMRECT, for example, takes the LVIR_ code there.
  RECT r{left, 0, 0, 0};
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  vantrel::unique_process process(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid));
  // When the demo's process cannot be opened, or memory cannot be allocated in it, an empty
  // rectangle comes back.
  if (!process) return RECT{};
  void* remote = VirtualAllocEx(process.get(), nullptr, sizeof r, MEM_COMMIT, PAGE_READWRITE);
  if (remote == nullptr) return RECT{};
  SIZE_T done = 0;
  WriteProcessMemory(process.get(), remote, &r, sizeof r, &done);
  DWORD_PTR answer = 0;
  SendMessageTimeoutA(w, message, wParam, reinterpret_cast<LPARAM>(remote), SMTO_NORMAL, kTimeout, &answer);
  // Cleared first, so a read that fails returns an empty rectangle rather than the seed.
  r = RECT{};
  ReadProcessMemory(process.get(), remote, &r, sizeof r, &done);
  // The block is released even when the send timed out; the rectangle read before this is the
  // result.
  VirtualFreeEx(process.get(), remote, 0, MEM_RELEASE);
  return r;
}

// Integer halves, rounded toward zero: {10, 20, 31, 41} gives (20, 30).
POINT centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

bool DemoSession::start(std::string& why) {
  // The command line makes the demo run IDM_VIEW_LISTS at start, which is why a Lists window is
  // waited for next to the frame.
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
  // The pane is looked up once here; pane_item later asks this handle for its children.
  pane_ = GetDlgItem(frame_, IDC_CONTROLS_PANE);
  // Input is sent only once both windows are visible, not merely found.
  if (!testkit::wait_until([&] { return IsWindowVisible(lists_) && IsWindowVisible(frame_); }, kTimeout)) {
    why = "the demo's windows stayed hidden";
    return false;
  }
  return true;
}

DemoSession::~DemoSession() {
  // The hooks are removed only when record() succeeded.
  if (recording_) recorder_.stop_recording();
}

bool DemoSession::activate(HWND top) { return userinput::bring_to_front(top); }

bool DemoSession::record() {
  // The recorder window lives on this thread, and the hooks go on the thread that owns the demo's
  // frame.
  if (!recorder_.start_recording(window_.hwnd(), GetWindowThreadProcessId(frame_, nullptr))) return false;
  recording_ = true;
  // The demo's thread notices the hooks once it retrieves a message.
  PostMessageA(frame_, WM_NULL, 0, 0);
  DWORD_PTR ignored;
  // The send returns only after the demo's thread has handled a message (or after kTimeout), so
  // the posted message has been retrieved by then.
  SendMessageTimeoutA(frame_, WM_NULL, 0, 0, SMTO_NORMAL, kTimeout, &ignored);
  return true;
}

bool DemoSession::wait_for_actions(const std::vector<std::string>& expected, DWORD timeout_ms) {
  // The whole list is compared each time, so an extra or missing action keeps this false until the
  // timeout.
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
    // The end marker is tested before a line is added and the begin marker after, so neither
    // marker is in the body: begin, a, b, end gives {a, b}. Without a begin marker the body is
    // empty.
    if (line == "  // Script end") break;
    if (inside) body.push_back(line);
    if (line == "  // Script begin") inside = true;
  }
  return body;
}

std::string replay_differs(const std::string& job, const std::string& recorded, const std::string& name) {
  const std::string path = testkit::bin_dir() + name + ".wsf";
  {
    // The stream lives in its own scope, so the file is closed and flushed before vantrel-play
    // reads it.
    std::ofstream out(path, std::ios::binary);
    out << job;
    if (!out) return "cannot write " + path;
  }
  // An empty recorded state could never tell a replay apart from no replay.
  if (recorded.empty()) return "the demo gave no state after the recording";
  DemoSession fresh;
  std::string why;
  if (!fresh.start(why)) return why;
  // The replay has to do something the state shows.
  if (fresh.state() == recorded) return "a fresh demo already shows the recorded state";
  const testkit::CapturedRun play =
      testkit::run_captured("\"" + testkit::bin_dir() + "vantrel-play.exe\" \"" + path + "\"", 180000);
  if (!play.finished) return "vantrel-play did not finish";
  // The run counts only with exit code 0 and exactly the one line "Script ended" on standard
  // output.
  if (play.exit_code != 0 || play.out != "Script ended\n")
    return "vantrel-play failed (" + std::to_string(play.exit_code) + "): " + play.out + play.err;
  std::string replayed;
  // The lambda keeps the last dump it read, so on a timeout the message can show both states side
  // by side; success is the empty string.
  if (testkit::wait_until([&] { return (replayed = fresh.state()) == recorded; }, 10000)) return std::string();
  return "after the recording:\n" + recorded + "\nafter the replay:\n" + replayed;
}

}  // namespace lists_test
