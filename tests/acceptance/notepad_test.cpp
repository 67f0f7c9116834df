// Wine's notepad: typing (text outside the machine's code page too), a key that types nothing, the
// Find dialog, Save As with a full path typed, and the Font dialog. Notepad keeps its settings
// (font, window place) in HKCU\Software\Microsoft\Notepad, written when it ends: they are removed
// before every run so that the recording and the replay start alike.
#include <gtest/gtest.h>

#include <windows.h>

#include "harness.h"

namespace {

using namespace acceptance;

const wchar_t kSettings[] = L"Software\\Microsoft\\Notepad";
// Class names are written as the recorder filters them, and the player matches them alike: a
// trailing d goes (a debug build's mark), so the class Notepad is "Notepa".
const std::string kMain = "MainWindow(\"notepad\", \"\", \"Notepa\")";

HWND document(const Program& p) { return find_by_id(p.main(), 0, "Edit"); }

std::string selection(HWND edit) {
  DWORD start = 0, end = 0;
  ask(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  const LRESULT both = ask(edit, EM_GETSEL);
  return std::to_string(LOWORD(both)) + "-" + std::to_string(HIWORD(both));
}

// Steps and the control classes they meet:
//   typing two lines, the second outside the code page (KEYEVENTF_UNICODE)   Edit
//   Ctrl+F (an accelerator); Up (the search goes back from the caret, at the  #32770 Find: Button (radio),
//   end of the text); "world" typed in the box, Enter (Find Next), Escape     Edit, Button
//   File > Save As... from the keyboard, the full path typed, Enter           menu; common Save As dialog
//   the warning that the code page loses characters, OK clicked               #32770 message box: Button
// The caret's place in an edit is no line of its own (a key that only moves it is part of the
// edit's Text line, which leaves the caret at the end on replay): the search goes up from there.
TEST(Notepad, TypingFindAndSaveAsWithTextOutsideTheCodePage) {
  const std::wstring first_line = L"Hello world";
  const std::wstring second_line = L"Gr\u00FC\u00DFe \u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC \u65E5\u672C\u8A9E";
  const std::string file = testkit::bin_dir() + "acceptance-note.txt";
  Scenario s;
  s.name = "notepad_find_save";
  s.command_line = "notepad.exe";
  s.main_class = "Notepad";
  s.reset = [&] {
    DeleteFileA(file.c_str());
    delete_registry_key(HKEY_CURRENT_USER, kSettings);
  };
  s.steps = [&](Program& p) {
    HWND edit = document(p);
    ASSERT_NE(nullptr, edit);
    click(edit);
    type(first_line);
    press(VK_RETURN);
    type(second_line);
    chord({VK_CONTROL, 'F'});
    HWND find = wait_top_window(p.pid(), "#32770", L"Find");
    ASSERT_NE(nullptr, find);
    settle(p);
    HWND up = find_by_id(find, 1056, "Button");
    ASSERT_NE(nullptr, up);
    click(up);
    ASSERT_TRUE(testkit::wait_until([&] { return ask(up, BM_GETCHECK) == BST_CHECKED; }, kWait));
    click(find_by_id(find, 1152, "Edit"));
    type(L"world");
    press(VK_RETURN);
    ASSERT_TRUE(testkit::wait_until([&] { return selection(edit) == "6-11"; }, kWait)) << selection(edit);
    press(VK_ESCAPE);
    ASSERT_TRUE(wait_gone(find));
    menu({'F', 'A'});
    HWND save = wait_top_window(p.pid(), "#32770", L"Save As");
    ASSERT_NE(nullptr, save);
    ASSERT_TRUE(testkit::wait_until([&] { return find_by_id(save, 1148, "Edit") != nullptr; }, kWait));
    settle(p);
    type(wide(file));
    press(VK_RETURN);
    ASSERT_TRUE(wait_gone(save));
    HWND warning = wait_top_window(p.pid(), "#32770", L"Notepad");
    ASSERT_NE(nullptr, warning);
    click(find_by_id(warning, IDOK, "Button"));
    ASSERT_TRUE(wait_gone(warning));
  };
  s.lines = [&] {
    return std::vector<std::string>{
      kMain + ".SetFocus();",
      kMain + ".Edit(0).Text = \"" + literal(first_line + L"\r\n" + second_line) + "\";",
      kMain + ".Command(288);",
      kMain + ".ActiveDialog().CheckBox(\"&Up\", 1056).Click();",
      kMain + ".ActiveDialog().Edit(1152).Text = \"world\";",
      kMain + ".ActiveDialog().Button(\"&Find Next\", 1).Click();",
      kMain + ".ActiveDialog().Button(\"Cancel\", 2).Click();",
      kMain + ".MainMenu().GetItemByID(\"&File\", 0).Expand().GetItemByID(\"Save &as...\", 259).Checked = true;",
      kMain + ".OpenSaveDialog().File(\"" + literal(wide(file)) + "\");",
      kMain + ".ActiveDialog().Button(\"OK\", 1).Click();",
    };
  };
  s.state = [&](Program& p) {
    return State{
        {"the document's text", text_of(document(p))},
        {"the document's selection", selection(document(p))},
        {"the window title", text_of(p.main())},
        {"the saved file", file_bytes(file)},
    };
  };
  s.after_recording = [&] {
    return State{
        {"the document's text", utf8(first_line + L"\r\n" + second_line)},
        {"the document's selection", "6-11"},
        {"the window title", "acceptance-note.txt - Notepad"},
    };
  };
  run(s);
}

// Steps and the control classes they meet:
//   Edit > Font... from the keyboard                                          menu
//   a font name clicked in the list                                           #32770 Font: ComboBox (simple)
//   a size clicked in the list                                                ComboBox (simple)
//   OK                                                                        Button
// Notepad writes the font to the registry when it ends: the state is read after closing it.
TEST(Notepad, FontDialog) {
  // The fonts are the machine's: the user takes the last one of the list, which is not the dialog's
  // first choice, and size 12.
  std::wstring font;
  Scenario s;
  s.name = "notepad_font";
  s.command_line = "notepad.exe";
  s.main_class = "Notepad";
  s.reset = [&] { delete_registry_key(HKEY_CURRENT_USER, kSettings); };
  s.steps = [&](Program& p) {
    click(document(p));
    menu({'E', 'F'});
    HWND dialog = wait_top_window(p.pid(), "#32770", L"Font");
    ASSERT_NE(nullptr, dialog);
    settle(p);
    HWND names = find_by_id(dialog, 1136, "ComboBox");
    HWND sizes = find_by_id(dialog, 1138, "ComboBox");
    ASSERT_TRUE(names && sizes);
    const int last = static_cast<int>(ask(names, CB_GETCOUNT)) - 1;
    ASSERT_GT(last, 0);
    font = wide(combo_item_text(names, last));
    click_list_box_item(find_by_id(names, 1000, "ComboLBox"), last);
    ASSERT_TRUE(testkit::wait_until([&] { return combo_text(names) == utf8(font); }, kWait));
    // The dialog fills the sizes of that font.
    int size = -1;
    ASSERT_TRUE(testkit::wait_until([&] { return (size = combo_item(sizes, L"12")) >= 0; }, kWait));
    click_list_box_item(find_by_id(sizes, 1000, "ComboLBox"), size);
    ASSERT_TRUE(testkit::wait_until([&] { return combo_text(sizes) == "12"; }, kWait)) << combo_text(sizes);
    click(find_by_id(dialog, IDOK, "Button"));
    ASSERT_TRUE(wait_gone(dialog));
  };
  s.lines = [&] {
    return std::vector<std::string>{
        kMain + ".SetFocus();",
        kMain + ".MainMenu().GetItemByID(\"&Edit\", 0).Expand().GetItemByID(\"&Font...\", 320).Checked = true;",
        kMain + ".ActiveDialog().ComboBox(1136).SelectItemByName(\"" + literal(font) + "\");",
        kMain + ".ActiveDialog().ComboBox(1138).SelectItemByName(\"12\");",
        kMain + ".ActiveDialog().Button(\"OK\", 1).Click();",
    };
  };
  s.state_after_close = true;
  s.state = [&](Program&) {
    State state;
    for (const wchar_t* name : {L"lfFaceName", L"iPointSize", L"lfWeight", L"lfItalic", L"lfCharSet"})
      state.push_back({"registry value " + utf8(name), registry_value(HKEY_CURRENT_USER, kSettings, name)});
    return state;
  };
  s.after_recording = [&] {
    return State{{"registry value lfFaceName", "REG_SZ:" + utf8(font)}, {"registry value iPointSize", "REG_DWORD:120"}};
  };
  run(s);
}

}  // namespace
