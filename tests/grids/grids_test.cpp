// The Grid Lab of the demo recorded while a user works it with real input: cells typed into the
// grid, values and check items of the option tree, selections in the ribbon customisation
// widgets. Each recording is checked as the lines of its job, runs under the stand-in player and
// is replayed on a fresh demo.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "demo_protocol.h"
#include "copydata_window.h"
#include "jscript_run.h"
#include "recorded_job.h"
#include "user_input.h"
#include "recorder/mrRecorder.h"
#include "replay.h"
#include "support/handles.h"
#include "testkit.h"

namespace {

constexpr DWORD kTimeout = 20000;

class GridLab : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(app_.start("\"" + testkit::bin_dir() + "demo.exe\""));
    frame_ = testkit::wait_for_top_window(app_.pid(), demo::kFrameClass, demo::kFrameTitle, kTimeout);
    ASSERT_NE(nullptr, frame_);
    ASSERT_TRUE(testkit::wait_until([&] { return IsWindowVisible(frame_) != FALSE; }, kTimeout));
    window_.reset(testkit::make_copydata_window());
    testkit::copydata_recorder() = &recorder_;
    ASSERT_TRUE(recorder_.start_recording(window_.get(), GetWindowThreadProcessId(frame_, nullptr)));
    PostMessageA(frame_, WM_NULL, 0, 0);
    ASSERT_FALSE(testkit::demo_state(frame_).empty());
    PostMessageA(frame_, WM_COMMAND, IDM_VIEW_GRID_LAB, 0);
    lab_ = testkit::wait_for_top_window(app_.pid(), "#32770", demo::kGridLabTitle, kTimeout);
    ASSERT_NE(nullptr, lab_);
    ASSERT_TRUE(testkit::wait_until([&] { return IsWindowVisible(lab_) && GetDlgItem(lab_, IDC_RIBBON_TABS); },
                                    kTimeout));
    grid_ = GetDlgItem(lab_, IDC_GRID);
    tree_ = GetDlgItem(lab_, IDC_OPTION_TREE);
    ASSERT_NE(nullptr, grid_);
    ASSERT_NE(nullptr, tree_);
    ASSERT_TRUE(userinput::bring_to_front(lab_));
  }

  void TearDown() override {
    recorder_.stop_recording();
    testkit::copydata_recorder() = nullptr;
    PostMessageA(frame_, WM_CLOSE, 0, 0);
    app_.wait(kTimeout);
  }

  // Waits for the edit control that `parent` opens as its editor and returns it.
  static HWND editor_of(HWND parent) {
    HWND editor = nullptr;
    testkit::wait_until([&] { return (editor = testkit::find_descendant(parent, "Edit")) != nullptr; },
                        kTimeout);
    return editor;
  }
  HWND focused() const {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(GetWindowThreadProcessId(frame_, nullptr), &info) ? info.hwndFocus : nullptr;
  }

  // A click on the cell, F2 (the editor opens with its text selected), the text, Enter.
  void edit_cell(int row, int column, const std::string& text) {
    userinput::click(grid_, POINT{(column - 1) * demo::kGridCellWidth + 5, (row - 1) * demo::kGridCellHeight + 5});
    ASSERT_TRUE(testkit::wait_until([&] { return focused() == grid_; }, kTimeout));
    userinput::press(VK_F2);
    HWND editor = editor_of(grid_);
    ASSERT_NE(nullptr, editor);
    userinput::type_text(text);
    userinput::press(VK_RETURN);
    ASSERT_TRUE(testkit::wait_until([&] { return !IsWindow(editor); }, kTimeout));
  }

  // The item `rows` rows below the top one (every item is shown), selected from the keyboard: a
  // click on the tree below its items, Home, then Down.
  void select_row(int rows) {
    RECT r{};
    GetClientRect(tree_, &r);
    userinput::click(tree_, POINT{60, r.bottom - 4});
    ASSERT_TRUE(testkit::wait_until([&] { return focused() == tree_; }, kTimeout));
    userinput::press(VK_HOME);
    for (int i = 0; i < rows; ++i) userinput::press(VK_DOWN);
  }

  void edit_value(int row, const std::string& text) {
    select_row(row);
    userinput::press(VK_F2);
    HWND editor = editor_of(tree_);
    ASSERT_NE(nullptr, editor);
    userinput::type_text(text);
    userinput::press(VK_RETURN);
    ASSERT_TRUE(testkit::wait_until([&] { return !IsWindow(editor); }, kTimeout));
  }

  void toggle(int row) {
    select_row(row);
    userinput::press(VK_SPACE);
  }

  // The job's lines once `count` actions have arrived and every input was handled; the job also
  // runs under the stand-in player.
  std::vector<std::string> job_lines(size_t count) {
    std::string job;
    return job_lines(count, job);
  }
  std::vector<std::string> job_lines(size_t count, std::string& job) {
    EXPECT_FALSE(testkit::demo_state(frame_).empty());  // everything posted before is handled
    return jobs::finish_recording(recorder_, count, "grids", job);
  }

  // The demo's state after `job` replayed on a fresh demo, with the Grid Lab still open. The
  // recorded demo ends first: a job finds its main window by module and class.
  std::string replayed_state(const std::string& job, const std::string& name) {
    app_.terminate();
    const testkit::Replay r = testkit::replay_on_fresh_demo(job, name);
    EXPECT_TRUE(r.play.finished) << r.play.out << r.play.err;
    EXPECT_EQ(0u, r.play.exit_code) << r.play.out << r.play.err;
    return r.state;
  }

  testkit::ChildProcess app_;
  HWND frame_ = nullptr;
  HWND lab_ = nullptr;
  HWND grid_ = nullptr;
  HWND tree_ = nullptr;
  mrRecorder recorder_;
  vantrel::unique_window window_;
};

const char kOpened[] = "  Main_demo().Command(41500);";

TEST_F(GridLab, GridCellsKeepTheLastTextOfEachEdit) {
  edit_cell(1, 2, "one");
  edit_cell(1, 2, "two");
  edit_cell(1, 2, "three");
  edit_cell(1, 3, "say \"hi\" \\o/");
  edit_cell(1, 2, "again");
  const std::vector<std::string> expected = {
      "  Main_demo().SetFocus();", kOpened,
      "  GXGrid_2800().SetText(1, 2, \"three\");",
      "  GXGrid_2800().SetText(1, 3, \"say \\\"hi\\\" \\\\o/\");",
      "  GXGrid_2800().SetText(1, 2, \"again\");"};
  std::string job;
  EXPECT_EQ(expected, job_lines(4, job));
  const std::string state = testkit::demo_state(frame_);
  EXPECT_NE(std::string::npos, state.find("cells=[1:2=\"again\",1:3=\"say \"hi\" \\o/\"]")) << state;
  EXPECT_EQ(state, replayed_state(job, "grids_cells"));
}

TEST_F(GridLab, OptionTreeValuesAndCheckItemsByLabelPath) {
  // Rows: Display, Units, Precision, Show grid, Snap, Printing, Header, Colour, Title.
  edit_value(1, "inch");    // Display|Units
  edit_value(1, "cm");      // the same item again: one action
  toggle(3);                // Display|Show grid: "1" -> "0"
  toggle(4);                // Display|Snap: "0" -> "1"
  toggle(7);                // Printing|Colour: "" -> "true"
  edit_value(8, "Ground");  // Title, at the top
  const std::vector<std::string> expected = {
      "  Main_demo().SetFocus();", kOpened,
      "  OptionTree_2801().GetItemByPath(\"Display|Units\").Text = \"cm\";",
      "  OptionTree_2801().GetItemByPath(\"Display|Show grid\").Checked = false;",
      "  OptionTree_2801().GetItemByPath(\"Display|Snap\").Checked = true;",
      "  OptionTree_2801().GetItemByPath(\"Printing|Colour\").Checked = false;",
      "  OptionTree_2801().GetItemByPath(\"Title\").Text = \"Ground\";"};
  std::string job;
  EXPECT_EQ(expected, job_lines(6, job));
  // The check item whose checked value is "true" is recorded as not checked (only "1" counts), so
  // the replay leaves it as it was: the state the recorded lines imply.
  std::string state = testkit::demo_state(frame_);
  const std::string recorded_colour = "Colour=\"true\"";
  ASSERT_NE(std::string::npos, state.find(recorded_colour)) << state;
  state.replace(state.find(recorded_colour), recorded_colour.size(), "Colour=\"\"");
  EXPECT_EQ(state, replayed_state(job, "grids_options"));
}

TEST_F(GridLab, RibbonWidgetsKeepTheLastSelectionOfEach) {
  HWND commands = GetDlgItem(lab_, IDC_RIBBON_COMMANDS);
  HWND tabs = GetDlgItem(lab_, IDC_RIBBON_TABS);
  const int row = static_cast<int>(SendMessageA(commands, LB_GETITEMHEIGHT, 0, 0));
  ASSERT_GT(row, 0);
  userinput::click(commands, POINT{10, row / 2});  // Open
  userinput::press(VK_DOWN);                          // Save "all"
  userinput::press(VK_DOWN);                          // Print
  userinput::click(tabs, POINT{10, row / 2});      // Home
  userinput::click(commands, POINT{10, row * 3 + row / 2});  // Export\PDF
  const std::vector<std::string> expected = {
      "  Main_demo().SetFocus();", kOpened,
      "  Commands().Selected = \"Print\";",
      "  RibCustomisationWidget_2803().Selected = \"Home\";",
      "  Commands().Selected = \"Export\\\\PDF\";"};
  std::string job;
  EXPECT_EQ(expected, job_lines(4, job));
  const std::string state = testkit::demo_state(frame_);
  EXPECT_EQ(state, replayed_state(job, "grids_ribbon"));
}

}  // namespace
