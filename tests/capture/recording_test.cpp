// Recordings against a target in a second process: records arriving through the real hooks,
// start and stop, the stop key, remote sends, and the ignore list as the target sees it.
#include <cstring>

#include "capture_fixture.h"

using namespace capture_test;

namespace {

class Recording : public TargetWithButton {};

TEST_F(Recording, ClickArrivesThroughHooksAndStopEndsIt) {
  mrRecorder recorder;
  RecorderWindow window(&recorder);
  ASSERT_TRUE(recorder.start_recording(window.hwnd(), target_.thread()));
  target_.pump_once();

  // The button recorder claims the release on a push button.
  post_click(button_, 10, 20);
  const std::vector<std::string> expected{"Click();"};
  testkit::wait_until([&] { return action_texts(recorder) == expected; }, 10000);
  ASSERT_EQ(expected, action_texts(recorder));
  const auto* click = dynamic_cast<const mrBaseWindow*>(recorder.get_actions().front().get());
  ASSERT_NE(nullptr, click);
  ASSERT_EQ(2u, click->get_path().size());
  EXPECT_EQ(button_, click->get_path()[0].hwnd);
  EXPECT_STREQ(kButtonName, click->get_path()[0].name);
  EXPECT_EQ(target_.main(), click->get_path()[1].hwnd);

  // A second start is refused, in this process and in another one; the recording goes on.
  EXPECT_FALSE(recorder.start_recording(window.hwnd(), target_.thread()));
  testkit::ChildProcess other;
  ASSERT_TRUE(other.start("\"" + testkit::bin_dir() + "capture_host.exe\" " +
                          std::to_string(target_.thread()) + " try"));
  ASSERT_TRUE(other.wait(20000));
  EXPECT_EQ(0u, other.exit_code()) << "another process started a second recording";
  EXPECT_EQ(1u, recorder.get_actions().size()) << "a refused start cleared the actions";
  EXPECT_EQ(window.hwnd(), vantrel::shared_block().recorder_window);

  recorder.stop_recording();
  recorder.stop_recording();  // harmless
  EXPECT_EQ(nullptr, vantrel::shared_block().recorder_window);
  post_click(button_, 30, 40);
  ASSERT_GE(target_.posted_round_trip(5000), 0);
  testkit::pump_for(200);
  EXPECT_EQ(1u, recorder.get_actions().size()) << "recorded after the stop";

  // A new start empties the list of the finished recording.
  ASSERT_TRUE(recorder.start_recording(window.hwnd(), target_.thread()));
  EXPECT_TRUE(recorder.get_actions().empty());
  recorder.stop_recording();
}

TEST_F(Recording, CtrlBreakInTargetStopsAndAllowsNewStart) {
  mrRecorder recorder;
  RecorderWindow window(&recorder);
  ASSERT_TRUE(recorder.start_recording(window.hwnd(), target_.thread()));
  target_.pump_once();

  PostMessageA(target_.main(), WM_KEYDOWN, VK_CANCEL, 0);
  ASSERT_TRUE(testkit::wait_until([&] { return window.stop_notifications() == 1; }, 10000));
  EXPECT_EQ(nullptr, vantrel::shared_block().recorder_window);

  post_click(button_, 10, 20);
  ASSERT_GE(target_.posted_round_trip(5000), 0);
  testkit::pump_for(200);
  EXPECT_TRUE(recorder.get_actions().empty()) << "dispatched after Ctrl+Break";

  // No stop needed before the next start; a stop after the target's own unhooking is harmless.
  ASSERT_TRUE(recorder.start_recording(window.hwnd(), target_.thread()));
  target_.pump_once();
  post_click(button_, 5, 6);
  const std::vector<std::string> expected{"Click();"};
  testkit::wait_until([&] { return action_texts(recorder) == expected; }, 10000);
  EXPECT_EQ(expected, action_texts(recorder));
  recorder.stop_recording();
  recorder.stop_recording();
}

TEST_F(Recording, RemoteSendUsesTheSharedBufferInsideTheTarget) {
  mrRecorder recorder;
  RecorderWindow window(&recorder);
  ASSERT_TRUE(recorder.start_recording(window.hwnd(), target_.thread()));
  target_.pump_once();

  std::vector<char> buffer(1025);
  for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<char>(i % 251);
  const std::vector<char> original = buffer;

  // 1024 bytes go there and back; the target saw the shared buffer as lParam (0x100).
  EXPECT_EQ(0x155, vantrel::send_message_remotely(target_.main(), kMsgRemoteProbe, 1024,
                                                  buffer.data(), 1024));
  for (size_t i = 0; i < 1024; ++i) {
    ASSERT_EQ(static_cast<char>(original[i] + 1), buffer[i]) << "byte " << i;
  }
  EXPECT_EQ(original[1024], buffer[1024]);

  // 1025 bytes: nothing is sent and nothing copied.
  const std::vector<char> before = buffer;
  EXPECT_EQ(0, vantrel::send_message_remotely(target_.main(), kMsgRemoteProbe, 1025, buffer.data(),
                                              1025));
  EXPECT_EQ(before, buffer);

  // A null buffer still gives the target the shared buffer.
  EXPECT_EQ(0x155, vantrel::send_message_remotely(target_.main(), kMsgRemoteProbe, 0, nullptr, 0));

  // Windows the hook does not serve answer 0, not the previous result.
  EXPECT_EQ(0, vantrel::send_message_remotely(window.hwnd(), kMsgRemoteProbe, 0, nullptr, 0));
  ASSERT_EQ(0x155, vantrel::send_message_remotely(target_.main(), kMsgRemoteProbe, 0, nullptr, 0));
  HWND unhooked = CreateWindowExA(0, "Static", "unhooked", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                                  nullptr, nullptr, nullptr);
  EXPECT_EQ(0, vantrel::send_message_remotely(unhooked, kMsgRemoteProbe, 0, nullptr, 0));
  DestroyWindow(unhooked);
  recorder.stop_recording();
}

TEST_F(Recording, IgnoreListSetByHostIsSeenInTarget) {
  mrRecorder recorder;
  recorder.clear_ignore_commands();
  EXPECT_EQ(0, target_.send(kMsgIsIgnored, 4711));
  recorder.add_ignore_command(4711);
  EXPECT_EQ(1, target_.send(kMsgIsIgnored, 4711));
  EXPECT_EQ(0, target_.send(kMsgIsIgnored, 4712));
  recorder.clear_ignore_commands();
  EXPECT_EQ(0, target_.send(kMsgIsIgnored, 4711));
}

}  // namespace
