// Whole jobs, byte for byte, for recorded scenarios. The windows are real windows of this test;
// records reach the recorder the way the host passes them on (copy_data with kind, record and
// size), or, for commands and closes, through the hooks set on this very thread. The test's
// frame window answers the application's name and dialog-ID queries where a scenario needs it.
// Every job is then run by Wine's JScript engine with the stand-in player.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "capture/factory_table.h"
#include "capture/protocol.h"
#include "jscript_run.h"
#include "recorder/mrRecorder.h"
#include "support/handles.h"
#include "testkit.h"
#include "window/mrBaseWindow.h"

namespace {

const char kNameProp[] = "golden_name";
const char kDialogIdProp[] = "golden_idd";

// The application's side of the query protocol: a window's name and the dialog ID of a window
// are properties set on that window; every other query has no answer.
LRESULT CALLBACK golden_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) noexcept {
  static const UINT get_name = RegisterWindowMessageA(vantrel::kMsgGetWindowName);
  static const UINT get_idd = RegisterWindowMessageA(vantrel::kMsgGetWindowIdd);
  if (msg == get_name) {
    const char* name = static_cast<const char*>(GetPropA(reinterpret_cast<HWND>(lParam), kNameProp));
    return name ? GlobalAddAtomA(name) : 0;
  }
  if (msg == get_idd) return reinterpret_cast<LRESULT>(GetPropA(reinterpret_cast<HWND>(lParam), kDialogIdProp));
  if (msg == WM_KEYDOWN) {
    // The frame's accelerators, as TranslateAccelerator gives them: sent while the key is handled.
    const int command = wParam == VK_F5 ? 40003 : wParam == VK_F6 ? 40002 : wParam == VK_F7 ? 40007
                        : wParam == VK_F8 ? 40008 : 0;
    if (command != 0) SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(command, 1), 0);
    return 0;
  }
  if (msg == WM_COMMAND) {
    // A command that issues another one while it runs.
    if (LOWORD(wParam) == 40007) SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(40008, HIWORD(wParam)), 0);
    return 0;
  }
  if (msg == WM_SYSCOMMAND) return 0;  // the windows stay for the whole test
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

mrRecorder* g_recorder = nullptr;

LRESULT CALLBACK recorder_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) noexcept {
  if (msg == WM_COPYDATA && g_recorder) {
    const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    g_recorder->copy_data(cds->dwData, cds->lpData, cds->cbData);
    return TRUE;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

void register_classes() {
  static bool done = false;
  if (done) return;
  for (const char* name : {"GoldenFrame", "GoldenTool", "GoldenPane", "GoldenRecorder"}) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = std::string(name) == "GoldenRecorder" ? recorder_proc : golden_proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = name;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    RegisterClassA(&wc);
  }
  done = true;
}

class GoldenJob : public ::testing::Test {
 protected:
  void SetUp() override {
    register_classes();
    recorder_ = std::make_unique<mrRecorder>();
    g_recorder = recorder_.get();
    frame_ = make("GoldenFrame", "Golden A", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 0);
    pane_ = make("GoldenPane", "", WS_CHILD | WS_VISIBLE, frame_, 1001);
  }
  void TearDown() override {
    recorder_->stop_recording();
    for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) DestroyWindow(*it);
    g_recorder = nullptr;
    recorder_.reset();
  }

  HWND make(const char* cls, const char* text, DWORD style, HWND parent, int id, int y = 0) {
    HWND w = CreateWindowExA(0, cls, text, style, 10, 10 + y, 300, 200, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                             GetModuleHandleA(nullptr), nullptr);
    EXPECT_NE(nullptr, w) << cls;
    windows_.push_back(w);
    return w;
  }

  void record(uint32_t kind, HWND w, uint32_t message, WPARAM wParam, int x, int y) {
    vantrel::mrWindowRec rec{};
    rec.kind = kind;
    rec.hwnd = reinterpret_cast<uint64_t>(w);
    rec.message = message;
    rec.wparam = wParam;
    rec.lparam = MAKELPARAM(x, y);
    recorder_->copy_data(ftWINDOW, &rec, sizeof rec);
  }
  void mouse(HWND w, UINT message, WPARAM keys, int x, int y) { record(vantrel::wrMOUSE, w, message, keys, x, y); }
  void click(HWND w, int x, int y) {
    mouse(w, WM_LBUTTONDOWN, MK_LBUTTON, x, y);
    mouse(w, WM_LBUTTONUP, 0, x, y);
  }
  void close(HWND w) { record(vantrel::wrCLOSE, w, 0, 0, 0, 0); }

  // Compares the job with the golden file and runs it with the stand-in player.
  void expect_golden(const std::string& name, const std::string* constants = nullptr) {
    std::string job;
    recorder_->get_script(job);
    const std::string expected = jobs::golden_job(name, mrIDNamer::get_const_file());
    ASSERT_FALSE(expected.empty()) << name;
    EXPECT_EQ(expected, job) << name;
    // Written again over the same actions, the job is the same: the tree's nodes are reused.
    std::string again;
    recorder_->get_script(again);
    EXPECT_EQ(job, again) << name;

    const jobs::ScriptRun run = jobs::run_job(job, name, constants);
    ASSERT_TRUE(run.ran) << run.error;
    EXPECT_EQ(jobs::expect_chains(jobs::lines_of(jobs::read_source_file("tests/jobs/golden/" + name + ".chains"))),
              run.lines)
        << name;
  }

  vantrel::com_apartment com_;
  std::unique_ptr<mrRecorder> recorder_;
  std::vector<HWND> windows_;
  HWND frame_ = nullptr;
  HWND pane_ = nullptr;
};

}  // namespace

TEST_F(GoldenJob, NothingRecorded) { expect_golden("empty"); }

TEST_F(GoldenJob, OneClick) {
  click(pane_, 10, 20);
  expect_golden("click");
}

TEST_F(GoldenJob, MouseActions) {
  mouse(pane_, WM_RBUTTONDOWN, MK_RBUTTON, 10, 20);  // a drag: press and release apart
  mouse(pane_, WM_RBUTTONUP, 0, 15, 20);
  mouse(pane_, WM_LBUTTONDOWN, MK_LBUTTON, 5, 5);  // a double click
  mouse(pane_, WM_LBUTTONUP, 0, 5, 5);
  mouse(pane_, WM_LBUTTONDBLCLK, MK_LBUTTON, 5, 5);
  mouse(pane_, WM_LBUTTONUP, 0, 5, 5);
  mouse(pane_, WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, 7, 8);  // Ctrl held
  mouse(pane_, WM_LBUTTONUP, MK_CONTROL, 7, 8);
  mouse(pane_, WM_LBUTTONDOWN, MK_LBUTTON, -3, -40);  // captured outside the client area
  mouse(pane_, WM_LBUTTONUP, 0, -3, -40);
  mouse(pane_, WM_LBUTTONUP, 0, 50, 50);  // a release without its press is dropped
  mouse(pane_, WM_MBUTTONDOWN, MK_MBUTTON | MK_SHIFT, 1, 2);
  mouse(pane_, WM_MBUTTONUP, 0, 9, 2);
  expect_golden("mouse");
}

TEST_F(GoldenJob, ContextMenuReplacesItsRightClick) {
  mouse(pane_, WM_RBUTTONDOWN, MK_RBUTTON, 30, 40);
  mouse(pane_, WM_RBUTTONUP, 0, 30, 40);
  EXPECT_EQ(cmRECORDED, vantrel::context_menu_walk(pane_, "GoldenPane", POINT{30, 40}));
  // A menu asked for at another point leaves the press where it is.
  mouse(pane_, WM_RBUTTONDOWN, MK_RBUTTON, 50, 60);
  EXPECT_EQ(cmRECORDED, vantrel::context_menu_walk(pane_, "GoldenPane", POINT{51, 60}));
  close(frame_);
  expect_golden("context_menu");
}

TEST_F(GoldenJob, CommandsAndClosesThroughTheHooks) {
  HWND recorder_window = make("GoldenRecorder", "", 0, HWND_MESSAGE, 0);
  recorder_->clear_ignore_commands();
  recorder_->add_ignore_command(40002);
  ASSERT_TRUE(recorder_->start_recording(recorder_window, GetCurrentThreadId()));
  recorder_->get_namer().add_constant("golden", "IDM_SAVE", 40001);
  testkit::pump_for(20);
  const auto post = [&](HWND w, UINT msg, WPARAM wp) {
    PostMessageA(w, msg, wp, 0);
    testkit::pump_for(50);
  };
  // Commands the program sends itself, with no menu or key of the user's behind them.
  SendMessageA(frame_, WM_COMMAND, MAKEWPARAM(40010, 0), 0);
  SendMessageA(frame_, WM_COMMAND, MAKEWPARAM(40011, 1), 0);
  post(frame_, WM_COMMAND, MAKEWPARAM(40001, 0));  // a menu's command, posted
  post(frame_, WM_KEYDOWN, VK_F6);                 // an accelerator's, ignored: neither it nor its key
  post(frame_, WM_KEYDOWN, VK_F5);                 // an accelerator's: the command, not the key
  SendMessageA(frame_, WM_COMMAND, MAKEWPARAM(40004, 0), reinterpret_cast<LPARAM>(pane_));  // a control's
  SendMessageA(frame_, WM_COMMAND, MAKEWPARAM(40005, 2), 0);                               // a notification
  HWND hidden = make("GoldenTool", "Hidden", WS_OVERLAPPEDWINDOW, nullptr, 0);
  SendMessageA(hidden, WM_COMMAND, MAKEWPARAM(40009, 0), 0);                               // not visible
  SendMessageA(frame_, WM_SYSCOMMAND, SC_CLOSE, 0);
  SendMessageA(frame_, WM_SYSCOMMAND, SC_CLOSE | 2, 0);
  post(frame_, WM_COMMAND, MAKEWPARAM(40006, 0));  // posted, as a menu does
  post(frame_, WM_KEYDOWN, VK_F7);                 // issues 40008 while it runs
  post(frame_, WM_KEYDOWN, VK_F8);                 // on its own: recorded
  recorder_->stop_recording();
  recorder_->clear_ignore_commands();
  const std::string constants = "var golden = new Object();\r\ngolden.IDM_SAVE = 40001;\r\n";
  expect_golden("commands", &constants);
}

TEST_F(GoldenJob, RawModeKeepsMouseActionsAndClosesOnly) {
  HWND recorder_window = make("GoldenRecorder", "", 0, HWND_MESSAGE, 0);
  recorder_->set_raw_mode(true);
  ASSERT_TRUE(recorder_->start_recording(recorder_window, GetCurrentThreadId()));
  testkit::pump_for(20);
  SendMessageA(frame_, WM_COMMAND, MAKEWPARAM(40001, 0), 0);
  PostMessageA(pane_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20));
  PostMessageA(pane_, WM_LBUTTONUP, 0, MAKELPARAM(10, 20));
  testkit::pump_for(50);
  SendMessageA(frame_, WM_SYSCOMMAND, SC_CLOSE, 0);
  recorder_->stop_recording();
  recorder_->set_raw_mode(false);
  std::vector<std::string> lines;
  for (const auto& action : recorder_->get_actions()) {
    const auto* w = dynamic_cast<const mrBaseWindow*>(action.get());
    ASSERT_NE(nullptr, w);
    lines.push_back(w->get_action_string());
  }
  EXPECT_EQ((std::vector<std::string>{"Click(1, 10, 20, 0);", "Close();"}), lines);
}

TEST_F(GoldenJob, TwoTopLevelWindowsAlternate) {
  HWND tool = make("GoldenTool", "Golden B", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 0);
  HWND n_a = make("GoldenPane", "N", WS_CHILD | WS_VISIBLE, frame_, 0);
  HWND n_b = make("GoldenPane", "N", WS_CHILD | WS_VISIBLE, tool, 0);
  click(n_a, 1, 1);
  click(n_b, 2, 2);
  close(tool);
  click(n_a, 3, 3);
  expect_golden("two_windows");
}

TEST_F(GoldenJob, DialogsAndNamedWindows) {
  // An owned modal dialog with an edit box.
  HWND modal = make("#32770", "Settings", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE, frame_, 0);
  HWND edit = make("Edit", "", WS_CHILD | WS_VISIBLE, modal, 1003);
  // A child dialog without caption, ID or label, holding a pane.
  HWND child_dialog = make("#32770", "", WS_CHILD | WS_VISIBLE, frame_, 0);
  HWND inner = make("GoldenPane", "", WS_CHILD | WS_VISIBLE, child_dialog, 1004);
  // A window the application names.
  HWND named = make("GoldenPane", "Tool options", WS_CHILD | WS_VISIBLE, frame_, 1005);
  SetPropA(named, kNameProp, const_cast<char*>("ToolOptions"));
  SetPropA(modal, kDialogIdProp, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(130)));

  click(edit, 4, 4);
  close(modal);
  click(inner, 1, 1);
  mouse(named, WM_LBUTTONDOWN, MK_LBUTTON, 6, 6);
  mouse(named, WM_LBUTTONUP, 0, 6, 6);
  mouse(named, WM_LBUTTONDBLCLK, MK_LBUTTON, 6, 6);
  mouse(named, WM_LBUTTONUP, 0, 6, 6);
  expect_golden("dialogs");
  RemovePropA(named, kNameProp);
  RemovePropA(modal, kDialogIdProp);
}

TEST_F(GoldenJob, EqualVariableNamesGetDistinctIdentifiers) {
  HWND x1 = make("GoldenPane", "X", WS_CHILD | WS_VISIBLE, frame_, 11);
  HWND x2 = make("GoldenPane", "X", WS_CHILD | WS_VISIBLE, frame_, 12);
  HWND x3 = make("GoldenPane", "X_1", WS_CHILD | WS_VISIBLE, frame_, 13);
  click(x1, 1, 1);
  click(x2, 2, 2);
  click(x3, 3, 3);
  close(x1);
  expect_golden("identifiers");
}

// A new recording starts its window tree afresh: the same windows get the same identifiers as in
// the recording before (not X_2, X_3 after the first recording's X and X_1).
TEST_F(GoldenJob, ANewRecordingNamesItsWindowsAfresh) {
  HWND recorder_window = make("GoldenRecorder", "", 0, HWND_MESSAGE, 0);
  HWND x1 = make("GoldenPane", "X", WS_CHILD | WS_VISIBLE, frame_, 11);
  HWND x2 = make("GoldenPane", "X", WS_CHILD | WS_VISIBLE, frame_, 12);
  HWND x3 = make("GoldenPane", "X_1", WS_CHILD | WS_VISIBLE, frame_, 13);
  for (int take = 0; take < 2; ++take) {
    ASSERT_TRUE(recorder_->start_recording(recorder_window, GetCurrentThreadId())) << take;
    click(x1, 1, 1);
    click(x2, 2, 2);
    click(x3, 3, 3);
    close(x1);
    recorder_->stop_recording();
    expect_golden("identifiers");
  }
}
