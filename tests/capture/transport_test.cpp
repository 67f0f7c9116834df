// The record channel under load and under faults: senders in two threads are served one at a
// time; a sender that dies while sending, and a recorder host that dies or hangs, leave the
// target working.
#include <atomic>
#include <map>

#include "capture_fixture.h"

using namespace capture_test;

namespace {

class Transport : public ::testing::Test {
 protected:
  RecordingCleanup cleanup_;
};

TEST_F(Transport, TwoTargetThreadsSendOneAtATime) {
  Target target;
  ASSERT_TRUE(target.start());
  mrRecorder recorder;
  RecorderWindow window(&recorder);
  int in_flight = 0;
  int most_in_flight = 0;
  std::map<DWORD, std::vector<DWORD>> sequences;  // per sender thread
  window.set_handler([&](const COPYDATASTRUCT& cds) {
    ++in_flight;
    most_in_flight = std::max(most_in_flight, in_flight);
    ASSERT_EQ(sizeof(SenderRecord), cds.cbData);
    const auto& r = *static_cast<const SenderRecord*>(cds.lpData);
    sequences[r.thread_index].push_back(r.sequence);
    // While this record is handled the recorder talks to the target and serves sent messages,
    // which is where a second record could slip in.
    EXPECT_EQ(kPingAnswer, target.send(kMsgPing));
    MSG msg;
    for (int i = 0; i < 10; ++i) {
      PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
      Sleep(2);
    }
    --in_flight;
  });
  ASSERT_TRUE(recorder.start_recording(window.hwnd(), target.thread()));
  ASSERT_EQ(1, target.send(kMsgStartSenders, 2, 5));
  const auto total = [&] { return sequences[0].size() + sequences[1].size(); };
  ASSERT_TRUE(testkit::wait_until([&] { return total() == 10; }, 20000)) << total();
  EXPECT_EQ(1, most_in_flight);
  for (DWORD t : {0u, 1u}) EXPECT_EQ((std::vector<DWORD>{0, 1, 2, 3, 4}), sequences[t]);
  EXPECT_TRUE(testkit::wait_until([] { return vantrel::shared_block().send_busy == 0; }, 5000));
  recorder.stop_recording();
}

TEST_F(Transport, SenderKilledWhileSendingDoesNotBlockOthers) {
  Target first;
  Target second;
  ASSERT_TRUE(first.start());
  ASSERT_TRUE(second.start());
  mrRecorder recorder;
  RecorderWindow window(&recorder);
  std::vector<DWORD> senders;
  window.set_handler([&](const COPYDATASTRUCT& cds) {
    const auto& r = *static_cast<const SenderRecord*>(cds.lpData);
    senders.push_back(r.pid);
    // The first sender dies while it waits for this record to be handled.
    if (r.pid == first.pid()) TerminateProcess(first.process().handle(), 9);
  });
  ASSERT_TRUE(recorder.start_recording(window.hwnd(), first.thread()));
  PostMessageA(first.main(), kMsgStartSenders, 1, 1);
  ASSERT_TRUE(testkit::wait_until([&] { return !first.process().running(); }, 10000));
  ASSERT_EQ(std::vector<DWORD>{first.pid()}, senders);

  const DWORD start = GetTickCount();
  ASSERT_EQ(1, second.send(kMsgStartSenders, 1, 1));
  ASSERT_TRUE(testkit::wait_until([&] { return senders.size() == 2; }, 20000))
      << "the dead sender's lock blocked the next sender";
  EXPECT_EQ(second.pid(), senders[1]);
  // Taken over at once, not after the wait for a live sender runs out.
  EXPECT_LT(GetTickCount() - start, vantrel::kSendLockTimeoutMs - 1000);
  EXPECT_TRUE(testkit::wait_until([] { return vantrel::shared_block().send_busy == 0; }, 5000));
  recorder.stop_recording();
}

TEST_F(Transport, SenderWaitingForItsTurnKeepsAnsweringSentMessages) {
  Target target;
  ASSERT_TRUE(target.start());
  HWND button = target.find("Button", "Press");
  ASSERT_NE(nullptr, button);
  mrRecorder recorder;
  RecorderWindow window(&recorder);
  bool pinged = false;
  long ping_ms = -1;
  window.set_handler([&](const COPYDATASTRUCT& cds) {
    if (cds.dwData != ftLOGGER || pinged) return;
    pinged = true;
    // While a sender thread of the target waits for this record, the target's main thread gets a
    // click to record and has to wait its turn; it must still answer what is sent to it.
    post_click(button, 1, 1);
    Sleep(300);
    const DWORD start = GetTickCount();
    if (target.send(kMsgPing, 0, 0, 3000) == kPingAnswer) ping_ms = static_cast<long>(GetTickCount() - start);
  });
  ASSERT_TRUE(recorder.start_recording(window.hwnd(), target.thread()));
  target.pump_once();
  ASSERT_EQ(1, target.send(kMsgStartSenders, 1, 1));
  ASSERT_TRUE(testkit::wait_until([&] { return pinged; }, 10000));
  EXPECT_GE(ping_ms, 0) << "the waiting sender did not answer";
  recorder.stop_recording();
}

// A host in a process of its own records the target; the host is then lost.
class LostHost : public Transport {
 protected:
  void start_host(const char* mode) {
    ASSERT_TRUE(target_.start());
    button_ = target_.find("Button", "Press");
    ASSERT_NE(nullptr, button_);
    ASSERT_TRUE(host_.start("\"" + testkit::bin_dir() + "capture_host.exe\" " +
                            std::to_string(target_.thread()) + " " + mode));
    ASSERT_TRUE(testkit::wait_until(
        [] { return vantrel::shared_block().recorder_window != nullptr; }, 20000));
    target_.pump_once();
  }

  Target target_;
  testkit::ChildProcess host_;
  HWND button_ = nullptr;
};

TEST_F(LostHost, TargetKeepsWorkingAfterHostIsKilled) {
  start_host("record");
  post_click(button_, 1, 2);
  ASSERT_GE(target_.posted_round_trip(10000), 0);
  host_.terminate();
  ASSERT_TRUE(host_.wait(10000));
  for (int i = 0; i < 3; ++i) {
    post_click(button_, 3, 4);
    const long ms = target_.posted_round_trip(10000);
    ASSERT_GE(ms, 0) << "target stopped answering";
    EXPECT_LT(ms, static_cast<long>(vantrel::kRecordSendTimeoutMs)) << "waited for a dead host";
  }
}

TEST_F(LostHost, TargetKeepsWorkingWhileHostHangs) {
  start_host("hang");
  post_click(button_, 1, 2);
  // The press waits for the hung host until the send gives up; the release is then dropped fast.
  const long first = target_.posted_round_trip(20000);
  ASSERT_GE(first, 0) << "target frozen by a hung host";
  EXPECT_LT(first, static_cast<long>(vantrel::kRecordSendTimeoutMs + 2000));
  post_click(button_, 3, 4);
  const long later = target_.posted_round_trip(10000);
  ASSERT_GE(later, 0);
  EXPECT_LT(later, static_cast<long>(vantrel::kRecordSendTimeoutMs)) << "waited the full time again";
  host_.terminate();
}

}  // namespace
