// Hand-written jobs that use each line of the vocabulary against the demo's controls, each
// checked by the demo's state afterwards (read from outside the demo). One row per job, each on
// a fresh demo.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include "demo_protocol.h"
#include "player_harness.h"

using namespace player_test;

namespace {

// What the dump does not show: a selection inside an edit box, the focus.
struct Extra {
  // Predicate run against the live demo after the job; a null value means the row has no extra
  // check.
  std::function<bool(const Demo&)> holds;
  // Printed after "expected" when the predicate never holds.
  const char* what;
};

// One row of the suite: a job, the dump lines it must change, and an optional check on what the
// dump cannot show.
struct JobCase {
  const char* name;
  // Several lines are joined with "\r\n" and handed unchanged to run_job.
  const char* body;  // lines of the job
  // Lines of the demo's state dump that the job brings about: absent before it, present after;
  // a line starting with "!" must be absent after the job.
  std::vector<std::string> state;
  // kNothingMore when the dump lines are enough.
  Extra extra;
};

// SendMessageA waits until the demo's window procedure has answered, so the values returned or
// written through pointers are current when this returns.
LRESULT ask(HWND w, UINT msg, WPARAM wp = 0, LPARAM lp = 0) { return SendMessageA(w, msg, wp, lp); }

// The status bar's line in the dump, showing `text`.
std::string status(const char* text) { return std::string("\"\"/1002 msctls_statusbar32 text=\"") + text + "\""; }

// The name edit's selection runs from its start to an end in [end_min, end_max].
Extra name_selected(DWORD end_min, DWORD end_max, const char* what) {
  return {[=](const Demo& d) {
            // Starting with start = 1 means a call that leaves the values untouched fails the
            // check, because start must come back as 0.
            DWORD start = 1, end = 0;
            // EM_GETSEL writes the selection's start and end character positions through the two
            // pointers.
            ask(d.control(IDC_NAME_EDIT), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
            // The selection must begin at character 0, and its end must fall within the given
            // range, both bounds inclusive.
            return start == 0 && end >= end_min && end <= end_max;
          },
          what};
}

// A null predicate makes the test skip the extra check.
const Extra kNothingMore = {nullptr, ""};

// These are macros, not constants, so adjacent string literals can be joined with them, as in
// NAME_WORD_SELECTED "Pane()...". Both are undefined again after the table.
#define OPEN_SETTINGS "Main_demo().Command(40105);\r\n"
// The double click at (8, 6) must select only a word. The context menu rows then expect "Select
// All" to push the selection end to 17.
#define NAME_WORD_SELECTED "Pane().Edit(1022).DoubleClick(1, 8, 6, 0);\r\n"

// Each name becomes the test's suffix through the instantiation below, so names must be unique and
// made only of letters, digits and underscores, as gtest requires.
const JobCase kJobs[] = {
    {"click_4_numbers", "Pane().ChildWindow(\"&Apply\", \"Button\", 1011).Click(1, 5, 5, 0);", {status("Apply pressed")}, kNothingMore},
    {"click_6_numbers", "Pane().Button(\"&Apply\", 1011).Click(1, 50, 50, 100, 100, 0);", {status("Apply pressed")}, kNothingMore},
    {"button_click", "Pane().Button(\"&Run\", 1012).Click();", {status("Run pressed")}, kNothingMore},
    {"mouse_down_up", "Pane().Button(\"&Apply\", 1011).MouseDown(1, 6, 6, 0);\r\n"
                      "Pane().Button(\"&Apply\", 1011).MouseUp(1, 6, 6, 0);",
     {status("Apply pressed")}, kNothingMore},
    {"double_click", NAME_WORD_SELECTED, {}, name_selected(6, 16, "the word Ground selected, not the whole text")},
    {"checked_false", "Pane().CheckBox(\"&Word wrap\", 1013).Checked = false;", {"\"Controls\"/1013 Button check=0"}, kNothingMore},
    {"checked_radio", "Pane().CheckBox(\"&High\", 1018).Checked = true;",
     {"\"Controls\"/1018 Button check=1", "\"Controls\"/1017 Button check=0"}, kNothingMore},
    {"checked_state", "Pane().CheckBox(\"S&ync changes\", 1014).CheckedState = tsCHECKED;",
     {"\"Controls\"/1014 Button check=1"}, kNothingMore},
    {"edit_text", "Pane().Edit(1022).Text = \"Roof plan\";", {"\"Controls\"/1022 Edit text=\"Roof plan\""}, kNothingMore},
    {"edit_text_by_name", "Pane().EditByID(\"NameEdit\").Text = \"\";", {"\"Controls\"/1022 Edit text=\"\"\n"}, kNothingMore},
    {"combo_by_name", "Pane().ComboBox(1032).SelectItemByName(\"Metres\");",
     {"\"Controls\"/1032 ComboBox sel=2 text=\"Metres\""}, kNothingMore},
    {"combo_by_index", "Pane().ComboBox(1032).SelectItem(4);", {"\"Controls\"/1032 ComboBox sel=4 text=\"Feet\""}, kNothingMore},
    {"group_combo", "Pane().GroupCombo(1034).SelectItemByName(\"\", \"Furniture\");",
     {"\"Controls\"/1034 ComboBoxEx32 sel=3 text=\"Furniture\""}, kNothingMore},
    {"list_box_by_name", "Pane().ListBox(1041).SelectItemByName(\"Mango\");",
     {"\"Controls\"/1041 ListBox count=9 sel=[\"Mango\"]"}, kNothingMore},
    {"list_box_by_index", "Pane().ListBox(1041).SelectItem(0);", {"\"Controls\"/1041 ListBox count=9 sel=[\"Apple\"]"}, kNothingMore},
    {"list_box_unselect", "Pane().ListBox(1043).UnselectItemByName(\"Nuts\");\r\n"
                          "Pane().ListBox(1043).UnselectItem(0);",
     {"\"Controls\"/1043 ListBox count=7 sel=[]"}, kNothingMore},
    // Selecting adds to an extended selection; the recorder writes what left it.
    {"list_box_add", "Pane().ListBox(1043).SelectItemByName(\"Honey\");\r\n"
                     "Pane().ListBox(1043).UnselectItemByName(\"Nuts\");\r\n"
                     "Pane().ListBox(1043).AddToSelectionByName(\"Cream\");\r\n"
                     "Pane().ListBox(1043).AddToSelection(6);",
     {"\"Controls\"/1043 ListBox count=7 sel=[\"Cream\",\"Honey\",\"Cinnamon\"]"}, kNothingMore},
    {"list_view_select", "Pane().ListView(1053).SelectItemByName(\"site.drw\");\r\n"
                         "Pane().ListView(1053).AddToSelectionByName(\"roof.drw\");\r\n"
                         "Pane().ListView(1053).AddToSelection(0);\r\n"
                         "Pane().ListView(1053).UnselectItemByName(\"site.drw\");",
     {"\"Controls\"/1053 SysListView32 count=12 sel=[\"plan.drw\",\"roof.drw\"]"}, kNothingMore},
    {"list_view_index", "Pane().ListView(1053).SelectItem(2);\r\nPane().ListView(1053).UnselectItem(2);\r\n"
                        "Pane().ListView(1053).SelectItem(5);\r\nPane().ListView(1053).Select();",
     {"\"Controls\"/1053 SysListView32 count=12 sel=[\"details.drw\"]"}, kNothingMore},
    {"tab_by_name", "Pane().TabCtrl(1050).SelectItemByName(\"Drawings\");",
     {"\"Controls\"/1050 SysTabControl32 sel=1", "\"Controls\"/1053 SysListView32 count=6 sel=[\"plan.drw\"]"}, kNothingMore},
    {"tab_by_index", "Pane().TabCtrl(1050).SelectItem(2);",
     {"\"Controls\"/1050 SysTabControl32 sel=2", "\"Controls\"/1053 SysListView32 count=6 sel=[\"notes.txt\"]"}, kNothingMore},
    {"track_bar_pos", "Pane().TrackBar(1055).Pos = 150;",
     {"\"Controls\"/1055 msctls_trackbar32 pos=150", "\"Controls\"/1056 Static text=\"150%\""}, kNothingMore},
    {"list_box_activate", "Pane().ListBox(1041).SelectItemByName(\"Mango\");\r\nPane().ListBox(1041).Select();",
     {status("Opened Mango")}, kNothingMore},
    // Keys go to the window's focus as key presses: named keys, modifiers and characters.
    {"keys_into_an_edit", "Pane().Edit(1022).Keys(\"{END}+{HOME}{DELETE}ab{LEFT}c+{HOME}{{}\");",
     {"\"Controls\"/1022 Edit text=\"{b\""}, kNothingMore},
    {"keys_accelerator", "Main_demo().Keys(\"^n\");", {status("New drawing"), "40001x1"}, kNothingMore},
    {"tree_select", "Pane().TreeCtrl(1045).SelectItem(\"1|2|1\");",
     {"\"Controls\"/1045 SysTreeView32 sel=\"House/First floor/Bedroom\""}, kNothingMore},
    {"tree_rename", "Pane().TreeCtrl(1045).ItemByNumPath(\"3|1\").Text = \"Standing desk\";",
     {"\"Controls\"/1045 SysTreeView32 sel=\"Office/Standing desk\""}, kNothingMore},
    {"command", "Main_demo().Command(40202);", {status("Status bar toggled") + " hidden", "40202x1"}, kNothingMore},
    {"set_focus", "Main_demo().SetFocus();\r\nPane().Edit(1024).SetFocus();", {},
     {[](const Demo& d) {
        // Reads the focus of the demo's main thread from outside the demo, because the focus does
        // not appear in the dump.
        GUITHREADINFO gti = {};
        // GetGUIThreadInfo fails unless cbSize is set before the call.
        gti.cbSize = sizeof gti;
        // Fails when the thread's info cannot be read. It holds only when the focused window is
        // the copies edit, the control that the job's second line focused.
        return GetGUIThreadInfo(d.process.main_thread_id(), &gti) && gti.hwndFocus == d.control(IDC_COPIES_EDIT);
      },
      "focus in the copies edit"}},
    {"main_menu", "Main_demo().MainMenu().GetItemByID(\"&Help\", 0).Expand().GetItemByID(\"&Contents\\tF1\", 40301).Checked = true;",
     {status("Help contents"), "40301x1"}, kNothingMore},
    {"toolbar_click", "Main_demo().Toolbar(\"\", 1001).GetItemByID(\"\", 40003).Click();", {status("Drawing saved"), "40003x1"}, kNothingMore},
    {"toolbar_check", "Main_demo().Toolbar(\"\", 1001).GetItem(9).Checked = false;",
     {"\"\"/1001 ToolbarWindow32 checked=[]", "40203x1"}, kNothingMore},
    {"toolbar_drop_down",
     "Main_demo().Toolbar(\"\", 1001).GetItemByID(\"\", 40005).Expand().GetItemByID(\"Print Pre&view\", 40006).Checked = true;",
     {status("Print preview"), "40006x1"}, kNothingMore},
    {"context_menu", NAME_WORD_SELECTED "Pane().Edit(1022).ContextMenu(10, 6);\r\n"
                     "Pane().Edit(1022).CurrentContextMenu().GetItemByID(\"Select &All\", 0).Checked = true;",
     {}, name_selected(17, 17, "the whole text selected")},
    {"context_menu_scaled", NAME_WORD_SELECTED "Pane().Edit(1022).ContextMenu(50, 50, 100, 100);\r\n"
                            "Pane().Edit(1022).CurrentContextMenu().GetItemByID(\"Select &All\", 0).Checked = true;",
     {}, name_selected(17, 17, "the whole text selected")},
    {"active_dialog", OPEN_SETTINGS "Main_demo().ActiveDialog().Edit(1202).Text = \"bob\";\r\n"
                      "Main_demo().ActiveDialog().CheckBox(\"&Save on exit\", 1206).Checked = true;",
     {"\"Demo Settings\"/1202 Edit text=\"bob\"", "\"Demo Settings\"/1206 Button check=1"}, kNothingMore},
    {"dialog_button", OPEN_SETTINGS "Main_demo().ActiveDialog().Button(\"OK\", 1).Click();",
     {"40105x1", "!window #32770 \"Demo Settings\""}, kNothingMore},
    {"named_dialog_close", OPEN_SETTINGS "Main_demo().WindowByID(\"SettingsDialog\").ButtonByID(\"SettingsOK\").SetFocus();\r\n"
                           "Main_demo().ActiveDialog().Close();",
     {"40105x1", "!window #32770 \"Demo Settings\""}, kNothingMore},
    {"open_save_dialog", "Main_demo().Command(40004);\r\n"
                         "Main_demo().OpenSaveDialog().File(\"C:\\\\windows\\\\temp\\\\tower.drw\");",
     {"40004x1", "!window #32770 \"Save Drawing As\"", "file \"C:\\\\windows\\\\temp\\\\tower.drw\""}, kNothingMore},
    {"child_dialog_by_visible_control",
     "Main_demo().ChildDialogByVisibleControl(\"Options\", 1100).CheckBox(\"Show &grid\", 1101).Checked = true;",
     {"\"\"/1101 Button check=1"}, kNothingMore},
    {"child_dialog_by_control",
     "Main_demo().ChildDialogByControl(\"Filters\", 1110).CheckBox(\"Hide &empty layers\", 1111).Checked = true;",
     {"\"\"/1111 Button check=1"}, kNothingMore},
    {"recursive_child_window",
     "Main_demo().ChildWindow(\"\", \"Edit\", 1024, mpRECURSIVE_SEARCH).Text = \"7\";",
     {"\"Controls\"/1024 Edit text=\"7\""}, kNothingMore},
};

#undef OPEN_SETTINGS
#undef NAME_WORD_SELECTED

// Found by argument-dependent lookup in this namespace. gtest then prints only the row's name
// instead of a byte dump of the struct.
void PrintTo(const JobCase& c, std::ostream* os) { *os << c.name; }

// The fixture is empty; every row runs with a Demo of its own, built inside the test body.
class Vocabulary : public ::testing::TestWithParam<JobCase> {};

// Snapshots the demo, runs the job in a separate player process, then polls the demo's dump until
// the expected lines appear or disappear.
TEST_P(Vocabulary, JobChangesTheDemo) {
  // The player must be registered before any job runs; a failure here stops the row.
  ASSERT_EQ(S_OK, register_player());
  // Holds a reference to the row from kJobs.
  const JobCase& c = GetParam();
  Demo demo;
  ASSERT_TRUE(demo.ok()) << "demo did not start";
  // An empty dump would make every absence check below pass trivially, so it is rejected first.
  const std::string before = testkit::demo_state(demo.frame);
  ASSERT_FALSE(before.empty()) << "the demo gave no state";
  // Each expected line must be missing before the job, so a pass proves the job caused it. "!"
  // lines are not checked here, because the settings window they name may legitimately be absent
  // beforehand.
  for (const std::string& line : c.state) {
    if (line[0] != '!') {
      ASSERT_EQ(std::string::npos, before.find(line)) << "already in the state: " << line;
    }
  }
  // run is a record of the player's run. ran is false when the player did not end, and the
  // remaining fields are checked without stopping the row.
  const JobRun run = run_job(c.name, c.body);
  ASSERT_TRUE(run.ran) << "vantrel-play did not end";
  EXPECT_EQ(0u, run.exit_code) << c.body;
  EXPECT_EQ("", run.error) << c.body;
  EXPECT_TRUE(run.ended) << c.body;
  std::string after;
  // The demo may apply the job's effect after the player exits, so the dump is re-read on every
  // poll until every line matches.
  const bool shown = soon([&] {
    after = testkit::demo_state(demo.frame);
    for (const std::string& line : c.state) {
      // A leading "!" is stripped before searching. For example, "!window #32770 \"Demo
      // Settings\"" searches for the text after the "!".
      const bool present = after.find(line[0] == '!' ? line.substr(1) : line) != std::string::npos;
      // A plain line must be present and a "!" line absent; either mismatch makes this poll fail.
      if (present == (line[0] == '!')) return false;
    }
    return true;
  });
  // after holds the last dump read, so the failure message shows the state the poll gave up on.
  EXPECT_TRUE(shown) << c.name << ": the state lacks a line of the job's effect; it is\n" << after;
  // The extra predicate is polled in the same way, since a selection or focus change can also
  // arrive late.
  if (c.extra.holds) {
    EXPECT_TRUE(soon([&] { return c.extra.holds(demo); })) << c.name << ": expected " << c.extra.what;
  }
}

// Instantiates one test per kJobs row, named Lines/Vocabulary.JobChangesTheDemo/<row name>.
INSTANTIATE_TEST_SUITE_P(Lines, Vocabulary, ::testing::ValuesIn(kJobs),
                         [](const ::testing::TestParamInfo<JobCase>& i) { return std::string(i.param.name); });

}  // namespace
