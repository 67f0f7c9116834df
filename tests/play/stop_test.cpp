// Every run of vantrel-play ends, and says where: a step whose call does not return (a target that
// stops answering in the middle of a step, a window that goes away while it is brought to the
// front) is given up by the runner's watchdog with an error naming the step and the call it waits
// in; --timeout ends a job that runs longer; a request to close or Ctrl+Break stops the job at its
// running step; a runner killed from outside leaves its trace and a page that end at the running
// step. A hung target is named as one; a report written over an older one leaves none of its
// pictures. The target is stall-target.exe (stall_target.cpp).
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <memory>
#include <string>

#include "outcome.h"
#include "run_captured.h"
#include "support/handles.h"
#include "testkit.h"

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

const std::string& stop_dir() {
  static const std::string dir = [] {
    const std::string d = testkit::bin_dir() + "stop_jobs\\";
    CreateDirectoryA(d.c_str(), nullptr);
    return d;
  }();
  return dir;
}

const char kMain[] =
    "<job>\r\n<script language=\"JScript\">\r\n"
    "var p = new ActiveXObject(\"ZaderOruzev.ZaderOruzev\");\r\n"
    "p.FindTimeout = 500;\r\n"
    "function Main() { return p.MainWindow(\"\", \"Stall Target\", \"VantrelStallTarget\"); }\r\n";  // lines 1-5

// Writes a job whose script lines start at line 6.
std::string write_job(const std::string& name, const std::string& body) {
  const std::string path = stop_dir() + name;
  std::ofstream(path, std::ios::binary | std::ios::trunc) << kMain << body << "</script>\r\n</job>\r\n";
  return path;
}

std::string play_command(const std::string& args) {
  return "\"" + testkit::bin_dir() + "vantrel-play.exe\" " + args;
}

// Starts the runner with its standard output and error going to the file `out` (read while it
// runs); the process is returned.
vantrel::unique_process start_runner(const std::string& args, const std::string& out) {
  SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
  vantrel::unique_file out_file(CreateFileA(out.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa,
                                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = out_file.get();
  si.hStdError = out_file.get();
  PROCESS_INFORMATION pi = {};
  std::string cmd = play_command(args);
  if (!CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi))
    return vantrel::unique_process();
  CloseHandle(pi.hThread);
  return vantrel::unique_process(pi.hProcess);
}

class StallTarget {
 public:
  explicit StallTarget(const std::string& options, const char* title = "Stall Target") {
    started_ = process_.start("\"" + testkit::bin_dir() + "stall-target.exe\" " + options);
    if (started_) window_ = testkit::wait_for_top_window(process_.pid(), "VantrelStallTarget", title, 20000);
  }
  HWND window() const { return window_; }
  testkit::ChildProcess& process() { return process_; }

 private:
  testkit::ChildProcess process_;
  bool started_ = false;
  HWND window_ = nullptr;
};

// The watchdog's table: the step's call blocks or the window goes; the job must end within the
// step's wait (500 ms) plus the runner's margin (10 s) and some slack, naming the step, and the
// trace must show every step up to it.
TEST(PlayStop, AStepThatDoesNotEndIsGivenUpNamingTheStep) {
  struct Case {
    const char* name;
    const char* target;  // stall-target options
    bool covered;        // another window takes the foreground before the job
    std::string body;    // from line 6
    std::string error;   // in the error line
    std::string where;   // also in it: what the step waited in
  };
  const Case cases[] = {
      // The player asks the target's own thread to set its focus: the step ends by its own bound.
      {"focus_stall.wsf", "--focus-stall 120", false,
       "Main().SetFocus();\r\n"                // 6: passes
       "Main().Edit(100).Text = \"abc\";\r\n",  // 7: the edit takes two minutes over its focus
       "focus_stall.wsf(7): the window Edit \"\" id=100", "does not answer within 5000 ms (hung?)"},
      {"vanish.wsf", "--vanish-on-activate", true,
       "Main().Edit(100).Click(1, 2, 3, 0);\r\n",  // 6: the window goes when it is brought to the front
       "vanish.wsf(6): the window Edit \"\" id=100 hwnd=", "went away while it was brought to the front"},
  };
  for (const Case& c : cases) {
    StallTarget target(c.target);
    ASSERT_NE(nullptr, target.window()) << c.name;
    std::unique_ptr<StallTarget> cover;
    if (c.covered) {
      cover.reset(new StallTarget("--title Cover", "Cover"));
      ASSERT_NE(nullptr, cover->window());
    }
    const std::string job = write_job(c.name, c.body);
    const std::string report = stop_dir() + std::string(c.name) + "_report";
    const ULONGLONG start = GetTickCount64();
    const testkit::CapturedRun run =
        testkit::run_captured(play_command("--trace --report \"" + report + "\" \"" + job + "\""), 120000);
    const ULONGLONG took = GetTickCount64() - start;
    ASSERT_TRUE(run.finished) << c.name;
    EXPECT_EQ(3u, run.exit_code) << c.name << "\n" << run.err;
    EXPECT_LT(took, 40000u) << c.name;
    EXPECT_TRUE(contains(run.err, c.error)) << c.name << "\n" << run.err;
    EXPECT_TRUE(contains(run.err, c.where)) << c.name << "\n" << run.err;
    // p.FindTimeout = 500 is step 1.
    EXPECT_TRUE(contains(run.out, "trace: starting step 2 " + job + "(6): ")) << run.out;
    const std::string page = testkit::read_shared(report + "\\index.html");
    EXPECT_TRUE(contains(page, "<strong>Failed</strong>")) << page;
    target.process().terminate();
    if (cover) cover->process().terminate();
  }
}

// A target that stops answering while a step looks for a window below its frame is named as one
// that does not answer, not as a missing window.
TEST(PlayStop, AHungTargetIsNamedAsOneThatDoesNotAnswer) {
  StallTarget target("--hang-after 300");
  ASSERT_NE(nullptr, target.window());
  DWORD_PTR r = 0;
  ASSERT_TRUE(testkit::wait_until([&] { return !SendMessageTimeoutA(target.window(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 200, &r); },
                                  20000));
  const std::string job = write_job("hung.wsf", "Main().CADView().Click(1, 2, 3, 0);\r\n");
  const testkit::CapturedRun run = testkit::run_captured(play_command("\"" + job + "\""), 60000);
  EXPECT_EQ(3u, run.exit_code) << run.err;
  EXPECT_TRUE(contains(run.err, job + "(6): the window VantrelStallTarget \"Stall Target\" id=0 hwnd=")) << run.err;
  EXPECT_TRUE(contains(run.err, "does not answer (hung?): nothing below it could be looked for within 500 ms: "
                                "MainWindow(\"\", \"Stall Target\", \"VantrelStallTarget\").CADView()"))
      << run.err;
  target.process().terminate();
}

// --timeout ends a job that runs longer, as a failure with its report; the message says what the
// job was doing.
TEST(PlayStop, TimeoutEndsAJobThatRunsLonger) {
  struct Case {
    const char* name;
    const char* text;
    std::string says;
  };
  const Case cases[] = {
      {"loop.js", "WScript.Echo(\"looping\");\r\nfor (;;) {}\r\n", "loop.js: the job ran longer than its limit of 3 s\n"},
      {"sleep.js", "WScript.Sleep(60000);\r\n", "sleep.js: the job ran longer than its limit of 3 s while it was in WScript.Sleep(60000)\n"},
  };
  for (const Case& c : cases) {
    const std::string job = stop_dir() + c.name;
    std::ofstream(job, std::ios::binary | std::ios::trunc) << c.text;
    const std::string report = stop_dir() + std::string(c.name) + "_report";
    const ULONGLONG start = GetTickCount64();
    const testkit::CapturedRun run =
        testkit::run_captured(play_command("--timeout 3 --report \"" + report + "\" \"" + job + "\""), 60000);
    const ULONGLONG took = GetTickCount64() - start;
    ASSERT_TRUE(run.finished) << c.name;
    EXPECT_EQ(3u, run.exit_code) << c.name;
    EXPECT_GE(took, 3000u) << c.name;
    EXPECT_LT(took, 20000u) << c.name;
    EXPECT_EQ(0u, run.err.find(job + c.says.substr(c.says.find(':')))) << run.err;
    const std::string page = testkit::read_shared(report + "\\index.html");
    EXPECT_TRUE(contains(page, "<strong>Failed</strong> (stopped at its time limit of 3 s)")) << page;
  }
}

// Asked to close (WM_CLOSE to the runner's window, as taskkill sends it), the runner stops the job
// at its running step, marks it interrupted and exits 3. Ctrl+C and Ctrl+Break take the same way
// (the console's handler wakes the watchdog); Wine's GenerateConsoleCtrlEvent fails, so no test
// here can press them.
TEST(PlayStop, AnInterruptedJobEndsAtItsRunningStepWithItsReport) {
  StallTarget target("--focus-stall 120");
  ASSERT_NE(nullptr, target.window());
  const std::string job = write_job("interrupt.wsf",
                                    "Main().SetFocus();\r\n"                 // 6
                                    "Main().Edit(100).Text = \"abc\";\r\n");  // 7: stalls for two minutes
  const std::string report = stop_dir() + "interrupt_report";
  const std::string out = stop_dir() + "interrupt_out.txt";
  vantrel::unique_process process = start_runner("--trace --report \"" + report + "\" \"" + job + "\"", out);
  ASSERT_TRUE(static_cast<bool>(process));
  // Once step 3 (line 7) runs, ask the runner to close.
  ASSERT_TRUE(testkit::wait_until([&] { return contains(testkit::read_shared(out), "trace: starting step 3"); }, 30000))
      << testkit::read_shared(out);
  Sleep(2000);  // the step waits for the target's thread to take its focus by now (for up to 5 s)
  HWND stop = nullptr;
  ASSERT_TRUE(testkit::wait_until([&] {
    stop = FindWindowA("VantrelPlayRunner", ("vantrel-play " + std::to_string(GetProcessId(process.get()))).c_str());
    return stop != nullptr;
  }, 5000));
  PostMessageA(stop, WM_CLOSE, 0, 0);
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(process.get(), 20000));
  DWORD code = 0;
  GetExitCodeProcess(process.get(), &code);
  EXPECT_EQ(3u, code);
  const std::string text = testkit::read_shared(out);
  EXPECT_TRUE(contains(text, job + "(7): the job was interrupted by a request to close while it waited in MsgWaitForMultipleObjects on Edit"))
      << text;
  const std::string page = testkit::read_shared(report + "\\index.html");
  EXPECT_TRUE(contains(page, "<strong>Failed</strong> (interrupted by a request to close)")) << page;
  EXPECT_TRUE(contains(page, "<tr id=\"step-3\" class=\"failed\">")) << page;
  EXPECT_TRUE(contains(page, "failed: interrupted by a request to close")) << page;
  target.process().terminate();
}

// A runner killed from outside leaves every trace line it printed and a page that ends at the
// step that was running.
TEST(PlayStop, AKilledRunnerLeavesItsTraceAndAPageUpToTheRunningStep) {
  StallTarget target("--focus-stall 120");
  ASSERT_NE(nullptr, target.window());
  const std::string job = write_job("killed.wsf",
                                    "Main().SetFocus();\r\n"                 // 6
                                    "Main().Edit(100).Text = \"abc\";\r\n");  // 7
  const std::string report = stop_dir() + "killed_report";
  const std::string out = stop_dir() + "killed_out.txt";
  vantrel::unique_process process = start_runner("--trace --report \"" + report + "\" \"" + job + "\"", out);
  ASSERT_TRUE(static_cast<bool>(process));
  ASSERT_TRUE(testkit::wait_until([&] { return contains(testkit::read_shared(out), "trace: starting step 3"); }, 30000));
  TerminateProcess(process.get(), 9);
  WaitForSingleObject(process.get(), 5000);
  const std::string text = testkit::read_shared(out);
  EXPECT_TRUE(contains(text, "trace: step 2 " + job + "(6): MainWindow(\"\", \"Stall Target\", \"VantrelStallTarget\").SetFocus() -> ok"))
      << text;
  EXPECT_TRUE(contains(text, "trace: starting step 3 " + job + "(7): MainWindow(\"\", \"Stall Target\", "
                             "\"VantrelStallTarget\").Edit(100).Text = \"abc\""))
      << text;
  const std::string page = testkit::read_shared(report + "\\index.html");
  EXPECT_TRUE(contains(page, "<tr id=\"step-2\" class=\"ok\">")) << page;
  const size_t running = page.find("<tr id=\"step-3\" class=\"running\">");
  ASSERT_NE(std::string::npos, running) << page;
  EXPECT_TRUE(contains(page.substr(running), "Edit(100).Text = &quot;abc&quot;")) << page;
  EXPECT_TRUE(contains(page.substr(running), "</table>")) << page;
  target.process().terminate();
}

// A report written over an older one removes the pictures the older one wrote, and nothing else.
TEST(PlayStop, AReportOverAnOlderOneLeavesNoneOfItsPictures) {
  StallTarget target("");
  ASSERT_NE(nullptr, target.window());
  const std::string report = stop_dir() + "again_report";
  const std::string folder = report + "\\";
  CreateDirectoryA(report.c_str(), nullptr);
  std::ofstream(folder + "notes.png") << "the user's own";
  std::ofstream(folder + "step-900.png") << "not named by the older page";
  const std::string three = write_job("three.wsf", "Main().SetFocus();\r\nMain().SetFocus();\r\nMain().SetFocus();\r\n");
  const std::string one = write_job("one.wsf", "Main().SetFocus();\r\n");
  EXPECT_EQ(0u, testkit::run_captured(play_command("--report \"" + report + "\" \"" + three + "\""), 60000).exit_code);
  // Step 1 is p.FindTimeout = 500, before any window is found: no picture.
  for (const char* picture : {"step-002.png", "step-003.png", "step-004.png"})
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((folder + picture).c_str())) << picture;
  EXPECT_EQ(0u, testkit::run_captured(play_command("--report \"" + report + "\" \"" + one + "\""), 60000).exit_code);
  struct Expect {
    const char* file;
    bool there;
  };
  const Expect expected[] = {{"index.html", true},   {"step-002.png", true}, {"step-003.png", false},
                             {"step-004.png", false}, {"notes.png", true},    {"step-900.png", true}};
  for (const Expect& e : expected)
    EXPECT_EQ(e.there, GetFileAttributesA((folder + e.file).c_str()) != INVALID_FILE_ATTRIBUTES) << e.file;
  target.process().terminate();
}

// The fixture's object (crash_fixture.cpp) registered for the test and removed after it, also
// when an assertion stops the test. Wine looks a ProgID up only in HKEY_CLASSES_ROOT.
class CrashFixtureRegistration {
 public:
  CrashFixtureRegistration() {
    const std::string server = testkit::bin_dir() + "crash-fixture.dll";
    ok_ = set("Vantrel.CrashFixture\\CLSID", nullptr, kClsid) && set(clsid_key() + "\\InprocServer32", nullptr, server) &&
          set(clsid_key() + "\\InprocServer32", "ThreadingModel", "Apartment");
  }
  ~CrashFixtureRegistration() {
    RegDeleteTreeA(HKEY_CLASSES_ROOT, "Vantrel.CrashFixture");
    RegDeleteTreeA(HKEY_CLASSES_ROOT, clsid_key().c_str());
  }
  bool ok() const { return ok_; }

 private:
  static constexpr const char* kClsid = "{6A1F3C52-8E0B-4D7A-9C35-2B7E41D0F9A8}";
  static std::string clsid_key() { return std::string("CLSID\\") + kClsid; }
  static bool set(const std::string& key, const char* name, const std::string& value) {
    return RegSetKeyValueA(HKEY_CLASSES_ROOT, key.c_str(), name, REG_SZ, value.c_str(),
                           static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
  }
  bool ok_ = false;
};

// Wine's crash dialog for the test's runs: on, as in a prefix fresh from wineboot (its debugger
// then freezes every thread of the crashed process), or off, as the test sessions set it (the
// process then dies with the exception's code); the earlier setting is put back after.
class CrashDialog {
 public:
  explicit CrashDialog(bool show) {
    had_ = RegGetValueA(HKEY_CURRENT_USER, kKey, "ShowCrashDialog", RRF_RT_REG_DWORD, nullptr, &old_, &size_) == ERROR_SUCCESS;
    const DWORD value = show ? 1 : 0;
    RegSetKeyValueA(HKEY_CURRENT_USER, kKey, "ShowCrashDialog", REG_DWORD, &value, sizeof value);
  }
  ~CrashDialog() {
    if (had_)
      RegSetKeyValueA(HKEY_CURRENT_USER, kKey, "ShowCrashDialog", REG_DWORD, &old_, sizeof old_);
    else
      RegDeleteKeyValueA(HKEY_CURRENT_USER, kKey, "ShowCrashDialog");
  }

 private:
  static constexpr const char* kKey = "Software\\Wine\\WineDbg";
  DWORD old_ = 0, size_ = sizeof(DWORD);
  bool had_ = false;
};

// A fault inside the runner's process during a step (an in-process object that faults while the
// player's finder asks its window's title) ends the job at once with exit code 3, with the crash
// dialog on or off: standard error and the trace name the step, the exception and the module it
// happened in, the report marks the step failed with it, and the result file (what a suite's
// parent reads) says the same.
TEST(PlayStop, ACrashInTheRunnerEndsTheJobNamingTheStep) {
  CrashFixtureRegistration registration;
  ASSERT_TRUE(registration.ok());
  const std::string job = write_job("crash.wsf",
                                    "var fixture = new ActiveXObject(\"Vantrel.CrashFixture\");\r\n"       // 6
                                    "fixture.Open();\r\n"                                                   // 7
                                    "p.MainWindow(\"\", \"Crash Fixture\", \"VantrelCrashFixture\").SetFocus();\r\n"  // 8
                                    "WScript.Echo(\"after the crash\");\r\n");                              // 9
  // p.FindTimeout = 500 is step 1.
  const std::string step = "step 2 " + job + "(8): MainWindow(\"\", \"Crash Fixture\", \"VantrelCrashFixture\").SetFocus()";
  const std::string exception = "the runner crashed: exception 0xC0000005 (access violation writing 0x0) at crash-fixture.dll+0x";
  for (const bool dialog : {true, false}) {
    SCOPED_TRACE(dialog ? "crash dialog on" : "crash dialog off");
    CrashDialog crash_dialog(dialog);
    const std::string report = stop_dir() + "crash_report";
    const std::string result = stop_dir() + "crash_result.txt";
    DeleteFileA(result.c_str());
    const ULONGLONG start = GetTickCount64();
    const testkit::CapturedRun run = testkit::run_captured(
        play_command("--trace --report \"" + report + "\" --result \"" + result + "\" \"" + job + "\""), 60000);
    const ULONGLONG took = GetTickCount64() - start;
    ASSERT_TRUE(run.finished) << run.out << run.err;
    EXPECT_EQ(3u, run.exit_code) << run.err;
    EXPECT_LT(took, 30000u);
    EXPECT_TRUE(contains(run.err, "vantrel-play: " + step + ": " + exception)) << run.err;
    EXPECT_TRUE(contains(run.out, "trace: starting " + step)) << run.out;
    EXPECT_TRUE(contains(run.out, "trace: " + step + ": " + exception)) << run.out;
    EXPECT_FALSE(contains(run.out, "after the crash")) << run.out;
    const std::string page = testkit::read_shared(report + "\\index.html");
    EXPECT_TRUE(contains(page, "<strong>Failed</strong> (crashed)")) << page;
    EXPECT_TRUE(contains(page, "failed: " + exception)) << page;
    play::JobOutcome outcome;
    ASSERT_TRUE(play::parse_outcome(testkit::read_shared(result), outcome));
    EXPECT_EQ(play::JobResult::Failed, outcome.result);
    EXPECT_EQ(3, outcome.exit_code);
    EXPECT_EQ("crashed", outcome.kind);
    EXPECT_TRUE(contains(outcome.message, job + "(8): step 2, MainWindow(")) << outcome.message;
    EXPECT_TRUE(contains(outcome.message, exception)) << outcome.message;
  }
  // In a suite the job is recorded as failed with that line, and the next job runs.
  CrashDialog crash_dialog(true);
  const std::string next = stop_dir() + "crash_next.js";
  std::ofstream(next, std::ios::binary | std::ios::trunc) << "WScript.Echo(\"next job\");\r\n";
  const testkit::CapturedRun suite = testkit::run_captured(play_command("\"" + job + "\" \"" + next + "\""), 120000);
  ASSERT_TRUE(suite.finished) << suite.out << suite.err;
  EXPECT_EQ(3u, suite.exit_code) << suite.out << suite.err;
  EXPECT_TRUE(contains(suite.out, "FAIL   001 ")) << suite.out;
  EXPECT_TRUE(contains(suite.out, job + "(8): step 2, MainWindow(")) << suite.out;
  EXPECT_TRUE(contains(suite.out, exception)) << suite.out;
  EXPECT_TRUE(contains(suite.out, "PASS   002 ")) << suite.out;
}

}  // namespace
