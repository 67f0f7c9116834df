// Where the player's input goes and how it waits: keys only into the window a step names (an
// unexpected dialog before or during typing fails the step and takes nothing), clicks only on a
// point of the window that takes them, numbers out of their range named, two single clicks kept
// apart from a double click, input the application lost given once more (and the step log says
// so), and a target that stops answering ending the step within its bound.
#include <windows.h>

#include <gtest/gtest.h>

#include "demo_protocol.h"
#include "player_harness.h"

using namespace player_test;

namespace {

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

// ---- keys only where the step says ------------------------------------------------------------

TEST(PlayerKeys, AnUnexpectedDialogBeforeTypingFailsTheStepNamingIt) {
  ASSERT_EQ(S_OK, register_player());
  Demo demo;
  ASSERT_TRUE(demo.ok());
  PostMessageA(demo.frame, WM_COMMAND, IDM_EDIT_SETTINGS, 0);
  ASSERT_NE(nullptr, testkit::wait_for_top_window(demo.process.pid(), demo::kDialogClass, demo::kSettingsTitle, 10000));
  const JobRun run = run_job("typing_under_dialog",
                             "Main_demo().WindowByID(\"ControlsPane\").Edit(1022).Text = \"TYPED-BY-JOB\";");
  ASSERT_TRUE(run.ran);
  EXPECT_FALSE(run.ended);
  EXPECT_NE(std::string::npos, run.error.find("\"Demo Settings\"")) << run.error;
  const std::string state = testkit::demo_state(demo.frame);
  EXPECT_EQ(std::string::npos, state.find("TYPED")) << "a key reached the demo:\n" << state;
}

// A frame with an edit (ID 7); the first character of a changed text after the third opens an
// owned pop-up "Interruption" with an edit of its own (ID 8) that takes the focus, modal: the frame
// is disabled and a message loop runs until the pop-up goes.
HWND g_interruption = nullptr;

constexpr RECT kFrameAt = {30, 30, 330, 230};
constexpr RECT kPopupAt = {80, 80, 320, 170};

LRESULT CALLBACK interrupting_frame_proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_COMMAND && LOWORD(wp) == 7 && HIWORD(wp) == EN_CHANGE && !g_interruption &&
      GetWindowTextLengthA(reinterpret_cast<HWND>(lp)) == 3) {
    g_interruption = test_window("VantrelInterruption", "Interruption", WS_POPUP | WS_CAPTION | WS_VISIBLE, w, kPopupAt);
    HWND edit = test_edit(g_interruption, 8);
    EnableWindow(w, FALSE);
    SetForegroundWindow(g_interruption);
    SetFocus(edit);
    MSG m;
    while (IsWindow(g_interruption)) {
      const BOOL got = GetMessageA(&m, nullptr, 0, 0);
      if (got <= 0) {
        PostQuitMessage(0);  // for the outer loop
        break;
      }
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    return 0;
  }
  return DefWindowProcA(w, msg, wp, lp);
}

HWND make_interrupting_frame() {
  HWND frame = test_window("VantrelInterrupted", "Typing target", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, kFrameAt,
                           interrupting_frame_proc);
  test_edit(frame, 7);
  return frame;
}

// An owner with an edit (ID 7, which has its focus) and an owned pop-up "Form" with an edit (ID 9)
// that has the keyboard focus; the form closes itself when its edit holds three characters, and
// the owner takes the focus back.
LRESULT CALLBACK closing_form_proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_COMMAND && LOWORD(wp) == 9 && HIWORD(wp) == EN_CHANGE &&
      GetWindowTextLengthA(reinterpret_cast<HWND>(lp)) == 3) {
    DestroyWindow(w);
    return 0;
  }
  return DefWindowProcA(w, msg, wp, lp);
}

HWND make_closing_form() {
  HWND owner = test_window("VantrelFormOwner", "Form owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, kFrameAt);
  SetFocus(test_edit(owner, 7));
  HWND form = test_window("VantrelForm", "Form", WS_POPUP | WS_CAPTION | WS_VISIBLE, owner, kPopupAt, closing_form_proc);
  HWND field = test_edit(form, 9);
  SetForegroundWindow(form);
  SetFocus(field);
  return owner;
}

struct TypingCase {
  const char* name;
  HWND (*make)();
  const char* job;
  const char* named;          // the window the error names
  const char* untouched;      // class and title of the top-level window whose edit must stay empty
  int untouched_edit;
};

const TypingCase kTypingCases[] = {
    {"dialog_opens", make_interrupting_frame,
     "macro_player.MainWindow(\"\", \"Typing target\", \"VantrelInterrupted\").Edit(7).Text = \"abcdefgh\";",
     "\"Interruption\"", "Interruption", 8},
    {"dialog_closes", make_closing_form,
     "macro_player.MainWindow(\"\", \"Form owner\", \"VantrelFormOwner\").ChildWindow(\"Form\", \"VantrelForm\").Edit(9).Text = \"abcdefgh\";",
     "\"Form owner\"", "Form owner", 7},
};

TEST(PlayerKeys, ADialogThatComesOrGoesWhileTypingTakesNoKey) {
  ASSERT_EQ(S_OK, register_player());
  for (const TypingCase& c : kTypingCases) {
    g_interruption = nullptr;
    const WindowThread target(c.make);
    ASSERT_NE(nullptr, target.window()) << c.name;
    const JobRun run = run_job(c.name, c.job);
    ASSERT_TRUE(run.ran) << c.name;
    EXPECT_FALSE(run.ended) << c.name << ": the step took the keys as typed";
    EXPECT_NE(std::string::npos, run.error.find(c.named)) << c.name << ": " << run.error;
    HWND top = FindWindowA(nullptr, c.untouched);
    ASSERT_NE(nullptr, top) << c.name;
    EXPECT_EQ("", text_of(GetDlgItem(top, c.untouched_edit))) << c.name << ": keys reached the wrong window";
  }
}

// ---- clicks only where they land on the window ------------------------------------------------

struct ClickCase {
  const char* name;
  const char* body;
  const char* error;  // a part of the error
};

const ClickCase kClickCases[] = {
    {"beyond_the_screen", "Pane().Edit(1022).Click(1, -100000, -100000, 0);", "lies beyond the screen"},
    {"outside_the_window", "Pane().Edit(1022).Click(1, 500, 5, 0);", "lies outside the window"},
    {"context_menu_outside", "Pane().Edit(1022).ContextMenu(5, 300);", "lies outside the window"},
    // Last: it leaves the settings dialog open.
    {"disabled_by_a_dialog", "Main_demo().Command(40105);\r\nPane().Edit(1022).Click(1, 5, 5, 0);",
     "is disabled while #32770 \"Demo Settings\""},
};

TEST(PlayerClicks, AClickOffItsWindowOrOnADisabledOneFailsNamingWhy) {
  ASSERT_EQ(S_OK, register_player());
  Demo demo;
  ASSERT_TRUE(demo.ok());
  for (const ClickCase& c : kClickCases) {
    const JobRun run = run_job(c.name, c.body);
    ASSERT_TRUE(run.ran) << c.name;
    EXPECT_FALSE(run.ended) << c.name << ": the click was reported done";
    EXPECT_NE(std::string::npos, run.error.find(c.error)) << c.name << ": " << run.error;
  }
}

// A top-most pop-up of the test's own over the demo's name edit: a click there would hit it.
RECT g_cover = {};
HWND make_cover() {
  return test_window("VantrelCover", "Cover", WS_POPUP | WS_VISIBLE, nullptr, g_cover, nullptr, 0,
                     WS_EX_TOPMOST | WS_EX_TOOLWINDOW);
}

TEST(PlayerClicks, AClickOnAPointAnotherWindowCoversFailsNamingIt) {
  ASSERT_EQ(S_OK, register_player());
  Demo demo;
  ASSERT_TRUE(demo.ok());
  HWND edit = demo.control(IDC_NAME_EDIT);
  ASSERT_TRUE(GetWindowRect(edit, &g_cover));
  const WindowThread cover(make_cover);
  ASSERT_NE(nullptr, cover.window());
  const JobRun run = run_job("covered", "Pane().Edit(1022).DoubleClick(1, 8, 6, 0);");
  ASSERT_TRUE(run.ran);
  EXPECT_FALSE(run.ended);
  EXPECT_NE(std::string::npos, run.error.find("is covered by VantrelCover \"Cover\"")) << run.error;
}

// ---- two single clicks stay two ---------------------------------------------------------------

// The presses the window took, in order: "down" for a press, "double" for a double click's.
std::string g_presses;

LRESULT CALLBACK counting_proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_LBUTTONDOWN) g_presses += "down ";
  if (msg == WM_LBUTTONDBLCLK) g_presses += "double ";
  return DefWindowProcA(w, msg, wp, lp);
}

HWND make_click_counter() {
  return test_window("VantrelClicks", "Clicks", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, RECT{40, 40, 340, 240},
                     counting_proc, CS_DBLCLKS);
}

TEST(PlayerClicks, TwoSingleClicksOnOnePointStayTwoAndADoubleClickStaysOne) {
  ASSERT_EQ(S_OK, register_player());
  g_presses.clear();
  const WindowThread counter(make_click_counter);
  ASSERT_NE(nullptr, counter.window());
  const JobRun run = run_job("two_clicks",
                             "var w = macro_player.MainWindow(\"\", \"Clicks\", \"VantrelClicks\");\r\n"
                             "w.Click(1, 20, 20, 0);\r\nw.Click(1, 20, 20, 0);\r\nw.DoubleClick(1, 20, 20, 0);");
  EXPECT_EQ("", run.error);
  // The double click right after the second click (a selection, then its activation) starts
  // afresh: its first press would otherwise pair with that click.
  EXPECT_EQ("down down down double ", g_presses);
}

// ---- the display's late moves ------------------------------------------------------------------

// The moves a window took while its left button was down, as "x,y " in client coordinates; the
// press makes the display answer late: a move of the pointer to where it was before (the client
// point (200, 150)), given as the display gives its own moves (unmarked), right after the press.
std::string g_held_moves;

LRESULT CALLBACK late_display_proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_LBUTTONDOWN) {
    POINT earlier = {200, 150};
    ClientToScreen(w, &earlier);
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dx = static_cast<LONG>(earlier.x * 65535LL / (GetSystemMetrics(SM_CXSCREEN) - 1));
    in.mi.dy = static_cast<LONG>(earlier.y * 65535LL / (GetSystemMetrics(SM_CYSCREEN) - 1));
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &in, sizeof in);
  }
  if (msg == WM_MOUSEMOVE && (wp & MK_LBUTTON))
    g_held_moves += std::to_string(static_cast<short>(LOWORD(lp))) + "," + std::to_string(static_cast<short>(HIWORD(lp))) + " ";
  return DefWindowProcA(w, msg, wp, lp);
}

HWND make_late_display_window() {
  return test_window("VantrelLateDisplay", "Late display", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr,
                     RECT{40, 40, 340, 240}, late_display_proc);
}

TEST(PlayerClicks, ALateMoveOfTheDisplayWhileTheJobHoldsAButtonDoesNotDragThePointer) {
  ASSERT_EQ(S_OK, register_player());
  g_held_moves.clear();
  const WindowThread window(make_late_display_window);
  ASSERT_NE(nullptr, window.window());
  const JobRun run = run_job("late_display",
                             "var w = macro_player.MainWindow(\"\", \"Late display\", \"VantrelLateDisplay\");\r\n"
                             "w.MouseDown(1, 20, 20, 0);\r\nw.MouseUp(1, 30, 20, 0);");
  EXPECT_EQ("", run.error);
  EXPECT_TRUE(run.ended);
  // The held button dragged the pointer from the press to the release, nowhere else.
  EXPECT_EQ("30,20 ", g_held_moves);
}

// ---- input the application lost ---------------------------------------------------------------

struct LostCase {
  const char* name;
  UINT lost;           // the message the demo drops once
  const char* body;
  const char* effect;  // a line of the demo's state after the job
};

const LostCase kLostCases[] = {
    {"a_character", WM_CHAR, "Pane().Edit(1022).Text = \"Roof plan\";", "\"Controls\"/1022 Edit text=\"Roof plan\""},
    {"a_click_on_a_tab", WM_LBUTTONDOWN, "Pane().TabCtrl(1050).SelectItemByName(\"Drawings\");",
     "\"Controls\"/1050 SysTabControl32 sel=1"},
    {"a_click_on_a_check_box", WM_LBUTTONDOWN, "Pane().CheckBox(\"&Word wrap\", 1013).Checked = false;",
     "\"Controls\"/1013 Button check=0"},
    {"the_menu_key", WM_SYSKEYDOWN,
     "Main_demo().MainMenu().GetItemByID(\"&Help\", 0).Expand().GetItemByID(\"&Contents\\tF1\", 40301).Checked = true;",
     "40301x1"},
};

TEST(PlayerLostInput, InputTheApplicationLostIsGivenOnceMoreAndTheTraceSaysSo) {
  ASSERT_EQ(S_OK, register_player());
  const UINT fault = RegisterWindowMessageA(demo::kMsgInputFault);
  for (const LostCase& c : kLostCases) {
    Demo demo;
    ASSERT_TRUE(demo.ok()) << c.name;
    DWORD_PTR answer = 0;
    ASSERT_TRUE(SendMessageTimeoutA(demo.frame, fault, c.lost, 0, SMTO_NORMAL, 5000, &answer) && answer == 1) << c.name;
    const JobRun run = run_job(c.name, c.body, "--trace");
    EXPECT_EQ("", run.error) << c.name;
    EXPECT_TRUE(run.ended) << c.name;
    EXPECT_EQ(1u, run.lines_with("trace:     given again: ").size()) << c.name << ":\n" << joined(run.lines);
    EXPECT_NE(std::string::npos, testkit::demo_state(demo.frame).find(c.effect)) << c.name;
  }
}

// ---- a target that does not answer ------------------------------------------------------------

TEST(PlayerStalls, AMomentWithoutAnswerIsWaitedForAndAHangEndsTheStepWithinItsBound) {
  ASSERT_EQ(S_OK, register_player());
  const UINT fault = RegisterWindowMessageA(demo::kMsgInputFault);
  const char* const body =
      "Pane().ListBox(1041).SelectItemByName(\"Mango\");\r\n"
      "Pane().Edit(1022).Text = \"Roof plan\";";
  {
    Demo demo;
    ASSERT_TRUE(demo.ok());
    SendMessageTimeoutA(demo.frame, fault, WM_CHAR, 1500, SMTO_NORMAL, 5000, nullptr);
    const JobRun run = run_job("stall_a_moment", body, "--trace");
    EXPECT_EQ("", run.error);
    EXPECT_TRUE(run.lines_with("given again").empty()) << joined(run.lines);
    EXPECT_NE(std::string::npos, testkit::demo_state(demo.frame).find("\"Controls\"/1022 Edit text=\"Roof plan\""));
  }
  {
    Demo demo;
    ASSERT_TRUE(demo.ok());
    // The demo's thread stops in the middle of the typing step, for longer than any bound.
    SendMessageTimeoutA(demo.frame, fault, WM_CHAR, 120000, SMTO_NORMAL, 5000, nullptr);
    const JobRun run = run_job("stall_for_good", body, "--trace");
    ASSERT_TRUE(run.ran);
    EXPECT_LT(run.milliseconds, 30000u) << "the step waited past its bound";
    EXPECT_FALSE(run.ended);
    EXPECT_NE(std::string::npos, run.error.find("does not answer within 5000 ms")) << run.error;
    EXPECT_EQ(1u, run.lines_with("trace: step 1 ").size()) << joined(run.lines);
    const std::vector<std::string> second = run.lines_with("trace: step 2 ");
    ASSERT_EQ(1u, second.size()) << joined(run.lines);
    EXPECT_NE(std::string::npos, second[0].find("Text = \"Roof plan\" -> failed: ")) << second[0];
    demo.process.terminate();
  }
}

// A window whose thread answers the player's first probe (WM_NULL) and then stops taking messages
// for 40 s (ReplyMessage frees the sender, the handler goes on): the step must end with an error
// within its bound, not wait in a call that has none (a cross-thread SetFocus or ShowWindow).
constexpr DWORD kAsleepMs = 40000;
LONG g_slept = 0;
WNDPROC g_edit_proc = nullptr;

void sleep_after_answering(UINT msg) {
  if (msg != WM_NULL || InterlockedExchange(&g_slept, 1) != 0) return;
  ReplyMessage(0);
  Sleep(kAsleepMs);
}

LRESULT CALLBACK asleep_proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (GetWindowLongPtrA(w, GWLP_USERDATA) == 0) sleep_after_answering(msg);
  return DefWindowProcA(w, msg, wp, lp);
}

LRESULT CALLBACK asleep_edit_proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  sleep_after_answering(msg);
  return CallWindowProcA(g_edit_proc, w, msg, wp, lp);
}

HWND make_asleep(bool minimized) {
  HWND top = test_window("VantrelAsleep", "Asleep", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, RECT{50, 50, 350, 250},
                         asleep_proc);
  HWND edit = test_edit(top, 7);
  if (minimized) {
    ShowWindow(top, SW_MINIMIZE);
  } else {
    // The top-level window answers; its edit is the one that stops.
    SetWindowLongPtrA(top, GWLP_USERDATA, 1);
    g_edit_proc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(asleep_edit_proc)));
  }
  return top;
}

struct AsleepCase {
  const char* name;
  HWND (*make)();
  const char* job;
};

const AsleepCase kAsleepCases[] = {
    {"minimized_window_to_the_front", [] { return make_asleep(true); },
     "macro_player.MainWindow(\"\", \"Asleep\", \"VantrelAsleep\").SetFocus();"},
    {"focus_for_typing", [] { return make_asleep(false); },
     "macro_player.MainWindow(\"\", \"Asleep\", \"VantrelAsleep\").Edit(7).Text = \"abc\";"},
};

TEST(PlayerStalls, ATargetThatStopsRightAfterAnsweringEndsTheStepWithinItsBound) {
  ASSERT_EQ(S_OK, register_player());
  for (const AsleepCase& c : kAsleepCases) {
    g_slept = 0;
    const WindowThread target(c.make);
    ASSERT_NE(nullptr, target.window()) << c.name;
    const JobRun run = run_job(c.name, c.job);
    ASSERT_TRUE(run.ran) << c.name;
    EXPECT_LT(run.milliseconds, kAsleepMs / 2) << c.name << ": the step waited for the target without a bound";
    EXPECT_FALSE(run.ended) << c.name;
    EXPECT_NE(std::string::npos, run.error.find("does not answer within 5000 ms")) << c.name << ": " << run.error;
  }
}

}  // namespace
