// vantrel-play running suites: a folder of recorded jobs against a fresh demo each (--launch), with
// the exit code, the console's lines, the index page and the JUnit file (read back by a JUnit
// reader from a package registry in play_junit_reader, which uses the files this test leaves in
// play_suite\); shards that split a suite into disjoint parts whose union is the suite, merged
// again with --merge; an application that hangs and a job that loops for ever, each ended within
// its limit while the suite goes on; an application that never shows a window; outputs that
// cannot be written.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "run_captured.h"
#include "support/handles.h"
#include "testkit.h"

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

void write(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::string play(const std::string& args) { return "\"" + testkit::bin_dir() + "vantrel-play.exe\" " + args; }

// The testcase names of a JUnit file, in order.
std::vector<std::string> testcases(const std::string& xml) {
  std::vector<std::string> names;
  for (size_t at = xml.find("<testcase name=\""); at != std::string::npos; at = xml.find("<testcase name=\"", at + 1)) {
    const size_t start = at + 16;
    names.push_back(xml.substr(start, xml.find('"', start) - start));
  }
  return names;
}

bool any_window_of_class(const char* cls) { return FindWindowA(cls, nullptr) != nullptr; }

const char kDemoMain[] =
    "<job>\r\n<script language=\"JScript\">\r\n"
    "var p = new ActiveXObject(\"ZaderOruzev.ZaderOruzev\");\r\n"
    "p.FindTimeout = 500;\r\n"
    "function Main() { return p.MainWindow(\"demo\", \"\", \"VantrelDemoFrame\"); }\r\n";  // lines 1-5
const char kEnd[] = "</script>\r\n</job>\r\n";

// The suite of the JUnit check: two passing jobs, a window not found, a failing action, a job that
// cannot be read. The first leaves the About box open; the last finds no dialog, because each job
// gets a fresh demo.
TEST(PlaySuite, RecordedJobsAgainstAFreshDemoEachWithJUnit) {
  const std::string dir = testkit::bin_dir() + "play_suite\\";
  const std::string jobs = dir + "jobs\\";
  CreateDirectoryA(dir.c_str(), nullptr);
  CreateDirectoryA(jobs.c_str(), nullptr);
  write(jobs + "a_pass.wsf", std::string(kDemoMain) +
                                 "Main().SetFocus();\r\n"                            // 6
                                 "Main().Edit(1022, 64).Text = \"suite\";\r\n"       // 7
                                 "Main().Command(40304);\r\n" + kEnd);               // 8: About box, left open
  write(jobs + "b_notfound.wsf", std::string(kDemoMain) +
                                     "Main().SetFocus();\r\n"                                      // 6
                                     "Main().Button(\"No such button\", 4242).Click(1, 2, 3, 0);\r\n"  // 7
                                     + kEnd);
  write(jobs + "c_action.wsf", std::string(kDemoMain) + "Main().Command(0);\r\n" + kEnd);  // 6
  write(jobs + "d_locked.wsf", std::string(kDemoMain) + kEnd);
  write(jobs + "e_clean.js",
        "var p = new ActiveXObject(\"ZaderOruzev.ZaderOruzev\");\r\np.FindTimeout = 500;\r\n"
        "try { p.MainWindow(\"demo\", \"\", \"VantrelDemoFrame\").ActiveDialog().SetFocus(); WScript.Echo(\"a stray dialog\"); }\r\n"
        "catch (e) { WScript.Echo(\"no dialog from the job before\"); }\r\n");
  write(jobs + "notes.txt", "not a job");
  // Held open without sharing: the job cannot be read while the suite runs.
  vantrel::unique_file lock(CreateFileA((jobs + "d_locked.wsf").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(static_cast<bool>(lock));

  const std::string report = dir + "report";
  const testkit::CapturedRun run = testkit::run_captured(
      play("--launch \"\\\"" + testkit::bin_dir() + "demo.exe\\\"\" --junit \"" + dir + "junit.xml\" --report \"" + report +
           "\" \"" + dir + "jobs\""),
      300000);
  lock.reset();
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(3u, run.exit_code) << run.out << run.err;
  // One line per job, in path order.
  const char* lines[] = {"PASS   001 a_pass.wsf (", "FAIL   002 b_notfound.wsf (", "FAIL   003 c_action.wsf (",
                         "ERROR  004 d_locked.wsf (", "PASS   005 e_clean.js ("};
  size_t at = 0;
  for (const char* line : lines) {
    const size_t found = run.out.find(line, at);
    EXPECT_NE(std::string::npos, found) << line << "\n" << run.out;
    if (found != std::string::npos) at = found;
  }
  EXPECT_TRUE(contains(run.out, "b_notfound.wsf(7): window not found within 500 ms: MainWindow(\"demo\", \"\", "
                                "\"VantrelDemoFrame\").Button(\"No such button\", 4242)"))
      << run.out;
  EXPECT_TRUE(contains(run.out, "vantrel-play: 5 jobs: 2 passed, 2 failed, 1 could not run")) << run.out;
  const std::string xml = testkit::read_shared(dir + "junit.xml");
  EXPECT_EQ((std::vector<std::string>{"a_pass.wsf", "b_notfound.wsf", "c_action.wsf", "d_locked.wsf", "e_clean.js"}),
            testcases(xml));
  EXPECT_TRUE(contains(xml, "no dialog from the job before")) << xml;
  // The index lists every job with its result and a link to its own report.
  const std::string index = testkit::read_shared(report + "\\index.html");
  for (const char* row : {"001-a_pass.wsf/index.html", "002-b_notfound.wsf/index.html", "003-c_action.wsf/index.html",
                          "005-e_clean.js/index.html"}) {
    EXPECT_TRUE(contains(index, std::string("<a href=\"") + row + "\">")) << row;
    std::string folder = row;
    std::replace(folder.begin(), folder.end(), '/', '\\');
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((report + "\\" + folder).c_str())) << row;
  }
  EXPECT_TRUE(contains(index, "Jobs: 5 &middot; 2 passed, 2 failed, 1 could not run")) << index;
  EXPECT_FALSE(any_window_of_class("VantrelDemoFrame")) << "every demo the suite started was ended";
}

// Two shards of one suite give disjoint jobs whose union is the suite; --merge makes one report
// and one JUnit file of them again.
TEST(PlaySuite, ShardsSplitTheSuiteAndMergeBack) {
  const std::string dir = testkit::bin_dir() + "play_shards\\";
  CreateDirectoryA(dir.c_str(), nullptr);
  CreateDirectoryA((dir + "jobs").c_str(), nullptr);
  CreateDirectoryA((dir + "jobs\\sub").c_str(), nullptr);
  const char* files[] = {"jobs\\a.js", "jobs\\B.js", "jobs\\sub\\c.wsf", "jobs\\d.js", "jobs\\e.js"};
  for (const char* f : files) {
    const std::string name = f;
    const bool wsf = name.size() > 4 && name.compare(name.size() - 4, 4, ".wsf") == 0;
    write(dir + f, wsf ? "<job><script>WScript.Echo(\"c\");</script></job>" : "WScript.Echo(\"" + name + "\");\r\n");
  }
  const std::vector<std::string> all = {"a.js", "B.js", "d.js", "e.js", "sub/c.wsf"};
  std::vector<std::string> shard_names[2];
  for (int k = 1; k <= 2; ++k) {
    const std::string n = std::to_string(k);
    const testkit::CapturedRun run = testkit::run_captured(
        play("--shard " + n + "/2 --junit \"" + dir + "junit-" + n + ".xml\" --report \"" + dir + "shard-" + n + "\" \"" +
             dir + "jobs\""),
        120000);
    EXPECT_EQ(0u, run.exit_code) << run.out << run.err;
    shard_names[k - 1] = testcases(testkit::read_shared(dir + "junit-" + n + ".xml"));
  }
  EXPECT_EQ((std::vector<std::string>{"a.js", "d.js", "sub/c.wsf"}), shard_names[0]);
  EXPECT_EQ((std::vector<std::string>{"B.js", "e.js"}), shard_names[1]);
  std::set<std::string> both(shard_names[0].begin(), shard_names[0].end());
  for (const std::string& n : shard_names[1]) EXPECT_TRUE(both.insert(n).second) << n << " is in both shards";
  EXPECT_EQ(std::set<std::string>(all.begin(), all.end()), both);

  const testkit::CapturedRun merged = testkit::run_captured(
      play("--merge --report \"" + dir + "merged\" --junit \"" + dir + "junit.xml\" \"" + dir + "shard-1\" \"" + dir +
           "shard-2\""),
      60000);
  EXPECT_EQ(0u, merged.exit_code) << merged.out << merged.err;
  EXPECT_EQ(all, testcases(testkit::read_shared(dir + "junit.xml")));
  const std::string index = testkit::read_shared(dir + "merged\\index.html");
  for (const char* link : {"001-a.js/index.html", "002-B.js/index.html", "005-sub_c.wsf/index.html"})
    EXPECT_TRUE(contains(index, link)) << link << "\n" << index;
}

// An application that hangs in a job and a job that loops for ever end within their limits, and
// the suite goes on with a fresh application; an application that never shows a window fails its
// job as one that could not run.
TEST(PlaySuite, HungApplicationsAndEndlessJobsEndWhileTheSuiteGoesOn) {
  const std::string dir = testkit::bin_dir() + "play_stalls\\";
  CreateDirectoryA(dir.c_str(), nullptr);
  CreateDirectoryA((dir + "jobs").c_str(), nullptr);
  const std::string main =
      "<job>\r\n<script>\r\nvar p = new ActiveXObject(\"ZaderOruzev.ZaderOruzev\");\r\np.FindTimeout = 500;\r\n"
      "function Main() { return p.MainWindow(\"\", \"Stall Target\", \"VantrelStallTarget\"); }\r\n";
  write(dir + "jobs\\1_hang.wsf", main + "Main().Command(200);\r\nMain().Edit(100).Text = \"x\";\r\n" + kEnd);
  write(dir + "jobs\\2_loop.js", "for (;;) {}\r\n");
  write(dir + "jobs\\3_pass.wsf", main + "Main().SetFocus();\r\n" + kEnd);
  const std::string target = "\\\"" + testkit::bin_dir() + "stall-target.exe\\\"";
  const ULONGLONG start = GetTickCount64();
  const testkit::CapturedRun run = testkit::run_captured(
      play("--timeout 8 --launch \"" + target + "\" --junit \"" + dir + "junit.xml\" \"" + dir + "jobs\""), 300000);
  const ULONGLONG took = GetTickCount64() - start;
  EXPECT_EQ(3u, run.exit_code) << run.out << run.err;
  EXPECT_LT(took, 120000u);
  EXPECT_TRUE(contains(run.out, "FAIL   001 1_hang.wsf (")) << run.out;
  // The command hangs the application: the step that gave it ends by its bound.
  EXPECT_TRUE(contains(run.out, "1_hang.wsf(6): the window VantrelStallTarget \"Stall Target\" id=0 hwnd=")) << run.out;
  EXPECT_TRUE(contains(run.out, "FAIL   002 2_loop.js (")) << run.out;
  EXPECT_TRUE(contains(run.out, "2_loop.js: the job ran longer than its limit of 8 s")) << run.out;
  EXPECT_TRUE(contains(run.out, "PASS   003 3_pass.wsf (")) << run.out;
  EXPECT_FALSE(any_window_of_class("VantrelStallTarget")) << "the hung application was ended";

  const testkit::CapturedRun never = testkit::run_captured(
      play("--launch \"\\\"" + testkit::bin_dir() + "stall-target.exe\\\" --no-window\" --launch-timeout 2 \"" + dir +
           "jobs\\3_pass.wsf\" \"" + dir + "jobs\\2_loop.js\""),
      120000);
  EXPECT_EQ(3u, never.exit_code) << never.out << never.err;
  EXPECT_TRUE(contains(never.out, "ERROR  001 ")) << never.out;
  EXPECT_TRUE(contains(never.out, "ERROR  002 ")) << never.out;
  EXPECT_TRUE(contains(never.out, "the application showed no window within 2 s")) << never.out;
}

// What cannot be written is found before any job runs: exit 5, and no job ran.
TEST(PlaySuite, OutputsThatCannotBeWrittenStopTheSuiteBeforeItRuns) {
  const std::string dir = testkit::bin_dir() + "play_outputs\\";
  CreateDirectoryA(dir.c_str(), nullptr);
  write(dir + "echo.js", "WScript.Echo(\"ran\");\r\n");
  write(dir + "file", "a file, not a folder");
  struct Case {
    std::string args;
    std::string err;
  };
  const Case cases[] = {
      {"--junit \"" + dir + "no\\such\\folder\\r.xml\"", "vantrel-play: cannot write the JUnit file " + dir + "no\\such\\folder\\r.xml\n"},
      {"--report \"" + dir + "file\\report\" --junit \"" + dir + "r.xml\"", "vantrel-play: cannot create the report folder " + dir + "file\\report\n"},
  };
  for (const Case& c : cases) {
    const testkit::CapturedRun run = testkit::run_captured(play(c.args + " \"" + dir + "echo.js\""), 60000);
    EXPECT_EQ(5u, run.exit_code) << c.args;
    EXPECT_EQ(c.err, run.err) << c.args;
    EXPECT_EQ("", run.out) << c.args;
  }
}

}  // namespace
