// What a recording remembers of the application's answers about its windows: a window of the
// recorded thread is asked its name and dialog once per recording, and again once it is given a
// new text, once it is destroyed (its handle may come back as another window's) and in the next
// recording. The target counts the questions it is asked; the forgetting is also followed inside
// the recorder, with windows of this very thread destroyed while it is recorded.
#include "capture_fixture.h"
#include "window/path_answers.h"

using namespace capture_test;

namespace {

class PathAnswersOfTheTarget : public TargetWithButton {
 protected:
  // Clicks the named button and waits for its line; the questions the target was asked meanwhile.
  LRESULT questions_for_a_click(const mrRecorder& recorder) {
    const LRESULT before = target_.send(kMsgGetQuestions);
    const size_t count = recorder.get_actions().size();
    post_click(button_, 2, 2);
    EXPECT_TRUE(testkit::wait_until([&] { return recorder.get_actions().size() == count + 1; }, 10000));
    EXPECT_EQ("Click();", action_texts(recorder).back());
    const auto& path = dynamic_cast<const mrBaseWindow&>(*recorder.get_actions().back()).get_path();
    EXPECT_EQ(2u, path.size());
    EXPECT_STREQ(kButtonName, path.front().name) << "the name, asked or remembered";
    return target_.send(kMsgGetQuestions) - before;
  }
};

TEST_F(PathAnswersOfTheTarget, AWindowIsAskedOnceUntilItChanges) {
  mrRecorder recorder;
  RecorderWindow window(&recorder);
  ASSERT_TRUE(recorder.start_recording(window.hwnd(), target_.thread()));
  target_.pump_once();
  // The button's path asks the frame for the button's name, the frame's template and dialog ID,
  // and the frame's own name.
  struct Step {
    const char* what;
    std::function<void()> before;
    LRESULT questions;
  };
  const Step steps[] = {
      {"first click", [] {}, 4},
      {"second click", [] {}, 0},
      {"third click", [] {}, 0},
      {"button given a new text: its own name is asked again",
       [&] { SetWindowTextA(button_, "Press"); }, 1},
      {"after that", [] {}, 0},
      {"frame given a new text: its name and what it said of itself",
       [&] { SetWindowTextA(target_.main(), kTargetTitle); }, 3},
      {"button destroyed and made again", [&] {
         button_ = reinterpret_cast<HWND>(target_.send(kMsgReplaceButton));
         ASSERT_NE(nullptr, button_);
       }, 1},
      {"the new button, again", [] {}, 0},
  };
  for (const Step& step : steps) {
    step.before();
    EXPECT_EQ(step.questions, questions_for_a_click(recorder)) << step.what;
  }
  // A new recording knows nothing yet.
  recorder.stop_recording();
  ASSERT_TRUE(recorder.start_recording(window.hwnd(), target_.thread()));
  target_.pump_once();
  EXPECT_EQ(4, questions_for_a_click(recorder)) << "next recording";
  EXPECT_EQ(0, questions_for_a_click(recorder)) << "next recording, second click";
  // Outside a recording every path asks everything.
  recorder.stop_recording();
  const LRESULT before = target_.send(kMsgGetQuestions);
  mrBaseWindow outside(button_, dynamic_cast<mrBaseWindowFactory*>(vantrel::get_factory(ftWINDOW, true)));
  EXPECT_STREQ(kButtonName, outside.get_path().front().name);
  EXPECT_EQ(4, target_.send(kMsgGetQuestions) - before);
}

// Windows of this thread, recorded by a recorder of this thread: the hooks report each window
// that goes or is given a new text, and the recorder's answers follow.
class PathAnswersForgetting : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(recorder_.start_recording(window_.hwnd(), GetCurrentThreadId()));
    testkit::pump_for(20);
    answers_ = recorder_.path_answers();
    ASSERT_NE(nullptr, answers_);
  }
  void TearDown() override {
    for (HWND w : windows_) DestroyWindow(w);
  }
  HWND make(HWND parent) {
    HWND w = CreateWindowExA(0, "Static", "w", parent ? WS_CHILD : WS_OVERLAPPED, 0, 0, 10, 10, parent, nullptr,
                             nullptr, nullptr);
    windows_.push_back(w);
    return w;
  }
  // What the recorder knows after the hooks' reports are taken in.
  bool knows_name(HWND w, HWND asked) {
    answers_->catch_up();
    return answers_->name(w, asked) != nullptr;
  }
  bool knows_dialog(HWND w, HWND asked) {
    answers_->catch_up();
    return answers_->dialog(w, asked) != nullptr;
  }

  RecordingCleanup cleanup_;
  mrRecorder recorder_;
  RecorderWindow window_{&recorder_};
  vantrel::PathAnswers* answers_ = nullptr;
  std::vector<HWND> windows_;
};

TEST_F(PathAnswersForgetting, ADestroyedWindowsHandleFindsNothing) {
  HWND top = make(nullptr), pane = make(top), control = make(pane), other = make(nullptr);
  answers_->remember_name(top, top, "top");
  answers_->remember_name(pane, top, "pane");
  answers_->remember_dialog(pane, {top, 0, "", 7});
  answers_->remember_name(control, top, "control");
  answers_->remember_name(other, other, "other");
  ASSERT_TRUE(knows_name(control, top));
  EXPECT_FALSE(answers_->name(control, other)) << "asked of another root: a window moved elsewhere";

  // A new text: that window's own answers go, what it was asked about others stays.
  SetWindowTextA(pane, "renamed");
  EXPECT_FALSE(knows_name(pane, top));
  EXPECT_FALSE(knows_dialog(pane, top));
  EXPECT_TRUE(knows_name(control, top));
  SetWindowTextA(top, "renamed");
  EXPECT_FALSE(knows_name(top, top));
  EXPECT_TRUE(knows_name(control, top));

  // Destroyed with its parent, the control's handle value now names no window: a window that is
  // given that value later finds nothing under it and is asked again. So does the destroyed
  // top-level window's, and what was asked of it.
  answers_->remember_dialog(pane, {top, 0, "", 7});
  DestroyWindow(top);
  for (HWND gone : {top, pane, control}) {
    answers_->catch_up();
    EXPECT_FALSE(answers_->name(gone, top)) << "name of a destroyed window";
    EXPECT_FALSE(answers_->dialog(gone, top)) << "dialog of a destroyed window";
  }
  EXPECT_TRUE(knows_name(other, other)) << "a window that lives on is still known";

  // A window destroyed without its parent, the parent's answers stay.
  HWND frame = make(nullptr), child = make(frame);
  answers_->remember_name(frame, frame, "frame");
  answers_->remember_name(child, frame, "child");
  DestroyWindow(child);
  EXPECT_FALSE(knows_name(child, frame));
  EXPECT_TRUE(knows_name(frame, frame));
}

TEST_F(PathAnswersForgetting, MoreReportsThanTheRingHoldsForgetEverything) {
  HWND kept = make(nullptr);
  answers_->remember_name(kept, kept, "kept");
  ASSERT_TRUE(knows_name(kept, kept));
  for (size_t i = 0; i < vantrel::kForgetRingSize + 1; ++i) DestroyWindow(make(nullptr));
  EXPECT_FALSE(knows_name(kept, kept)) << "reports lost to the ring, and the answers kept anyway";
  // Within the ring's size, each report is taken in one by one.
  answers_->remember_name(kept, kept, "kept");
  for (size_t i = 0; i < vantrel::kForgetRingSize - 1; ++i) DestroyWindow(make(nullptr));
  EXPECT_TRUE(knows_name(kept, kept));
}

TEST_F(PathAnswersForgetting, OnlyWhileTheRecordingRuns) {
  EXPECT_FALSE(answers_->keeps(0));
  EXPECT_FALSE(answers_->keeps(GetCurrentThreadId() + 1)) << "windows of other threads are not kept";
  EXPECT_TRUE(answers_->keeps(GetCurrentThreadId()));
  recorder_.stop_recording();
  EXPECT_EQ(nullptr, recorder_.path_answers()) << "no hooks report anything after the stop";
}

}  // namespace
