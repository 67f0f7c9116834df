// The round trip on the demo: record a tour with real input (vantrel-record + vantrel-tour), replay
// the job on a freshly started demo with vantrel-play, and the demo's state afterwards equals its
// state after the recording; a recording made while the job replays gives the same job again,
// byte for byte.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>

#include "run_captured.h"
#include "testkit.h"

namespace {

constexpr DWORD kTimeout = 20000;

using testkit::read_shared;

void key(WORD vk, bool up) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
  in.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (vk == VK_CANCEL ? KEYEVENTF_EXTENDEDKEY : 0);
  SendInput(1, &in, sizeof in);
  Sleep(60);
}

// The user's Ctrl+Break in the demo, which ends a recording.
void ctrl_break(HWND frame) {
  SetForegroundWindow(frame);
  testkit::wait_until([&] { return GetForegroundWindow() == frame; }, 3000);
  key(VK_CONTROL, false);
  key(VK_CANCEL, false);
  key(VK_CANCEL, true);
  key(VK_CONTROL, true);
}

// True when a pop-up menu of process `pid` is showing.
bool open_popup_menu(DWORD pid) {
  struct Search {
    DWORD pid;
    bool found;
  } search{pid, false};
  EnumWindows(
      [](HWND w, LPARAM lp) -> BOOL {
        auto* s = reinterpret_cast<Search*>(lp);
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        if (owner == s->pid && IsWindowVisible(w) && testkit::class_of(w) == "#32768") s->found = true;
        return !s->found;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// A demo with vantrel-record recording it into `job_path` (the recorder's output goes to files
// beside the job).
struct RecordedDemo {
  testkit::ChildProcess demo;
  testkit::ChildProcess recorder;
  HWND frame = nullptr;
  std::string log_path;

  bool start(const std::string& job_path) {
    if (!demo.start("\"" + testkit::bin_dir() + "demo.exe\"")) return false;
    frame = testkit::wait_for_top_window(demo.pid(), "VantrelDemoFrame", "Vantrel Demo", kTimeout);
    if (!frame) return false;
    DeleteFileA(job_path.c_str());
    log_path = job_path + ".log";
    const std::string command = "cmd.exe /c \"\"" + testkit::bin_dir() + "vantrel-record.exe\" --pid " +
                                std::to_string(demo.pid()) + " -o \"" + job_path + "\" >\"" + log_path + "\" 2>&1\"";
    if (!recorder.start(command)) return false;
    if (!testkit::wait_until([&] { return read_shared(log_path).find("recording thread") != std::string::npos; },
                             kTimeout))
      return false;
    // The demo takes the hooks up with its next message.
    SendMessageTimeoutA(frame, WM_NULL, 0, 0, SMTO_NORMAL, 5000, nullptr);
    testkit::pump_for(500);
    return true;
  }
};

TEST(RoundTrip, RecordReplayRecordOnTheDemo) {
  testkit::give_the_recorder_a_constants_script();
  const std::string first_job = testkit::bin_dir() + "roundtrip_first.wsf";
  const std::string second_job = testkit::bin_dir() + "roundtrip_second.wsf";

  // 1. The tour, recorded.
  std::string recorded_state;
  {
    RecordedDemo session;
    ASSERT_TRUE(session.start(first_job)) << read_shared(session.log_path);
    testkit::ChildProcess tour;
    ASSERT_TRUE(tour.start("\"" + testkit::bin_dir() + "vantrel-tour.exe\""));
    ASSERT_TRUE(tour.wait(120000));
    ASSERT_EQ(0u, tour.exit_code());
    ASSERT_TRUE(session.recorder.wait(kTimeout)) << read_shared(session.log_path);
    ASSERT_EQ(0u, session.recorder.exit_code()) << read_shared(session.log_path);
    recorded_state = testkit::demo_state(session.frame);
    ASSERT_FALSE(recorded_state.empty());
    session.demo.terminate();
  }
  const std::string first = read_shared(first_job);
  ASSERT_NE(std::string::npos, first.find("// Script begin")) << first;

  // 2. The job replayed on a fresh demo while a second recording runs.
  RecordedDemo session;
  ASSERT_TRUE(session.start(second_job)) << read_shared(session.log_path);
  const testkit::CapturedRun play =
      testkit::run_captured("\"" + testkit::bin_dir() + "vantrel-play.exe\" \"" + first_job + "\"", 180000);
  ASSERT_TRUE(play.finished);
  EXPECT_EQ(0u, play.exit_code) << play.err;
  EXPECT_EQ("Script ended\n", play.out);
  EXPECT_EQ("", play.err);

  // The tour ends by dismissing the edit box's context menu with Escape, which a recording does
  // not keep (the job ends with the right click that opened it): the user presses it again here.
  if (testkit::wait_until([&] { return open_popup_menu(session.demo.pid()); }, 3000)) {
    key(VK_ESCAPE, false);
    key(VK_ESCAPE, true);
  }
  std::string replayed_state;
  EXPECT_TRUE(testkit::wait_until(
      [&] {
        replayed_state = testkit::demo_state(session.frame);
        return replayed_state == recorded_state;
      },
      10000))
      << "after the recording:\n" << recorded_state << "\nafter the replay:\n" << replayed_state;

  ctrl_break(session.frame);
  ASSERT_TRUE(session.recorder.wait(kTimeout)) << read_shared(session.log_path);
  EXPECT_EQ(0u, session.recorder.exit_code()) << read_shared(session.log_path);
  EXPECT_EQ(first, read_shared(second_job)) << read_shared(session.log_path);
  session.demo.terminate();
}

}  // namespace
