// Wine's own programs, which nobody here wrote, recorded with real input by a recorder of this
// process: typing into wordpad's document (a rich edit), opening a folder of winefile with a
// double click (an owner-drawn list box), a value of regedit opened with a double click (the
// program then sends itself a command), and notepad's Font dialog (which selects its own boxes
// when a font is chosen). Each scenario checks the job's lines; the first two replay the job with
// vantrel-play on a freshly started program and compare what the program shows.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "capture/hooks.h"
#include "copydata_window.h"
#include "recorder/mrRecorder.h"
#include "run_captured.h"
#include "testkit.h"
#include "user_input.h"
#include "window/mrBaseWindow.h"

namespace {

constexpr DWORD kTimeout = 20000;
const char kWordpad[] = "\"C:\\Program Files\\Windows NT\\Accessories\\wordpad.exe\"";


// Memory lent in another process, for the common controls' messages that carry a pointer.
class Remote {
 public:
  Remote(HWND w, size_t size) {
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (process_ != nullptr) base_ = VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  }
  ~Remote() {
    if (base_ != nullptr) VirtualFreeEx(process_, base_, 0, MEM_RELEASE);
    if (process_ != nullptr) CloseHandle(process_);
  }
  Remote(const Remote&) = delete;
  Remote& operator=(const Remote&) = delete;
  char* at(size_t offset) const { return static_cast<char*>(base_) + offset; }
  void write(size_t offset, const void* data, size_t size) {
    WriteProcessMemory(process_, at(offset), data, size, nullptr);
  }
  void read(size_t offset, void* data, size_t size) const {
    ReadProcessMemory(process_, at(offset), data, size, nullptr);
  }

 private:
  HANDLE process_ = nullptr;
  void* base_ = nullptr;
};

// The item of a list view of another process with exactly `text`, or -1.
int list_view_item(HWND view, const char* text) {
  Remote mem(view, 512);
  mem.write(sizeof(LVFINDINFOA), text, std::strlen(text) + 1);
  LVFINDINFOA find{};
  find.flags = LVFI_STRING;
  find.psz = mem.at(sizeof(LVFINDINFOA));
  mem.write(0, &find, sizeof find);
  DWORD_PTR item = static_cast<DWORD_PTR>(-1);
  SendMessageTimeoutA(view, LVM_FINDITEMA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(mem.at(0)),
                      SMTO_NORMAL, 5000, &item);
  return static_cast<int>(static_cast<LRESULT>(item));
}

// The middle of an item's label, in the list view's client coordinates.
POINT list_view_point(HWND view, int item) {
  Remote mem(view, sizeof(RECT));
  RECT r{};
  r.left = LVIR_LABEL;
  mem.write(0, &r, sizeof r);
  SendMessageTimeoutA(view, LVM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(mem.at(0)), SMTO_NORMAL,
                      5000, nullptr);
  mem.read(0, &r, sizeof r);
  return POINT{r.left + 8, (r.top + r.bottom) / 2};
}

// A visible dialog ("#32770") of process `pid` other than its main window, or null.
HWND dialog_of(DWORD pid) { return userinput::visible_window_of_class(pid, "#32770"); }

bool has_line_with(const std::vector<std::string>& lines, const std::string& part) {
  for (const std::string& line : lines)
    if (line.find(part) != std::string::npos) return true;
  return false;
}

// One of Wine's programs, started fresh; ended when the object goes.
struct Program {
  testkit::ChildProcess process;
  HWND main = nullptr;

  // Starts `command` and waits for its main window, of class `main_class`.
  bool start(const std::string& command, const char* main_class) {
    if (!process.start(command)) return false;
    main = testkit::wait_for_top_window(process.pid(), main_class, nullptr, kTimeout);
    if (main == nullptr || !testkit::wait_until([&] { return IsWindowVisible(main) != FALSE; }, kTimeout)) return false;
    // Let it finish drawing and filling its windows.
    testkit::pump_for(800);
    return true;
  }
  ~Program() { process.terminate(); }
};

std::string text_of(HWND w) {
  std::vector<char> buf(4096, '\0');
  DWORD_PTR got = 0;
  SendMessageTimeoutA(w, WM_GETTEXT, buf.size(), reinterpret_cast<LPARAM>(buf.data()), SMTO_NORMAL, 5000, &got);
  return buf.data();
}

// Records one program with a recorder of this process, as vantrel-record does.
class ProgramScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = testkit::make_copydata_window();
  }
  void TearDown() override {
    if (recorder_) recorder_->stop_recording();
    vantrel::remove_hooks();
    testkit::copydata_recorder() = nullptr;
    recorder_.reset();
    DestroyWindow(window_);
  }

  bool record(Program& program) {
    recorder_ = std::make_unique<mrRecorder>();
    testkit::copydata_recorder() = recorder_.get();
    if (!recorder_->start_recording(window_, GetWindowThreadProcessId(program.main, nullptr))) return false;
    // The program's thread notices hooks set from here after its next message retrieval.
    PostMessageA(program.main, WM_NULL, 0, 0);
    SendMessageTimeoutA(program.main, WM_NULL, 0, 0, SMTO_NORMAL, 5000, nullptr);
    SetForegroundWindow(program.main);
    testkit::wait_until([&] { return GetForegroundWindow() == program.main; }, 3000);
    testkit::pump_for(300);
    return true;
  }

  // The job of the recording, and its action lines without the first SetFocus line.
  std::string finish(std::vector<std::string>& lines) {
    testkit::pump_for(300);
    recorder_->stop_recording();
    std::string job;
    recorder_->get_script(job);
    const size_t begin = job.find("// Script begin\r\n");
    const size_t end = job.find("  // Script end");
    std::string body = begin == std::string::npos || end == std::string::npos
                           ? std::string()
                           : job.substr(begin + 17, end - begin - 17);
    lines.clear();
    for (size_t at = 0; at < body.size();) {
      const size_t eol = body.find("\r\n", at);
      const std::string line = body.substr(at, eol == std::string::npos ? std::string::npos : eol - at);
      if (!line.empty() && line.find(".SetFocus();") == std::string::npos) lines.push_back(line);
      if (eol == std::string::npos) break;
      at = eol + 2;
    }
    return job;
  }

  // Replays `job` with vantrel-play; the exit code (STILL_ACTIVE when it did not end).
  static testkit::CapturedRun replay(const std::string& job, const std::string& name) {
    const std::string dir = testkit::bin_dir();
    const std::string path = dir + "programs_" + name + ".wsf";
    std::ofstream(path, std::ios::binary) << job;
    return testkit::run_captured("\"" + dir + "vantrel-play.exe\" \"" + path + "\"", 120000);
  }

  std::unique_ptr<mrRecorder> recorder_;
  HWND window_ = nullptr;
};

std::string long_text() {
  std::string text;
  for (int i = 0; text.size() < 300; ++i) text += static_cast<char>('a' + i % 26);
  return text;
}

// Typing into wordpad's document, a rich edit: its final text on an edit, replayed by typing.
TEST_F(ProgramScenario, WordpadDocumentIsAnEditBox) {
  const struct {
    const char* name;
    std::string typed;
    std::string recorded;  // the line's text: a long one is cut as an edit's is
  } cases[] = {
      {"short", "Hello wordpad", "Hello wordpad"},
      {"long", long_text(), long_text().substr(0, 259)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string job;
    {
      Program wordpad;
      ASSERT_TRUE(wordpad.start(kWordpad, "WORDPADTOP"));
      HWND document = testkit::find_descendant(wordpad.main, "RichEdit20W");
      ASSERT_NE(nullptr, document);
      ASSERT_TRUE(record(wordpad));
      userinput::click(document, POINT{30, 20});
      userinput::type_text(c.typed);
      ASSERT_TRUE(testkit::wait_until([&] { return text_of(document) == c.typed; }, 10000)) << text_of(document);
      std::vector<std::string> lines;
      job = finish(lines);
      const std::string id = std::to_string(GetDlgCtrlID(document));
      EXPECT_EQ(std::vector<std::string>{"  Edit_" + id + "().Text = \"" + c.recorded + "\";"}, lines) << job;
      EXPECT_NE(std::string::npos, job.find(".\r\n    Edit(" + id + ");")) << job;
    }
    Program fresh;
    ASSERT_TRUE(fresh.start(kWordpad, "WORDPADTOP"));
    const testkit::CapturedRun run = replay(job, std::string("wordpad_") + c.name);
    EXPECT_EQ(0u, run.exit_code) << run.out << run.err;
    EXPECT_EQ(c.recorded, text_of(testkit::find_descendant(fresh.main, "RichEdit20W")));
  }
}

// A folder opened with a double click in winefile's file pane, an owner-drawn list box without
// texts: the item by its number, then its activation; replayed, the same folder opens in the tree
// pane.
TEST_F(ProgramScenario, WinefileFolderOpenedByDoubleClick) {
  const std::string folder = "C:\\vantrel_winefile";
  CreateDirectoryA(folder.c_str(), nullptr);
  CreateDirectoryA((folder + "\\alpha").c_str(), nullptr);
  for (const std::string& file : {folder + "\\alpha\\inner.txt", folder + "\\zeta.txt"}) std::ofstream(file) << "x";
  // winefile takes the folder to show as its argument, unquoted.
  ASSERT_EQ(std::string::npos, folder.find(' ')) << folder;
  const std::string command = "winefile.exe " + folder + "\\";
  // What winefile shows: the folder chosen in its tree pane (list box 3) and the entries of its
  // file pane (list box 6).
  const auto shown = [](const Program& p) {
    HWND child = testkit::find_descendant(p.main, "WFS_Tree");
    const auto ask = [&](int id, UINT message) {
      DWORD_PTR answer = 0;
      SendMessageTimeoutA(child != nullptr ? GetDlgItem(child, id) : nullptr, message, 0, 0, SMTO_NORMAL, 5000, &answer);
      return std::to_string(static_cast<LRESULT>(answer));
    };
    return "folder " + ask(3, LB_GETCURSEL) + " of " + ask(3, LB_GETCOUNT) + ", " + ask(6, LB_GETCOUNT) + " entries";
  };
  std::string job, opened;
  {
    Program winefile;
    ASSERT_TRUE(winefile.start(command, "WFS_Frame"));
    HWND child = nullptr, files = nullptr;
    ASSERT_TRUE(testkit::wait_until(
        [&] {
          child = testkit::find_descendant(winefile.main, "WFS_Tree");
          files = child != nullptr ? GetDlgItem(child, 6) : nullptr;
          return files != nullptr;
        },
        kTimeout));
    const std::string before = shown(winefile);
    ASSERT_TRUE(record(winefile));
    RECT r{};
    SendMessageA(files, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));  // alpha, the only folder
    userinput::double_click(files, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    // The folder opens in the tree pane.
    ASSERT_TRUE(testkit::wait_until([&] { return (opened = shown(winefile)) != before; }, 10000)) << before;
    std::vector<std::string> lines;
    job = finish(lines);
    EXPECT_EQ((std::vector<std::string>{"  ListBox_6().SelectItem(0);", "  ListBox_6().Select();"}), lines) << job;
  }
  Program fresh;
  ASSERT_TRUE(fresh.start(command, "WFS_Frame"));
  const testkit::CapturedRun run = replay(job, "winefile");
  EXPECT_EQ(0u, run.exit_code) << run.out << run.err;
  EXPECT_TRUE(testkit::wait_until([&] { return shown(fresh) == opened; }, 5000)) << shown(fresh);
}

// A value opened with a double click in regedit: the list view's selection and its activation.
// regedit's double click handler then sends its frame the command that opens the value's editor:
// the program's own command, no line (a job that ran it could not be replayed where the command
// numbers differ).
TEST_F(ProgramScenario, RegeditValueOpenedByDoubleClickIsNoCommand) {
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Vantrel\\RealPrograms", 0, nullptr, 0,
                                           KEY_ALL_ACCESS, nullptr, &key, nullptr));
  RegSetValueExA(key, "Greeting", 0, REG_SZ, reinterpret_cast<const BYTE*>("hello"), 6);
  RegCloseKey(key);
  // regedit opens on the key it showed last.
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Regedit",
                                           0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
  const char last[] = "HKEY_CURRENT_USER\\Software\\Vantrel\\RealPrograms";
  RegSetValueExA(key, "LastKey", 0, REG_SZ, reinterpret_cast<const BYTE*>(last), sizeof last);
  RegCloseKey(key);

  Program regedit;
  ASSERT_TRUE(regedit.start("regedit.exe", "RegEdit_RegEdit"));
  HWND values = testkit::find_descendant(regedit.main, "SysListView32");
  ASSERT_NE(nullptr, values);
  int item = -1;
  ASSERT_TRUE(testkit::wait_until([&] { return (item = list_view_item(values, "Greeting")) >= 0; }, 10000))
      << "regedit did not open the key";
  ASSERT_TRUE(record(regedit));
  userinput::double_click(values, list_view_point(values, item));
  HWND editor = nullptr;
  ASSERT_TRUE(testkit::wait_until([&] { return (editor = dialog_of(regedit.process.pid())) != nullptr; }, 10000));
  userinput::press(VK_ESCAPE);
  ASSERT_TRUE(testkit::wait_until([&] { return !IsWindow(editor) || !IsWindowVisible(editor); }, 10000));
  std::vector<std::string> lines;
  const std::string job = finish(lines);
  const std::string view = "ListView_" + std::to_string(GetDlgCtrlID(values));
  EXPECT_EQ((std::vector<std::string>{"  " + view + "().SelectItemByName(\"Greeting\");", "  " + view + "().Select();",
                                      "  Cancel().Click();"}),
            lines)
      << job;
  EXPECT_FALSE(has_line_with(lines, "Command(")) << job;
}

// Choosing a font in notepad's Font dialog: the dialog then selects the font's style, size and
// script itself. Only the user's choice is a line. The dialog is the system's, inside notepad.
TEST_F(ProgramScenario, NotepadFontDialogChoosesItsOwnStyleAndSize) {
  Program notepad;
  ASSERT_TRUE(notepad.start("notepad.exe", "Notepad"));
  ASSERT_TRUE(record(notepad));
  ASSERT_TRUE(userinput::bring_to_front(notepad.main));
  // Edit > Font... from the keyboard.
  userinput::key(VK_MENU, false);
  userinput::press('E');
  userinput::key(VK_MENU, true);
  userinput::press('F');
  HWND dialog = nullptr;
  ASSERT_TRUE(testkit::wait_until([&] { return (dialog = dialog_of(notepad.process.pid())) != nullptr; }, 10000));
  testkit::pump_for(500);
  HWND fonts = GetDlgItem(dialog, 1136);
  HWND list = FindWindowExA(fonts, nullptr, "ComboLBox", nullptr);
  ASSERT_NE(nullptr, list) << "the font box has no list of its own";
  DWORD_PTR count = 0;
  SendMessageTimeoutA(list, LB_GETCOUNT, 0, 0, SMTO_NORMAL, 5000, &count);
  ASSERT_GE(count, 3u);
  RECT r{};
  SendMessageA(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
  userinput::click(list, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  testkit::pump_for(500);
  userinput::press(VK_ESCAPE);
  ASSERT_TRUE(testkit::wait_until([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, 10000));
  std::vector<std::string> lines;
  const std::string job = finish(lines);
  ASSERT_EQ(3u, lines.size()) << job;
  EXPECT_NE(std::string::npos, lines[0].find(".Checked = true;")) << job;  // Edit > Font...
  EXPECT_EQ(0u, lines[1].find("  ComboBox_1136().SelectItemByName(\"")) << job;
  EXPECT_EQ("  Cancel().Click();", lines[2]) << job;
  // The dialog and its boxes are the system's (the common dialog library made them), notepad's
  // window is notepad's own.
  bool seen = false;
  for (const auto& action : recorder_->get_actions()) {
    const auto* w = dynamic_cast<const mrBaseWindow*>(action.get());
    if (w == nullptr || w->get_path().empty() || w->get_path().front().id != 1136) continue;
    seen = true;
    EXPECT_NE(0u, w->get_path().front().flags & kWindowInfoSystemModule);
    EXPECT_EQ(0u, w->get_path().back().flags & kWindowInfoSystemModule);
  }
  EXPECT_TRUE(seen);
}

}  // namespace
