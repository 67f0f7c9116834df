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

struct JobCase {
  const char* name;
  const char* body;                            // lines of the job
  std::function<bool(const Demo&)> state;      // true once the demo shows the job's effect
  const char* expected;                        // what state() looks for, for the failure message
};

LRESULT ask(HWND w, UINT msg, WPARAM wp = 0, LPARAM lp = 0) { return SendMessageA(w, msg, wp, lp); }

const JobCase kJobs[] = {
    {"click_4_numbers", "Pane().ChildWindow(\"&Apply\", \"Button\", 1011).Click(1, 5, 5, 0);",
     [](const Demo& d) { return d.status() == "Apply pressed"; }, "status Apply pressed"},
    {"button_click", "Pane().Button(\"&Run\", 1012).Click();",
     [](const Demo& d) { return d.status() == "Run pressed"; }, "status Run pressed"},
    {"mouse_down_up", "Pane().Button(\"&Apply\", 1011).MouseDown(1, 6, 6, 0);\r\n"
                      "Pane().Button(\"&Apply\", 1011).MouseUp(1, 6, 6, 0);",
     [](const Demo& d) { return d.status() == "Apply pressed"; }, "status Apply pressed"},
    {"double_click", "Pane().Edit(1022).DoubleClick(1, 8, 6, 0);",
     [](const Demo& d) {
       DWORD start = 1, end = 0;
       ask(d.control(IDC_NAME_EDIT), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
       return start == 0 && end >= 6 && end < 17;
     }, "the word Ground selected, not the whole text"},
    {"checked_false", "Pane().CheckBox(\"&Word wrap\", 1013).Checked = false;",
     [](const Demo& d) { return ask(d.control(IDC_WORDWRAP_CHECK), BM_GETCHECK) == BST_UNCHECKED; }, "unchecked"},
    {"checked_radio", "Pane().CheckBox(\"&High\", 1018).Checked = true;",
     [](const Demo& d) {
       return ask(d.control(IDC_PRIORITY_HIGH), BM_GETCHECK) == BST_CHECKED &&
              ask(d.control(IDC_PRIORITY_NORMAL), BM_GETCHECK) == BST_UNCHECKED;
     }, "High chosen, Normal cleared"},
    {"checked_state", "Pane().CheckBox(\"S&ync changes\", 1014).CheckedState = tsCHECKED;",
     [](const Demo& d) { return ask(d.control(IDC_SYNC_CHECK), BM_GETCHECK) == BST_CHECKED; }, "checked"},
    {"edit_text", "Pane().Edit(1022).Text = \"Roof plan\";",
     [](const Demo& d) { return text_of(d.control(IDC_NAME_EDIT)) == "Roof plan"; }, "Roof plan"},
    {"edit_text_by_name", "Pane().EditByID(\"NameEdit\").Text = \"\";",
     [](const Demo& d) { return text_of(d.control(IDC_NAME_EDIT)).empty(); }, "an empty edit"},
    {"combo_by_name", "Pane().ComboBox(1032).SelectItemByName(\"Metres\");",
     [](const Demo& d) { return ask(d.control(IDC_UNITS_COMBO), CB_GETCURSEL) == 2; }, "item 2"},
    {"combo_by_index", "Pane().ComboBox(1032).SelectItem(4);",
     [](const Demo& d) { return ask(d.control(IDC_UNITS_COMBO), CB_GETCURSEL) == 4; }, "item 4"},
    {"group_combo", "Pane().GroupCombo(1034).SelectItemByName(\"\", \"Furniture\");",
     [](const Demo& d) { return ask(d.control(IDC_LAYER_COMBOEX), CB_GETCURSEL) == 3; }, "item 3"},
    {"list_box_by_name", "Pane().ListBox(1041).SelectItemByName(\"Mango\");",
     [](const Demo& d) { return ask(d.control(IDC_FRUIT_LIST), LB_GETCURSEL) == 5; }, "Mango"},
    {"list_box_by_index", "Pane().ListBox(1041).SelectItem(0);",
     [](const Demo& d) { return ask(d.control(IDC_FRUIT_LIST), LB_GETCURSEL) == 0; }, "Apple"},
    {"list_box_unselect", "Pane().ListBox(1043).UnselectItemByName(\"Nuts\");\r\n"
                          "Pane().ListBox(1043).UnselectItem(0);",
     [](const Demo& d) { return ask(d.control(IDC_TOPPING_LIST), LB_GETSELCOUNT) == 0; }, "nothing selected"},
    {"list_box_add", "Pane().ListBox(1043).SelectItemByName(\"Honey\");\r\n"
                     "Pane().ListBox(1043).AddToSelectionByName(\"Cream\");\r\n"
                     "Pane().ListBox(1043).AddToSelection(6);",
     [](const Demo& d) {
       HWND l = d.control(IDC_TOPPING_LIST);
       return ask(l, LB_GETSELCOUNT) == 3 && ask(l, LB_GETSEL, 5) > 0 && ask(l, LB_GETSEL, 0) > 0 && ask(l, LB_GETSEL, 6) > 0;
     }, "Cream, Honey and Cinnamon selected"},
    {"list_view_select", "Pane().ListView(1053).SelectItemByName(\"site.drw\");\r\n"
                         "Pane().ListView(1053).AddToSelectionByName(\"roof.drw\");\r\n"
                         "Pane().ListView(1053).AddToSelection(0);\r\n"
                         "Pane().ListView(1053).UnselectItemByName(\"site.drw\");",
     [](const Demo& d) {
       std::vector<int> all;
       list_view_selection(d.control(IDC_FILES_LIST), &all);
       return all == std::vector<int>{0, 4};
     }, "items 0 and 4"},
    {"list_view_index", "Pane().ListView(1053).SelectItem(2);\r\nPane().ListView(1053).UnselectItem(2);\r\n"
                        "Pane().ListView(1053).SelectItem(5);\r\nPane().ListView(1053).Select();",
     [](const Demo& d) { return list_view_selection(d.control(IDC_FILES_LIST)) == 5; }, "item 5 only"},
    {"tab_by_name", "Pane().TabCtrl(1050).SelectItemByName(\"Drawings\");",
     [](const Demo& d) {
       return ask(d.control(IDC_VIEW_TAB), TCM_GETCURSEL) == 1 && ask(d.control(IDC_FILES_LIST), LVM_GETITEMCOUNT) == 6;
     }, "tab 1 and the list showing 6 drawings"},
    {"tab_by_index", "Pane().TabCtrl(1050).SelectItem(2);",
     [](const Demo& d) {
       return ask(d.control(IDC_VIEW_TAB), TCM_GETCURSEL) == 2 && ask(d.control(IDC_FILES_LIST), LVM_GETITEMCOUNT) == 6;
     }, "tab 2 and the list showing 6 other files"},
    {"track_bar_pos", "Pane().TrackBar(1055).Pos = 150;",
     [](const Demo& d) {
       return ask(d.control(IDC_ZOOM_TRACKBAR), TBM_GETPOS) == 150 && text_of(d.control(IDC_ZOOM_VALUE)) == "150%";
     }, "position 150 and the label 150%"},
    {"tree_select", "Pane().TreeCtrl(1045).SelectItem(\"1|2|1\");",
     [](const Demo& d) { return tree_selection_text(d.control(IDC_PROJECT_TREE)) == "Bedroom"; }, "Bedroom"},
    {"tree_rename", "Pane().TreeCtrl(1045).ItemByNumPath(\"3|1\").Text = \"Standing desk\";",
     [](const Demo& d) { return tree_selection_text(d.control(IDC_PROJECT_TREE)) == "Standing desk"; },
     "the desk renamed (and selected)"},
    {"command", "Main_demo().Command(40202);",
     [](const Demo& d) { return !IsWindowVisible(d.frame_child(IDC_STATUSBAR)); }, "status bar hidden"},
    {"set_focus", "Main_demo().SetFocus();\r\nPane().Edit(1024).SetFocus();",
     [](const Demo& d) {
       GUITHREADINFO gti = {sizeof gti};
       return GetGUIThreadInfo(d.process.main_thread_id(), &gti) && gti.hwndFocus == d.control(IDC_COPIES_EDIT);
     }, "focus in the copies edit"},
    {"main_menu", "Main_demo().MainMenu().GetItemByID(\"&Help\", 0).Expand().GetItemByID(\"&Contents\\tF1\", 40301).Checked = true;",
     [](const Demo& d) { return d.status() == "Help contents"; }, "status Help contents"},
    {"toolbar_click", "Main_demo().Toolbar(\"\", 1001).GetItemByID(\"\", 40003).Click();",
     [](const Demo& d) { return d.status() == "Drawing saved"; }, "status Drawing saved"},
    {"toolbar_check", "Main_demo().Toolbar(\"\", 1001).GetItem(9).Checked = false;",
     [](const Demo& d) { return !IsWindowVisible(d.pane); }, "controls pane hidden"},
    {"toolbar_drop_down",
     "Main_demo().Toolbar(\"\", 1001).GetItemByID(\"\", 40005).Expand().GetItemByID(\"Print Pre&view\", 40006).Checked = true;",
     [](const Demo& d) { return d.status() == "Print preview"; }, "status Print preview"},
    {"context_menu", "Pane().Edit(1022).DoubleClick(1, 8, 6, 0);\r\n"
                     "Pane().Edit(1022).ContextMenu(10, 6);\r\n"
                     "Pane().Edit(1022).CurrentContextMenu().GetItemByID(\"Select &All\", 0).Checked = true;",
     [](const Demo& d) {
       DWORD start = 1, end = 0;
       ask(d.control(IDC_NAME_EDIT), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
       return start == 0 && end == 17;
     }, "the whole text selected"},
    {"active_dialog", "Main_demo().Command(40105);\r\n"
                      "Main_demo().ActiveDialog().Edit(1202).Text = \"bob\";\r\n"
                      "Main_demo().ActiveDialog().CheckBox(\"&Save on exit\", 1206).Checked = true;",
     [](const Demo& d) {
       HWND dialog = d.top_window(demo::kSettingsTitle);
       return dialog && text_of(GetDlgItem(dialog, IDC_USER_EDIT)) == "bob" &&
              ask(GetDlgItem(dialog, IDC_SAVE_ON_EXIT_CHECK), BM_GETCHECK) == BST_CHECKED;
     }, "the settings dialog showing bob and Save on exit"},
    {"dialog_button", "Main_demo().Command(40105);\r\n"
                      "Main_demo().ActiveDialog().Button(\"OK\", 1).Click();",
     [](const Demo& d) { return d.top_window(demo::kSettingsTitle) == nullptr; }, "settings dialog closed"},
    {"named_dialog_close", "Main_demo().Command(40105);\r\n"
                           "Main_demo().WindowByID(\"SettingsDialog\").ButtonByID(\"SettingsOK\").SetFocus();\r\n"
                           "Main_demo().ActiveDialog().Close();",
     [](const Demo& d) { return d.top_window(demo::kSettingsTitle) == nullptr; }, "settings dialog closed"},
    {"open_save_dialog", "Main_demo().Command(40004);\r\n"
                         "Main_demo().OpenSaveDialog().File(\"C:\\\\windows\\\\temp\\\\tower.drw\");",
     [](const Demo& d) { return d.top_window(demo::kSaveTitle) == nullptr && d.document() == "tower.drw"; },
     "save dialog closed, document tower.drw"},
    {"child_dialog_by_visible_control",
     "Main_demo().ChildDialogByVisibleControl(\"Options\", 1100).CheckBox(\"Show &grid\", 1101).Checked = true;",
     [](const Demo& d) {
       return ask(testkit::find_descendant(d.frame, "Button", "Show &grid"), BM_GETCHECK) == BST_CHECKED;
     }, "Show grid checked"},
    {"child_dialog_by_control",
     "Main_demo().ChildDialogByControl(\"Filters\", 1110).CheckBox(\"Hide &empty layers\", 1111).Checked = true;",
     [](const Demo& d) {
       return ask(testkit::find_descendant(d.frame, "Button", "Hide &empty layers"), BM_GETCHECK) == BST_CHECKED;
     }, "Hide empty layers checked"},
    {"recursive_child_window",
     "Main_demo().ChildWindow(\"\", \"Edit\", 1024, mpRECURSIVE_SEARCH).Text = \"7\";",
     [](const Demo& d) { return text_of(d.control(IDC_COPIES_EDIT)) == "7"; }, "7 copies"},
};

void PrintTo(const JobCase& c, std::ostream* os) { *os << c.name; }

class Vocabulary : public ::testing::TestWithParam<JobCase> {};

TEST_P(Vocabulary, JobChangesTheDemo) {
  ASSERT_EQ(S_OK, register_player());
  const JobCase& c = GetParam();
  Demo demo;
  ASSERT_TRUE(demo.ok()) << "demo did not start";
  const JobRun run = run_job(c.name, c.body);
  ASSERT_TRUE(run.ran) << "cscript did not end";
  EXPECT_EQ("", run.error) << c.body;
  EXPECT_TRUE(run.ended) << c.body;
  EXPECT_TRUE(soon([&] { return c.state(demo); })) << c.name << ": expected " << c.expected;
}

INSTANTIATE_TEST_SUITE_P(Lines, Vocabulary, ::testing::ValuesIn(kJobs),
                         [](const ::testing::TestParamInfo<JobCase>& i) { return std::string(i.param.name); });

}  // namespace
