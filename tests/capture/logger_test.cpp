// The message logger against the demo in a second process, in diagnostic mode: the window the
// user picks with Ctrl, the posted, sent and returned messages of that window, the messages that
// are never reported, Shift, and a created window taking over and locking the choice.
#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "capture_fixture.h"
#include "demo_protocol.h"
#include "support/format.h"

using namespace capture_test;

namespace {

constexpr DWORD kTimeout = 20000;

class LoggerRecording : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(app_.start("\"" + testkit::bin_dir() + "demo.exe\""));
    frame_ = testkit::wait_for_top_window(app_.pid(), demo::kFrameClass, demo::kFrameTitle, kTimeout);
    ASSERT_NE(nullptr, frame_);
    ASSERT_TRUE(testkit::wait_until([&] { return IsWindowVisible(frame_) != FALSE; }, kTimeout));
    edit_ = GetDlgItem(GetDlgItem(frame_, IDC_CONTROLS_PANE), IDC_NAME_EDIT);
    ASSERT_NE(nullptr, edit_);
    recorder_.set_diagnostic_mode(true);
    ASSERT_TRUE(recorder_.start_recording(window_.hwnd(), GetWindowThreadProcessId(frame_, nullptr)));
  }
  void TearDown() override {
    recorder_.stop_recording();
    recorder_.set_diagnostic_mode(false);
  }

  std::vector<std::string> lines() const { return action_texts(recorder_); }

  // Index of the first line from `from` on that contains `text`, or -1.
  int find(const std::string& text, size_t from = 0) const {
    const std::vector<std::string> all = lines();
    for (size_t i = from; i < all.size(); ++i)
      if (all[i].find(text) != std::string::npos) return static_cast<int>(i);
    return -1;
  }
  int wait_for(const std::string& text, size_t from = 0) const {
    int at = -1;
    testkit::wait_until([&] { return (at = find(text, from)) >= 0; }, kTimeout);
    return at;
  }

  static std::string hex(HWND w) { return vantrel::format("%08I64X", reinterpret_cast<uint64_t>(w)); }

  // Mouse over `w`, then Ctrl: the way a user picks the window to log. The hooks of a new
  // recording take effect only after the target's next message retrieval, so the pick is
  // repeated until a marker message to `w` is logged.
  void pick(HWND w, UINT marker) {
    const std::string line = "P: " + hex(w) + " " + vantrel::format("%04X", marker) + ":";
    for (int attempt = 0; attempt < 10 && find(line) < 0; ++attempt) {
      PostMessageA(w, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
      PostMessageA(w, WM_KEYDOWN, VK_CONTROL, 0x001D0001);
      PostMessageA(w, marker, 0, 0);
      testkit::wait_until([&] { return find(line) >= 0; }, 2000);
    }
    ASSERT_GE(find(line), 0) << "the logger never followed the picked window";
  }

  // Posts an inert command to the frame and waits until the demo has run it: everything posted
  // to the demo before it has been handled then.
  void fence() {
    PostMessageA(frame_, WM_COMMAND, IDM_VIEW_STATUSBAR, 0);
    const std::string done = "40202x" + std::to_string(++toggles_);
    ASSERT_TRUE(testkit::wait_until(
        [&] { return testkit::demo_state(frame_).find(done) != std::string::npos; }, kTimeout));
  }

  RecordingCleanup cleanup_;
  testkit::ChildProcess app_;
  HWND frame_ = nullptr;
  HWND edit_ = nullptr;
  int toggles_ = 0;
  mrRecorder recorder_;
  RecorderWindow window_{&recorder_};
};

TEST_F(LoggerRecording, FollowsThePickedWindowUntilShift) {
  pick(edit_, WM_USER);
  const size_t start = lines().size();

  // Posted messages: one line each, except the four that are never reported.
  for (UINT m : {static_cast<UINT>(WM_PAINT), static_cast<UINT>(WM_ERASEBKGND),
                 static_cast<UINT>(WM_SETCURSOR), static_cast<UINT>(WM_NCHITTEST), 0x0011u})
    PostMessageA(edit_, m, 0, 0);
  PostMessageA(edit_, WM_USER + 1, 7, 9);
  const int marker = wait_for("0401:", start);
  ASSERT_GE(marker, 0);
  // The focused edit's caret blinks by a timer message of the system's own (0118), logged like
  // any other whenever it comes: the lines of the messages posted here are the others.
  const std::vector<std::string> all = lines();
  std::vector<std::string> posted;
  std::copy_if(all.begin() + start, all.begin() + marker + 1, std::back_inserter(posted),
               [](const std::string& line) { return line.find(" 0118:") == std::string::npos; });
  const std::string hot = " HotItem: ";
  ASSERT_EQ(2u, posted.size()) << ::testing::PrintToString(posted);
  EXPECT_EQ(0u, posted[0].find("P: " + hex(edit_) + " 0011:\tw=00000000, l=00000000" + hot));
  EXPECT_EQ(0u, posted[1].find("P: " + hex(edit_) + " 0401:\tw=00000007, l=00000009" + hot));

  // A sent message: one line before the window procedure, one after it. Wine hands the hook a
  // result of 0 for messages sent from another thread, so the result is checked on a message the
  // demo sends itself: its state dump asks the edit for its text length.
  DWORD_PTR length = 0;
  ASSERT_TRUE(SendMessageTimeoutA(edit_, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, kTimeout, &length));
  const int sent = wait_for("S: " + hex(edit_) + " WM_GETTEXTLENGTH:", start);
  ASSERT_GE(sent, 0);
  EXPECT_EQ(sent + 1, wait_for("R: " + hex(edit_) + " WM_GETTEXTLENGTH:", start));
  const size_t before_dump = lines().size();
  ASSERT_FALSE(testkit::demo_state(frame_).empty());
  const int in_thread = wait_for("S: " + hex(edit_) + " WM_GETTEXTLENGTH:", before_dump);
  ASSERT_GE(in_thread, 0);
  ASSERT_EQ(in_thread + 1, wait_for("R: " + hex(edit_) + " WM_GETTEXTLENGTH:", in_thread));
  EXPECT_EQ("R: " + hex(edit_) + " WM_GETTEXTLENGTH:\tw=00000000, l=00000000" +
                vantrel::format(" Res=%08X", static_cast<unsigned>(length)) + hot + "0",
            lines()[in_thread + 1]);

  // Focus moved by the application itself brings CBT notifications: they make no line.
  SendMessageTimeoutA(GetParent(edit_), WM_NEXTDLGCTL, 0, 0, SMTO_NORMAL, kTimeout, nullptr);
  // Shift ends the logging; a message after it is not reported.
  PostMessageA(edit_, WM_KEYDOWN, VK_SHIFT, 0x002A0001);
  PostMessageA(edit_, WM_USER + 2, 0, 0);
  // Picked again: the marker's line comes once everything posted before it has been handled. (A
  // fence that polls the demo's state would ask the logged edit for its text again and again.)
  pick(edit_, WM_USER + 3);
  EXPECT_LT(find("0402:", start), 0) << "logged after Shift";
  for (size_t i = start; i < lines().size(); ++i) {
    const char kind = lines()[i][0];
    EXPECT_TRUE(kind == 'P' || kind == 'S' || kind == 'R') << lines()[i];
  }

  // The job holds every line as a comment.
  recorder_.stop_recording();
  std::string job;
  recorder_.get_script(job);
  EXPECT_NE(std::string::npos, job.find("  // " + lines()[marker] + "\r\n")) << job;
}

// While the hooks hand a line to the recorder, the target serves what other threads send it: such
// a message is logged all the same, right after that line; the recorder's own question about each
// line's window (its hot item) makes no line.
TEST_F(LoggerRecording, MessageSentWhileALineIsHandedOverIsLogged) {
  pick(edit_, WM_USER);
  const size_t start = lines().size();
  // The host holds the marker's line until another thread's message has reached the edit.
  bool sent_meanwhile = false;
  window_.set_handler([&](const COPYDATASTRUCT& cds) {
    recorder_.copy_data(cds.dwData, cds.lpData, cds.cbData);
    const auto* rec = static_cast<const vantrel::mrLoggerRec*>(cds.lpData);
    if (sent_meanwhile || cds.dwData != ftLOGGER || cds.cbData != sizeof *rec || rec->message != WM_USER + 4)
      return;
    sent_meanwhile = true;
    std::thread other([&] {
      DWORD_PTR length = 0;
      SendMessageTimeoutA(edit_, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, kTimeout, &length);
    });
    other.join();
  });
  PostMessageA(edit_, WM_USER + 4, 0, 0);
  const int marker = wait_for("P: " + hex(edit_) + " 0404:", start);
  ASSERT_GE(marker, 0);
  ASSERT_TRUE(sent_meanwhile);
  const int sent = wait_for("S: " + hex(edit_) + " WM_GETTEXTLENGTH:", marker);
  ASSERT_GT(sent, marker) << ::testing::PrintToString(lines());
  EXPECT_EQ(sent + 1, wait_for("R: " + hex(edit_) + " WM_GETTEXTLENGTH:", marker));
  // Whatever the question left waiting comes before a later message's line.
  PostMessageA(edit_, WM_USER + 5, 0, 0);
  ASSERT_GT(wait_for("P: " + hex(edit_) + " 0405:", marker), sent);
  EXPECT_LT(find(" 0447:", start), 0) << "the recorder's question was logged";
}

TEST_F(LoggerRecording, CreatedWindowTakesOverAndLocksTheChoice) {
  pick(frame_, WM_USER);
  const size_t start = lines().size();
  PostMessageA(frame_, WM_COMMAND, IDM_HELP_ABOUT, 0);
  HWND about = testkit::wait_for_top_window(app_.pid(), demo::kDialogClass, demo::kAboutTitle, kTimeout);
  ASSERT_NE(nullptr, about);
  const int created = wait_for("S: " + hex(about) + " WM_CREATE:", start);
  ASSERT_GE(created, 0);
  EXPECT_NE(std::string::npos,
            lines()[created].find(" Text=About Vantrel Demo Class=#32770 ID=0 Style="))
      << lines()[created];
  EXPECT_NE(std::string::npos,
            lines()[created].find(vantrel::format(" Parent=%X createstruct.hMenu = 00000000 HotItem: ",
                                                  static_cast<unsigned>(reinterpret_cast<uintptr_t>(frame_)))))
      << lines()[created];

  // The dialog is followed now; Ctrl over the frame does not take the logging back.
  PostMessageA(about, WM_USER + 5, 0, 0);
  ASSERT_GE(wait_for("P: " + hex(about) + " 0405:", start), 0);
  PostMessageA(frame_, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  PostMessageA(frame_, WM_KEYDOWN, VK_CONTROL, 0x001D0001);
  PostMessageA(frame_, WM_USER + 6, 0, 0);
  PostMessageA(about, WM_USER + 7, 0, 0);
  ASSERT_GE(wait_for("P: " + hex(about) + " 0407:", start), 0);
  EXPECT_LT(find("0406:", start), 0) << "Ctrl changed a locked choice";

  // Once the dialog is gone the logger is off for good: Ctrl picks nothing any more.
  PostMessageA(about, WM_COMMAND, IDCANCEL, 0);
  ASSERT_TRUE(testkit::wait_until([&] { return !IsWindow(about); }, kTimeout));
  PostMessageA(frame_, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  PostMessageA(frame_, WM_KEYDOWN, VK_CONTROL, 0x001D0001);
  PostMessageA(frame_, WM_USER + 8, 0, 0);
  fence();
  EXPECT_LT(find("0408:", start), 0) << "logged after the locked window was destroyed";

  // A new recording clears the lock.
  recorder_.stop_recording();
  ASSERT_TRUE(recorder_.start_recording(window_.hwnd(), GetWindowThreadProcessId(frame_, nullptr)));
  pick(frame_, WM_USER + 9);
}

}  // namespace
