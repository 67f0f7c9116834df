// What no fault of ours, of the recorder host or of another local process may do to a recording:
// claims left by killed hosts, remote sends to a hung target, forged and malformed records from a
// foreign process, a tampered shared block, the stop key reaching a dialog, factories that throw,
// and a recorder destroyed mid-recording. Each scenario runs real processes and prints its figures.
#include <cstdio>
#include <memory>

#include "capture_fixture.h"
#include "forged_records.h"

using namespace capture_test;

namespace {

// Counts the records the router lets through to each kind's factory (recorder side only).
class CountingFactory : public mrActionFactory {
 public:
  explicit CountingFactory(int slot) : slot_(slot) {}
  mrFactoryType get_factory_type() override { return static_cast<mrFactoryType>(slot_); }
  void on_start_record() override {}
  bool handle_message(int, int, WPARAM, LPARAM) override { return false; }
  void copy_data(const void*) override { ++calls; }
  mrDeclarationRes get_declaration(const mrWindowInfo*, std::string&, std::string&, std::string&) override {
    return drNONE;
  }
  mrContextMenuRes context_menu_invoke(HWND, const char*, const POINT&) override { return cmNOT_MINE; }
  int calls = 0;

 private:
  int slot_;
};

// Counting factories in every slot of this process for as long as it lives.
class CountingTable {
 public:
  CountingTable() {
    for (int slot = 1; slot <= 18; ++slot) {
      factories_.push_back(std::make_unique<CountingFactory>(slot));
      vantrel::replace_factory(slot, factories_.back().get());
    }
  }
  ~CountingTable() {
    for (int slot = 1; slot <= 18; ++slot) vantrel::replace_factory(slot, nullptr);
  }
  int total() const {
    int n = 0;
    for (const auto& f : factories_) n += f->calls;
    return n;
  }

 private:
  std::vector<std::unique_ptr<CountingFactory>> factories_;
};

std::string handle_text(HWND w) { return std::to_string(reinterpret_cast<uintptr_t>(w)); }

// Runs the forger program to its end; its exit code.
int run_forger(const std::string& arguments) {
  testkit::ChildProcess forger;
  if (!forger.start("\"" + testkit::bin_dir() + "capture_forger.exe\" " + arguments)) return -1;
  // The recorder window lives on this thread: keep pumping while the forger sends to it.
  if (!testkit::wait_until([&] { return !forger.running(); }, 120000)) return -2;
  forger.wait(1000);
  return static_cast<int>(forger.exit_code());
}

class Hardening : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(target_.start()); }
  // Starts `recorder` into `window` on the target and lets the hooks take effect.
  void record(mrRecorder& recorder, RecorderWindow& window) {
    ASSERT_TRUE(recorder.start_recording(window.hwnd(), target_.thread()));
    target_.pump_once();
  }
  // Clicks the target's main window (no control recorder claims it) and waits for the Click.
  bool click_is_recorded(const mrRecorder& recorder, int x, int y, DWORD timeout_ms = 10000) {
    post_click(target_.main(), x, y);
    const std::string expected = "Click(1, " + std::to_string(x) + ", " + std::to_string(y) + ", 0);";
    return testkit::wait_until(
        [&] {
          const auto texts = action_texts(recorder);
          return !texts.empty() && texts.back() == expected;
        },
        timeout_ms);
  }

  RecordingCleanup cleanup_;
  Target target_;
};

TEST_F(Hardening, ClaimOfAKilledHostOrADestroyedWindowIsFree) {
  // A host in its own process records the target and is killed, not stopped.
  testkit::ChildProcess host;
  ASSERT_TRUE(host.start("\"" + testkit::bin_dir() + "capture_host.exe\" " + std::to_string(target_.thread())));
  ASSERT_TRUE(testkit::wait_until([] { return vantrel::shared_block().recorder_window != nullptr; }, 20000));
  host.terminate();
  ASSERT_TRUE(host.wait(10000));
  const DWORD start = GetTickCount();
  mrRecorder recorder;
  RecorderWindow window(&recorder);
  ASSERT_TRUE(recorder.start_recording(window.hwnd(), target_.thread())) << "the killed host's claim held";
  target_.pump_once();
  ASSERT_TRUE(click_is_recorded(recorder, 11, 12));
  testkit::pump_for(200);
  EXPECT_EQ(std::vector<std::string>{"Click(1, 11, 12, 0);"}, action_texts(recorder))
      << "the killed host's hooks recorded as well";
  std::printf("[ figures  ] killed host: new recording started and recorded after %lu ms\n",
              static_cast<unsigned long>(GetTickCount() - start));

  // A host that destroys its recorder window without stopping leaves a free claim too, and its
  // hooks do not go on recording beside the new ones.
  auto lost = std::make_unique<RecorderWindow>(&recorder);
  recorder.stop_recording();
  ASSERT_TRUE(recorder.start_recording(lost->hwnd(), target_.thread()));
  lost.reset();
  mrRecorder second;
  RecorderWindow second_window(&second);
  ASSERT_TRUE(second.start_recording(second_window.hwnd(), target_.thread())) << "a dead window's claim held";
  target_.pump_once();
  ASSERT_TRUE(click_is_recorded(second, 13, 14));
  testkit::pump_for(200);
  EXPECT_EQ(std::vector<std::string>{"Click(1, 13, 14, 0);"}, action_texts(second)) << "recorded twice";

  // A live claim is still refused.
  mrRecorder third;
  RecorderWindow third_window(&third);
  EXPECT_FALSE(third.start_recording(third_window.hwnd(), target_.thread()));
}

TEST_F(Hardening, RemoteSendToAHungTargetGivesUpAndLeavesNothingStale) {
  mrRecorder recorder;
  RecorderWindow window(&recorder);
  record(recorder, window);
  PostMessageA(target_.main(), kMsgHang, 6000, 0);
  Sleep(200);  // let the target fall asleep (the bound below does not depend on it)
  char buffer[4] = {1, 2, 3, 4};
  bool served = true;
  const DWORD start = GetTickCount();
  SetLastError(0);
  const LRESULT result = vantrel::send_message_remotely(target_.main(), kMsgRemoteProbe, 4, buffer, 4, &served);
  const DWORD error = GetLastError();
  const DWORD elapsed = GetTickCount() - start;
  std::printf("[ figures  ] remote send to a hung target gave up after %lu ms\n", static_cast<unsigned long>(elapsed));
  EXPECT_LT(elapsed, vantrel::kRemoteSendTimeoutMs + 1500);
  EXPECT_EQ(0, result);
  EXPECT_FALSE(served);
  EXPECT_EQ(static_cast<DWORD>(ERROR_TIMEOUT), error);
  EXPECT_EQ(0, std::memcmp(buffer, "\1\2\3\4", 4)) << "the buffer of a failed send was changed";

  // Awake again, the target finds the request it missed closed: the next send gets its own answer
  // and its bytes are changed once, not by the late one as well.
  ASSERT_EQ(kPingAnswer, target_.send(kMsgPing, 0, 0, 20000));
  const char before = vantrel::shared_block().remote_buffer[0];
  EXPECT_EQ(before, 1) << "the late request was served into the shared buffer";
  EXPECT_EQ(0x155, vantrel::send_message_remotely(target_.main(), kMsgRemoteProbe, 4, buffer, 4, &served));
  EXPECT_TRUE(served);
  EXPECT_EQ(0, std::memcmp(buffer, "\2\3\4\5", 4));
  recorder.stop_recording();
}

TEST_F(Hardening, RecordsWhoseWindowIsNotOfTheRecordedThreadAreDropped) {
  mrRecorder recorder;
  RecorderWindow window(&recorder);
  record(recorder, window);
  CountingTable table;
  const size_t kinds = well_formed_records(nullptr).size();
  HWND elsewhere = CreateWindowExA(0, "Static", "other process", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                   nullptr, nullptr);
  int sent = 0;
  int reached = 0;
  for (const std::string& w : {std::string("0"), std::string("dead"), std::string("own"), handle_text(elsewhere),
                               handle_text(window.hwnd())}) {
    EXPECT_EQ(static_cast<int>(kinds), run_forger("wellformed " + handle_text(window.hwnd()) + " " + w)) << w;
    sent += static_cast<int>(kinds);
    EXPECT_EQ(reached, table.total()) << "forged records with window " << w << " reached a factory";
    reached = table.total();
  }
  // The same records naming a window of the recorded thread do go through: the check is the window.
  EXPECT_EQ(static_cast<int>(kinds), run_forger("wellformed " + handle_text(window.hwnd()) + " " + handle_text(target_.main())));
  EXPECT_EQ(reached + static_cast<int>(kinds), table.total());
  std::printf("[ figures  ] %d forged records with foreign windows, %d reached a factory; %zu with the "
              "target's window all did\n", sent, reached, kinds);
  DestroyWindow(elsewhere);
  recorder.stop_recording();
}

TEST_F(Hardening, MalformedRecordsFromAForeignProcessChangeNothing) {
  mrRecorder recorder;
  RecorderWindow window(&recorder);
  record(recorder, window);
  const size_t cases = malformed_records(nullptr).size();
  const std::string arguments = "malformed " + handle_text(window.hwnd()) + " " + handle_text(target_.main());
  {
    CountingTable table;
    const DWORD start = GetTickCount();
    EXPECT_EQ(static_cast<int>(cases), run_forger(arguments)) << "the recorder window did not answer every record";
    EXPECT_EQ(0, table.total()) << "a malformed record reached a factory";
    std::printf("[ figures  ] %zu malformed records, %d reached a factory (%lu ms)\n", cases, table.total(),
                static_cast<unsigned long>(GetTickCount() - start));
  }
  // With the real factories: nothing recorded, and the recording goes on.
  EXPECT_EQ(static_cast<int>(cases), run_forger(arguments));
  EXPECT_TRUE(recorder.get_actions().empty());
  ASSERT_TRUE(click_is_recorded(recorder, 21, 22)) << "the recording did not go on";
  std::printf("[ figures  ] real factories: %zu actions recorded from them, then the click\n",
              recorder.get_actions().size() - 1);
  recorder.stop_recording();
}

TEST_F(Hardening, TamperedSharedBlockRedirectsNothingAndSendsNothingElse) {
  mrRecorder recorder;
  RecorderWindow window(&recorder);
  record(recorder, window);
  ASSERT_TRUE(click_is_recorded(recorder, 1, 1));

  // A third process writes its own window as the recorder window while the recording runs.
  testkit::ChildProcess thief;
  ASSERT_TRUE(thief.start("\"" + testkit::bin_dir() + "capture_forger.exe\" steal 4000"));
  ASSERT_TRUE(testkit::wait_until([&] { return vantrel::shared_block().recorder_window != window.hwnd(); }, 10000));
  ASSERT_TRUE(click_is_recorded(recorder, 2, 2)) << "the click did not reach the recording's own host";
  ASSERT_TRUE(thief.wait(20000));
  EXPECT_EQ(0u, thief.exit_code()) << "records went to the process that wrote the shared block";
  vantrel::shared_block().recorder_window = window.hwnd();

  // Another one asks the target to send itself WM_CLOSE through the remote-send path.
  EXPECT_EQ(0, run_forger("close " + handle_text(target_.main())));
  EXPECT_EQ(0, vantrel::send_message_remotely(target_.main(), WM_CLOSE, 0, nullptr, 0));
  EXPECT_EQ(kPingAnswer, target_.send(kMsgPing));
  EXPECT_TRUE(target_.process().running()) << "the target was made to close itself";
  ASSERT_TRUE(click_is_recorded(recorder, 3, 3));
  recorder.stop_recording();
}

TEST_F(Hardening, StopKeyEndsTheRecordingWithoutReachingTheApplication) {
  HWND edit = testkit::find_descendant(testkit::wait_for_top_window(target_.pid(), "#32770", kOwnedDialogTitle, 5000),
                                       "Edit");
  ASSERT_NE(nullptr, edit);
  // Not recording: the dialog takes the key as Cancel (what the module must prevent).
  PostMessageA(edit, WM_KEYDOWN, VK_CANCEL, 0);
  ASSERT_GE(target_.posted_round_trip(10000), 0);
  ASSERT_EQ(1, target_.send(kMsgGetCancels)) << "the fixture's dialog does not take Ctrl+Break as Cancel";

  mrRecorder recorder;
  RecorderWindow window(&recorder);
  record(recorder, window);
  PostMessageA(edit, WM_KEYDOWN, VK_CANCEL, 0);
  ASSERT_TRUE(testkit::wait_until([&] { return window.stop_notifications() == 1; }, 10000));
  ASSERT_GE(target_.posted_round_trip(10000), 0);
  EXPECT_EQ(1, target_.send(kMsgGetCancels)) << "the stop key reached the dialog as Cancel";
  EXPECT_EQ(nullptr, vantrel::shared_block().recorder_window);
}

TEST_F(Hardening, FactoryThatThrowsIsContainedEachInTurn) {
  mrRecorder recorder;
  RecorderWindow window(&recorder);
  record(recorder, window);
  int recorded = 0;
  for (int slot = vantrel::kLastRecorderSlot; slot >= vantrel::kFirstSlot; --slot) {
    ASSERT_EQ(1, target_.send(kMsgThrowInSlot, slot));
    const LRESULT presses = target_.send(kMsgGetHookCalls);
    const size_t before = recorder.get_actions().size();
    post_click(target_.main(), slot, slot);
    ASSERT_GE(target_.posted_round_trip(10000), 0) << "slot " << slot;
    EXPECT_EQ(kPingAnswer, target_.send(kMsgPing)) << "target lost with slot " << slot << " throwing";
    EXPECT_EQ(presses + 1, target_.send(kMsgGetHookCalls)) << "next hook not called, slot " << slot;
    testkit::pump_for(50);
    if (slot != ftWINDOW) {
      // The generic recorder below the throwing one still records the click.
      EXPECT_TRUE(testkit::wait_until([&] { return recorder.get_actions().size() == before + 1; }, 10000))
          << "slot " << slot;
    }
    recorded += static_cast<int>(recorder.get_actions().size() - before);
  }
  ASSERT_EQ(1, target_.send(kMsgThrowInSlot, 0));
  ASSERT_TRUE(click_is_recorded(recorder, 30, 30));
  std::printf("[ figures  ] 17 factories threw in turn: %d clicks recorded, target and next hook alive\n", recorded);
  recorder.stop_recording();
}

TEST_F(Hardening, RecorderDestroyedWhileRecordingLeavesNoHooksForASecondOne) {
  auto first = std::make_unique<mrRecorder>();
  RecorderWindow window(first.get());
  record(*first, window);
  ASSERT_TRUE(click_is_recorded(*first, 5, 5));
  window.set_handler([](const COPYDATASTRUCT&) {});  // the window outlives the recorder
  first.reset();  // no stop
  EXPECT_EQ(nullptr, vantrel::shared_block().recorder_window);
  post_click(target_.main(), 6, 6);
  ASSERT_GE(target_.posted_round_trip(10000), 0);
  EXPECT_EQ(kPingAnswer, target_.send(kMsgPing));

  mrRecorder second;
  RecorderWindow second_window(&second);
  record(second, second_window);
  ASSERT_TRUE(click_is_recorded(second, 7, 7));
  EXPECT_EQ(std::vector<std::string>{"Click(1, 7, 7, 0);"}, action_texts(second));
  // A recorder that never started stops nothing of another's.
  { mrRecorder idle; idle.stop_recording(); }
  EXPECT_EQ(second_window.hwnd(), vantrel::shared_block().recorder_window);
  second.stop_recording();
}

}  // namespace

namespace {

// References of the global atom `name` still held, counted by deleting them.
int drain_atom(const char* name) {
  int references = 0;
  for (ATOM a = GlobalFindAtomA(name); a != 0 && references < 100000; a = GlobalFindAtomA(name)) {
    GlobalDeleteAtom(a);
    ++references;
  }
  return references;
}

TEST_F(Hardening, AtomAnswersStayBalancedOverManyRoundTrips) {
  HWND button = target_.find("Button", "Press");
  HWND dialog = testkit::wait_for_top_window(target_.pid(), "#32770", kOwnedDialogTitle, 5000);
  HWND edit = testkit::find_descendant(dialog, "Edit");
  ASSERT_NE(nullptr, button);
  ASSERT_NE(nullptr, edit);
  drain_atom(kButtonName);
  drain_atom(kResLibrary);

  // Each capture of a path asks for a name atom (the button) or a library atom (the dialog's edit),
  // reads it and deletes it.
  const int rounds = 300;
  const DWORD start = GetTickCount();
  for (int i = 0; i < rounds; ++i) {
    mrBaseWindow named(button, nullptr);
    mrBaseWindow in_dialog(edit, nullptr);
    ASSERT_STREQ(kButtonName, named.get_path()[0].name) << "round " << i;
    ASSERT_STREQ(kResLibrary, in_dialog.get_path()[0].res_library) << "round " << i;
  }
  const int left = drain_atom(kButtonName) + drain_atom(kResLibrary);
  EXPECT_EQ(0, left) << "atom references left after the round trips";
  std::printf("[ figures  ] %d atom round trips in %lu ms, %d references left\n", 2 * rounds,
              static_cast<unsigned long>(GetTickCount() - start), left);

  // Hosts killed in the middle of their queries: an answer in flight when its host dies stays with
  // the application that made it, at most one per killed host, and the target goes on answering.
  const int kills = 6;
  int stranded = 0;
  for (int k = 0; k < kills; ++k) {
    testkit::ChildProcess host;
    ASSERT_TRUE(host.start("\"" + testkit::bin_dir() + "capture_host.exe\" 0 query " + handle_text(button)));
    // Killed once it is well into its queries, at a different point each time.
    const LRESULT answered = target_.send(kMsgGetNameAnswers);
    ASSERT_TRUE(testkit::wait_until([&] { return target_.send(kMsgGetNameAnswers) >= answered + 10 + 7 * k; }, 20000));
    host.terminate();
    ASSERT_TRUE(host.wait(10000));
    ASSERT_EQ(kPingAnswer, target_.send(kMsgPing)) << "target lost after kill " << k;
    stranded += drain_atom(kButtonName);
  }
  EXPECT_LE(stranded, kills) << "more references left than hosts killed";
  mrBaseWindow after(button, nullptr);
  EXPECT_STREQ(kButtonName, after.get_path()[0].name);
  EXPECT_EQ(0, drain_atom(kButtonName));
  std::printf("[ figures  ] %d hosts killed mid-query: %d answer references stranded with the application\n",
              kills, stranded);
}

}  // namespace

namespace {

TEST(HardeningOwnThread, StopKeyThatIsOnlyPeekedIsTakenOutOfTheQueue) {
  RecordingCleanup cleanup;
  mrRecorder recorder;
  RecorderWindow window(&recorder);
  HWND w = CreateWindowExA(0, "Static", "peeked", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(recorder.start_recording(window.hwnd(), GetCurrentThreadId()));
  testkit::pump_for(50);
  PostMessageA(w, WM_KEYDOWN, VK_CANCEL, 0);
  PostMessageA(w, WM_KEYDOWN, 'A', 0);  // a key behind it keeps its place
  MSG msg;
  // Only peeked: the recording ends and the key is taken out of the queue.
  ASSERT_TRUE(PeekMessageA(&msg, w, 0, 0, PM_NOREMOVE));
  std::vector<WPARAM> keys;
  while (PeekMessageA(&msg, w, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_KEYDOWN) keys.push_back(msg.wParam);
  }
  EXPECT_TRUE(testkit::wait_until([&] { return window.stop_notifications() == 1; }, 5000));
  EXPECT_EQ(nullptr, vantrel::shared_block().recorder_window);
  EXPECT_EQ(std::vector<WPARAM>{'A'}, keys) << "the stop key stayed in the queue";
  DestroyWindow(w);
}

}  // namespace
