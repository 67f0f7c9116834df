// Wine's regedit: a key three levels down its tree, whose branches regedit fills only when they are
// first expanded, then a value opened with a double click in the list of values and edited.
// Regedit remembers the last key it showed (Applets\Regedit LastKey) and starts there: that key is
// removed before every run. The key the user edits is made afresh before every run and removed at
// the end.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include "harness.h"

namespace {

using namespace acceptance;

const wchar_t kSettings[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Regedit";
const wchar_t kKey[] = L"Software\\VantrelAcceptance";
const std::string kMain = "MainWindow(\"regedit\", \"\", \"RegEdit_RegEdit\")";

void make_key() {
  delete_registry_key(HKEY_CURRENT_USER, kKey);
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr));
  const wchar_t value[] = L"before";
  RegSetValueExW(key, L"Greeting", 0, REG_SZ, reinterpret_cast<const BYTE*>(value), sizeof value);
  RegCloseKey(key);
}

HWND tree_of(const Program& p) { return find_by_id(p.main(), 2002, "SysTreeView32"); }
HWND values_of(const Program& p) { return find_by_id(p.main(), 2003, "SysListView32"); }

// Steps and the control classes they meet:
//   HKEY_CURRENT_USER, then Software double clicked (each opens, filled then)  SysTreeView32
//   VantrelAcceptance clicked                                                  SysTreeView32
//   the value Greeting double clicked                                          SysListView32
//   "after" typed over the value's data, OK                                    #32770 Edit String: Edit, Button
// The Edit String dialog is owned by the frame but has no WS_POPUP style, so the recorder declares it
// as a main window of its own (and moves the focus to it with a SetFocus line).
TEST(Regedit, KeyThreeLevelsDownThenAValueEdited) {
  std::string key_path;  // the numeric path of VantrelAcceptance, found by the steps
  Scenario s;
  s.name = "regedit_value";
  s.command_line = "regedit.exe";
  s.main_class = "RegEdit_RegEdit";
  s.reset = [&] {
    delete_registry_key(HKEY_CURRENT_USER, kSettings);
    make_key();
  };
  s.steps = [&](Program& p) {
    HWND tree = tree_of(p);
    ASSERT_NE(nullptr, tree);
    HTREEITEM item = reinterpret_cast<HTREEITEM>(ask(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    for (const wchar_t* level : {L"HKEY_CURRENT_USER", L"Software"}) {
      HTREEITEM next = nullptr;
      ASSERT_TRUE(testkit::wait_until([&] { return (next = tree_child(p, tree, item, level)) != nullptr; }, kWait))
          << utf8(level);
      item = next;
      double_click(tree, centre(tree_item_rect(p, tree, item)));
      settle(p);
    }
    HTREEITEM key = nullptr;
    ASSERT_TRUE(testkit::wait_until([&] { return (key = tree_child(p, tree, item, L"VantrelAcceptance")) != nullptr; },
                                    kWait));
    ask(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(key));  // the user's scroll, if one is needed
    key_path = tree_numeric_path(tree, key);
    click(tree, centre(tree_item_rect(p, tree, key)));
    HWND values = values_of(p);
    int greeting = -1;
    ASSERT_TRUE(testkit::wait_until([&] { return (greeting = list_view_item(p, values, L"Greeting")) >= 0; }, kWait));
    double_click(values, centre(list_view_item_rect(p, values, greeting)));
    HWND dialog = wait_top_window(p.pid(), "#32770", L"Edit String");
    ASSERT_NE(nullptr, dialog);
    settle(p);
    type(L"after");  // the data is selected when the dialog opens
    click(find_by_id(dialog, IDOK, "Button"));
    ASSERT_TRUE(wait_gone(dialog));
  };
  s.lines = [&] {
    const std::string pane = kMain + ".ChildWindow(\"regedit child window\", \"REGEDIT\")";
    // Regedit's dialogs have no WS_POPUP style: a top-level window of their own to the recorder.
    const std::string dialog = "MainWindow(\"regedit\", \"\", \"#32770\")";
    return std::vector<std::string>{
        kMain + ".SetFocus();",
        pane + ".TreeCtrl(2002).SelectItem(\"" + key_path + "\");",
        pane + ".ListView(2003).SelectItemByName(\"Greeting\");",
        pane + ".ListView(2003).Select();",
        dialog + ".SetFocus();",
        dialog + ".Edit(2002).Text = \"after\";",
        dialog + ".Button(\"OK\", 1).Click();",
    };
  };
  s.state = [&](Program& p) {
    const int selected = list_view_selected(values_of(p));
    return State{
        {"registry value Greeting", registry_value(HKEY_CURRENT_USER, kKey, L"Greeting")},
        {"the key shown (status bar)", text_of(find_by_id(p.main(), 2001, "msctls_statusbar32"))},
        {"the value selected", selected < 0 ? "(none)" : list_view_text(p, values_of(p), selected)},
    };
  };
  s.after_recording = [&] { return State{{"registry value Greeting", "REG_SZ:after"}}; };
  run(s);
  delete_registry_key(HKEY_CURRENT_USER, kKey);
}

}  // namespace
