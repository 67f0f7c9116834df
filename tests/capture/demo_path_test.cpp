// Window paths and a recorded edit against the demo application, whose windows answer the
// query messages the way a real target does: names as global atoms (and one plain number),
// dialog template IDs with their resource library, and the IDs of its untitled panels.
#include <cstring>

#include "capture_fixture.h"
#include "demo_protocol.h"

using namespace capture_test;

namespace {

// Milliseconds allowed for each wait on the demo: its window appearing, becoming visible and
// answering.
constexpr DWORD kTimeout = 20000;

// One demo process serves every test of this suite, so a test that changes the demo's windows
// affects the tests after it; googletest runs them in the order they are defined unless told to
// shuffle.
class DemoPath : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Kept on the heap so that TearDownTestSuite decides when the process object goes away.
    app_ = new testkit::ChildProcess;
    // Started under the name demoG.exe: the paths must show the module as "demo".
    ASSERT_TRUE(app_->start("\"" + testkit::bin_dir() + "demoG.exe\""));
    frame_ = testkit::wait_for_top_window(app_->pid(), demo::kFrameClass, demo::kFrameTitle, kTimeout);
    ASSERT_NE(nullptr, frame_);
    // Paths are asked for only once the frame is shown, so that its children exist when they are
    // queried.
    ASSERT_TRUE(testkit::wait_until([] { return IsWindowVisible(frame_) != FALSE; }, kTimeout));
    // Can stay null; the tests that need the pane assert on it themselves.
    pane_ = GetDlgItem(frame_, IDC_CONTROLS_PANE);
  }
  static void TearDownTestSuite() {
    delete app_;
    app_ = nullptr;
  }
  // The path runs from the window itself at index 0 up to its top-level window at the end; the
  // null second argument gives mrBaseWindow no further context.
  static mrWindowPath path_of(HWND w) { return mrBaseWindow(w, nullptr).get_path(); }

  static testkit::ChildProcess* app_;
  static HWND frame_;
  static HWND pane_;
};
testkit::ChildProcess* DemoPath::app_ = nullptr;
HWND DemoPath::frame_ = nullptr;
HWND DemoPath::pane_ = nullptr;

TEST_F(DemoPath, MainFrameIsNamedAndItsModuleTrimmed) {
  const mrWindowPath path = path_of(frame_);
  // A top-level window has a path of just itself.
  ASSERT_EQ(1u, path.size());
  EXPECT_STREQ("demo", path[0].module_name);
  EXPECT_STREQ("MainFrame", path[0].name);
  EXPECT_STREQ(demo::kFrameClass, path[0].class_name);
  EXPECT_TRUE(path[0].is_main);
  EXPECT_EQ(kWindowInfoNotChild, path[0].flags);
  EXPECT_EQ(0u, path[0].dialog_id);
  // GlobalFindAtomA returns 0 once an atom is gone, so the atom the demo answered with must have
  // been deleted after its name was read.
  EXPECT_EQ(0, GlobalFindAtomA("MainFrame")) << "the answer's atom was not deleted";
}

TEST_F(DemoPath, ControlOfTheControlsPaneCarriesTemplateAndLibrary) {
  ASSERT_NE(nullptr, pane_);
  const mrWindowPath path = path_of(GetDlgItem(pane_, IDC_NAME_EDIT));
  ASSERT_EQ(3u, path.size());
  EXPECT_STREQ("NameEdit", path[0].name);
  EXPECT_EQ(IDC_NAME_EDIT, path[0].id);
  EXPECT_EQ(static_cast<uint32_t>(IDD_CONTROLS), path[0].dialog_id);
  EXPECT_STREQ(demo::kResLibrary, path[0].res_library);
  EXPECT_STREQ("ControlsPane", path[1].name);
  EXPECT_EQ(IDC_CONTROLS_PANE, path[1].id);
  EXPECT_STREQ(demo::kControlsPaneText, path[1].text);
  // Only the control carries the template ID and library; the pane that holds it reports no dialog
  // ID.
  EXPECT_EQ(0u, path[1].dialog_id);
  EXPECT_STREQ("MainFrame", path[2].name);
  EXPECT_EQ(0, GlobalFindAtomA("NameEdit"));
  EXPECT_EQ(0, GlobalFindAtomA(demo::kResLibrary));

  // The fruit list answers its name query with a plain number, which must give an empty name while
  // the template ID still arrives.
  const mrWindowPath fruit = path_of(GetDlgItem(pane_, IDC_FRUIT_LIST));
  ASSERT_EQ(3u, fruit.size());
  EXPECT_STREQ("", fruit[0].name) << "the plain number answer is no name";
  EXPECT_EQ(static_cast<uint32_t>(IDD_CONTROLS), fruit[0].dialog_id);
}

// Each panel is found through its Static label: a visible label and a hidden one are found by the
// probe and give their classes, while a label too far away is missed, leaving the class as #32770,
// the ID as 0 and the label position at the probe's start.
TEST_F(DemoPath, UntitledPanelsAreLabelledByTheProbe) {
  struct Case {
    const char* label;
    int control;        // a control inside the panel
    UINT panel_idd;     // the frame's answer about the panel
    const char* text;
    const char* class_name;
    int64_t id;
    bool found;
  };
  const Case cases[] = {
      {"Options", IDC_SHOW_GRID_CHECK, IDD_PROBE_VISIBLE, "Options", "mrDialogByVisControlClass", IDC_OPTIONS_LABEL, true},
      {"Filters", IDC_HIDE_EMPTY_CHECK, IDD_PROBE_HIDDEN, "Filters", "mrDialogByControlClass", IDC_FILTERS_LABEL, true},
      {"Notes:", IDC_REFRESH_BUTTON, IDD_PROBE_FAR, "", "#32770", 0, false},
  };
  for (const Case& c : cases) {
    HWND label = testkit::find_descendant(frame_, "Static", c.label);
    ASSERT_NE(nullptr, label) << c.label;
    // The label's parent is the panel, and the control is looked up inside it.
    HWND panel = GetParent(label);
    const mrWindowPath path = path_of(GetDlgItem(panel, c.control));
    ASSERT_EQ(3u, path.size()) << c.label;
    EXPECT_EQ(c.panel_idd, path[0].dialog_id) << c.label;
    const mrWindowInfo& p = path[1];
    EXPECT_EQ(panel, p.hwnd);
    EXPECT_STREQ(c.text, p.text) << c.label;
    EXPECT_STREQ(c.class_name, p.class_name) << c.label;
    EXPECT_EQ(c.id, p.id) << c.label;
    if (c.found) {
      RECT lr, pr;
      GetWindowRect(label, &lr);
      GetWindowRect(panel, &pr);
      // label_pos is the label's offset from the panel's top-left corner in screen terms: a label
      // at (110, 205) in a panel at (100, 200) must give (10, 5).
      EXPECT_EQ(lr.left - pr.left, p.label_pos.x) << c.label;
      EXPECT_EQ(lr.top - pr.top, p.label_pos.y) << c.label;
      // A label that was found lies above where the probe starts looking.
      EXPECT_LT(p.label_pos.y, kProbeStartY) << c.label;
    } else {
      EXPECT_EQ(kProbeStartX, p.label_pos.x) << c.label;
      EXPECT_EQ(kProbeStartY, p.label_pos.y) << c.label;
    }
  }
}

// Last, because it leaves the modal dialog open.
TEST_F(DemoPath, ZButtonOfTheOwnedModalDialog) {
  // The command opens the dialog asynchronously, so its window has to be waited for.
  PostMessageA(frame_, WM_COMMAND, IDM_EDIT_SETTINGS, 0);
  HWND dialog = testkit::wait_for_top_window(app_->pid(), demo::kDialogClass, demo::kSettingsTitle, kTimeout);
  ASSERT_NE(nullptr, dialog);
  ASSERT_TRUE(testkit::wait_until([&] { return IsWindowVisible(dialog) != FALSE; }, kTimeout));
  // A modal dialog is a top-level window, yet its button's path continues past it to the owning
  // frame: button, dialog (not a child and not main), frame (main).
  const mrWindowPath path = path_of(GetDlgItem(dialog, IDOK));
  ASSERT_EQ(3u, path.size());
  EXPECT_STREQ("SettingsOK", path[0].name);
  EXPECT_EQ(IDOK, path[0].id);
  EXPECT_EQ(static_cast<uint32_t>(IDD_SETTINGS), path[0].dialog_id);
  EXPECT_STREQ(demo::kResLibrary, path[0].res_library);
  EXPECT_EQ(dialog, path[1].hwnd);
  EXPECT_STREQ("SettingsDialog", path[1].name);
  EXPECT_STREQ(demo::kSettingsTitle, path[1].text);
  EXPECT_EQ(kWindowInfoNotChild, path[1].flags);
  EXPECT_EQ(0, path[1].id);
  EXPECT_EQ(0u, path[1].dialog_id);
  EXPECT_FALSE(path[1].is_main);
  EXPECT_EQ(frame_, path[2].hwnd);
  EXPECT_TRUE(path[2].is_main);
  EXPECT_EQ(0, GlobalFindAtomA("SettingsOK"));
}

// The road of one typed character: hooks in the demo, the record, and the path captured while the demo
// waits for its record to be handled.
TEST(DemoRecording, TextTypedIntoTheNameEditIsRecordedWithItsPath) {
  // Declared first, so it is destroyed after the recorder and its window and removes the hooks
  // even when an ASSERT ends the test early.
  RecordingCleanup cleanup;
  testkit::ChildProcess app;
  ASSERT_TRUE(app.start("\"" + testkit::bin_dir() + "demoG.exe\""));
  HWND frame = testkit::wait_for_top_window(app.pid(), demo::kFrameClass, demo::kFrameTitle, kTimeout);
  ASSERT_NE(nullptr, frame);
  ASSERT_TRUE(testkit::wait_until([&] { return IsWindowVisible(frame) != FALSE; }, kTimeout));
  HWND edit = GetDlgItem(GetDlgItem(frame, IDC_CONTROLS_PANE), IDC_NAME_EDIT);
  ASSERT_NE(nullptr, edit);

  mrRecorder recorder;
  RecorderWindow window(&recorder);
  // Recording is bound to the demo's GUI thread, the one that owns the frame.
  ASSERT_TRUE(recorder.start_recording(window.hwnd(), GetWindowThreadProcessId(frame, nullptr)));
  // Let the demo's thread retrieve a message so the hooks take effect there.
  PostMessageA(frame, WM_NULL, 0, 0);
  // A send returns only after the demo's thread has handled it, so by then the posted WM_NULL has
  // been retrieved and the hooks are active there.
  DWORD_PTR ignored;
  SendMessageTimeoutA(frame, WM_NULL, 0, 0, SMTO_NORMAL, kTimeout, &ignored);
  // Pumping this thread lets the recorder window take any WM_COPYDATA the demo sends while it
  // waits.
  testkit::pump_for(100);

  // The whole text selected, then replaced by one typed character.
  DWORD_PTR selected;
  // Sent rather than posted, so the whole text is selected before the typed character is posted.
  SendMessageTimeoutA(edit, EM_SETSEL, 0, -1, SMTO_NORMAL, kTimeout, &selected);
  // An lParam of 1 is a repeat count of one.
  PostMessageA(edit, WM_CHAR, 'x', 1);
  const std::vector<std::string> expected{"Text = \"x\";"};
  // The result of the wait is not checked; the ASSERT after stop_recording checks the final list.
  testkit::wait_until([&] { return action_texts(recorder) == expected; }, kTimeout);
  recorder.stop_recording();
  ASSERT_EQ(expected, action_texts(recorder));
  // The only action is the typed text, and its path must run through the edit, the pane and the
  // frame, all in the module demo.
  const auto* typed = dynamic_cast<const mrBaseWindow*>(recorder.get_actions().front().get());
  ASSERT_NE(nullptr, typed);
  const mrWindowPath& path = typed->get_path();
  ASSERT_EQ(3u, path.size());
  const char* names[] = {"NameEdit", "ControlsPane", "MainFrame"};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_STREQ(names[i], path[i].name) << i;
    EXPECT_STREQ("demo", path[i].module_name) << i;
  }
  EXPECT_EQ(static_cast<uint32_t>(IDD_CONTROLS), path[0].dialog_id);
}

}  // namespace
