// The record channel under load and under faults: senders in two threads are served one at a
// time; a sender that dies while sending, and a recorder host that dies or hangs, leave the
// target working.
#include <atomic>
#include <map>

#include <cstdio>

#include "capture_fixture.h"
#include "host_protocol.h"
#include "recorder/mrLostRecords.h"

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

TEST_F(LostHost, TargetKeepsWorkingWhileHostHangsInItsHandler) {
  start_host("hang");
  post_click(button_, 1, 2);
  // The press waits for the stuck handler until the send gives up; the release is then dropped fast.
  const long first = target_.posted_round_trip(20000);
  ASSERT_GE(first, 0) << "target frozen by a hung host";
  EXPECT_LT(first, static_cast<long>(vantrel::kRecordSendTimeoutMs + 2000));
  post_click(button_, 3, 4);
  const long later = target_.posted_round_trip(10000);
  ASSERT_GE(later, 0);
  EXPECT_LT(later, static_cast<long>(vantrel::kRecordSendTimeoutMs)) << "waited the full time again";
  host_.terminate();
}

// How long the target takes to answer a message from a third process (this one), in ms; -1 when
// it does not answer within 5 s.
long third_party_answer_ms(const Target& target) {
  const DWORD start = GetTickCount();
  if (target.send(kMsgPing, 0, 0, 5000) != kPingAnswer) return -1;
  return static_cast<long>(GetTickCount() - start);
}

TEST_F(LostHost, HungHostHoldsTheTargetOnceThenRecordsAreDropped) {
  // The host handles the first record and then retrieves no messages at all.
  start_host("freeze");
  post_click(target_.main(), 5, 5);
  const long answer = third_party_answer_ms(target_);
  const long held = target_.posted_round_trip(20000);
  ASSERT_GE(held, 0) << "target frozen by a hung host";
  EXPECT_GE(answer, 0);
  EXPECT_LT(answer, 1000) << "the blocked target did not answer a third process";
  EXPECT_LT(held, static_cast<long>(vantrel::kRecordAnswerTimeoutMs + 1500)) << "input held too long";
  EXPECT_GE(held, static_cast<long>(vantrel::kRecordAnswerTimeoutMs) - 100) << "the host was not hung yet";
  long worst_later = 0;
  for (int i = 0; i < 3; ++i) {
    post_click(target_.main(), 6 + i, 6);
    const long ms = target_.posted_round_trip(10000);
    ASSERT_GE(ms, 0);
    worst_later = std::max(worst_later, ms);
  }
  EXPECT_LT(worst_later, static_cast<long>(vantrel::kRecordAnswerTimeoutMs)) << "waited for the hung host again";
  EXPECT_EQ(0, vantrel::shared_block().send_busy);
  std::printf("[ figures  ] hung host: third process answered in %ld ms, input held %ld ms once, then at "
              "most %ld ms\n", answer, held, worst_later);
  host_.terminate();
  ASSERT_TRUE(host_.wait(10000));
}

TEST_F(LostHost, HostKilledWhileTheTargetIsBlockedSending) {
  start_host("hang");
  post_click(target_.main(), 5, 5);
  Sleep(300);  // the press is now waiting for the stuck handler
  const long answer = third_party_answer_ms(target_);
  const DWORD killed_at = GetTickCount();
  host_.terminate();
  ASSERT_TRUE(host_.wait(10000));
  const long recovered = target_.posted_round_trip(20000);
  ASSERT_GE(recovered, 0) << "target frozen by a killed host";
  EXPECT_GE(answer, 0);
  EXPECT_LT(answer, 1000) << "the blocked target did not answer a third process";
  EXPECT_LT(recovered, 1500) << "the target went on waiting for a dead host";
  EXPECT_TRUE(testkit::wait_until([] { return vantrel::shared_block().send_busy == 0; }, 5000));
  // The send lock and the claim are free: a new recording gets the next click at once.
  mrRecorder recorder;
  RecorderWindow window(&recorder);
  ASSERT_TRUE(recorder.start_recording(window.hwnd(), target_.thread()));
  target_.pump_once();
  post_click(target_.main(), 7, 7);
  const std::vector<std::string> expected{"Click(1, 7, 7, 0);"};
  EXPECT_TRUE(testkit::wait_until([&] { return action_texts(recorder) == expected; }, 10000));
  std::printf("[ figures  ] killed host: third process answered in %ld ms, target recovered %ld ms after "
              "the kill began (%lu ms in all), new recording took the next click\n",
              answer, recovered, static_cast<unsigned long>(GetTickCount() - killed_at));
  recorder.stop_recording();
}

TEST_F(LostHost, SlowHostGetsEveryRecordAndSlowsTheTargetByItsOwnTime) {
  start_host("slow");
  HWND host_window = testkit::wait_for_top_window(host_.pid(), kHostClass, nullptr, 10000);
  ASSERT_NE(nullptr, host_window);
  const DWORD start = GetTickCount();
  post_click(target_.main(), 5, 5);
  post_click(target_.main(), 6, 6);
  const long held = target_.posted_round_trip(60000);
  ASSERT_GE(held, 0);
  DWORD_PTR records = 0;
  ASSERT_NE(0, SendMessageTimeoutA(host_window, kMsgHostRecords, 0, 0, SMTO_NORMAL, 10000, &records));
  EXPECT_EQ(4u, records) << "a slow host lost records";
  // The target waited for each of the four records in turn.
  EXPECT_GE(held, static_cast<long>(4 * kSlowHostMs) - 200);
  std::printf("[ figures  ] slow host (%lu ms a record): %lu of 4 records arrived, target held %ld ms "
              "(%lu ms in all)\n", static_cast<unsigned long>(kSlowHostMs), static_cast<unsigned long>(records),
              held, static_cast<unsigned long>(GetTickCount() - start));
  host_.terminate();
}

}  // namespace

namespace {

// Waits without retrieving any message of this thread (a host that does not answer): polls `done`.
bool wait_unanswering(const std::function<bool()>& done, DWORD timeout_ms) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start >= timeout_ms) return false;
    Sleep(10);
  }
  return true;
}

// The actions' texts, a lost-records note as "LOST n".
std::vector<std::string> lines_of(const mrRecorder& recorder) {
  std::vector<std::string> out;
  for (const auto& a : recorder.get_actions()) {
    if (const auto* lost = dynamic_cast<const mrLostRecords*>(a.get())) {
      out.push_back("LOST " + std::to_string(lost->get_count()));
    } else if (const auto* w = dynamic_cast<const mrBaseWindow*>(a.get())) {
      out.push_back(w->get_action_string());
    }
  }
  return out;
}

// The job's lines between its begin and end marks.
std::vector<std::string> job_body(mrRecorder& recorder) {
  std::string job;
  recorder.get_script(job);
  const size_t begin = job.find("// Script begin\r\n") + 17;
  const std::string body = job.substr(begin, job.find("  // Script end") - begin);
  std::vector<std::string> out;
  for (size_t at = 0; at < body.size();) {
    const size_t end = body.find("\r\n", at);
    out.push_back(body.substr(at, end - at));
    at = end + 2;
  }
  return out;
}

}  // namespace

// This test is the host: it stops retrieving messages while the target records two clicks, then
// answers again. The four records dropped meanwhile are counted, and noted where they were lost:
// before the next action, or at the end when no action follows.
TEST_F(Transport, RecordsTheHostDidNotTakeAreCountedAndNotedWhereTheyWereLost) {
  Target target;
  ASSERT_TRUE(target.start());
  mrRecorder recorder;
  RecorderWindow window(&recorder);
  ASSERT_TRUE(recorder.start_recording(window.hwnd(), target.thread()));
  target.pump_once();
  const vantrel::SharedBlock& shared = vantrel::shared_block();
  const auto click_recorded = [&](int at) {
    post_click(target.main(), at, at);
    const std::string text = "Click(1, " + std::to_string(at) + ", " + std::to_string(at) + ", 0);";
    return testkit::wait_until([&] { return !action_texts(recorder).empty() && action_texts(recorder).back() == text; },
                               10000);
  };
  // Clicks the target while this thread answers nothing, until their records are dropped.
  const auto clicks_lost = [&](std::initializer_list<int> points) {
    const LONG offered = shared.records_offered + 2 * static_cast<LONG>(points.size());
    for (int at : points) post_click(target.main(), at, at);
    const bool dropped = wait_unanswering([&] { return shared.records_offered == offered && shared.send_busy == 0; }, 20000);
    testkit::pump_for(300);  // answering again
    return dropped;
  };

  ASSERT_TRUE(click_recorded(5));
  EXPECT_EQ(0u, recorder.get_lost_records());
  ASSERT_TRUE(clicks_lost({6, 7}));
  ASSERT_TRUE(click_recorded(8));
  EXPECT_EQ((std::vector<std::string>{"Click(1, 5, 5, 0);", "LOST 4", "Click(1, 8, 8, 0);"}), lines_of(recorder));
  EXPECT_EQ(4u, recorder.get_lost_records());

  ASSERT_TRUE(clicks_lost({9}));
  recorder.stop_recording();
  EXPECT_EQ(6u, recorder.get_lost_records());
  const std::string main = "  Main_capture_target().";
  const std::string note = "  // %d records of the user's actions were lost here: the recorder did not take them in time";
  const auto lost_line = [&](int n) {
    std::string line = note;
    return line.replace(line.find("%d"), 2, std::to_string(n));
  };
  EXPECT_EQ((std::vector<std::string>{main + "SetFocus();", main + "Click(1, 5, 5, 0);", lost_line(4),
                                      main + "Click(1, 8, 8, 0);", lost_line(2)}),
            job_body(recorder));
  // Taken in again by the next recording: nothing lost there.
  ASSERT_TRUE(recorder.start_recording(window.hwnd(), target.thread()));
  target.pump_once();
  ASSERT_TRUE(click_recorded(10));
  recorder.stop_recording();
  EXPECT_EQ(0u, recorder.get_lost_records());
  EXPECT_EQ((std::vector<std::string>{"Click(1, 10, 10, 0);"}), lines_of(recorder));
}
