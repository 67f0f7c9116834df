// The demo's Unicode window recorded with real input and replayed: a list item, a tab and a tree
// item three levels down a tree that fills its branches on their first opening, then a table of
// hostile texts typed into the edit box (markup that could end the job's script, quotes,
// backslashes, a line end, texts beyond any code page) and each added to the list box. (A tab
// typed into a dialog's edit box goes nowhere under Wine; the job writer's escapes of the other
// control characters are read back through JScript in the play tests.)
// The job's lines are checked exactly, the job is replayed by vantrel-play on a fresh demo, and the
// controls' UTF-16 texts afterwards equal what the user left. And a job's item path that does not
// exist even after every level was opened names the level that is missing.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "capture_fixture.h"
#include "demo_protocol.h"
#include "run_captured.h"
#include "testkit.h"
#include "user_input.h"

namespace {

constexpr DWORD kTimeout = 20000;

void settle(DWORD ms) { testkit::pump_for(ms); }

// Texts a user types, and the action line each gives (written out here, not by the job writer).
struct Typed {
  const wchar_t* text;
  const char* line;
};
const Typed kTyped[] = {
    {L"a</script>b", "Text = \"a<\\/script>b\";"},
    {L"x</job>y", "Text = \"x<\\/job>y\";"},
    {L"]]>", "Text = \"]]\\>\";"},
    {L"<!-- c -->", "Text = \"<\\!-- c -->\";"},
    {L"&amp; &lt;", "Text = \"&amp; &lt;\";"},
    {L"say \"hi\" 'there'", "Text = \"say \\\"hi\\\" 'there'\";"},
    {L"C:\\dir\\file", "Text = \"C:\\\\dir\\\\file\";"},
    {L"line1\r\nline2", "Text = \"line1\\r\\nline2\";"},
    {L"Gr\u00FC\u00DFe \u65E5\u672C \U0001F600", "Text = \"Gr\\u00FC\\u00DFe \\u65E5\\u672C \\uD83D\\uDE00\";"},
};

// A text as the demo's state dump writes it: quoted, printable ASCII, UTF-16 units beyond ASCII.
std::string dumped(const std::wstring& text) {
  std::string out = "\"";
  char buf[8];
  for (const wchar_t c : text) {
    if (c == L'"' || c == L'\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 32 || c >= 127) {
      std::snprintf(buf, sizeof buf, c < 32 ? "\\x%02X" : "\\u%04X", static_cast<unsigned>(c));
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// A demo started with its Unicode window open.
class UnicodeDemo {
 public:
  bool start(std::string& why) {
    if (!app_.start("\"" + testkit::bin_dir() + "demo.exe\" /command " + std::to_string(IDM_VIEW_UNICODE))) {
      why = "demo.exe did not start";
      return false;
    }
    frame_ = testkit::wait_for_top_window(app_.pid(), demo::kFrameClass, demo::kFrameTitle, kTimeout);
    if (!testkit::wait_until(
            [&] {
              dialog_ = testkit::wait_for_top_window(app_.pid(), demo::kDialogClass, nullptr, 100);
              return dialog_ && GetDlgItem(dialog_, IDC_UNI_TREE) && IsWindowVisible(dialog_);
            },
            kTimeout)) {
      why = "the Unicode window did not show";
      return false;
    }
    return true;
  }
  HWND frame() const { return frame_; }
  HWND dialog() const { return dialog_; }
  HWND item(int id) const { return GetDlgItem(dialog_, id); }
  DWORD pid() const { return app_.pid(); }
  std::string state() const { return testkit::demo_state(frame_); }

 private:
  testkit::ChildProcess app_;
  HWND frame_ = nullptr;
  HWND dialog_ = nullptr;
};

POINT centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

POINT middle_of(HWND w) {
  RECT r;
  GetClientRect(w, &r);
  return centre(r);
}

std::string write_job(const std::string& name, const std::string& text) {
  const std::string path = testkit::bin_dir() + name;
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  return path;
}

testkit::CapturedRun play(const std::string& path) {
  return testkit::run_captured("\"" + testkit::bin_dir() + "vantrel-play.exe\" \"" + path + "\"", 180000);
}

class UnicodeWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    ASSERT_TRUE(demo_.start(why)) << why;
  }
  void TearDown() override {
    recorder_.stop_recording();
  }
  bool record() {
    if (!recorder_.start_recording(window_.hwnd(), GetWindowThreadProcessId(demo_.frame(), nullptr))) return false;
    // The demo's thread takes the hooks up when it next retrieves a message.
    PostMessageA(demo_.dialog(), WM_NULL, 0, 0);
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(demo_.dialog(), WM_NULL, 0, 0, SMTO_NORMAL, kTimeout, &ignored);
    settle(100);
    return true;
  }

  capture_test::RecordingCleanup cleanup_;
  UnicodeDemo demo_;
  mrRecorder recorder_;
  capture_test::RecorderWindow window_{&recorder_};
};

TEST_F(UnicodeWindow, HostileAndForeignTextsRecordAndReplayToTheSameUtf16Texts) {
  ASSERT_TRUE(testkit::bring_to_front(demo_.dialog()));
  ASSERT_TRUE(record());

  HWND list = demo_.item(IDC_UNI_LIST);
  RECT item{};
  SendMessageW(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&item));
  userinput::click(list, centre(item));  // the third word
  userinput::press(VK_TAB);                 // the tab control: the next tab
  userinput::press(VK_RIGHT);
  userinput::press(VK_TAB);                 // the tree: down to the third level, opening each branch
  for (const WORD vk : {VK_HOME, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RIGHT, VK_DOWN, VK_DOWN}) userinput::press(vk);
  userinput::press(VK_TAB);                 // the edit box, its text selected
  HWND add = demo_.item(IDC_UNI_ADD);
  for (const Typed& typed : kTyped) {
    userinput::type_wide(typed.text);
    userinput::click(add, middle_of(add));
    userinput::key(VK_SHIFT, false);  // back to the edit box, its text selected again
    userinput::press(VK_TAB);
    userinput::key(VK_SHIFT, true);
  }
  HWND ok = demo_.item(IDOK);
  userinput::click(ok, middle_of(ok));

  std::vector<std::string> expected = {
      "SelectItemByName(\"\\u65E5\\u672C\\u8A9E\");",
      "SelectItemByName(\"\\u0395\\u03BB\\u03BB\\u03B7\\u03BD\\u03B9\\u03BA\\u03AC\");",
      "SelectItem(\"2|1|2\");",
  };
  for (const Typed& typed : kTyped) {
    expected.push_back(typed.line);
    expected.push_back("Click();");
  }
  expected.push_back("Click();");
  EXPECT_TRUE(testkit::wait_until([&] { return capture_test::action_texts(recorder_) == expected; }, kTimeout))
      << testing::PrintToString(capture_test::action_texts(recorder_));
  recorder_.stop_recording();
  ASSERT_TRUE(testkit::wait_until([&] { return !IsWindow(demo_.dialog()); }, kTimeout));
  const std::string recorded = demo_.state();
  ASSERT_NE(std::string::npos, recorded.find("closed unicode")) << recorded;

  std::string job;
  recorder_.get_script(job);
  for (const char c : job)
    ASSERT_TRUE(c == '\r' || c == '\n' || (c >= 0x20 && c < 0x7F)) << "the job is not printable ASCII:\n" << job;
  EXPECT_NE(std::string::npos, job.find("Button(\"Hinzuf\\u00FCgen \\u00B7 \\u8FFD\\u52A0\", 3607)")) << job;

  // The replay, on a fresh demo whose Unicode window is open.
  UnicodeDemo fresh;
  std::string why;
  ASSERT_TRUE(fresh.start(why)) << why;
  const testkit::CapturedRun run = play(write_job("unicode_window.wsf", job));
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(0u, run.exit_code) << run.out << run.err << "\n" << job;
  EXPECT_EQ("Script ended\n", run.out);
  std::string replayed;
  EXPECT_TRUE(testkit::wait_until([&] { return (replayed = fresh.state()) == recorded; }, 10000))
      << "after the recording:\n" << recorded << "\nafter the replay:\n" << replayed;

  // The list box's texts, unit for unit: its words and every typed text, the third word selected.
  std::string items;
  for (const wchar_t* word : demo::kUnicodeWords) items += (items.empty() ? "" : ",") + dumped(word);
  for (const Typed& typed : kTyped) items += "," + dumped(typed.text);
  const std::string list_line = "closed unicode " + dumped(demo::kUnicodeTitle) + "/" + std::to_string(IDC_UNI_LIST) +
                                " ListBox count=" + std::to_string(std::size(demo::kUnicodeWords) + std::size(kTyped)) + " sel=[" + dumped(demo::kUnicodeWords[2]) + "] items=[" + items + "]";
  EXPECT_NE(std::string::npos, replayed.find(list_line + "\n")) << list_line << "\nnot in\n" << replayed;
  const std::string edit_line = "/" + std::to_string(IDC_UNI_EDIT) + " Edit text=" + dumped(std::rbegin(kTyped)->text);
  EXPECT_NE(std::string::npos, replayed.find(edit_line)) << edit_line << "\nnot in\n" << replayed;
  EXPECT_NE(std::string::npos,
            replayed.find(" SysTreeView32 sel=" + dumped(L"\u65E5\u672C\u8A9E/\u6771\u4EAC/\u6E0B\u8C37")))
      << replayed;
}

TEST_F(UnicodeWindow, AnItemPathIsOpenedLevelByLevelAndAMissingLevelIsNamed) {
  const std::string path = write_job(
      "unicode_levels.js",
      "var p = new ActiveXObject(\"ZaderOruzev.ZaderOruzev\");\r\n"
      "p.FindTimeout = 3000;\r\n"
      "var tree = p.MainWindow(\"demo\", \"\", \"VantrelDemoFrame\").ActiveDialog().TreeCtrl(3604);\r\n"
      "WScript.Echo(tree.ItemByNumPath(\"3|1\").Text);\r\n"
      "tree.SelectItem(\"2|1|9\");\r\n");
  const testkit::CapturedRun run = play(path);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(3u, run.exit_code) << run.err;
  // The second level of a branch never opened, read in UTF-16 and printed as UTF-8.
  EXPECT_EQ("\xF0\x9F\x8E\x89 Party\n", run.out);
  EXPECT_NE(std::string::npos, run.err.find("no item 9 at level 3 of \"2|1|9\" (the item \"2|1\" has 2 children)"))
      << run.err;
}

}  // namespace
