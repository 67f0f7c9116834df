// The factory table and the dispatcher, with the recorder recording its own thread: probe
// factories put into slots note what the hooks offer them.
#include <stdexcept>

#include "capture_fixture.h"

using namespace capture_test;

namespace {

// Only messages in this range are noted, so other traffic through the hooks does not fill the
// probes' lists.
constexpr UINT kProbeFirst = WM_APP + 20;
constexpr UINT kProbeLast = WM_APP + 40;

// kind is the hook kind the dispatcher passed in; message is 0 for a noted CBT window creation.
struct Seen {
  int kind;
  UINT message;
  HWND hwnd;
  bool operator==(const Seen& o) const { return kind == o.kind && message == o.message && hwnd == o.hwnd; }
};

// Notes the probe messages (and CBT window creations) it is offered.
class ProbeFactory : public mrActionFactory {
 public:
  explicit ProbeFactory(bool takes) : takes_(takes) {}
  // Reports the same type in whatever slot it is put into.
  mrFactoryType get_factory_type() override { return ftRIB_CUSTOMISER; }
  void on_start_record() override {}
  // A true result claims the message, and the lower slots then do not see it; CBT is only noted,
  // on window creation, and is always declined.
  bool handle_message(int kind, int code, WPARAM wParam, LPARAM lParam) override {
    if (kind == vantrel::hkCBT) {
      if (code == HCBT_CREATEWND) seen.push_back({kind, 0, reinterpret_cast<HWND>(wParam)});
      return false;
    }
    const vantrel::HookedMessage m = vantrel::decode_hooked_message(kind, lParam);
    if (m.message < kProbeFirst || m.message > kProbeLast) return false;
    seen.push_back({kind, m.message, m.hwnd});
    // Runs after the message has been noted, so a throwing callback still leaves a trace in seen.
    if (on_message) on_message(m);
    return takes_;
  }
  void copy_data(const void*) override {}
  mrDeclarationRes get_declaration(const mrWindowInfo*, std::string&, std::string&, std::string&) override {
    return drNONE;
  }
  // cmNOT_MINE by default, so a context menu walk goes on past the probe.
  mrContextMenuRes context_menu_invoke(HWND, const char*, const POINT&) override { return menu_answer; }

  bool saw(int kind, UINT message, HWND hwnd) const {
    for (const Seen& s : seen) {
      if (s == Seen{kind, message, hwnd}) return true;
    }
    return false;
  }
  // True when hwnd was seen under any hook kind from kind_from to kind_to, both ends included.
  bool saw_window(HWND hwnd, int kind_from, int kind_to) const {
    for (const Seen& s : seen) {
      if (s.hwnd == hwnd && s.kind >= kind_from && s.kind <= kind_to) return true;
    }
    return false;
  }

  std::vector<Seen> seen;
  std::function<void(const vantrel::HookedMessage&)> on_message;
  mrContextMenuRes menu_answer = cmNOT_MINE;

 private:
  bool takes_;
};

// A child when a parent is given, a top-level window otherwise.
HWND plain_window(HWND parent = nullptr) {
  return CreateWindowExA(0, "Static", "plain", parent ? WS_CHILD : WS_OVERLAPPED, 0, 0, 50, 50,
                         parent, nullptr, nullptr, nullptr);
}

class Dispatch : public ::testing::Test {
 protected:
  // other_ has nothing to do with the recorder, while child_ belongs to the recorder window, whose
  // windows must never reach the factories.
  void SetUp() override {
    other_ = plain_window();
    child_ = plain_window(window_.hwnd());
  }
  // Raw mode survives a stop, so it is switched off here; each slot a test replaced is set to
  // nullptr again so that no probe from this test stays in the table.
  void TearDown() override {
    recorder_.stop_recording();
    recorder_.set_raw_mode(false);
    for (int slot : replaced_) vantrel::replace_factory(slot, nullptr);
    DestroyWindow(child_);
    DestroyWindow(other_);
  }
  void put(int slot, ProbeFactory* probe) {
    vantrel::replace_factory(slot, probe);
    replaced_.push_back(slot);
  }
  void start() {
    // Records this very thread, so the hooks see the messages that the tests post and send here.
    ASSERT_TRUE(recorder_.start_recording(window_.hwnd(), GetCurrentThreadId()));
    testkit::pump_for(20);
  }
  // Posts and sends `message` to `w` and lets the thread retrieve it.
  static void post_and_send(HWND w, UINT message) {
    PostMessageA(w, message, 0, 0);
    SendMessageA(w, message, 0, 0);
    testkit::pump_for(20);
  }

  RecordingCleanup cleanup_;
  mrRecorder recorder_;
  RecorderWindow window_{&recorder_};
  HWND other_ = nullptr;
  HWND child_ = nullptr;
  std::vector<int> replaced_;
};

// Slot 17 is the highest recorder slot, so the probe is offered messages before any other recorder
// factory; it declines every one.
TEST_F(Dispatch, RecorderWindowsAreNeverDispatchedButCbtIs) {
  ProbeFactory probe(false);
  put(17, &probe);
  start();
  for (HWND w : {window_.hwnd(), child_, other_}) post_and_send(w, kProbeFirst);
  // other_ must be seen under each of hook kinds 1 to 3, but neither the recorder window nor its
  // child under any of them.
  for (int kind : {1, 2, 3}) EXPECT_TRUE(probe.saw(kind, kProbeFirst, other_)) << "kind " << kind;
  EXPECT_FALSE(probe.saw_window(window_.hwnd(), 1, 3));
  EXPECT_FALSE(probe.saw_window(child_, 1, 3));

  HWND late_child = plain_window(window_.hwnd());
  // Window creation through CBT (kind 4) is still offered, even for a new child of the recorder
  // window.
  EXPECT_TRUE(probe.saw(4, 0, late_child)) << "CBT creation of a recorder child not dispatched";
  DestroyWindow(late_child);
}

// Peeking without removal leaves the message queued, and it must not be offered until a later peek
// removes it.
TEST_F(Dispatch, PeekedMessageIsDispatchedOnlyWhenRemoved) {
  ProbeFactory probe(false);
  put(17, &probe);
  start();
  PostMessageA(other_, kProbeFirst + 1, 0, 0);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, other_, kProbeFirst + 1, kProbeFirst + 1, PM_NOREMOVE));
  EXPECT_FALSE(probe.saw(1, kProbeFirst + 1, other_));
  ASSERT_TRUE(PeekMessageA(&msg, other_, kProbeFirst + 1, kProbeFirst + 1, PM_REMOVE));
  EXPECT_TRUE(probe.saw(1, kProbeFirst + 1, other_));
}

// This probe claims what it sees and, while handling kProbeFirst, sends kProbeFirst + 2 to the
// same window; that nested send must not be dispatched.
TEST_F(Dispatch, MessageSentFromInsideAFactoryIsNotDispatchedAgain) {
  ProbeFactory probe(true);
  probe.on_message = [&](const vantrel::HookedMessage& m) {
    if (m.message == kProbeFirst) SendMessageA(other_, kProbeFirst + 2, 0, 0);
  };
  put(17, &probe);
  start();
  SendMessageA(other_, kProbeFirst, 0, 0);
  EXPECT_TRUE(probe.saw(2, kProbeFirst, other_));
  EXPECT_FALSE(probe.saw(2, kProbeFirst + 2, other_));
  SendMessageA(other_, kProbeFirst + 2, 0, 0);  // on its own it is dispatched
  EXPECT_TRUE(probe.saw(2, kProbeFirst + 2, other_));
}

// Both probes claim, so the one in slot 9 takes the message and slot 5 never sees it.
TEST_F(Dispatch, HigherSlotTakesFirstAndAFactoryThatThrowsIsContained) {
  ProbeFactory high(true), low(true);
  put(9, &high);
  put(5, &low);
  start();
  SendMessageA(other_, kProbeFirst + 3, 0, 0);
  EXPECT_TRUE(high.saw(2, kProbeFirst + 3, other_));
  EXPECT_FALSE(low.saw(2, kProbeFirst + 3, other_));

  ProbeFactory thrower(false);
  // The throw must not leave the dispatcher: the thrower declines, slot 5 gets the message, and
  // later messages are still dispatched.
  thrower.on_message = [](const vantrel::HookedMessage&) { throw std::runtime_error("factory fault"); };
  put(9, &thrower);
  SendMessageA(other_, kProbeFirst + 4, 0, 0);
  EXPECT_TRUE(thrower.saw(2, kProbeFirst + 4, other_));
  // The throwing factory counts as declining: the factories below it still get the message.
  EXPECT_TRUE(low.saw(2, kProbeFirst + 4, other_));
  put(9, &high);
  SendMessageA(other_, kProbeFirst + 5, 0, 0);  // the guard was released after the throw
  EXPECT_TRUE(high.saw(2, kProbeFirst + 5, other_));
}

// In raw mode only slot 1 is offered messages, and get_factory with false as its second argument
// answers only for slot 1, while true still finds the factory in slot 17.
TEST_F(Dispatch, RawModeOffersMessagesToSlotOneOnly) {
  ProbeFactory high(false), generic(false);
  put(17, &high);
  put(1, &generic);
  recorder_.set_raw_mode(true);
  start();
  SendMessageA(other_, kProbeFirst + 6, 0, 0);
  EXPECT_TRUE(generic.saw(2, kProbeFirst + 6, other_));
  EXPECT_TRUE(high.seen.empty());

  EXPECT_EQ(nullptr, vantrel::get_factory(17, false));
  EXPECT_EQ(&generic, vantrel::get_factory(1, false));
  EXPECT_EQ(&high, vantrel::get_factory(17, true));

  // Raw mode outlives a stop and a new start.
  recorder_.stop_recording();
  start();
  EXPECT_TRUE(recorder_.get_raw_mode());
}

// Slots 0 and 19 fall outside the table; each slot from 1 to 18 holds a factory whose type number
// equals its slot.
TEST(FactoryTable, EverySlotHoldsItsOwnFactory) {
  EXPECT_EQ(nullptr, vantrel::get_factory(0, true));
  EXPECT_EQ(nullptr, vantrel::get_factory(19, true));
  for (int slot = 1; slot <= 18; ++slot) {
    mrActionFactory* f = vantrel::get_factory(slot, true);
    ASSERT_NE(nullptr, f) << "slot " << slot;
    EXPECT_EQ(slot, f->get_factory_type()) << "slot " << slot;
  }
  // Constructing a recorder is enough to bind slots 1 to 17 to it; slot 18 is the logger and stays
  // unbound.
  mrRecorder recorder;  // binds slots 1 to 17, never the logger
  for (int slot = 1; slot <= 17; ++slot) EXPECT_EQ(&recorder, vantrel::get_factory(slot, true)->get_recorder());
  EXPECT_EQ(nullptr, vantrel::get_factory(18, true)->get_recorder());
}

// With no factory claiming the Static window, the walk records a ContextMenu action carrying the
// point, 30 and 40.
TEST(FactoryTable, ContextMenuWalkStopsAtTheFirstClaim) {
  mrRecorder recorder;
  HWND w = plain_window();
  EXPECT_EQ(cmRECORDED, vantrel::context_menu_walk(w, "Static", POINT{30, 40}));
  EXPECT_EQ(std::vector<std::string>{"ContextMenu(30, 40);"}, action_texts(recorder));

  // A recorder that claims the window and records nothing (as edit boxes do) ends the walk.
  ProbeFactory edit(false);
  // Slot 8 is replaced with a probe that claims the menu without recording; the walk must stop
  // there, so the recorder still holds only the first action.
  edit.menu_answer = cmIGNORED;
  vantrel::replace_factory(8, &edit);
  EXPECT_EQ(cmIGNORED, vantrel::context_menu_walk(w, "Edit", POINT{1, 2}));
  vantrel::replace_factory(8, nullptr);
  EXPECT_EQ(1u, recorder.get_actions().size());
  DestroyWindow(w);
}

}  // namespace
