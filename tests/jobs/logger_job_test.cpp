// The message logger's lines as the recorder makes them from its records, and a job that holds
// them: each line is a comment of the job, which still runs under the stand-in player.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "capture/protocol.h"
#include "jscript_run.h"
#include "recorder/mrRecorder.h"
#include "support/format.h"
#include "support/handles.h"
#include "window/mrBaseWindow.h"

namespace {

// Each recorded action's text, with "?" for an action that is not an mrBaseWindow, so an
// unexpected kind shows in the comparison rather than stopping the test.
std::vector<std::string> action_texts(const mrRecorder& recorder) {
  std::vector<std::string> out;
  for (const auto& a : recorder.get_actions()) {
    const auto* w = dynamic_cast<const mrBaseWindow*>(a.get());
    out.push_back(w != nullptr ? w->get_action_string() : std::string("?"));
  }
  return out;
}

// Builds a logger record as the host would pass it. Kinds 1, 2, 3 and 4 show as the prefixes "P:",
// "S:", "R:" and none. `extra` becomes "Res=" for kind 3 and the createstruct hMenu for WM_CREATE.
vantrel::mrLoggerRec record(uint32_t kind, HWND w, uint32_t message, uint64_t wparam,
                            int64_t lparam, int64_t extra = 0) {
  vantrel::mrLoggerRec r{};
  r.kind = kind;
  r.hwnd = reinterpret_cast<uint64_t>(w);
  r.message = message;
  r.wparam = wparam;
  r.lparam = lparam;
  r.extra = extra;
  return r;
}

// The hidden Static pop-up gives the lines a real handle, and a WM_CREATE line reads its text,
// class and styles. hot_ holds what TB_GETHOTITEM answers for this window, since every expected
// line ends with tail().
class LoggerJob : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.reset(CreateWindowExA(WS_EX_TOOLWINDOW, "Static", "Log me", WS_POPUP, 0, 0, 50, 20,
                                  nullptr, reinterpret_cast<HMENU>(0), nullptr, nullptr));
    ASSERT_TRUE(window_);
    hot_ = static_cast<int>(SendMessageA(window_.get(), TB_GETHOTITEM, 0, 0));
    // The handle in upper-case hex, at least eight digits, as the lines print it.
    handle_ = vantrel::format("%08I64X", reinterpret_cast<uint64_t>(window_.get()));
  }
  // Diagnostic mode goes off after every test, including those that turned it on.
  void TearDown() override { recorder_.set_diagnostic_mode(false); }

  std::string tail() const { return " HotItem: " + std::to_string(hot_); }

  mrRecorder recorder_;
  vantrel::unique_window window_;
  int hot_ = 0;
  std::string handle_;
};

// Worked examples: WM_USER prints as "0400", and a wParam wider than eight digits prints in full
// as "123456789". An lParam of -1 prints sixteen F's, while a result of -1 prints eight. 0x0000,
// 0x01F1 and 0x031A have names; 0x0004, 0x0011, 0x031B and 0xC123 print as hex.
TEST_F(LoggerJob, LinesNameTheMessageAndItsKind) {
  recorder_.set_diagnostic_mode(true);
  HWND w = window_.get();
  const struct Case {
    vantrel::mrLoggerRec rec;
    std::string line;
  } cases[] = {
      {record(1, w, WM_LBUTTONDOWN, MK_LBUTTON, 0x00140010),
       "P: " + handle_ + " WM_LBUTTONDOWN:\tw=00000001, l=00140010"},
      {record(2, w, WM_GETTEXTLENGTH, 0, 0), "S: " + handle_ + " WM_GETTEXTLENGTH:\tw=00000000, l=00000000"},
      {record(3, w, WM_GETTEXTLENGTH, 0, 0, 6),
       "R: " + handle_ + " WM_GETTEXTLENGTH:\tw=00000000, l=00000000 Res=00000006"},
      {record(3, w, WM_NCHITTEST, 0, -1, -1),
       "R: " + handle_ + " WM_NCHITTEST:\tw=00000000, l=FFFFFFFFFFFFFFFF Res=FFFFFFFF"},
      {record(1, w, WM_USER, 0x123456789ull, 0), "P: " + handle_ + " 0400:\tw=123456789, l=00000000"},
      {record(1, w, 0x0011, 0, 0), "P: " + handle_ + " 0011:\tw=00000000, l=00000000"},
      {record(1, w, 0x0004, 0, 0), "P: " + handle_ + " 0004:\tw=00000000, l=00000000"},
      {record(1, w, 0x0000, 0, 0), "P: " + handle_ + " WM_NULL:\tw=00000000, l=00000000"},
      {record(1, w, 0x01F1, 0, 0), "P: " + handle_ + " MN_DBLCLK:\tw=00000000, l=00000000"},
      {record(1, w, 0x031A, 0, 0), "P: " + handle_ + " WM_THEMECHANGED:\tw=00000000, l=00000000"},
      {record(1, w, 0x031B, 0, 0), "P: " + handle_ + " 031B:\tw=00000000, l=00000000"},
      {record(1, w, 0xC123, 0, 0), "P: " + handle_ + " C123:\tw=00000000, l=00000000"},
      {record(4, w, WM_MOUSEMOVE, 0, 0), ": " + handle_ + " WM_MOUSEMOVE:\tw=00000000, l=00000000"},
      {record(2, w, WM_CREATE, 0, 0, 0x42),
       "S: " + handle_ + " WM_CREATE:\tw=00000000, l=00000000 Text=Log me Class=Static ID=0 Style=" +
           vantrel::format("%X", static_cast<unsigned>(GetWindowLongPtrA(w, GWL_STYLE))) +
           " ExStyle=" + vantrel::format("%X", static_cast<unsigned>(GetWindowLongPtrA(w, GWL_EXSTYLE))) +
           " Parent=0 createstruct.hMenu = 00000042"},
  };
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    // Passed with the logger's slot and the record's size, the way the host's copy data arrives.
    recorder_.copy_data(ftLOGGER, &c.rec, sizeof c.rec);
    expected.push_back(c.line + tail());
  }
  EXPECT_EQ(expected, action_texts(recorder_));
}

// A record that arrives while diagnostic mode is off leaves no action.
TEST_F(LoggerJob, DormantWithoutDiagnosticMode) {
  const auto rec = record(1, window_.get(), WM_LBUTTONDOWN, 0, 0);
  recorder_.copy_data(ftLOGGER, &rec, sizeof rec);
  EXPECT_TRUE(recorder_.get_actions().empty());
  // Switched on and off again, the logger is no longer this recorder's.
  recorder_.set_diagnostic_mode(true);
  EXPECT_TRUE(recorder_.get_diagnostic_mode());
  recorder_.set_diagnostic_mode(false);
  recorder_.copy_data(ftLOGGER, &rec, sizeof rec);
  EXPECT_TRUE(recorder_.get_actions().empty());
}

// Each log line sits in the job as an indented "// " comment ending in CR LF, with no function
// written around it. Comments do nothing when run, so the only echoed line is the closing "Script
// ended".
TEST_F(LoggerJob, JobHoldsLogLinesAsCommentsAndRuns) {
  recorder_.set_diagnostic_mode(true);
  const auto down = record(1, window_.get(), WM_LBUTTONDOWN, MK_LBUTTON, 0x00140010);
  const auto ret = record(3, window_.get(), WM_GETTEXT, 260, 0, 6);
  recorder_.copy_data(ftLOGGER, &down, sizeof down);
  recorder_.copy_data(ftLOGGER, &ret, sizeof ret);
  std::string job;
  recorder_.get_script(job);
  EXPECT_NE(std::string::npos,
            job.find("  // P: " + handle_ + " WM_LBUTTONDOWN:\tw=00000001, l=00140010" + tail() + "\r\n"))
      << job;
  EXPECT_NE(std::string::npos, job.find("  // R: " + handle_ + " WM_GETTEXT:")) << job;
  EXPECT_EQ(std::string::npos, job.find("function ()")) << job;
  EXPECT_EQ(std::string::npos, job.find("function _")) << job;
  // Stands in for the constants file the job includes, so the run needs no file on disk.
  const std::string consts = "var demo = {};\r\n";
  const jobs::ScriptRun run = jobs::run_job(job, "logger_job", &consts);
  ASSERT_TRUE(run.ran) << run.error;
  EXPECT_EQ(std::vector<std::string>{"Script ended"}, run.lines);
}

}  // namespace
