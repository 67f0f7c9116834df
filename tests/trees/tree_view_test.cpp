// The demo's project tree (a standard tree view with label editing) driven with real input:
// selections named by numeric item path, renames, a cancelled rename, keyboard navigation and the
// expand button, each checked as the job's exact lines and run with the stand-in player.
#include "trees_fixture.h"

using namespace trees_test;

namespace {

const std::string kFocus = "  Main_demo().SetFocus();\r\n";
const std::string kTree = "  TreeCtrl_1045().";
const std::string kChain =
    "MainWindow(\"demo\", \"\", \"VantrelDemoFrame\").WindowByID(\"ControlsPane\").TreeCtrl(1045)";

class TreeView : public DemoRecording {
 protected:
  void SetUp() override {
    start(false);
    // Everything the scenarios click lies in view.
    SendMessageA(tree_, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item_at(tree_, "3|2")));
    activate(frame_);
  }

  void select(const std::string& path) { click(tree_, label_point(tree_, path)); }

  // Opens the label editor of the selected item as a person does (a second, slow click on its
  // label), replaces the label with `text` and ends with `end` (Enter or Escape).
  void rename_selected(const std::string& path, const std::string& text, WORD end) {
    testkit::pump_for(GetDoubleClickTime() + 100);
    select(path);
    HWND editor = nullptr;
    ASSERT_TRUE(testkit::wait_until(
        [&] { return (editor = reinterpret_cast<HWND>(SendMessageA(tree_, TVM_GETEDITCONTROL, 0, 0))) != nullptr; },
        5000))
        << "the label editor did not open";
    testkit::pump_for(200);
    type_text(text);
    press(end);
    ASSERT_TRUE(testkit::wait_until([&] { return SendMessageA(tree_, TVM_GETEDITCONTROL, 0, 0) == 0; }, 5000));
  }
};

TEST_F(TreeView, SelectionsInARowKeepTheLastByItsPath) {
  select("3");
  const std::string third = kFocus + kTree + "SelectItem(\"3\");\r\n";
  ASSERT_EQ(third, body_when(third));
  select("3|1");
  const std::string child = kFocus + kTree + "SelectItem(\"3|1\");\r\n";
  EXPECT_EQ(child, body_when(child));
  EXPECT_EQ(1u, recorder_.get_actions().size());
  EXPECT_EQ(jobs::expect_chains({"MainWindow(\"demo\", \"\", \"VantrelDemoFrame\").SetFocus()",
                                 kChain + ".SelectItem(\"3|1\")"}),
            played("trees_select"));
  expect_round_trip("trees_select");
}

}  // namespace

namespace {

struct RenameCase {
  const char* label;
  std::vector<std::string> steps;  // "select P", "rename P TEXT" (Enter), "cancel P TEXT" (Escape)
  std::string expected;            // lines after the focus line
};

class TreeRename : public TreeView, public ::testing::WithParamInterface<RenameCase> {};

// Renames, each checked as the job's lines; the stand-in run shows the job stays valid JScript
// whatever the label holds (a property assignment echoes nothing).
TEST_P(TreeRename, GivesTheJobLines) {
  const RenameCase& c = GetParam();
  for (const std::string& step : c.steps) {
    const size_t space = step.find(' ');
    const std::string verb = step.substr(0, space);
    const std::string rest = step.substr(space + 1);
    const size_t space2 = rest.find(' ');
    const std::string path = rest.substr(0, space2);
    if (verb == "select") {
      select(path);
      testkit::pump_for(300);
    } else {
      rename_selected(path, rest.substr(space2 + 1), verb == "rename" ? VK_RETURN : VK_ESCAPE);
    }
  }
  const std::string expected = kFocus + c.expected;
  EXPECT_EQ(expected, body_when(expected));
  const std::vector<std::string> echoed = played("trees_rename");
  ASSERT_FALSE(echoed.empty());
  EXPECT_EQ("Script ended", echoed.back());
  expect_round_trip("trees_rename");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TreeRename,
    ::testing::Values(
        RenameCase{"rename, then a cancelled rename",
                   {"select 3|1", "rename 3|1 Writing desk", "cancel 3|1 Never kept"},
                   kTree + "SelectItem(\"3|1\");\r\n" + kTree +
                       "ItemByNumPath(\"3|1\").Text = \"Writing desk\"\r\n"},
        RenameCase{"selection, rename, selection: three actions",
                   {"select 2", "rename 2 Carport", "select 1|2"},
                   kTree + "SelectItem(\"2\");\r\n" + kTree + "ItemByNumPath(\"2\").Text = \"Carport\"\r\n" +
                       kTree + "SelectItem(\"1|2\");\r\n"},
        RenameCase{"a label with quotes and a backslash",
                   {"select 3|2", "rename 3|2 Shelf \"A\\B\""},
                   kTree + "SelectItem(\"3|2\");\r\n" + kTree +
                       "ItemByNumPath(\"3|2\").Text = \"Shelf \\\"A\\\\B\\\"\"\r\n"}),
    [](const ::testing::TestParamInfo<RenameCase>& info) { return "Case" + std::to_string(info.index); });

// A click and the arrow keys move the selection; the run of selections keeps the last.
TEST_F(TreeView, KeyboardNavigation) {
  select("2");       // Garage
  press(VK_UP);      // Bathroom
  press(VK_UP);      // Bedroom
  press(VK_LEFT);    // up to First floor
  const std::string expected = kFocus + kTree + "SelectItem(\"1|2\");\r\n";
  EXPECT_EQ(expected, body_when(expected));
  expect_round_trip("trees_keys");
}

// Collapsing and expanding an item with its button records nothing; the selection after it is
// the only action.
TEST_F(TreeView, ExpandButtonRecordsNothing) {
  HTREEITEM office = item_at(tree_, "3");
  const int indent = static_cast<int>(SendMessageA(tree_, TVM_GETINDENT, 0, 0));
  // The button left of the label; asked again each time, since collapsing scrolls the tree.
  const auto button = [&] {
    const RECT label = item_rect(tree_, office, true);
    return POINT{label.left - indent / 2 - 2, (label.top + label.bottom) / 2};
  };
  click(tree_, button());
  ASSERT_TRUE(testkit::wait_until([&] { return next_item(tree_, TVGN_NEXTVISIBLE, office) == nullptr; }, 5000))
      << "the button did not collapse Office";
  click(tree_, button());
  ASSERT_TRUE(testkit::wait_until([&] { return next_item(tree_, TVGN_NEXTVISIBLE, office) != nullptr; }, 5000))
      << "the button did not expand Office";
  select("2");
  const std::string expected = kFocus + kTree + "SelectItem(\"2\");\r\n";
  EXPECT_EQ(expected, body_when(expected));
}

}  // namespace
