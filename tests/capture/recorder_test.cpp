// The recorder's side of records: routing by kind with size checks, the generic recorder's mouse
// actions, the action list's ownership, and what survives a stop and a new start.
#include <cstddef>
#include <cstring>

#include "capture_fixture.h"
#include "forged_records.h"

using namespace capture_test;

namespace {

// The point is packed as two 16-bit halves and cast through uint32_t so it is not sign-extended:
// (-5, -7) packs to 0xFFF9FFFB, and the recorder must unpack it to the negative values.
vantrel::mrWindowRec mouse_record(HWND w, UINT message, WPARAM keys, int x, int y) {
  vantrel::mrWindowRec r = {};
  r.kind = vantrel::wrMOUSE;
  r.hwnd = reinterpret_cast<uint64_t>(w);
  r.message = message;
  r.wparam = keys;
  r.lparam = static_cast<LPARAM>(static_cast<uint32_t>(MAKELPARAM(x, y)));
  return r;
}

// Test fixture with a recorder that is never started: records go straight to copy_data, with no
// hooks or host window in between, and they name a top-level static window made for each test.
class RecorderSide : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = CreateWindowExA(0, "Static", "target", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr,
                              nullptr, nullptr);
  }
  void TearDown() override { DestroyWindow(window_); }
  // Hands the recorder one mouse record of exact size, as kind ftWINDOW, on the fixture's window.
  void feed(UINT message, WPARAM keys, int x, int y) {
    const auto r = mouse_record(window_, message, keys, x, y);
    recorder_.copy_data(ftWINDOW, &r, sizeof(r));
  }

  mrRecorder recorder_;
  HWND window_ = nullptr;
};

// With a size given, only kind 1 at exactly 40 bytes makes an action; kinds 0, 18 and 19, sizes
// 39, 41 and 0, and null data all leave the list empty. The two-argument form checks no size, yet
// it still refuses kinds 0 and 19.
TEST_F(RecorderSide, RecordsOfWrongKindOrSizeChangeNothing) {
  const auto r = mouse_record(window_, WM_LBUTTONDOWN, MK_LBUTTON, 1, 2);
  struct Case {
    uint64_t kind;
    uint64_t size;
  };
  for (const Case c : {Case{0, 40}, Case{19, 40}, Case{1, 39}, Case{1, 41}, Case{1, 0}, Case{18, 40}}) {
    recorder_.copy_data(c.kind, &r, c.size);
    EXPECT_TRUE(recorder_.get_actions().empty()) << "kind " << c.kind << " size " << c.size;
  }
  recorder_.copy_data(0, &r);
  recorder_.copy_data(19, &r);
  recorder_.copy_data(1, nullptr, 40);
  EXPECT_TRUE(recorder_.get_actions().empty());

  recorder_.copy_data(1, &r, 40);
  recorder_.copy_data(1, &r);  // the two-argument form trusts the host
  EXPECT_EQ((std::vector<std::string>{"MouseDown(1, 1, 2, 0);", "MouseDown(1, 1, 2, 0);"}),
            action_texts(recorder_));
}

// Each case runs on a new recorder, so no earlier action can pair with a press. Buttons are
// numbered 1, 2 and 3 for left, right and middle. MK_LBUTTON | MK_CONTROL is 9 but the recorded
// keys are 8, because the pressed button's own flag is dropped.
TEST_F(RecorderSide, MouseRecordsBecomeClicksDoubleClicksAndPairs) {
  struct Step {
    UINT message;
    WPARAM keys;
    int x, y;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::vector<std::string> actions;
  };
  const std::vector<Case> cases = {
      {"left click", {{WM_LBUTTONDOWN, MK_LBUTTON, 10, 20}, {WM_LBUTTONUP, 0, 10, 20}}, {"Click(1, 10, 20, 0);"}},
      {"right press and release apart",
       {{WM_RBUTTONDOWN, MK_RBUTTON, 10, 20}, {WM_RBUTTONUP, 0, 15, 20}},
       {"MouseDown(2, 10, 20, 0);", "MouseUp(2, 15, 20, 0);"}},
      {"double click",
       {{WM_LBUTTONDOWN, MK_LBUTTON, 5, 5}, {WM_LBUTTONUP, 0, 5, 5}, {WM_LBUTTONDBLCLK, MK_LBUTTON, 5, 5}, {WM_LBUTTONUP, 0, 5, 5}},
       {"DoubleClick(1, 5, 5, 0);"}},
      {"ctrl held", {{WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, 1, 1}}, {"MouseDown(1, 1, 1, 8);"}},
      {"negative point", {{WM_MBUTTONDOWN, MK_MBUTTON, -5, -7}}, {"MouseDown(3, -5, -7, 0);"}},
      {"release without press", {{WM_LBUTTONUP, 0, 1, 1}}, {}},
  };
  for (const Case& c : cases) {
    mrRecorder recorder;  // takes the factories over with an empty list
    for (const Step& s : c.steps) {
      const auto r = mouse_record(window_, s.message, s.keys, s.x, s.y);
      recorder.copy_data(ftWINDOW, &r, sizeof(r));
    }
    EXPECT_EQ(c.actions, action_texts(recorder)) << c.what;
  }
}

// The walk at the right click's point returns cmRECORDED and replaces that Click with ContextMenu;
// when the last action is a press at (1, 1), the ContextMenu is appended and the MouseDown stays.
TEST_F(RecorderSide, ContextMenuReplacesTheRightClickThatOpenedIt) {
  feed(WM_RBUTTONDOWN, MK_RBUTTON, 30, 40);
  feed(WM_RBUTTONUP, 0, 30, 40);
  ASSERT_EQ(std::vector<std::string>{"Click(2, 30, 40, 0);"}, action_texts(recorder_));
  EXPECT_EQ(cmRECORDED, vantrel::context_menu_walk(window_, "Static", POINT{30, 40}));
  EXPECT_EQ(std::vector<std::string>{"ContextMenu(30, 40);"}, action_texts(recorder_));
  // Elsewhere on the window the earlier action stays.
  feed(WM_LBUTTONDOWN, MK_LBUTTON, 1, 1);
  vantrel::context_menu_walk(window_, "Static", POINT{30, 40});
  EXPECT_EQ((std::vector<std::string>{"ContextMenu(30, 40);", "MouseDown(1, 1, 1, 0);", "ContextMenu(30, 40);"}),
            action_texts(recorder_));
}

// Every forged record that has a kind field is given known and unknown kinds; each one is recorded
// alone, and its script body must hold no line that ends in a dot, which would be a path without
// its action.
TEST_F(RecorderSide, RecordsThatMakeNoWholeActionGiveNoLine) {
  // Every kind of record, its own kind field (the first field where the record has one; the kind
  // of change of a CAD tree change record) set to values its recorder knows and to values it does
  // not: no job line may be left without its action ("Main_x()." or "ItemByNumPath("1").").
  std::string complete;
  for (const Forged& good : well_formed_records(window_)) {
    const vantrel::RecordShape shape = vantrel::record_shape(good.kind, good.size);
    const bool change = good.kind == ftCAD_TREE && good.size == vantrel::kCadTreeChangeRecSize;
    if (shape.window_offset == 0 && !change) continue;  // no kind field: the window comes first
    // Offset 0 for records whose kind is their first field; for the tree change record, the offset
    // of change.kind.
    const size_t kind_at = change ? offsetof(vantrel::mrCADTreeChangeRec, change.kind) : 0;
    for (const uint32_t kind : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 99u, 0xFFFFFFFFu}) {
      Forged f = good;
      std::memcpy(f.bytes.data() + kind_at, &kind, sizeof kind);
      // Tree records name an item (the window is no tree: every item's path is "1").
      if (good.kind == ftTREE_VIEW || good.kind == ftCAD_TREE) put_u64(f.bytes, 16, 1);
      // Clearing the list first means each script holds only this record's lines.
      recorder_.get_actions().clear();
      recorder_.copy_data(f.kind, f.bytes.data(), f.size);
      std::string job;
      recorder_.get_script(job);
      // 17 is the length of "// Script begin\r\n", so the body starts just past that marker and
      // runs up to the indented end marker.
      const size_t begin = job.find("// Script begin\r\n") + 17;
      const std::string body = job.substr(begin, job.find("  // Script end") - begin);
      EXPECT_EQ(std::string::npos, body.find(".\r\n")) << f.label << " kind field " << kind << ":\n" << body;
      complete += body;
    }
  }
  // The known kinds still give their lines.
  for (const char* line : {"Click();", "Checked = false;", "Text = \"target\";", "SelectItem(\"1\");",
                           "ItemByNumPath(\"1\").Visible = true;", "ItemByNumPath(\"1\").Starred = false;",
                           "Close();", "Select();"})
    EXPECT_NE(std::string::npos, complete.find(line)) << line << " missing from\n" << complete;
}

// An empty path must match no window: the release on a null window leaves the orphan MouseDown as
// it is instead of turning it into a Click, and the later double click at the same point is
// appended as its own action.
TEST_F(RecorderSide, EmptyPathOfTheLastActionNeverMatches) {
  // An action made for a window that was already gone has an empty path.
  auto orphan = std::make_unique<mrBaseWindow>(nullptr, nullptr);
  ASSERT_TRUE(orphan->get_path().empty());
  orphan->set_action_struct({maMOUSE_DOWN, 1, 10, 20, 0});
  orphan->set_action_string("MouseDown(1, 10, 20, 0);");
  recorder_.get_actions().push_back(std::move(orphan));
  vantrel::mrWindowRec up = mouse_record(nullptr, WM_LBUTTONUP, 0, 10, 20);
  recorder_.copy_data(ftWINDOW, &up, sizeof(up));
  EXPECT_EQ(std::vector<std::string>{"MouseDown(1, 10, 20, 0);"}, action_texts(recorder_));
  feed(WM_LBUTTONDBLCLK, MK_LBUTTON, 10, 20);
  EXPECT_EQ((std::vector<std::string>{"MouseDown(1, 10, 20, 0);", "DoubleClick(1, 10, 20, 0);"}),
            action_texts(recorder_));
}

// Counts its destructions.
class CountedAction : public mrAction {
 public:
  // The counter is the caller's and must outlive every instance, since each destructor writes to
  // it.
  explicit CountedAction(int* deaths) : mrAction(nullptr), deaths_(deaths) {}
  ~CountedAction() override { ++*deaths_; }
  void get_script(std::string& out) override { out = "counted"; }

 private:
  int* deaths_;
};

// A start deletes the three actions already listed; a second start while recording is refused and
// keeps the two new ones, and the recorder's destructor deletes those at the block's end, for five
// deaths in all, each counted once.
TEST(RecorderLifetime, ActionsAreDeletedOnceByStartAndByTheRecorder) {
  int deaths = 0;
  {
    RecordingCleanup cleanup;
    mrRecorder recorder;
    RecorderWindow window(&recorder);
    for (int i = 0; i < 3; ++i) recorder.get_actions().push_back(std::make_unique<CountedAction>(&deaths));
    ASSERT_TRUE(recorder.start_recording(window.hwnd(), GetCurrentThreadId()));
    EXPECT_EQ(3, deaths);
    recorder.get_actions().push_back(std::make_unique<CountedAction>(&deaths));
    recorder.get_actions().push_back(std::make_unique<CountedAction>(&deaths));
    EXPECT_FALSE(recorder.start_recording(window.hwnd(), GetCurrentThreadId()));
    EXPECT_EQ(3, deaths) << "a refused start deleted actions";
    recorder.stop_recording();
  }
  EXPECT_EQ(5, deaths);
}

// The ignore list is read back from the shared block after two start and stop rounds, so a start
// that reset it would show here; the recorder's raw mode and ignore list are cleared at the end
// for later tests.
TEST(RecorderSettings, RawModeAndIgnoreListSurviveStopAndStart) {
  RecordingCleanup cleanup;
  mrRecorder recorder;
  RecorderWindow window(&recorder);
  recorder.clear_ignore_commands();
  recorder.set_raw_mode(true);
  recorder.add_ignore_command(33);
  ASSERT_TRUE(recorder.start_recording(window.hwnd(), GetCurrentThreadId()));
  recorder.stop_recording();
  ASSERT_TRUE(recorder.start_recording(window.hwnd(), GetCurrentThreadId()));
  recorder.stop_recording();
  EXPECT_TRUE(recorder.get_raw_mode());
  EXPECT_EQ(1, vantrel::shared_block().ignore_count);
  EXPECT_EQ(33, vantrel::shared_block().ignore_list[0]);
  recorder.set_raw_mode(false);
  recorder.clear_ignore_commands();
  EXPECT_FALSE(recorder.get_raw_mode());
}

// The clicks are posted to this thread and handled by pump_for on it, so the recording's hooks see
// them here; only the click on the made window gives an action, at its point (7, 8).
TEST(RecorderOwnThread, ClickOnAWindowOfTheRecordersThreadIsRecorded) {
  RecordingCleanup cleanup;
  mrRecorder recorder;
  RecorderWindow window(&recorder);
  HWND w = CreateWindowExA(0, "Static", "own", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr,
                           nullptr, nullptr);
  ASSERT_TRUE(recorder.start_recording(window.hwnd(), GetCurrentThreadId()));
  post_click(w, 7, 8);
  post_click(window.hwnd(), 7, 8);  // the recorder's own window records nothing
  testkit::pump_for(100);
  recorder.stop_recording();
  EXPECT_EQ(std::vector<std::string>{"Click(1, 7, 8, 0);"}, action_texts(recorder));
  DestroyWindow(w);
}

}  // namespace

namespace {

// Once the only recorder is destroyed, the factory of every slot from 1 to 17 must report no
// recorder, and a record handed straight to the window factory then reaches none.
TEST(RecorderLifetime, DestroyedRecorderIsNoLongerReachedByRecords) {
  HWND w = CreateWindowExA(0, "Static", "target", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr,
                           nullptr, nullptr);
  { mrRecorder gone; }
  for (int slot = 1; slot <= 17; ++slot) EXPECT_EQ(nullptr, vantrel::get_factory(slot, true)->get_recorder());
  // A record arriving now (say from a late sender) finds no recorder and is dropped.
  const auto r = mouse_record(w, WM_LBUTTONDOWN, MK_LBUTTON, 1, 1);
  vantrel::get_factory(ftWINDOW, true)->copy_data(&r);
  DestroyWindow(w);
}

}  // namespace
