// The round trip on the demo: record a tour with real input (vantrel-record + vantrel-tour), replay
// the job on a freshly started demo with vantrel-play, and the demo's state afterwards equals its
// state after the recording; a recording made while the job replays gives the same job again,
// byte for byte. The tour with its checkpoints: every check passes on a fresh demo, and the same
// job fails at the first check that differs on a demo whose state was changed first.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>

#include "run_captured.h"
#include "testkit.h"
#include "user_input.h"

namespace {

constexpr DWORD kTimeout = 20000;

using testkit::read_shared;

// The user's Ctrl+Break in the demo, which ends a recording.
void ctrl_break(HWND frame) {
  userinput::bring_to_front(frame);
  userinput::chord(VK_CONTROL, VK_CANCEL);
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

// Records vantrel-tour (with `tour_options`) into `job_path`; the demo's state after it and the
// recorder's live view.
void record_tour(const std::string& job_path, const char* tour_options, std::string& state, std::string& live_view) {
  RecordedDemo session;
  ASSERT_TRUE(session.start(job_path)) << read_shared(session.log_path);
  testkit::ChildProcess tour;
  ASSERT_TRUE(tour.start("\"" + testkit::bin_dir() + "vantrel-tour.exe\"" + tour_options));
  ASSERT_TRUE(tour.wait(150000));
  ASSERT_EQ(0u, tour.exit_code());
  ASSERT_TRUE(session.recorder.wait(kTimeout)) << read_shared(session.log_path);
  ASSERT_EQ(0u, session.recorder.exit_code()) << read_shared(session.log_path);
  state = testkit::demo_state(session.frame);
  live_view = read_shared(session.log_path);
  session.demo.terminate();
}

TEST(RoundTrip, RecordReplayRecordOnTheDemo) {
  testkit::give_the_recorder_a_constants_script();
  const std::string first_job = testkit::bin_dir() + "roundtrip_first.wsf";
  const std::string second_job = testkit::bin_dir() + "roundtrip_second.wsf";

  // 1. The tour, recorded.
  std::string recorded_state, live_view;
  ASSERT_NO_FATAL_FAILURE(record_tour(first_job, "", recorded_state, live_view));
  ASSERT_FALSE(recorded_state.empty());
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
  if (testkit::wait_until([&] { return userinput::open_menus(session.frame) > 0; }, 3000)) {
    userinput::set_target(session.frame);
    userinput::press(VK_ESCAPE);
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

// A demo started on its own, for a replay; ended when the object goes.
struct FreshDemo {
  testkit::ChildProcess process;
  HWND frame = nullptr;
  bool start() {
    if (!process.start("\"" + testkit::bin_dir() + "demo.exe\"")) return false;
    frame = testkit::wait_for_top_window(process.pid(), "VantrelDemoFrame", "Vantrel Demo", kTimeout);
    return frame != nullptr && testkit::wait_until([&] { return IsWindowVisible(frame) != FALSE; }, kTimeout);
  }
  ~FreshDemo() { process.terminate(); }
};

std::string pane_text(HWND frame, int id) {
  char text[128] = {};
  DWORD_PTR ignored = 0;
  SendMessageTimeoutA(GetDlgItem(GetDlgItem(frame, 1003), id), WM_GETTEXT, sizeof text,
                      reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000, &ignored);
  return text;
}

TEST(RoundTrip, ChecksPassOnAFreshDemoAndFailAtTheFirstThatDiffers) {
  testkit::give_the_recorder_a_constants_script();
  const std::string job_path = testkit::bin_dir() + "roundtrip_checks.wsf";
  std::string recorded_state, live_view;
  ASSERT_NO_FATAL_FAILURE(record_tour(job_path, " --checkpoints", recorded_state, live_view));
  // The live view shows each checkpoint.
  EXPECT_NE(std::string::npos, live_view.find("check Verify(\"Text\", \"Runs finished: 1\");")) << live_view;
  const std::string job = read_shared(job_path);
  // A check on each kind of control, with the property its kind is about.
  for (const char* line : {
           "Static_1057().Verify(\"Text\", \"Runs finished: 1\");", "Word_wrap().Verify(\"Checked\", ",
           "Sync_changes().Verify(\"CheckedState\", ", "Normal().Verify(\"Checked\", true);",
           "Apply().Verify(\"Enabled\", true);", "NameEdit().Verify(\"Text\", ", "ComboBox_1032().Verify(\"Selected\", ",
           "ComboBox_1034().Verify(\"Selected\", \"Walls\");", "TrackBar_1055().Verify(\"Pos\", ",
           "ListBox_1041().Verify(\"Selected\", ", "ListBox_1043().Verify(\"Selected\", ",
           "TabCtrl_1050().Verify(\"Selected\", ", "ListView_1053().Verify(\"Selected\", ",
           "TreeCtrl_1045().Verify(\"Selected\", ", "msctls_statusbar_1002().Verify(\"Text\", \"Run pressed|",
           ".Verify(\"Cell(2,1)\", \"Beam\");", ".Verify(\"Selected\", \"Windows\");",
           ".GetItemByPath(\"Display|Units\").Verify(\"Text\", \"inch\");",
           ".GetItemByPath(\"Display|Show grid\").Verify(\"Checked\", false);",
           "CADTree_2401().ItemByNumPath(\"1|1\").Verify(\"Checked\", true);"}) {
    EXPECT_NE(std::string::npos, job.find(line)) << "no check " << line << " in\n" << job;
  }
  int checks = 0;
  for (size_t at = job.find(".Verify("); at != std::string::npos; at = job.find(".Verify(", at + 1)) ++checks;

  // 1. A fresh demo: every check passes, and the report counts them.
  {
    FreshDemo demo;
    ASSERT_TRUE(demo.start());
    const std::string report = testkit::bin_dir() + "roundtrip_checks_pass";
    const testkit::CapturedRun play = testkit::run_captured(
        "\"" + testkit::bin_dir() + "vantrel-play.exe\" --report \"" + report + "\" \"" + job_path + "\"", 180000);
    ASSERT_TRUE(play.finished);
    EXPECT_EQ(0u, play.exit_code) << play.err;
    EXPECT_EQ("vantrel-play: report written to " + report + "\\index.html\n", play.err);
    const std::string html = read_shared(report + "\\index.html");
    EXPECT_NE(std::string::npos, html.find("Checks: " + std::to_string(checks) + " passed, 0 failed")) << html;
  }

  // 2. A demo whose Word wrap box was cleared before the job (the job does not touch it): the job
  // fails at its check, the first that differs, with both values and the report's picture.
  {
    FreshDemo demo;
    ASSERT_TRUE(demo.start());
    SendMessageTimeoutA(GetDlgItem(GetDlgItem(demo.frame, 1003), 1013), BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, 5000, nullptr);
    ASSERT_TRUE(testkit::wait_until(
        [&] { return SendMessageA(GetDlgItem(GetDlgItem(demo.frame, 1003), 1013), BM_GETCHECK, 0, 0) == BST_UNCHECKED; },
        kTimeout));
    const std::string report = testkit::bin_dir() + "roundtrip_checks_fail";
    const testkit::CapturedRun play = testkit::run_captured(
        "\"" + testkit::bin_dir() + "vantrel-play.exe\" --report \"" + report + "\" \"" + job_path + "\"", 180000);
    ASSERT_TRUE(play.finished);
    EXPECT_EQ(3u, play.exit_code) << play.err;
    EXPECT_NE(std::string::npos,
              play.err.find("): Verify(\"Checked\") on MainWindow(\"demo\", \"\", \"VantrelDemoFrame\")."))
        << play.err;
    EXPECT_NE(std::string::npos,
              play.err.find(".CheckBox(\"&Word wrap\", 1013): expected true, found false (after 5000 ms)"))
        << play.err;
    const std::string html = read_shared(report + "\\index.html");
    // The label's check before it passed.
    EXPECT_NE(std::string::npos, html.find("Checks: 1 passed, 1 failed")) << html;
    const size_t failure = html.find("<div class=\"failure\"");
    ASSERT_NE(std::string::npos, failure) << html;
    const std::string box = html.substr(failure, html.find("</div>", failure) - failure);
    EXPECT_NE(std::string::npos, box.find("<img class=\"large\"")) << box;
    EXPECT_NE(std::string::npos, box.find("<code class=\"expected\">true</code>")) << box;
    EXPECT_NE(std::string::npos, box.find("<code class=\"found\">false</code>")) << box;
  }
}

}  // namespace
