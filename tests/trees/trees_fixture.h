// The demo started fresh for each scenario, a recording of its GUI thread held by this process,
// real input through SendInput, and the job the recording gives.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "capture_fixture.h"
#include "controls/mrCADTreeFactory.h"
#include "controls/mrCADViewFactory.h"
#include "demo_protocol.h"
#include "jscript_run.h"
#include "run_captured.h"
#include "user_input.h"

namespace trees_test {

constexpr DWORD kTimeout = 20000;

// ---- Input -----------------------------------------------------------------------------------------

// The project's input layer (user_input.h): each event waits until the demo has taken it, while
// this thread answers the records the demo sends meanwhile.
using userinput::button;
using userinput::click;
using userinput::double_click;
using userinput::drag;
using userinput::key;
using userinput::move_to;
using userinput::press;
using userinput::type_text;

// ---- Trees -----------------------------------------------------------------------------------------

inline HTREEITEM next_item(HWND tree, UINT relation, HTREEITEM item) {
  return reinterpret_cast<HTREEITEM>(
      SendMessageA(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
}

// The item at a numeric path such as "3|1"; null when there is none.
inline HTREEITEM item_at(HWND tree, const std::string& path) {
  HTREEITEM item = nullptr;
  size_t at = 0;
  while (at <= path.size()) {
    const size_t bar = path.find('|', at);
    const int position = std::stoi(path.substr(at, bar == std::string::npos ? std::string::npos : bar - at));
    item = item == nullptr ? next_item(tree, TVGN_ROOT, nullptr) : next_item(tree, TVGN_CHILD, item);
    for (int i = 1; i < position && item != nullptr; ++i) item = next_item(tree, TVGN_NEXT, item);
    if (item == nullptr || bar == std::string::npos) break;
    at = bar + 1;
  }
  return item;
}

// The rectangle of an item's label (or whole row), read inside the demo through the recording's
// remote send: a recording must be running.
inline RECT item_rect(HWND tree, HTREEITEM item, bool label_only = true) {
  RECT r{};
  std::memcpy(&r, &item, sizeof item);
  if (vantrel::send_message_remotely(tree, TVM_GETITEMRECT, label_only ? TRUE : FALSE, &r, sizeof r) == 0)
    return RECT{};
  return r;
}

inline POINT label_point(HWND tree, const std::string& path) {
  const RECT r = item_rect(tree, item_at(tree, path));
  return POINT{r.left + 6, (r.top + r.bottom) / 2};
}

// ---- The demo and the recording --------------------------------------------------------------------

class DemoRecording : public ::testing::Test {
 protected:
  // Starts a fresh demo (with the model window open when asked) and records its GUI thread.
  void start(bool model_window) {
    model_window_ = model_window;
    const std::string args = model_window ? " /command " + std::to_string(IDM_VIEW_MODEL) : "";
    ASSERT_TRUE(app_.start("\"" + testkit::bin_dir() + "demo.exe\"" + args));
    frame_ = testkit::wait_for_top_window(app_.pid(), demo::kFrameClass, demo::kFrameTitle, kTimeout);
    ASSERT_NE(nullptr, frame_);
    ASSERT_TRUE(testkit::wait_until([&] { return IsWindowVisible(frame_) != FALSE; }, kTimeout));
    HWND pane = GetDlgItem(frame_, IDC_CONTROLS_PANE);
    tree_ = GetDlgItem(pane, IDC_PROJECT_TREE);
    ASSERT_NE(nullptr, tree_);
    if (model_window) {
      model_ = testkit::wait_for_top_window(app_.pid(), demo::kDialogClass, demo::kModelTitle, kTimeout);
      ASSERT_NE(nullptr, model_);
      ASSERT_TRUE(testkit::wait_until([&] { return IsWindowVisible(model_) != FALSE; }, kTimeout));
      cad_tree_ = GetDlgItem(model_, IDC_CAD_TREE);
      view_ = GetDlgItem(model_, IDC_CAD_VIEW);
      ASSERT_NE(nullptr, cad_tree_);
      ASSERT_NE(nullptr, view_);
    }
    window_ = std::make_unique<capture_test::RecorderWindow>(&recorder_);
    ASSERT_TRUE(recorder_.start_recording(window_->hwnd(), GetWindowThreadProcessId(frame_, nullptr)));
    // The hooks take effect when the demo next retrieves a message.
    PostMessageA(frame_, WM_NULL, 0, 0);
    DWORD_PTR r = 0;
    SendMessageTimeoutA(frame_, WM_NULL, 0, 0, SMTO_NORMAL, kTimeout, &r);
    testkit::pump_for(200);
  }

  // The round trip: the recording's job replayed with vantrel-play on a fresh demo (started as the
  // recorded one was) leaves the demo in the state the recording left the recorded demo in. Ends
  // the recording and the recorded demo.
  void expect_round_trip(const std::string& name) {
    std::string job;
    recorder_.get_script(job);
    recorder_.stop_recording();
    const std::string recorded = testkit::demo_state(frame_);
    ASSERT_FALSE(recorded.empty());
    app_.terminate();  // the job must find the fresh demo, not this one

    // The job includes the constants script of a stored map; this folder has none, so it gets an
    // empty one of its own.
    const std::string consts = testkit::bin_dir() + "trees_consts.js";
    std::ofstream(consts, std::ios::binary).flush();
    const std::string src = "src=\"";
    const size_t a = job.find(src), b = job.find('"', a + src.size());
    ASSERT_NE(std::string::npos, b);
    job.replace(a + src.size(), b - a - src.size(), consts);
    const std::string job_path = testkit::bin_dir() + name + ".wsf";
    std::ofstream(job_path, std::ios::binary) << job;

    testkit::ChildProcess fresh;
    const std::string args = model_window_ ? " /command " + std::to_string(IDM_VIEW_MODEL) : "";
    ASSERT_TRUE(fresh.start("\"" + testkit::bin_dir() + "demo.exe\"" + args));
    HWND frame = testkit::wait_for_top_window(fresh.pid(), demo::kFrameClass, demo::kFrameTitle, kTimeout);
    ASSERT_NE(nullptr, frame);
    if (model_window_) {
      ASSERT_NE(nullptr, testkit::wait_for_top_window(fresh.pid(), demo::kDialogClass, demo::kModelTitle, kTimeout));
    }
    testkit::pump_for(500);
    const testkit::CapturedRun play =
        testkit::run_captured("\"" + testkit::bin_dir() + "vantrel-play.exe\" \"" + job_path + "\"", 180000);
    ASSERT_TRUE(play.finished);
    EXPECT_EQ(0u, play.exit_code) << play.err;
    EXPECT_EQ("Script ended\n", play.out) << play.err;
    std::string replayed;
    EXPECT_TRUE(testkit::wait_until([&] { return (replayed = testkit::demo_state(frame)) == recorded; }, 10000))
        << "after the recording:\n" << recorded << "\nafter the replay:\n" << replayed;
  }

  void TearDown() override {
    recorder_.stop_recording();
    app_.terminate();
  }

  // Brings a window of the demo to the front so that input reaches it.
  void activate(HWND w) { userinput::bring_to_front(w); }

  // The job's lines between its begin and end markers, with their line ends.
  std::string body() {
    std::string job;
    recorder_.get_script(job);
    const std::string from = "// Script begin\r\n", to = "  // Script end";
    const size_t a = job.find(from);
    const size_t b = job.find(to, a);
    return a == std::string::npos || b == std::string::npos ? job : job.substr(a + from.size(), b - a - from.size());
  }

  // Waits until the job's body is `expected` (records may still be on their way); returns it.
  std::string body_when(const std::string& expected) {
    std::string got;
    testkit::wait_until([&] { return (got = body()) == expected; }, 10000, 50);
    return got;
  }

  // The recording's job run with the stand-in player: the chains it echoed.
  std::vector<std::string> played(const std::string& name) {
    std::string job;
    recorder_.get_script(job);
    const jobs::ScriptRun run = jobs::run_job(job, name);
    EXPECT_TRUE(run.ran) << run.error;
    return run.lines;
  }

  testkit::ChildProcess app_;
  bool model_window_ = false;
  HWND frame_ = nullptr;
  HWND tree_ = nullptr;
  HWND model_ = nullptr;
  HWND cad_tree_ = nullptr;
  HWND view_ = nullptr;
  mrRecorder recorder_;
  std::unique_ptr<capture_test::RecorderWindow> window_;
  capture_test::RecordingCleanup cleanup_;
};

}  // namespace trees_test

namespace trees_test {

// A point of `tree` on the item at `path` where the tree's hit test answers `flag`
// (TVHT_ONITEMICON, TVHT_ONITEMSTATEICON), searched leftwards from the label; asked inside the demo
// through the recording's remote send.
// TVM_HITTEST in the tree's own process, through memory lent there (the module's remote send
// carries only the messages its recorders ask for).
inline void remote_hit_test(HWND tree, TVHITTESTINFO& ht) {
  DWORD pid = 0;
  GetWindowThreadProcessId(tree, &pid);
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
  if (process == nullptr) return;
  void* remote = VirtualAllocEx(process, nullptr, sizeof ht, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  SIZE_T done = 0;
  DWORD_PTR result = 0;
  if (remote != nullptr && WriteProcessMemory(process, remote, &ht, sizeof ht, &done) &&
      SendMessageTimeoutA(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(remote), SMTO_NORMAL, 5000, &result))
    ReadProcessMemory(process, remote, &ht, sizeof ht, &done);
  if (remote != nullptr) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  CloseHandle(process);
}

inline POINT hit_point(HWND tree, const std::string& path, UINT flag) {
  HTREEITEM item = item_at(tree, path);
  const RECT label = item_rect(tree, item);
  const int y = (label.top + label.bottom) / 2;
  int first = -1, last = -1;
  for (int x = label.left - 1; x >= 0; --x) {
    TVHITTESTINFO ht{};
    ht.pt = {x, y};
    remote_hit_test(tree, ht);
    const bool on = ht.hItem == item && (ht.flags & flag) != 0;
    if (on && last < 0) last = x;
    if (on) first = x;
    if (!on && last >= 0) break;
  }
  return POINT{(first + last) / 2, y};
}

// Right of a CAD tree part's label: its colour swatch and its star.
inline POINT swatch_point(HWND tree, const std::string& path) {
  const RECT label = item_rect(tree, item_at(tree, path));
  return POINT{label.right + 9, (label.top + label.bottom) / 2};
}
inline POINT star_point(HWND tree, const std::string& path) {
  const RECT label = item_rect(tree, item_at(tree, path));
  return POINT{label.right + 24, (label.top + label.bottom) / 2};
}

}  // namespace trees_test
