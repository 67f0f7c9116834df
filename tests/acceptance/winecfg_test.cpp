// Wine's winecfg: a dialog-based program (its main window is a property sheet, #32770) with tabs,
// combo boxes and check boxes; OK writes the changes to the registry and ends it. The values the
// scenario changes are saved before it and put back before the replay and at the end.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include "harness.h"
#include "remote_buffer.h"

namespace {

using namespace acceptance;

const wchar_t kOverrides[] = L"Software\\Wine\\DllOverrides";
const wchar_t kX11[] = L"Software\\Wine\\X11 Driver";

// A tab's text: TCM_GETITEMW fills a structure in the program.
std::string tab_text(const Program& p, HWND tab, int index) {
  testkit::RemoteBuffer buffer(p.handle(), 1024);
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = reinterpret_cast<LPWSTR>(buffer.lparam(256));
  item.cchTextMax = 200;
  wchar_t text[200] = {};
  if (!buffer.write(&item, sizeof item) || !ask(tab, TCM_GETITEMW, index, buffer.lparam()) ||
      !buffer.read(text, sizeof text - sizeof(wchar_t), 256))
    return std::string();
  return utf8(text);
}

int tab_index(const Program& p, HWND tab, const std::string& text) {
  const int count = static_cast<int>(ask(tab, TCM_GETITEMCOUNT));
  for (int i = 0; i < count; ++i)
    if (tab_text(p, tab, i) == text) return i;
  return -1;
}

// A page of the property sheet shows the control `id` of class `cls`, once it is visible.
HWND page_control(const Program& p, int id, const char* cls) {
  HWND found = nullptr;
  testkit::wait_until([&] { return (found = find_by_id(p.main(), id, cls)) != nullptr && IsWindowVisible(found); }, kWait);
  return found != nullptr && IsWindowVisible(found) ? found : nullptr;
}

// Steps and the control classes they meet:
//   the Libraries tab                                                        SysTabControl32
//   the first library of the drop-down list "New override for library"      ComboBox (drop-down), ComboLBox
//   Add                                                                      Button
//   the Graphics tab                                                         SysTabControl32
//   "Automatically capture the mouse in full-screen windows" checked         Button (check box)
//   OK: winecfg writes the registry and ends                                 Button
// The pages are child dialogs without caption or ID, declared by a visible control of theirs.
TEST(Winecfg, TabsAComboACheckBoxAndOK) {
  std::wstring library;       // the first of the list, as the steps find it
  bool grab_checked = false;  // the check box's state after the click
  SavedValues saved;
  saved.save(HKEY_CURRENT_USER, kX11, L"GrabFullscreen");
  Scenario s;
  s.name = "winecfg_settings";
  s.command_line = "winecfg.exe";
  s.main_class = "#32770";
  s.reset = [&] {
    saved.restore();
    if (!library.empty()) {
      HKEY key = nullptr;
      if (RegOpenKeyExW(HKEY_CURRENT_USER, kOverrides, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
        RegDeleteValueW(key, library.c_str());
        RegCloseKey(key);
      }
    }
  };
  s.steps = [&](Program& p) {
    HWND tab = find_by_id(p.main(), 12320, "SysTabControl32");
    ASSERT_NE(nullptr, tab);
    click(tab, centre(tab_rect(p, tab, tab_index(p, tab, "Libraries"))));
    HWND combo = page_control(p, 8004, "ComboBox");
    ASSERT_NE(nullptr, combo);
    library = wide(combo_item_text(combo, 0));
    ASSERT_FALSE(library.empty());
    RECT r;
    GetClientRect(combo, &r);
    click(combo, POINT{r.right - 8, (r.top + r.bottom) / 2});
    HWND list = wait_top_window(p.pid(), "ComboLBox");
    ASSERT_NE(nullptr, list);
    click_list_box_item(list, 0);
    ASSERT_TRUE(testkit::wait_until([&] { return text_of(combo) == utf8(library); }, kWait)) << text_of(combo);
    HWND overrides = page_control(p, 1034, "ListBox");
    const LRESULT before = ask(overrides, LB_GETCOUNT);
    HWND add = page_control(p, 8001, "Button");
    ASSERT_TRUE(testkit::wait_until([&] { return IsWindowEnabled(add) != FALSE; }, kWait));
    click(add);
    ASSERT_TRUE(testkit::wait_until([&] { return ask(overrides, LB_GETCOUNT) == before + 1; }, kWait));
    click(tab, centre(tab_rect(p, tab, tab_index(p, tab, "Graphics"))));
    HWND grab = page_control(p, 1102, "Button");
    ASSERT_NE(nullptr, grab);
    const LRESULT grabbed = ask(grab, BM_GETCHECK);
    click(grab);
    ASSERT_TRUE(testkit::wait_until([&] { return ask(grab, BM_GETCHECK) != grabbed; }, kWait));
    grab_checked = ask(grab, BM_GETCHECK) == BST_CHECKED;
    click(find_by_id(p.main(), IDOK, "Button"));
    ASSERT_TRUE(p.wait_end(kWait));
  };
  s.lines = [&] {
    // The recorder trims a module name's last G before the extension (a debug build's mark), and the
    // player trims alike: winecfg.exe is "winecf".
    const std::string main = "MainWindow(\"winecf\", \"\", \"#32770\")";
    // A page without caption or ID is found by a visible control of its own: its first group box.
    const std::string libraries = main + ".ChildDialogByVisibleControl(\"DLL overrides\", 65535)";
    const std::string graphics = main + ".ChildDialogByVisibleControl(\"Window settings\", 65535)";
    return std::vector<std::string>{
        main + ".SetFocus();",
        main + ".TabCtrl(12320).SelectItemByName(\"Libraries\");",
        libraries + ".ComboBox(8004).SelectItemByName(\"" + literal(library) + "\");",
        libraries + ".Button(\"A&dd\", 8001).Click();",
        main + ".TabCtrl(12320).SelectItemByName(\"Graphics\");",
        graphics + ".CheckBox(\"Automatically capture the &mouse in full-screen windows\", 1102).Checked = " +
            (grab_checked ? "true" : "false") + ";",
        main + ".Button(\"OK\", 1).Click();",
    };
  };
  s.state_after_close = true;
  s.state = [&](Program&) {
    return State{
        {"registry value DllOverrides\\" + utf8(library), registry_value(HKEY_CURRENT_USER, kOverrides, library)},
        {"registry value X11 Driver\\GrabFullscreen", registry_value(HKEY_CURRENT_USER, kX11, L"GrabFullscreen")},
    };
  };
  s.after_recording = [&] {
    return State{{"registry value DllOverrides\\" + utf8(library), "REG_SZ:native,builtin"}};
  };
  run(s);
}

}  // namespace
