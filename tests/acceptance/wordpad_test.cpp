// Wine's wordpad: typing into its document (a rich edit), a formatting button of its format bar, and
// the font size box, whose text takes effect when the user presses Enter. Wordpad keeps its
// settings in HKCU\...\Applets\Wordpad: removed before every run.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <richedit.h>

#include "harness.h"
#include "remote_buffer.h"

namespace {

using namespace acceptance;

const wchar_t kSettings[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Wordpad";

std::string wordpad_command_line() {
  wchar_t folder[MAX_PATH] = {};
  ExpandEnvironmentStringsW(L"%ProgramFiles%", folder, MAX_PATH);
  return "\"" + utf8(folder) + "\\Windows NT\\Accessories\\wordpad.exe\"";
}

HWND document(const Program& p) { return find_by_id(p.main(), 2001, "RichEdit20W"); }
HWND format_bar(const Program& p) { return find_by_id(p.main(), 2003, "ToolbarWindow32"); }
HWND size_box(const Program& p) { return find_by_id(find_by_id(p.main(), 2014, "ComboBoxEx32"), 2014, "Edit"); }

// The character format of the document's text ("mixed" where it changes within the text; the
// paragraph mark at the end is not part of it); the selection is put back afterwards.
std::string document_format(const Program& p) {
  HWND doc = document(p);
  testkit::RemoteBuffer buffer(p.handle(), 512);
  CHARRANGE kept{};
  ask(doc, EM_EXGETSEL, 0, buffer.lparam());
  buffer.read(kept);
  const CHARRANGE text{0, static_cast<LONG>(ask(doc, WM_GETTEXTLENGTH))};
  buffer.write(&text, sizeof text);
  ask(doc, EM_EXSETSEL, 0, buffer.lparam());
  CHARFORMAT2W format{};
  format.cbSize = sizeof format;
  buffer.write(&format, sizeof format);
  ask(doc, EM_GETCHARFORMAT, SCF_SELECTION, buffer.lparam());
  buffer.read(format);
  buffer.write(&kept, sizeof kept);
  ask(doc, EM_EXSETSEL, 0, buffer.lparam());
  const std::string bold = !(format.dwMask & CFM_BOLD) ? "mixed" : (format.dwEffects & CFE_BOLD) ? "yes" : "no";
  const std::string size = !(format.dwMask & CFM_SIZE) ? "mixed" : std::to_string(format.yHeight / 20) + " pt";
  return "bold " + bold + ", size " + size;
}

std::string selection(const Program& p) {
  testkit::RemoteBuffer buffer(p.handle(), sizeof(CHARRANGE));
  CHARRANGE range{-1, -1};
  ask(document(p), EM_EXGETSEL, 0, buffer.lparam());
  buffer.read(range);
  return std::to_string(range.cpMin) + "-" + std::to_string(range.cpMax);
}

// Steps and the control classes they meet:
//   a click in the document                                                  RichEdit20W
//   Bold on the format bar (a plain button that wordpad keeps down itself)   ToolbarWindow32 (in a ReBarWindow32)
//   "Hello wordpad" typed                                                    RichEdit20W
//   Ctrl+A (select all: an accelerator of the frame)                         RichEdit20W
//   the size box: its number deleted with Backspace, "20" typed, Enter       ComboBoxEx32: ComboBox, Edit
TEST(Wordpad, TypingABoldTextAndASizeCommittedWithEnter) {
  Scenario s;
  s.name = "wordpad_format";
  s.command_line = wordpad_command_line();
  s.main_class = "WORDPADTOP";
  s.reset = [&] { delete_registry_key(HKEY_CURRENT_USER, kSettings); };
  int bold = -1;
  s.steps = [&](Program& p) {
    HWND doc = document(p);
    HWND bar = format_bar(p);
    HWND size = size_box(p);
    ASSERT_TRUE(doc && bar && size);
    click(doc);
    bold = toolbar_command(p, bar, 0);
    ASSERT_GT(bold, 0);
    click(bar, centre(toolbar_button_rect(p, bar, bold)));
    ASSERT_TRUE(testkit::wait_until([&] { return ask(bar, TB_ISBUTTONCHECKED, bold) != 0; }, kWait));
    type(L"Hello wordpad");
    chord({VK_CONTROL, 'A'});
    ASSERT_TRUE(testkit::wait_until([&] { return selection(p) == "0-14"; }, kWait)) << selection(p);
    RECT r;
    GetClientRect(size, &r);
    click(size, POINT{r.right - 2, (r.top + r.bottom) / 2});
    const size_t old_length = wide(text_of(size)).size();
    for (size_t i = 0; i < old_length; ++i) press(VK_BACK);
    type(L"20");
    press(VK_RETURN);
    ASSERT_TRUE(testkit::wait_until([&] { return document_format(p) == "bold yes, size 20 pt"; }, kWait))
        << document_format(p);
  };
  s.lines = [&] {
    const std::string main = "MainWindow(\"wordpad\", \"\", \"WORDPADTOP\")";
    // Class names are written as the recorder filters them (trailing digits go).
    const std::string rebar = main + ".ChildWindow(\"\", \"ReBarWindow\", 2004)";
    const std::string size = rebar + ".ComboBox(2014).ComboBox(2014).Edit(2014)";
    return std::vector<std::string>{
        main + ".SetFocus();",
        rebar + ".Toolbar(\"\", 2003).GetItemByID(\"\", " + std::to_string(bold) + ").Click();",
        main + ".Edit(2001).Text = \"Hello wordpad\";",
        main + ".Command(1300);",
        size + ".Text = \"20\";",
        size + ".Keys(\"{ENTER}\");",
    };
  };
  s.state = [&](Program& p) {
    return State{
        {"the document's text", text_of(document(p))},
        {"the document's format", document_format(p)},
        {"the document's selection", selection(p)},
        {"the Bold button", ask(format_bar(p), TB_ISBUTTONCHECKED, bold) ? "down" : "up"},
        {"the size box", text_of(size_box(p))},
    };
  };
  s.after_recording = [&] {
    return State{
        {"the document's text", "Hello wordpad"},
        {"the document's format", "bold yes, size 20 pt"},
    };
  };
  run(s);
}

}  // namespace
