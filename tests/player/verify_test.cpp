// Checks (Verify) written by hand against the demo: each property on each kind of control, passing
// and failing with the exact message, and the bad input a job can give. All rows run in one job on
// one demo, each caught on its own, so a failing row costs the short find timeout the job sets.
// Then: a check that has to wait for a label the demo changes a second after Run, and a check on a
// window whose thread does not answer.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "player_harness.h"

using namespace player_test;

namespace {

// The chains the messages name.
#define FRAME "MainWindow(\"demo\", \"\", \"VantrelDemoFrame\")"
#define PANE FRAME ".ChildDialog(\"Controls\", 1003)"
#define PLANNER FRAME ".ChildDialog(\"Planner\", 2804)"
#define MODEL FRAME ".WindowByID(\"ModelWindow\")"

struct VerifyCase {
  const char* name;
  const char* line;     // the job line, on Main_demo(), Pane(), Planner() or Model()
  const char* outcome;  // "" passes; else the error's exact message ('*' stands for any text)
};

const VerifyCase kCases[] = {
    // Check boxes and radio buttons.
    {"check_box", "Pane().CheckBox(\"&Word wrap\", 1013).Verify(\"Checked\", true);", ""},
    {"check_box_differs", "Pane().CheckBox(\"&Word wrap\", 1013).Verify(\"Checked\", false);",
     "Verify(\"Checked\") on " PANE ".CheckBox(\"&Word wrap\", 1013): expected false, found true (after 300 ms)"},
    {"three_state", "Pane().CheckBox(\"S&ync changes\", 1014).Verify(\"CheckedState\", tsINDETERMINATE);", ""},
    {"three_state_differs", "Pane().CheckBox(\"S&ync changes\", 1014).Verify(\"CheckedState\", tsCHECKED);",
     "Verify(\"CheckedState\") on " PANE
     ".CheckBox(\"S&ync changes\", 1014): expected tsCHECKED, found tsINDETERMINATE (after 300 ms)"},
    {"three_state_not_checked", "Pane().CheckBox(\"S&ync changes\", 1014).Verify(\"Checked\", false);", ""},
    {"radio", "Pane().CheckBox(\"N&ormal\", 1017).Verify(\"Checked\", true);", ""},
    {"radio_differs", "Pane().CheckBox(\"&High\", 1018).Verify(\"CheckedState\", tsCHECKED);",
     "Verify(\"CheckedState\") on " PANE ".CheckBox(\"&High\", 1018): expected tsCHECKED, found tsUNCHECKED (after 300 ms)"},
    // Texts: an edit, a label, a status bar's parts (the first names the last command: the model
    // window opened at the job's start), a window's caption.
    {"edit", "Pane().Edit(1022).Verify(\"Text\", \"Ground floor plan\");", ""},
    {"edit_differs", "Pane().Edit(1022).Verify(\"Text\", \"Roof \\\"plan\\\"\");",
     "Verify(\"Text\") on " PANE ".Edit(1022): expected \"Roof \\\"plan\\\"\", found \"Ground floor plan\" (after 300 ms)"},
    {"label", "Pane().ChildWindow(\"Priority:\", \"Static\", 1015).Verify(\"Text\", \"Priority:\");", ""},
    {"status_bar", "Main_demo().ChildWindow(\"\", \"msctls_statusbar32\", 1002).Verify(\"Text\", \"Model window|plan.drw\");", ""},
    {"status_bar_differs", "Main_demo().ChildWindow(\"\", \"msctls_statusbar32\", 1002).Verify(\"Text\", \"Ready\");",
     "Verify(\"Text\") on " FRAME
     ".ChildWindow(\"\", \"msctls_statusbar32\", 1002): expected \"Ready\", found \"Model window|plan.drw\" (after 300 ms)"},
    {"caption", "Main_demo().Verify(\"Text\", \"Vantrel Demo\");", ""},
    // Selections.
    {"combo", "Pane().ComboBox(1032).Verify(\"Selected\", \"Millimetres\");", ""},
    {"combo_differs", "Pane().ComboBox(1032).Verify(\"Selected\", \"Feet\");",
     "Verify(\"Selected\") on " PANE ".ComboBox(1032): expected \"Feet\", found \"Millimetres\" (after 300 ms)"},
    {"group_combo", "Pane().GroupCombo(1034).Verify(\"Selected\", \"Walls\");", ""},
    {"list_box", "Pane().ListBox(1041).Verify(\"Selected\", \"Cherry\");", ""},
    {"list_box_several", "Pane().ListBox(1043).Verify(\"Selected\", \"Cream|Nuts\");", ""},
    {"list_box_several_differs", "Pane().ListBox(1043).Verify(\"Selected\", \"Nuts\");",
     "Verify(\"Selected\") on " PANE ".ListBox(1043): expected \"Nuts\", found \"Cream|Nuts\" (after 300 ms)"},
    {"list_view", "Pane().ListView(1053).Verify(\"Selected\", \"plan.drw\");", ""},
    {"tab", "Pane().TabCtrl(1050).Verify(\"Selected\", \"All\");", ""},
    {"tab_differs", "Pane().TabCtrl(1050).Verify(\"Selected\", \"Drawings\");",
     "Verify(\"Selected\") on " PANE ".TabCtrl(1050): expected \"Drawings\", found \"All\" (after 300 ms)"},
    {"tree", "Pane().TreeCtrl(1045).Verify(\"Selected\", \"1\");", ""},
    {"tree_differs", "Pane().TreeCtrl(1045).Verify(\"Selected\", \"1|2|1\");",
     "Verify(\"Selected\") on " PANE ".TreeCtrl(1045): expected \"1|2|1\", found \"1\" (after 300 ms)"},
    {"tree_item", "Pane().TreeCtrl(1045).ItemByNumPath(\"1|2|1\").Verify(\"Text\", \"Bedroom\");", ""},
    {"ribbon", "Planner().RibCustomisationWidget(\"\", 2807).Verify(\"Selected\", \"\");", ""},
    {"ribbon_differs", "Planner().RibCustomisationWidget(\"\", 2807).Verify(\"Selected\", \"Doors\");",
     "Verify(\"Selected\") on " PLANNER ".RibCustomisationWidget(\"\", 2807): expected \"Doors\", found \"\" (after 300 ms)"},
    // A track bar's position.
    {"track_bar", "Pane().TrackBar(1055).Verify(\"Pos\", 100);", ""},
    {"track_bar_differs", "Pane().TrackBar(1055).Verify(\"Pos\", 150);",
     "Verify(\"Pos\") on " PANE ".TrackBar(1055): expected 150, found 100 (after 300 ms)"},
    // Any window: enabled, visible, there or gone.
    {"enabled", "Pane().Button(\"&Apply\", 1011).Verify(\"Enabled\", true);", ""},
    {"visible", "Pane().Button(\"&Apply\", 1011).Verify(\"Visible\", true);", ""},
    {"hidden", "Main_demo().ChildDialogByControl(\"Filters\", 1110).ChildWindow(\"Filters\", \"Static\", 1110).Verify(\"Visible\", false);", ""},
    {"hidden_differs", "Pane().Edit(1022).Verify(\"Visible\", false);",
     "Verify(\"Visible\") on " PANE ".Edit(1022): expected false, found true (after 300 ms)"},
    {"gone", "Main_demo().ActiveDialog().Verify(\"Exists\", false);", ""},
    {"not_there", "Main_demo().ActiveDialog().Verify(\"Exists\", true);",
     "Verify(\"Exists\") on " FRAME ".ActiveDialog(): expected true, found false (after 300 ms)"},
    {"there", "Pane().Verify(\"Exists\", true);", ""},
    // The application's own controls: a grid cell, an option's value and check, a CAD tree item.
    {"grid_cell", "Planner().GXGrid(2805).Verify(\"Cell(1,1)\", \"\");", ""},
    {"grid_cell_differs", "Planner().GXGrid(2805).Verify(\"Cell( 2, 1 )\", \"Beam\");",
     "Verify(\"Cell( 2, 1 )\") on " PLANNER ".GXGrid(2805): expected \"Beam\", found \"\" (after 300 ms)"},
    {"option", "Planner().OptionTree(2806).GetItemByPath(\"Display|Units\").Verify(\"Text\", \"mm\");", ""},
    {"option_differs", "Planner().OptionTree(2806).GetItemByPath(\"Display|Units\").Verify(\"Text\", \"inch\");",
     "Verify(\"Text\") on " PLANNER ".OptionTree(2806).GetItemByPath(\"Display|Units\"): expected \"inch\", found \"mm\" (after 300 ms)"},
    {"option_check", "Planner().OptionTree(2806).GetItemByPath(\"Display|Snap\").Verify(\"Checked\", false);", ""},
    {"option_not_a_check", "Planner().OptionTree(2806).GetItemByPath(\"Display|Units\").Verify(\"Checked\", true);",
     "Verify(\"Checked\") on " PLANNER ".OptionTree(2806).GetItemByPath(\"Display|Units\"): expected true, but it cannot "
     "be read: the option \"Display|Units\" is not a check item (after 300 ms)"},
    {"cad_tree_item", "Model().CADTree(2401).ItemByNumPath(\"1|2\").Verify(\"Checked\", true);", ""},
    {"cad_tree_item_differs", "Model().CADTree(2401).ItemByNumPath(\"1|2\").Verify(\"CheckedState\", tsUNCHECKED);",
     "Verify(\"CheckedState\") on " MODEL ".CADTree(2401).ItemByNumPath(\"1|2\"): expected tsUNCHECKED, found tsCHECKED (after 300 ms)"},
    {"cad_tree", "Model().CADTree(2401).Verify(\"Selected\", \"1\");", ""},
    // Toolbar buttons and menu items.
    {"toolbar_button", "Main_demo().Toolbar(\"\", 1001).GetItemByID(\"\", 40203).Verify(\"Checked\", true);", ""},
    {"toolbar_button_enabled", "Main_demo().Toolbar(\"\", 1001).GetItemByID(\"\", 40003).Verify(\"Enabled\", true);", ""},
    {"toolbar_button_differs", "Main_demo().Toolbar(\"\", 1001).GetItemByID(\"\", 40203).Verify(\"Checked\", false);",
     "Verify(\"Checked\") on " FRAME ".Toolbar(\"\", 1001).GetItemByID(\"\", 40203): expected false, found true (after 300 ms)"},
    // Wine keeps a menu inside its own process: the player says so instead of guessing.
    {"menu_item", "Main_demo().MainMenu().GetItemByID(\"&View\", 0).Expand().GetItemByID(\"&Status Bar\", 40202).Verify(\"Checked\", true);",
     "Verify(\"Checked\") on " FRAME ".MainMenu().GetItemByID(\"&View\", 0).Expand().GetItemByID(\"&Status Bar\", 40202): "
     "expected true, but it cannot be read: the menu of VantrelDemoFrame \"Vantrel Demo\" id=0 hwnd=* cannot be read from "
     "this process (after 300 ms)"},
    // Bad input: an unknown property names the ones the control has; a wrong type names the argument.
    {"unknown_property", "Pane().CheckBox(\"&Word wrap\", 1013).Verify(\"Colour\", 1);",
     "Verify: a check box has no property \"Colour\"; it has Checked, CheckedState, Text, Enabled, Visible and Exists"},
    {"property_of_another_kind", "Pane().Edit(1022).Verify(\"Pos\", 1);",
     "Verify: an edit box has no property \"Pos\"; it has Text, Enabled, Visible and Exists"},
    {"item_property", "Pane().TreeCtrl(1045).ItemByNumPath(\"1\").Verify(\"Checked\", true);",
     "Verify: a tree item has no property \"Checked\"; it has Text"},
    {"cell_not_like_a_cell", "Planner().GXGrid(2805).Verify(\"Cell(2)\", \"x\");",
     "Verify: a grid has no property \"Cell(2)\"; it has Cell(row,column), Text, Enabled, Visible and Exists"},
    {"text_for_a_flag", "Pane().CheckBox(\"&Word wrap\", 1013).Verify(\"Checked\", \"yes\");",
     "Verify: argument 2 (expected) must be true or false, not a string"},
    {"number_for_a_text", "Pane().Edit(1022).Verify(\"Text\", 42);",
     "Verify: argument 2 (expected) must be a string, not a number"},
    {"text_for_a_number", "Pane().TrackBar(1055).Verify(\"Pos\", \"100\");",
     "Verify: argument 2 (expected) must be a number, not a string"},
    {"state_out_of_range", "Pane().CheckBox(\"S&ync changes\", 1014).Verify(\"CheckedState\", 5);",
     "Verify: argument 2 (expected) must be tsUNCHECKED (0), tsCHECKED (1) or tsINDETERMINATE (2), not 5"},
    {"property_not_a_text", "Pane().Edit(1022).Verify(1, \"x\");",
     "Verify: argument 1 (property) must be a string, not a number"},
    {"one_argument", "Pane().Edit(1022).Verify(\"Text\");", "Verify: expects 2 arguments, got 1"},
    {"window_not_found", "Pane().Edit(4711).Verify(\"Text\", \"\");",
     "window not found within 300 ms: " PANE ".Edit(4711)"},
};

// `text` matches `pattern`, in which '*' stands for any run of characters.
bool matches(const char* pattern, const char* text) {
  if (*pattern == '\0') return *text == '\0';
  if (*pattern == '*') return matches(pattern + 1, text) || (*text != '\0' && matches(pattern, text + 1));
  return *pattern == *text && matches(pattern + 1, text + 1);
}

std::string js_string(const std::string& s) {
  std::string out = "\"";
  for (char c : s) out += (c == '"' || c == '\\') ? std::string("\\") + c : std::string(1, c);
  return out + "\"";
}

const char kJobHead[] =
    "function Planner() { return Main_demo().ChildDialog(\"Planner\", 2804); }\r\n"
    "function Model() { return Main_demo().WindowByID(\"ModelWindow\"); }\r\n"
    "function check(name, line) {\r\n"
    "  try { line(); WScript.Echo(name + \": passed\"); } catch (e) { WScript.Echo(name + \": \" + e.message); }\r\n"
    "}\r\n"
    "Main_demo().Command(41200);\r\n"            // the model window, for the CAD tree
    "Model().Verify(\"Exists\", true);\r\n"
    "macro_player.FindTimeout = 300;\r\n";

TEST(Verify, EachPropertyOnEachKindOfControl) {
  ASSERT_EQ(S_OK, register_player());
  Demo demo;
  ASSERT_TRUE(demo.ok()) << "demo did not start";
  std::string body = kJobHead;
  for (const VerifyCase& c : kCases)
    body += std::string("check(") + js_string(c.name) + ", function () { " + c.line + " });\r\n";
  const JobRun run = run_job("verify_table", body);
  ASSERT_TRUE(run.ran) << "vantrel-play did not end";
  EXPECT_EQ("", run.error);
  ASSERT_TRUE(run.ended);
  std::map<std::string, std::string> outcomes;
  for (const std::string& line : run.lines) {
    const size_t colon = line.find(": ");
    if (colon != std::string::npos) outcomes[line.substr(0, colon)] = line.substr(colon + 2);
  }
  for (const VerifyCase& c : kCases) {
    const auto it = outcomes.find(c.name);
    ASSERT_NE(outcomes.end(), it) << c.name << ": the job did not report the row";
    if (*c.outcome == '\0') {
      EXPECT_EQ("passed", it->second) << c.name << ": " << c.line;
    } else {
      EXPECT_TRUE(matches(c.outcome, it->second.c_str()))
          << c.name << ": " << c.line << "\n  expected: " << c.outcome << "\n  got:      " << it->second;
    }
  }
}

// The demo shows a run's result a second after Run: the check waits for it, with no sleep in the job.
TEST(Verify, WaitsForALabelTheApplicationChangesLate) {
  ASSERT_EQ(S_OK, register_player());
  Demo demo;
  ASSERT_TRUE(demo.ok()) << "demo did not start";
  const JobRun run = run_job("verify_waits",
                             "Pane().Button(\"&Run\", 1012).Click();\r\n"
                             "Pane().ChildWindow(\"\", \"Static\", 1057).Verify(\"Text\", \"Runs finished: 1\");\r\n"
                             "WScript.Echo(\"label: \" + Pane().ChildWindow(\"\", \"Static\", 1057).Text);");
  ASSERT_TRUE(run.ran) << "vantrel-play did not end";
  EXPECT_EQ("", run.error);
  EXPECT_TRUE(run.ended);
  ASSERT_EQ(1u, run.lines.size());
  EXPECT_EQ("label: Runs finished: 1", run.lines[0]);
}

// A window whose thread does not answer (the test's own, blocked while the job runs): the check
// ends with an error when its wait is over instead of hanging the job.
TEST(Verify, AHungWindowEndsTheCheckWithAnError) {
  ASSERT_EQ(S_OK, register_player());
  HWND top = test_window("VantrelHungCheck", "Hung", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, RECT{10, 10, 310, 210});
  ASSERT_NE(nullptr, top);
  testkit::pump_for(200);
  const JobRun run = run_job("verify_hung",
                             "macro_player.FindTimeout = 1500;\r\n"
                             "macro_player.MainWindow(\"\", \"Hung\", \"VantrelHungCheck\").Verify(\"Text\", \"Done\");");
  ASSERT_TRUE(run.ran) << "the job did not end: the check waited for the hung window";
  EXPECT_FALSE(run.ended);
  EXPECT_TRUE(matches("Verify(\"Text\") on MainWindow(\"\", \"Hung\", \"VantrelHungCheck\"): expected \"Done\", but it "
                      "cannot be read: the window VantrelHungCheck \"Hung\" id=0 hwnd=* does not answer (hung?) (after "
                      "1500 ms)",
                      run.error.c_str()))
      << run.error;
  DestroyWindow(top);
}

}  // namespace
