// vantrel-record run as users run it, against record_target.exe: its refusals with their exit codes
// and messages, a recording shown live and ended with Ctrl+Break in the target, a recording ended
// by the target's exit with the job on standard output, and one ended by the time given.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "capture/shared_block.h"
#include "jscript_run.h"
#include "recorder/mrRecorder.h"
#include "support/handles.h"
#include "testkit.h"

namespace {

using testkit::read_shared;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// One run of the tool with its standard output and error in files of the bin folder.
class ToolRun {
 public:
  bool start(const std::string& args, const std::string& tag, DWORD flags = 0) {
    out_path_ = testkit::bin_dir() + "record_" + tag + ".out";
    err_path_ = testkit::bin_dir() + "record_" + tag + ".err";
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    vantrel::unique_file out(CreateFileA(out_path_.c_str(), GENERIC_WRITE, share, &sa, CREATE_ALWAYS, 0, nullptr));
    vantrel::unique_file err(CreateFileA(err_path_.c_str(), GENERIC_WRITE, share, &sa, CREATE_ALWAYS, 0, nullptr));
    if (!out || !err) return false;
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = out.get();
    si.hStdError = err.get();
    PROCESS_INFORMATION pi{};
    std::string command = "\"" + testkit::bin_dir() + "vantrel-record.exe\" " + args;
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, flags, nullptr, testkit::bin_dir().c_str(), &si, &pi))
      return false;
    process_.reset(pi.hProcess);
    pid_ = pi.dwProcessId;
    CloseHandle(pi.hThread);
    return true;
  }
  // Waits for the end; the exit code, or -1 when it did not end in time (it is then ended).
  int finish(DWORD timeout_ms = 20000) {
    if (WaitForSingleObject(process_.get(), timeout_ms) != WAIT_OBJECT_0) {
      TerminateProcess(process_.get(), 255);
      WaitForSingleObject(process_.get(), 5000);
      return -1;
    }
    DWORD code = 0;
    GetExitCodeProcess(process_.get(), &code);
    return static_cast<int>(code);
  }
  std::string out() const { return read_shared(out_path_); }
  DWORD pid() const { return pid_; }
  std::string err() const { return read_shared(err_path_); }

 private:
  vantrel::unique_process process_;
  DWORD pid_ = 0;
  std::string out_path_, err_path_;
};

int run_to_end(const std::string& args, const std::string& tag, std::string* err = nullptr) {
  ToolRun run;
  EXPECT_TRUE(run.start(args, tag)) << args;
  const int code = run.finish();
  if (err) *err = run.err();
  return code;
}

// A running record_target.exe and its windows.
struct Target {
  testkit::ChildProcess process;
  HWND frame = nullptr;
  HWND pane = nullptr;
  bool start() {
    if (!process.start("\"" + testkit::bin_dir() + "record_target.exe\"")) return false;
    frame = testkit::wait_for_top_window(process.pid(), "RecordTargetFrame", "Record Target", 10000);
    // The pane comes just after the frame.
    testkit::wait_until([&] { return frame && (pane = FindWindowExA(frame, nullptr, "RecordPane", nullptr)); }, 5000);
    return pane != nullptr;
  }
};

// Starts the tool recording `target` with the job going to `job_path` (`tag` names the tool's
// output files), and lets the target take up the hooks.
void start_recording(ToolRun& tool, const Target& target, const std::string& job_path, const std::string& tag) {
  DeleteFileA(job_path.c_str());
  ASSERT_TRUE(tool.start("--pid " + std::to_string(target.process.pid()) + " -o \"" + job_path + "\"", tag));
  ASSERT_TRUE(testkit::wait_until([&] { return contains(tool.out(), "recording thread"); }, 15000)) << tool.err();
  // The target takes up the hooks with its next message.
  PostMessageA(target.frame, WM_NULL, 0, 0);
  Sleep(300);
}

void post_click(HWND w, UINT down, UINT up, WPARAM keys, int x, int y, int x_up) {
  PostMessageA(w, down, keys, MAKELPARAM(x, y));
  PostMessageA(w, up, 0, MAKELPARAM(x_up, y));
}

}  // namespace

TEST(RecordTool, RefusesABadCommandLine) {
  std::string err;
  EXPECT_EQ(1, run_to_end("", "usage", &err));
  EXPECT_TRUE(contains(err, "vantrel-record: no target: give --pid, --title, --class or --launch")) << err;
  EXPECT_TRUE(contains(err, "usage: vantrel-record TARGET [options]")) << err;
  EXPECT_EQ(1, run_to_end("--pid 12 --ignore x", "usage2", &err));
  EXPECT_TRUE(contains(err, "--ignore needs a command id from 0 to 65535, not \"x\"")) << err;
}

TEST(RecordTool, TargetNotFound) {
  struct Case {
    std::string args, message;
  } cases[] = {
      {"--pid 4000000", "vantrel-record: no process with id 4000000"},
      {"--title \"No Such Window\" --wait 0.3", "vantrel-record: no window titled \"No Such Window\""},
      {"--class NoSuchClass --wait 0.2", "vantrel-record: no window of class \"NoSuchClass\""},
      {"--launch no_such_program.exe", "vantrel-record: cannot start \"no_such_program.exe\""},
  };
  int i = 0;
  for (const Case& c : cases) {
    std::string err;
    EXPECT_EQ(2, run_to_end(c.args, "notfound" + std::to_string(i++), &err)) << c.args;
    EXPECT_TRUE(contains(err, c.message)) << c.args << ": " << err;
  }
}

TEST(RecordTool, OutputNotWritable) {
  // Checked before the target is looked for, and a file that exists is not emptied by the check.
  std::string err;
  EXPECT_EQ(4, run_to_end("--title \"No Such Window\" -o Z:\\no\\such\\folder\\job.wsf", "output", &err));
  EXPECT_TRUE(contains(err, "vantrel-record: cannot write the job to \"Z:\\no\\such\\folder\\job.wsf\"")) << err;
  EXPECT_EQ(4, run_to_end("--title x -o \"" + testkit::bin_dir() + "\"", "output_dir", &err));
}

TEST(RecordTool, ARecordingIsAlreadyActive) {
  Target target;
  ASSERT_TRUE(target.start());
  // This process holds the recording: the hooks are shared by every process of the module.
  mrRecorder ours;
  HWND window = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_TRUE(ours.start_recording(window, target.process.main_thread_id()));
  std::string err;
  EXPECT_EQ(3, run_to_end("--pid " + std::to_string(target.process.pid()), "active", &err));
  EXPECT_TRUE(contains(err, "vantrel-record: a recording is already active")) << err;
  ours.stop_recording();
  DestroyWindow(window);
}

TEST(RecordTool, LiveViewThenCtrlBreakInTheTarget) {
  Target target;
  ASSERT_TRUE(target.start());
  const std::string job_path = testkit::bin_dir() + "record_live.wsf";
  ToolRun tool;
  ASSERT_NO_FATAL_FAILURE(start_recording(tool, target, job_path, "live"));
  post_click(target.pane, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, 10, 20, 10);
  post_click(target.pane, WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON, 30, 40, 35);
  EXPECT_TRUE(testkit::wait_until([&] { return contains(tool.out(), "MouseUp(2, 35, 40, 0);"); }, 15000)) << tool.out();
  PostMessageA(target.frame, WM_KEYDOWN, VK_CANCEL, 0);
  EXPECT_EQ(0, tool.finish());

  const std::string out = tool.out();
  const std::string expected_live =
      "   1  MouseDown(1, 10, 20, 0);  [RecordPane]\r\n"
      "   1  Click(1, 10, 20, 0);  [RecordPane]\r\n"
      "   2  MouseDown(2, 30, 40, 0);  [RecordPane]\r\n"
      "   3  MouseUp(2, 35, 40, 0);  [RecordPane]\r\n"
      "stopped (Ctrl+Break in the target): 3 action(s)\r\n"
      "job written to " + job_path + "\r\n";
  EXPECT_TRUE(contains(out, expected_live)) << out;

  const std::string job = read_shared(job_path);
  EXPECT_TRUE(contains(job, "// Script begin\r\n"
                            "  Main_record_target().SetFocus();\r\n"
                            "  RecordPane_1001().Click(1, 10, 20, 0);\r\n"
                            "  RecordPane_1001().MouseDown(2, 30, 40, 0);\r\n"
                            "  RecordPane_1001().MouseUp(2, 35, 40, 0);\r\n"
                            "  // Script end\r\n"))
      << job;
  const jobs::ScriptRun run = jobs::run_job(job, "record_live");
  ASSERT_TRUE(run.ran) << run.error;
  const std::string pane = "MainWindow(\"record_target\", \"\", \"RecordTargetFrame\").ChildWindow(\"\", \"RecordPane\", 1001)";
  EXPECT_EQ(jobs::expect_chains({"MainWindow(\"record_target\", \"\", \"RecordTargetFrame\").SetFocus()",
                                 pane + ".Click(1, 10, 20, 0)", pane + ".MouseDown(2, 30, 40, 0)",
                                 pane + ".MouseUp(2, 35, 40, 0)"}),
            run.lines);
}

// The tool stops answering (its thread held, as a console whose output is held holds it) while
// the user clicks: the records dropped meanwhile are shown as soon as it runs again, counted at
// the end, and marked in the job where they were lost.
TEST(RecordTool, RecordsLostWhileTheToolDidNotAnswerAreToldAndMarked) {
  Target target;
  ASSERT_TRUE(target.start());
  const std::string job_path = testkit::bin_dir() + "record_lost.wsf";
  ToolRun tool;
  ASSERT_NO_FATAL_FAILURE(start_recording(tool, target, job_path, "lost"));
  post_click(target.pane, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, 10, 20, 10);
  ASSERT_TRUE(testkit::wait_until([&] { return contains(tool.out(), "Click(1, 10, 20, 0);"); }, 15000)) << tool.out();

  HWND tool_window = FindWindowExA(HWND_MESSAGE, nullptr, "VantrelRecordWindow", nullptr);
  ASSERT_NE(nullptr, tool_window);
  vantrel::unique_kernel_handle tool_thread(
      OpenThread(THREAD_SUSPEND_RESUME, FALSE, GetWindowThreadProcessId(tool_window, nullptr)));
  ASSERT_TRUE(tool_thread);
  const vantrel::SharedBlock& shared = vantrel::shared_block();
  const LONG offered = shared.records_offered + 2;
  ASSERT_NE(static_cast<DWORD>(-1), SuspendThread(tool_thread.get()));
  post_click(target.pane, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, 30, 40, 30);
  const bool dropped = testkit::wait_until(
      [&] { return shared.records_offered == offered && shared.send_busy == 0; }, 20000);
  ResumeThread(tool_thread.get());
  ASSERT_TRUE(dropped) << "the records were not dropped";
  const std::string lost_line =
      "   2  LOST: 2 records of the user's actions were lost here: the recorder did not take them in time\r\n";
  // Told without waiting for the next action.
  EXPECT_TRUE(testkit::wait_until([&] { return contains(tool.out(), lost_line); }, 5000)) << tool.out();

  post_click(target.pane, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, 50, 60, 50);
  EXPECT_TRUE(testkit::wait_until([&] { return contains(tool.out(), "Click(1, 50, 60, 0);"); }, 15000)) << tool.out();
  PostMessageA(target.frame, WM_KEYDOWN, VK_CANCEL, 0);
  EXPECT_EQ(0, tool.finish());
  const std::string expected_live =
      "   1  Click(1, 10, 20, 0);  [RecordPane]\r\n" + lost_line +
      "   3  MouseDown(1, 50, 60, 0);  [RecordPane]\r\n"
      "   3  Click(1, 50, 60, 0);  [RecordPane]\r\n"
      "stopped (Ctrl+Break in the target): 2 action(s); 2 record(s) of the user's actions lost: the recorder did "
      "not take them in time (marked in the job)\r\n";
  EXPECT_TRUE(contains(tool.out(), expected_live)) << tool.out();

  const std::string job = read_shared(job_path);
  EXPECT_TRUE(contains(job, "// Script begin\r\n"
                            "  Main_record_target().SetFocus();\r\n"
                            "  RecordPane_1001().Click(1, 10, 20, 0);\r\n"
                            "  // 2 records of the user's actions were lost here: the recorder did not take them in time\r\n"
                            "  RecordPane_1001().Click(1, 50, 60, 0);\r\n"
                            "  // Script end\r\n"))
      << job;
  const jobs::ScriptRun run = jobs::run_job(job, "record_lost");
  ASSERT_TRUE(run.ran) << run.error;
  const std::string pane = "MainWindow(\"record_target\", \"\", \"RecordTargetFrame\").ChildWindow(\"\", \"RecordPane\", 1001)";
  EXPECT_EQ(jobs::expect_chains({"MainWindow(\"record_target\", \"\", \"RecordTargetFrame\").SetFocus()",
                                 pane + ".Click(1, 10, 20, 0)", pane + ".Click(1, 50, 60, 0)"}),
            run.lines);
}

TEST(RecordTool, TargetExitEndsTheRecordingAndTheJobGoesToStandardOutput) {
  ToolRun tool;
  ASSERT_TRUE(tool.start("--launch record_target.exe", "launch"));
  std::string err;
  ASSERT_TRUE(testkit::wait_until([&] { err = tool.err(); return contains(err, "recording thread"); }, 15000)) << err;
  const size_t at = err.find(" of process ");
  ASSERT_NE(std::string::npos, at);
  const DWORD pid = std::stoul(err.substr(at + 12));
  HWND frame = testkit::wait_for_top_window(pid, "RecordTargetFrame", nullptr, 5000);
  ASSERT_NE(nullptr, frame);
  PostMessageA(frame, WM_CLOSE, 0, 0);
  EXPECT_EQ(0, tool.finish());
  EXPECT_TRUE(contains(tool.err(), "stopped (the target exited): 0 action(s)")) << tool.err();
  const std::string out = tool.out();
  EXPECT_EQ(0u, out.find("<job>\r\n<reference object=\"ZaderOruzev.ZaderOruzev\"/>\r\n")) << out;
  EXPECT_TRUE(contains(out, "  // Script begin\r\n  // Script end\r\n")) << out;
  EXPECT_EQ(out.size() - 6, out.rfind("</job>")) << "the job ends the output, without a line end";
}

TEST(RecordTool, StopsAfterTheTimeGiven) {
  Target target;
  ASSERT_TRUE(target.start());
  const std::string job_path = testkit::bin_dir() + "record_duration.wsf";
  DeleteFileA(job_path.c_str());
  ToolRun tool;
  const DWORD started = GetTickCount();
  ASSERT_TRUE(tool.start("--title \"Record Target\" --class RecordTargetFrame --duration 1 --quiet --raw "
                         "--ignore 57600 -o \"" + job_path + "\"",
                         "duration"));
  EXPECT_EQ(0, tool.finish());
  EXPECT_GE(GetTickCount() - started, 1000u);
  EXPECT_EQ("", tool.out());
  EXPECT_EQ("", tool.err());
  EXPECT_TRUE(contains(read_shared(job_path), "// Windows declarations begin\r\n// Windows declarations end"));
  EXPECT_TRUE(target.process.running());
}

namespace {

// The text with every run of digits replaced by one '#': coordinates depend on the demo's layout.
std::string digits_masked(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] >= '0' && text[i] <= '9') {
      if (out.empty() || out.back() != '#') out += '#';
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string between(const std::string& text, const std::string& from, const std::string& to) {
  const size_t a = text.find(from);
  if (a == std::string::npos) return std::string();
  const size_t b = text.find(to, a + from.size());
  return b == std::string::npos ? std::string() : text.substr(a + from.size(), b - a - from.size());
}

}  // namespace

// The demo application recorded end to end: real input from vantrel-tour, ended by its Ctrl+Break.
TEST(RecordTool, TourOfTheDemoApplication) {
  testkit::ChildProcess demo_app;
  ASSERT_TRUE(demo_app.start("\"" + testkit::bin_dir() + "demo.exe\""));
  ASSERT_NE(nullptr, testkit::wait_for_top_window(demo_app.pid(), "VantrelDemoFrame", "Vantrel Demo", 15000));
  const std::string job_path = testkit::bin_dir() + "record_tour.wsf";
  DeleteFileA(job_path.c_str());
  ToolRun tool;
  ASSERT_TRUE(tool.start("--pid " + std::to_string(demo_app.pid()) + " -o \"" + job_path + "\"", "tour"));
  ASSERT_TRUE(testkit::wait_until([&] { return contains(tool.out(), "recording thread"); }, 15000)) << tool.err();
  Sleep(1000);
  testkit::ChildProcess tour;
  ASSERT_TRUE(tour.start("\"" + testkit::bin_dir() + "vantrel-tour.exe\""));
  ASSERT_TRUE(tour.wait(90000));
  EXPECT_EQ(0u, tour.exit_code());
  ASSERT_EQ(0, tool.finish()) << tool.out();
  EXPECT_TRUE(contains(tool.out(), "stopped (Ctrl+Break in the target): 46 action(s)")) << tool.out();

  // Every step of the tour is one line by meaning: menu and toolbar choices as chains, the Control
  // Lab's controls, the Planner pane's grid, option tree and ribbon widget, the lists, the trees and the model window, the
  // Unicode window (its texts as \u escapes); the edit box's own context menu, dismissed, records nothing.
  const std::string job = read_shared(job_path);
  EXPECT_EQ(
      "  Main_demo().SetFocus();\r\n"
      "  Options().Click(#, #, #, #);\r\n"
      "  Filters().DoubleClick(#, #, #, #);\r\n"
      "  Options().MouseDown(#, #, #, #);\r\n"
      "  Options().MouseUp(#, #, #, #);\r\n"
      "  TBB_Settings().Checked = true;\r\n"
      "  SettingsDialog().Close();\r\n"
      "  ToolbarButton_#().Click();\r\n"
      "  TBB_Show_Grid().Checked = false;\r\n"
      "  Main_demo().ContextMenu(#, #);\r\n"
      "  TBB_Refresh_View().Checked = true;\r\n"
      "  TBB_Control_Lab().Checked = true;\r\n"
      "  Press_me().Click();\r\n"
      "  Remember_me().Checked = true;\r\n"
      "  Three_states().CheckedState = tsCHECKED;\r\n"
      "  Three_states().CheckedState = tsINDETERMINATE;\r\n"
      "  Toggle().Checked = true;\r\n"
      "  Edit_#().Text = \"Tour text\";\r\n"
      "  Edit_#().Text = \"#\";\r\n"
      "  ComboBox_#().SelectItemByName(\"Medium\");\r\n"
      "  GroupCombo_#().SelectItemByName(\"Metals\", \"Steel\");\r\n"
      "  Close().Click();\r\n"
      "  GXGrid_#().SetText(#, #, \"Beam\");\r\n"
      "  OptionTree_#().GetItemByPath(\"Display|Units\").Text = \"inch\";\r\n"
      "  OptionTree_#().GetItemByPath(\"Display|Show grid\").Checked = false;\r\n"
      "  Layers().Selected = \"Windows\";\r\n"
      "  TBB_Lists().Checked = true;\r\n"
      "  TabCtrl_#().SelectItemByName(\"Layout #\");\r\n"
      "  ListBox_#().SelectItemByName(\"Large\");\r\n"
      "  ListBox_#().SelectItemByName(\"Banana\");\r\n"
      "  TBB_Model_Window().Checked = true;\r\n"
      "  TreeCtrl_#().SelectItem(\"#|#\");\r\n"
      "  TreeCtrl_#().ItemByNumPath(\"#|#\").Text = \"Writing desk\"\r\n"
      "  CADTree_#().ItemByNumPath(\"#\").Color = #;\r\n"
      "  CADTree_#().ItemByNumPath(\"#|#\").Visible = false;\r\n"
      "  CADTree_#().SelectItem(\"#|#\");\r\n"
      "  CADTree_#().ItemByNumPath(\"#|#\").Starred = true;\r\n"
      "  CADView().SetCameraPosition(\"yaw # pitch # pan # # zoom #\", #, #);\r\n"
      "  CADView().Click(#, #, #, #, #, #);\r\n"
      "  CADView().SetCameraPosition(\"yaw # pitch # pan # # zoom #\", #, #);\r\n"
      "  CADView().Click(#, #, #, #, #, #);\r\n"
      "  TBB_Unicode_Window().Checked = true;\r\n"
      "  ListBox_#().SelectItemByName(\"\\u#E#\\u#C\\u#A#E\");\r\n"
      "  TabCtrl_#().SelectItemByName(\"\\u#\\u#BB\\u#BB\\u#B#\\u#BD\\u#B#\\u#BA\\u#AC\");\r\n"
      "  TreeCtrl_#().SelectItem(\"#|#|#\");\r\n"
      "  Edit_#().Text = \"Gr\\u#FC\\u#DFe \\u#E#\\u#C\\u#A#E \\u#\\u#BB\\u#BB\\u#B#\\u#BD\\u#B#\\u#BA\\u#AC "
      "\\uD#D\\uDE#\";\r\n"
      "  OK().Click();\r\n",
      digits_masked(between(job, "// Script begin\r\n", "  // Script end")))
      << job;
  EXPECT_TRUE(contains(job, "  Options().MouseDown(2, ")) << job;
  EXPECT_EQ(
      "function Main_demo()\r\n"
      "{\r\n"
      "  return macro_player.\r\n"
      "    MainWindow(\"demo\", \"\", \"VantrelDemoFrame\");\r\n"
      "}\r\n"
      "\r\n"
      "function Options()\r\n"
      "{\r\n"
      "  return Main_demo().\r\n"
      "    ChildDialogByVisibleControl(\"Options\", 1100);\r\n"
      "}\r\n"
      "\r\n"
      "function Filters()\r\n"
      "{\r\n"
      "  return Main_demo().\r\n"
      "    ChildDialogByControl(\"Filters\", 1110);\r\n"
      "}\r\n"
      "\r\n"
      "function MainMenu()\r\n"
      "{\r\n"
      "  return Main_demo().\r\n"
      "    MainMenu();\r\n"
      "}\r\n"
      "\r\n"
      "function PT_Edit()\r\n"
      "{\r\n"
      "  return MainMenu().\r\n"
      "    GetItemByID(\"&Edit\", 0).\r\n"
      "      Expand();\r\n"
      "}\r\n"
      "\r\n"
      "function TBB_Settings()\r\n"
      "{\r\n"
      "  return PT_Edit().\r\n"
      "    GetItemByID(\"&Settings...\", 40105);\r\n"
      "}\r\n"
      "\r\n"
      "function TBB_Control_Lab()\r\n"
      "{\r\n"
      "  return PT_Edit().\r\n"
      "    GetItemByID(\"Control &Lab...\", 41000);\r\n"
      "}\r\n"
      "\r\n"
      "function TBB_Show_Grid()\r\n"
      "{\r\n"
      "  return MainMenu().\r\n"
      "    GetItemByID(\"&Tools\", 0).\r\n"
      "      Expand().\r\n"
      "        GetItemByID(\"Show &Grid\", 41300);\r\n"
      "}\r\n"
      "\r\n"
      "function PT_View()\r\n"
      "{\r\n"
      "  return MainMenu().\r\n"
      "    GetItemByID(\"&View\", 0).\r\n"
      "      Expand();\r\n"
      "}\r\n"
      "\r\n"
      "function TBB_Lists()\r\n"
      "{\r\n"
      "  return PT_View().\r\n"
      "    GetItemByID(\"&Lists...\", 41100);\r\n"
      "}\r\n"
      "\r\n"
      "function TBB_Model_Window()\r\n"
      "{\r\n"
      "  return PT_View().\r\n"
      "    GetItemByID(\"&Model Window\", 41200);\r\n"
      "}\r\n"
      "\r\n"
      "function TBB_Unicode_Window()\r\n"
      "{\r\n"
      "  return PT_View().\r\n"
      "    GetItemByID(\"&Unicode Window...\", 41900);\r\n"
      "}\r\n"
      "\r\n"
      "function SettingsDialog()\r\n"
      "{\r\n"
      "  return Main_demo().\r\n"
      "    WindowByID(\"SettingsDialog\");\r\n"
      "}\r\n"
      "\r\n"
      "function ToolbarButton_40001()\r\n"
      "{\r\n"
      "  return Main_demo().\r\n"
      "    Toolbar(\"\", 1001).\r\n"
      "      GetItemByID(\"\", 40001);\r\n"
      "}\r\n"
      "\r\n"
      "function TBB_Refresh_View()\r\n"
      "{\r\n"
      "  return Main_demo().\r\n"
      "    CurrentContextMenu().\r\n"
      "      GetItemByID(\"&Refresh View\", 41310);\r\n"
      "}\r\n"
      "\r\n"
      "function ActiveDialog()\r\n"
      "{\r\n"
      "  return Main_demo().\r\n"
      "    ActiveDialog();\r\n"
      "}\r\n"
      "\r\n"
      "function Press_me()\r\n"
      "{\r\n"
      "  return ActiveDialog().\r\n"
      "    Button(\"&Press me\", 2000);\r\n"
      "}\r\n"
      "\r\n"
      "function Remember_me()\r\n"
      "{\r\n"
      "  return ActiveDialog().\r\n"
      "    CheckBox(\"Remember me\", 2003);\r\n"
      "}\r\n"
      "\r\n"
      "function Three_states()\r\n"
      "{\r\n"
      "  return ActiveDialog().\r\n"
      "    CheckBox(\"Three states\", 2004);\r\n"
      "}\r\n"
      "\r\n"
      "function Toggle()\r\n"
      "{\r\n"
      "  return ActiveDialog().\r\n"
      "    CheckBox(\"Toggle\", 2006);\r\n"
      "}\r\n"
      "\r\n"
      "function Edit_2021()\r\n"
      "{\r\n"
      "  return ActiveDialog().\r\n"
      "    Edit(2021);\r\n"
      "}\r\n"
      "\r\n"
      "function Edit_2027()\r\n"
      "{\r\n"
      "  return ActiveDialog().\r\n"
      "    Edit(2027);\r\n"
      "}\r\n"
      "\r\n"
      "function ComboBox_2043()\r\n"
      "{\r\n"
      "  return ActiveDialog().\r\n"
      "    ComboBox(2043);\r\n"
      "}\r\n"
      "\r\n"
      "function GroupCombo_2047()\r\n"
      "{\r\n"
      "  return ActiveDialog().\r\n"
      "    GroupCombo(2047);\r\n"
      "}\r\n"
      "\r\n"
      "function Close()\r\n"
      "{\r\n"
      "  return ActiveDialog().\r\n"
      "    Button(\"Close\", 2);\r\n"
      "}\r\n"
      "\r\n"
      "function ListBox_3601()\r\n"
      "{\r\n"
      "  return ActiveDialog().\r\n"
      "    ListBox(3601);\r\n"
      "}\r\n"
      "\r\n"
      "function TabCtrl_3602()\r\n"
      "{\r\n"
      "  return ActiveDialog().\r\n"
      "    TabCtrl(3602);\r\n"
      "}\r\n"
      "\r\n"
      "function TreeCtrl_3604()\r\n"
      "{\r\n"
      "  return ActiveDialog().\r\n"
      "    TreeCtrl(3604);\r\n"
      "}\r\n"
      "\r\n"
      "function Edit_3606()\r\n"
      "{\r\n"
      "  return ActiveDialog().\r\n"
      "    Edit(3606);\r\n"
      "}\r\n"
      "\r\n"
      "function OK()\r\n"
      "{\r\n"
      "  return ActiveDialog().\r\n"
      "    Button(\"OK\", 1);\r\n"
      "}\r\n"
      "\r\n"
      "function Planner()\r\n"
      "{\r\n"
      "  return Main_demo().\r\n"
      "    ChildDialog(\"Planner\", 2804);\r\n"
      "}\r\n"
      "\r\n"
      "function GXGrid_2805()\r\n"
      "{\r\n"
      "  return Planner().\r\n"
      "    GXGrid(2805);\r\n"
      "}\r\n"
      "\r\n"
      "function OptionTree_2806()\r\n"
      "{\r\n"
      "  return Planner().\r\n"
      "    OptionTree(2806);\r\n"
      "}\r\n"
      "\r\n"
      "function Layers()\r\n"
      "{\r\n"
      "  return Planner().\r\n"
      "    RibCustomisationWidget(\"Layers\", 2807);\r\n"
      "}\r\n"
      "\r\n"
      "function Lists()\r\n"
      "{\r\n"
      "  return Main_demo().\r\n"
      "    ChildDialog(\"Lists\");\r\n"
      "}\r\n"
      "\r\n"
      "function TabCtrl_2203()\r\n"
      "{\r\n"
      "  return Lists().\r\n"
      "    TabCtrl(2203);\r\n"
      "}\r\n"
      "\r\n"
      "function ListBox_2201()\r\n"
      "{\r\n"
      "  return Lists().\r\n"
      "    ListBox(2201);\r\n"
      "}\r\n"
      "\r\n"
      "function ControlsPane()\r\n"
      "{\r\n"
      "  return Main_demo().\r\n"
      "    WindowByID(\"ControlsPane\");\r\n"
      "}\r\n"
      "\r\n"
      "function ListBox_1041()\r\n"
      "{\r\n"
      "  return ControlsPane().\r\n"
      "    ListBox(1041);\r\n"
      "}\r\n"
      "\r\n"
      "function TreeCtrl_1045()\r\n"
      "{\r\n"
      "  return ControlsPane().\r\n"
      "    TreeCtrl(1045);\r\n"
      "}\r\n"
      "\r\n"
      "function ModelWindow()\r\n"
      "{\r\n"
      "  return Main_demo().\r\n"
      "    WindowByID(\"ModelWindow\");\r\n"
      "}\r\n"
      "\r\n"
      "function CADTree_2401()\r\n"
      "{\r\n"
      "  return ModelWindow().\r\n"
      "    CADTree(2401);\r\n"
      "}\r\n"
      "\r\n"
      "function CADView()\r\n"
      "{\r\n"
      "  return ModelWindow().\r\n"
      "    CADView();\r\n"
      "}\r\n"
      "\r\n",
      between(job, "// Windows declarations begin\r\n", "// Windows declarations end"));

  // The stand-in player echoes one chain per line of the job, then the job's last words.
  const jobs::ScriptRun run = jobs::run_job(job, "record_tour");
  ASSERT_TRUE(run.ran) << run.error;
  ASSERT_EQ(48u, run.lines.size()) << job;
  EXPECT_EQ("Script ended", run.lines.back());
  EXPECT_EQ("MainWindow(\"demo\", \"\", \"VantrelDemoFrame\").SetFocus()", run.lines.front());
}

TEST(RecordTool, CtrlCInItsConsole) {
  Target target;
  ASSERT_TRUE(target.start());
  ToolRun tool;
  ASSERT_TRUE(tool.start("--pid " + std::to_string(target.process.pid()), "ctrl_c", CREATE_NEW_CONSOLE));
  ASSERT_TRUE(testkit::wait_until([&] { return contains(tool.err(), "recording thread"); }, 15000)) << tool.err();
  // Ctrl+C reaches every process of a console: join the tool's, and let this test ignore it.
  FreeConsole();
  ASSERT_TRUE(AttachConsole(tool.pid())) << GetLastError();
  SetConsoleCtrlHandler(nullptr, TRUE);
  EXPECT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) << GetLastError();
  const int code = tool.finish();
  FreeConsole();
  SetConsoleCtrlHandler(nullptr, FALSE);
  EXPECT_EQ(0, code);
  EXPECT_TRUE(contains(tool.err(), "stopped (Ctrl+C): 0 action(s)")) << tool.err();
  EXPECT_EQ(0u, tool.out().find("<job>\r\n"));
}
