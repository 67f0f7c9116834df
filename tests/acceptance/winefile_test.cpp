// Wine's winefile: its panes are owner-drawn list boxes without item texts, and a double click on a
// folder in the file pane opens it. Winefile opens a window on the folder it starts in: a folder of
// the test's own, with two folders in it. Its settings (HKCU\Software\Wine\WineFile) are removed
// before every run.
#include <gtest/gtest.h>

#include <windows.h>

#include "harness.h"

namespace {

using namespace acceptance;

const wchar_t kSettings[] = L"Software\\Wine\\WineFile";

HWND file_pane(const Program& p) { return find_by_id(p.main(), 6, "ListBox"); }
HWND tree_pane(const Program& p) { return find_by_id(p.main(), 3, "ListBox"); }

std::string list_state(HWND list) {
  return std::to_string(ask(list, LB_GETCOUNT)) + " items, item " + std::to_string(ask(list, LB_GETCURSEL)) +
         " selected";
}

// Winefile opens a window on the folder it starts in, C:\vantrel-winefile here, and its file pane
// then lists that folder and the folders after it in C:\ (vantrel-winefile, windows).
// Steps and the control classes they meet:
//   vantrel-winefile double clicked in the file pane (item 0): it opens       ListBox (owner-drawn, no texts)
//   inner (of inner, middle, other) double clicked in the file pane: it opens ListBox
TEST(Winefile, FoldersOpenedWithDoubleClicksInTheFilePane) {
  const std::string folder = "C:\\vantrel-winefile";
  const std::vector<std::string> made = {folder, folder + "\\inner", folder + "\\middle", folder + "\\other",
                                        folder + "\\inner\\deepest"};
  for (const std::string& f : made) CreateDirectoryA(f.c_str(), nullptr);
  Scenario s;
  s.name = "winefile_open";
  s.command_line = "winefile.exe";
  s.folder = folder;
  s.main_class = "WFS_Frame";
  s.reset = [&] { delete_registry_key(HKEY_CURRENT_USER, kSettings); };
  s.steps = [&](Program& p) {
    HWND files = file_pane(p);
    ASSERT_NE(nullptr, files);
    // The file pane lists what the folder opened holds.
    for (const char* opened : {"3 items, item -1 selected", "1 items, item -1 selected"}) {
      click_list_box_item(files, 0, true);
      ASSERT_TRUE(testkit::wait_until([&] { return list_state(files) == opened; }, kWait)) << list_state(files);
      settle(p);
    }
  };
  s.lines = [&] {
    const std::string pane = "MainWindow(\"winefile\", \"\", \"WFS_Frame\").ActiveDocument().ListBox(6)";
    return std::vector<std::string>{
        "MainWindow(\"winefile\", \"\", \"WFS_Frame\").SetFocus();",
        pane + ".SelectItem(0);",
        pane + ".Select();",
        pane + ".SelectItem(0);",
        pane + ".Select();",
    };
  };
  s.state = [&](Program& p) {
    return State{
        {"the file pane", list_state(file_pane(p))},
        {"the tree pane", list_state(tree_pane(p))},
    };
  };
  s.after_recording = [&] { return State{{"the file pane", "1 items, item -1 selected"}}; };
  run(s);
  for (auto f = made.rbegin(); f != made.rend(); ++f) RemoveDirectoryA(f->c_str());
}

}  // namespace
