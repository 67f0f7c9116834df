// Window paths captured from a target in another process, which answers the name and dialog
// queries itself: main window, named controls, an owned dialog, child dialogs found by the probe.
#include <cstring>

#include "capture_fixture.h"

using namespace capture_test;

namespace {

// Test fixture whose one target process is shared by every test of the suite: it is started before
// the first test and deleted after the last, so each test reads the paths of the same windows and
// must leave them as it found them.
class WindowPath : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    target_ = new Target;
    ASSERT_TRUE(target_->start());
  }
  static void TearDownTestSuite() {
    delete target_;
    target_ = nullptr;
  }
  // A null factory ties the action to no recorder, so the path is captured afresh from the
  // target's answers on each call; only the path is kept, and the temporary action goes at the end
  // of the statement.
  static mrWindowPath path_of(HWND w) { return mrBaseWindow(w, nullptr).get_path(); }

  static Target* target_;
};
Target* WindowPath::target_ = nullptr;

// The main window's path is one entry, marked main and not-child, with no ID, dialog or resource
// library, and with its module name trimmed as the ModuleNamesAreTrimmed cases show.
TEST_F(WindowPath, MainWindowIsOneEntry) {
  const mrWindowPath path = path_of(target_->main());
  ASSERT_EQ(1u, path.size());
  const mrWindowInfo& e = path[0];
  EXPECT_TRUE(e.is_main);
  EXPECT_EQ(kWindowInfoNotChild, e.flags);
  EXPECT_EQ(0, e.id);
  EXPECT_EQ(0u, e.dialog_id);
  EXPECT_STREQ("", e.res_library);
  EXPECT_STREQ("capture_target", e.module_name) << "capture_targetG.exe trimmed";
  EXPECT_STREQ(kTargetClass, e.class_name);
  EXPECT_STREQ(kTargetTitle, e.text);
  EXPECT_EQ(target_->main(), e.hwnd);
  EXPECT_EQ(0, e.label_pos.x);
  EXPECT_EQ(0, e.label_pos.y);
}

// The named button's name arrives through a global atom that the capture reads and then deletes;
// the plain static answers with a bare number that is no atom, so its name stays empty while its
// control ID is still read.
TEST_F(WindowPath, NameAnswersAsAtomAndAsPlainNumber) {
  HWND button = target_->find("Button", "Press");
  ASSERT_NE(nullptr, button);
  const mrWindowPath named = path_of(button);
  ASSERT_EQ(2u, named.size());
  EXPECT_STREQ(kButtonName, named[0].name);
  EXPECT_EQ(kNamedButtonId, named[0].id);
  EXPECT_EQ(0u, named[0].flags);
  EXPECT_FALSE(named[0].is_main);
  EXPECT_TRUE(named[1].is_main);
  // GlobalFindAtomA returns 0 once no atom holds that string, so an answer left behind by the
  // capture would show up here.
  EXPECT_EQ(0, GlobalFindAtomA(kButtonName)) << "the answer's atom was not deleted";

  HWND plain = target_->find("Static", "Plain");
  ASSERT_NE(nullptr, plain);
  const mrWindowPath numbered = path_of(plain);
  ASSERT_EQ(2u, numbered.size());
  EXPECT_STREQ("", numbered[0].name) << "0x1234 is no atom";
  EXPECT_EQ(kNumberNamedStaticId, numbered[0].id);
}

// The owned dialog is a top-level window, so the path runs edit, dialog and main window, three
// entries; the edit carries the dialog's template ID and resource library, and that library's atom
// must be gone afterwards too.
TEST_F(WindowPath, ControlInOwnedDialogRunsThroughTheOwner) {
  HWND dialog = testkit::wait_for_top_window(target_->pid(), "#32770", kOwnedDialogTitle, 5000);
  ASSERT_NE(nullptr, dialog);
  HWND edit = testkit::find_descendant(dialog, "Edit");
  ASSERT_NE(nullptr, edit);
  const mrWindowPath path = path_of(edit);
  ASSERT_EQ(3u, path.size());
  EXPECT_EQ(kOwnedEditId, path[0].id);
  EXPECT_EQ(kOwnedTemplateId, path[0].dialog_id);
  EXPECT_STREQ(kResLibrary, path[0].res_library);
  EXPECT_EQ(0, GlobalFindAtomA(kResLibrary));
  EXPECT_EQ(dialog, path[1].hwnd);
  EXPECT_EQ(kWindowInfoNotChild, path[1].flags);
  EXPECT_EQ(0, path[1].id);
  EXPECT_FALSE(path[1].is_main);
  EXPECT_EQ(target_->main(), path[2].hwnd);
  EXPECT_TRUE(path[2].is_main);
}

// Each case finds a static label inside a child dialog, captures the path of the edit beside it,
// and checks what the dialog entry says of the dialog: its text, class, ID and label position.
TEST_F(WindowPath, DialogProbeLabelsChildDialogs) {
  struct Case {
    const char* label;  // a static inside the dialog (edit texts are not readable from here)
    const char* text;
    const char* class_name;
    int64_t id;
    POINT label_pos;
    uint32_t edit_dialog_id;
  };
  const Case cases[] = {
      {"Options", "Options", "mrDialogByVisControlClass", kProbeLabelId, {20, 10}, kProbedDialogIdd},
      {"Hidden", "Hidden", "mrDialogByControlClass", kHiddenLabelId, {10, 10}, 0},
      {"Far", "", "#32770", 0, {kProbeStartX, kProbeStartY}, 0},
  };
  for (const Case& c : cases) {
    HWND label = target_->find("Static", c.label);
    ASSERT_NE(nullptr, label) << c.label;
    HWND edit = testkit::find_descendant(GetParent(label), "Edit");
    ASSERT_NE(nullptr, edit) << c.label;
    const mrWindowPath path = path_of(edit);
    ASSERT_EQ(3u, path.size()) << c.label;
    EXPECT_EQ(c.edit_dialog_id, path[0].dialog_id) << c.label;
    const mrWindowInfo& dialog = path[1];
    EXPECT_STREQ(c.text, dialog.text) << c.label;
    EXPECT_STREQ(c.class_name, dialog.class_name) << c.label;
    EXPECT_EQ(c.id, dialog.id) << c.label;
    EXPECT_EQ(c.label_pos.x, dialog.label_pos.x) << c.label;
    EXPECT_EQ(c.label_pos.y, dialog.label_pos.y) << c.label;
    EXPECT_TRUE(path[2].is_main);
  }
}

// A null window gives an empty path; a destroyed window's handle still gives one main entry, with
// empty text and module name.
TEST(WindowPathEdges, NullAndDestroyedWindows) {
  EXPECT_TRUE(mrBaseWindow(nullptr, nullptr).get_path().empty());
  HWND w = CreateWindowExA(0, "Static", "gone", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                           nullptr, nullptr);
  DestroyWindow(w);
  const mrWindowPath path = mrBaseWindow(w, nullptr).get_path();
  ASSERT_EQ(1u, path.size());
  EXPECT_TRUE(path[0].is_main);
  EXPECT_STREQ("", path[0].text);
  EXPECT_STREQ("", path[0].module_name);
}

// Everything from the first dot on is dropped ("a.b.exe" gives "a") unless that dot leads the
// name, and a trailing G or g is dropped too ("DemoG.exe" and "Demog.exe" both give "Demo");
// "plain" and the empty name come back unchanged.
TEST(WindowPathEdges, ModuleNamesAreTrimmed) {
  const std::pair<const char*, const char*> cases[] = {
      {"Setup.exe", "Setup"}, {"DemoG.exe", "Demo"}, {"Demog.exe", "Demo"},
      {"tool.exe", "tool"},   {".hidden", ".hidden"}, {"plain", "plain"},
      {"a.b.exe", "a"},       {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.second, vantrel::trim_module_name(c.first)) << c.first;
}

}  // namespace
