// Open and Save As dialogs of the demo, the system's own common file dialogs, recorded while a
// user works in them: a name typed and confirmed, a file double-clicked in the list, a full path,
// a new name for Save As, Cancel, Escape and the close box, clicks inside the dialog, names with a
// quote or a folder in them, and a path longer than a global atom holds. Each recording is checked
// as the lines of its job, and each job runs under the stand-in player.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <fstream>
#include <string>
#include <vector>

#include "capture/hooks.h"
#include "demo_protocol.h"
#include "copydata_window.h"
#include "jscript_run.h"
#include "recorded_job.h"
#include "replay.h"
#include "recorder/mrRecorder.h"
#include "support/handles.h"
#include "remote_buffer.h"
#include "testkit.h"
#include "user_input.h"
#include "window/mrBaseWindow.h"

namespace {

constexpr DWORD kTimeout = 20000;

void write_file(const std::string& path) { std::ofstream(path) << "drawing\n"; }

using testkit::find_by_id;

std::string doubled(const std::string& path) {
  std::string out;
  for (char c : path) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out;
}

using testkit::RemoteBuffer;

class FileDialog : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    work_ = testkit::bin_dir() + "filedialog_work";
    CreateDirectoryA(work_.c_str(), nullptr);
    CreateDirectoryA((work_ + "\\sub").c_str(), nullptr);
    for (const char* f : {"\\a.drw", "\\b.drw", "\\sub\\c.drw"}) write_file(work_ + f);
    // A folder deep enough that a file in it has a path longer than 255 characters.
    long_dir_ = work_;
    // A folder deep enough that a file in it has a path of 258 characters: longer than a global
    // atom holds, short enough for the demo's MAX_PATH buffer.
    const size_t target = 258;
    const std::string file = "\\long.drw";
    while (long_dir_.size() + 19 + file.size() < target) {
      long_dir_ += "\\deep_folder_level";
      CreateDirectoryA(long_dir_.c_str(), nullptr);
    }
    long_dir_ += "\\" + std::string(target - file.size() - long_dir_.size() - 1, 'd');
    CreateDirectoryA(long_dir_.c_str(), nullptr);
    long_file_ = long_dir_ + file;
    write_file(long_file_);
  }

  void SetUp() override {
    // The demo starts in the work folder: its file dialogs open there.
    char previous[MAX_PATH] = {};
    GetCurrentDirectoryA(sizeof previous, previous);
    SetCurrentDirectoryA(work_.c_str());
    const bool started = app_.start("\"" + testkit::bin_dir() + "demo.exe\"");
    SetCurrentDirectoryA(previous);
    ASSERT_TRUE(started);
    frame_ = testkit::wait_for_top_window(app_.pid(), demo::kFrameClass, demo::kFrameTitle, kTimeout);
    ASSERT_NE(nullptr, frame_);
    ASSERT_TRUE(testkit::wait_until([&] { return IsWindowVisible(frame_) != FALSE; }, kTimeout));
    window_.reset(testkit::make_copydata_window());
    testkit::copydata_recorder() = &recorder_;
    ASSERT_TRUE(recorder_.start_recording(window_.get(), GetWindowThreadProcessId(frame_, nullptr)));
    // Hooks set from here take effect once the demo has retrieved a message.
    PostMessageA(frame_, WM_NULL, 0, 0);
    ASSERT_FALSE(testkit::demo_state(frame_).empty());
  }

  void TearDown() override {
    recorder_.stop_recording();
    testkit::copydata_recorder() = nullptr;
    PostMessageA(frame_, WM_CLOSE, 0, 0);
    app_.wait(kTimeout);
  }

  // Opens the dialog of `command` and finds its file name box.
  HWND open(int command, const char* title) {
    PostMessageA(frame_, WM_COMMAND, command, 0);
    dialog_ = testkit::wait_for_top_window(app_.pid(), "#32770", title, kTimeout);
    if (dialog_ == nullptr) return nullptr;
    // The shell view comes a moment after the dialog shows.
    testkit::wait_until(
        [&] {
          return find_by_id(dialog_, 1148, "Edit") != nullptr &&
                 find_by_id(dialog_, 1121, "SHELLDLL_DefView") != nullptr;
        },
        kTimeout);
    return find_by_id(dialog_, 1148, "Edit");
  }

  // Replaces the file name box's text key by key, as typing does.
  static void type(HWND edit, const std::string& text) {
    PostMessageA(edit, EM_SETSEL, 0, -1);
    PostMessageA(edit, WM_CHAR, VK_BACK, 0);
    for (char c : text) PostMessageA(edit, WM_CHAR, static_cast<unsigned char>(c), 0);
  }
  static void key(HWND w, WORD vk) {
    PostMessageA(w, WM_KEYDOWN, vk, 1);
    PostMessageA(w, WM_KEYUP, vk, 0xC0000001);
  }

  // A dialog takes its time over a long name on a loaded machine: the wait is generous.
  bool dialog_closed() {
    return testkit::wait_until([&] { return !IsWindow(dialog_); }, 3 * kTimeout);
  }

  // The recorded job's lines, once `count` actions have arrived; the job also runs under the
  // stand-in player.
  std::vector<std::string> job_lines(size_t count) {
    std::string job;
    return job_lines(count, job);
  }
  std::vector<std::string> job_lines(size_t count, std::string& job) {
    return jobs::finish_recording(recorder_, count, "filedialog", job);
  }

  // The screen centre of the item named `name` in the dialog's file list; (-1, -1) when not found.
  POINT item_point(const std::string& name) {
    HWND view = find_by_id(dialog_, 1121, "SHELLDLL_DefView");
    HWND list = view ? testkit::find_descendant(view, WC_LISTVIEWA) : nullptr;
    if (list == nullptr) return {-1, -1};
    RemoteBuffer buffer(app_.handle(), 4096);
    struct Find {
      LVFINDINFOA info;
      char text[260];
    } find{};
    find.info.flags = LVFI_STRING;
    lstrcpynA(find.text, name.c_str(), sizeof find.text);
    find.info.psz = reinterpret_cast<LPCSTR>(buffer.lparam() + offsetof(Find, text));
    int index = -1;
    testkit::wait_until(
        [&] {
          if (!buffer.write(&find, sizeof find)) return false;
          DWORD_PTR r = static_cast<DWORD_PTR>(-1);
          SendMessageTimeoutA(list, LVM_FINDITEMA, static_cast<WPARAM>(-1), buffer.lparam(),
                              SMTO_NORMAL, kTimeout, &r);
          index = static_cast<int>(static_cast<LRESULT>(r));
          return index >= 0;
        },
        kTimeout);
    if (index < 0) return {-1, -1};
    RECT rect{LVIR_LABEL, 0, 0, 0};
    DWORD_PTR ok = 0;
    if (!buffer.write(&rect, sizeof rect) ||
        !SendMessageTimeoutA(list, LVM_GETITEMRECT, index, buffer.lparam(), SMTO_NORMAL, kTimeout, &ok) ||
        !ok || !buffer.read(&rect, sizeof rect))
      return {-1, -1};
    POINT p{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    ClientToScreen(list, &p);
    return p;
  }

  // The lines the job holds before the dialog's own: the focus line and the command that opened it.
  static std::vector<std::string> opened_by(int command) {
    return {"  Main_demo().SetFocus();", "  Main_demo().Command(" + std::to_string(command) + ");"};
  }

  // The job replayed on a fresh demo started in the same folder leaves the demo as the recording
  // did: the same file opened or saved, the same commands run.
  // The recorded demo ends first: a job finds its main window by module and class.
  void expect_replay(const std::string& job, const std::string& name) {
    const std::string recorded = testkit::demo_state(frame_);
    recorder_.stop_recording();
    app_.terminate();
    const testkit::Replay r = testkit::replay_on_fresh_demo(job, name, work_);
    EXPECT_TRUE(r.play.finished) << r.play.out << r.play.err;
    EXPECT_EQ(0u, r.play.exit_code) << r.play.out << r.play.err;
    EXPECT_EQ(recorded, r.state);
  }

  std::string file_line(const std::string& path) const {
    return "  " + kDialog + ".File(\"" + doubled(path) + "\");";
  }

  static std::string work_;
  static std::string long_dir_;
  static std::string long_file_;
  const std::string kDialog = "OpenSaveDialog()";
  testkit::ChildProcess app_;
  HWND frame_ = nullptr;
  HWND dialog_ = nullptr;
  mrRecorder recorder_;
  vantrel::unique_window window_;
};
std::string FileDialog::work_;
std::string FileDialog::long_dir_;
std::string FileDialog::long_file_;

TEST_F(FileDialog, TypedNameConfirmedWithEnter) {
  HWND edit = open(IDM_FILE_OPEN, demo::kOpenTitle);
  ASSERT_NE(nullptr, edit);
  type(edit, "a.drw");
  key(edit, VK_RETURN);
  ASSERT_TRUE(dialog_closed());
  std::vector<std::string> expected = opened_by(IDM_FILE_OPEN);
  expected.push_back(file_line(work_ + "\\a.drw"));
  std::string job;
  EXPECT_EQ(expected, job_lines(2, job));
  EXPECT_NE(std::string::npos, testkit::demo_state(frame_).find("file \"" + doubled(work_ + "\\a.drw") + "\""));
  expect_replay(job, "filedialog_typed");
}

// Each case types a name into the dialog and confirms it; the job names the file the dialog
// names, quotes and backslashes escaped.
TEST_F(FileDialog, TypedNamesAndPaths) {
  const struct Case {
    int command;
    const char* title;
    std::string typed;
    std::string recorded;  // the path in the job, before escaping
  } cases[] = {
      {IDM_FILE_OPEN, demo::kOpenTitle, "sub\\c.drw", work_ + "\\sub\\c.drw"},
      {IDM_FILE_OPEN, demo::kOpenTitle, work_ + "\\b.drw", work_ + "\\b.drw"},
      {IDM_FILE_OPEN, demo::kOpenTitle, "\"b.drw\"", work_ + "\\\"b.drw\""},
      {IDM_FILE_SAVE_AS, demo::kSaveTitle, "new plan.drw", work_ + "\\new plan.drw"},
      {IDM_FILE_OPEN, demo::kOpenTitle, long_file_, long_file_},
  };
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    HWND edit = open(c.command, c.title);
    ASSERT_NE(nullptr, edit);
    type(edit, c.typed);
    key(edit, VK_RETURN);
    ASSERT_TRUE(dialog_closed());
    for (const std::string& line : opened_by(c.command)) {
      if (expected.empty() || line.find("SetFocus") == std::string::npos) expected.push_back(line);
    }
    expected.push_back(file_line(c.recorded));
    ASSERT_TRUE(testkit::wait_until([&] { return recorder_.get_actions().size() == expected.size() - 1; },
                                    kTimeout));
  }
  ASSERT_GT(long_file_.size(), 255u);
  std::string job;
  EXPECT_EQ(expected, job_lines(expected.size() - 1, job));
  expect_replay(job, "filedialog_names");
}

TEST_F(FileDialog, FileDoubleClickedInTheList) {
  ASSERT_NE(nullptr, open(IDM_FILE_OPEN, demo::kOpenTitle));
  const POINT p = item_point("b.drw");
  ASSERT_GE(p.x, 0) << "b.drw not in the dialog's list";
  userinput::bring_to_front(dialog_);
  POINT client = p;
  ScreenToClient(dialog_, &client);
  userinput::double_click(dialog_, client);
  ASSERT_TRUE(dialog_closed());
  std::vector<std::string> expected = opened_by(IDM_FILE_OPEN);
  expected.push_back(file_line(work_ + "\\b.drw"));
  std::string job;
  EXPECT_EQ(expected, job_lines(2, job));
  expect_replay(job, "filedialog_double_click");
}

// Cancel, Escape and the close box each give Close(); clicks inside the dialog give nothing.
TEST_F(FileDialog, ClosedWithoutAFile) {
  HWND edit = open(IDM_FILE_OPEN, demo::kOpenTitle);
  ASSERT_NE(nullptr, edit);
  HWND view = find_by_id(dialog_, 1121, "SHELLDLL_DefView");
  HWND list = view ? testkit::find_descendant(view, WC_LISTVIEWA) : nullptr;
  ASSERT_NE(nullptr, list);
  PostMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  PostMessageA(list, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  PostMessageA(find_by_id(dialog_, IDCANCEL, "Button"), BM_CLICK, 0, 0);
  ASSERT_TRUE(dialog_closed());

  edit = open(IDM_FILE_SAVE_AS, demo::kSaveTitle);
  ASSERT_NE(nullptr, edit);
  type(edit, "x.drw");
  key(edit, VK_ESCAPE);
  ASSERT_TRUE(dialog_closed());

  ASSERT_NE(nullptr, open(IDM_FILE_OPEN, demo::kOpenTitle));
  PostMessageA(dialog_, WM_SYSCOMMAND, SC_CLOSE, 0);
  ASSERT_TRUE(dialog_closed());

  const std::string close = "  " + kDialog + ".Close();";
  const std::vector<std::string> expected = {
      "  Main_demo().SetFocus();", "  Main_demo().Command(40002);", close,
      "  Main_demo().Command(40004);", close, "  Main_demo().Command(40002);", close};
  std::string job;
  EXPECT_EQ(expected, job_lines(6, job));
  expect_replay(job, "filedialog_closed");
}

// Saving over an existing file asks first; the user's Yes is recorded where it was clicked,
// before the dialog's File line, which comes only when the dialog is gone.
TEST_F(FileDialog, SaveOverAnExistingFileAsksFirst) {
  HWND edit = open(IDM_FILE_SAVE_AS, demo::kSaveTitle);
  ASSERT_NE(nullptr, edit);
  type(edit, "a.drw");
  key(edit, VK_RETURN);
  HWND question = nullptr;
  ASSERT_TRUE(testkit::wait_until(
      [&] {
        question = nullptr;
        for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT))
          if (GetWindow(w, GW_OWNER) == dialog_ && IsWindowVisible(w)) question = w;
        return question != nullptr;
      },
      kTimeout));
  HWND yes = find_by_id(question, IDYES, "Button");
  ASSERT_NE(nullptr, yes);
  RECT r;
  GetWindowRect(yes, &r);
  userinput::bring_to_front(question);
  userinput::button_at(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
  ASSERT_TRUE(dialog_closed());
  const std::vector<std::string> lines = job_lines(3);
  ASSERT_EQ(4u, lines.size()) << ::testing::PrintToString(lines);
  EXPECT_EQ("  Main_demo().Command(40004);", lines[1]);
  EXPECT_NE(std::string::npos, lines[2].find(".Click(")) << "the Yes of the question: " << lines[2];
  EXPECT_EQ(file_line(work_ + "\\a.drw"), lines[3]);
}

}  // namespace
