// The acceptance suite's harness: what every scenario on one of Wine's own programs does alike.
// A scenario starts the program fresh, records the user's steps with vantrel-record while they are
// given as real input (SendInput), stops the recording with Ctrl+Break in the program, checks the
// job's lines, reads the program's state, undoes what the recording changed outside the program,
// replays the job with vantrel-play on a freshly started program and compares the state again,
// value by value. The programs are Unicode programs nobody here wrote: their windows are read with
// the W messages, and structures they fill go through memory inside them.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "testkit.h"

namespace acceptance {

// How long a step waits for a window or a state: generous, the machine is shared and Wine's file
// dialog alone takes seconds to come up on it.
constexpr DWORD kWait = 30000;

// ---- Texts ---------------------------------------------------------------------------------------

std::string utf8(const std::wstring& text);
std::wstring wide(const std::string& utf8_text);
// A job's string literal for `text` as the recorder writes it: backslash, quote and control
// characters escaped, every character outside printable ASCII as \uXXXX.
std::string literal(const std::wstring& text);
// The bytes of a file as printable text (other bytes as \xNN), "(no file)" when it is missing.
std::string file_bytes(const std::string& path);

// ---- Windows of another program ------------------------------------------------------------------

// SendMessageTimeoutW with the suite's wait; 0 when the window does not answer.
LRESULT ask(HWND w, UINT msg, WPARAM wp = 0, LPARAM lp = 0);
// A window's text asked with WM_GETTEXT in UTF-16, as UTF-8.
std::string text_of(HWND w);
using testkit::find_by_id;
// The first visible top-level window of process `pid` with class `cls` and, when given, the title.
HWND top_window(DWORD pid, const char* cls, const wchar_t* title = nullptr);
HWND wait_top_window(DWORD pid, const char* cls, const wchar_t* title = nullptr, DWORD timeout_ms = kWait);
// Waits until `w` is gone (a dialog closed).
bool wait_gone(HWND w, DWORD timeout_ms = kWait);

// ---- A program of the prefix ---------------------------------------------------------------------

class Program {
 public:
  // Starts `command_line` in `folder` (empty: the test's folder) and waits until its main window
  // (class `main_class`, not owned) is visible and the program waits for input.
  bool start(const std::string& command_line, const char* main_class, const std::string& folder);
  HWND main() const { return main_; }
  DWORD pid() const { return process_.pid(); }
  HANDLE handle() const { return process_.handle(); }
  bool running() const { return process_.running(); }
  // Closes it as a user would (WM_CLOSE to the main window) and waits for its end; ends it when it
  // does not end in time. True when it ended by itself.
  bool close();
  void kill() { process_.terminate(); }
  // Waits for the program to end by itself.
  bool wait_end(DWORD timeout_ms) { return process_.wait(timeout_ms); }

 private:
  testkit::ChildProcess process_;
  HWND main_ = nullptr;
};

// ---- A user's input ------------------------------------------------------------------------------

// Makes `w`'s top-level window the foreground window (the program's own windows come first for
// keyboard input).
void to_front(HWND w);
// Left clicks: at the centre of `w`, at a client point of `w`, at a screen point.
void click(HWND w);
void click(HWND w, POINT client);
void double_click(HWND w, POINT client);
// Keys pressed in order and released in reverse: {VK_CONTROL, 'F'} is Ctrl+F.
void chord(std::initializer_list<WORD> keys);
void type(const std::wstring& text);
void press(WORD vk);
// A menu command chosen from the keyboard: Alt with the menu bar's mnemonic, then the items'.
void menu(std::initializer_list<WORD> mnemonics);
// Waits for the program's windows to have taken the input given so far.
void settle(const Program& program);

// ---- Items inside common controls (structures through memory in the program) --------------------

// The index of the list view item whose text (first column) is `text`, -1 when there is none.
int list_view_item(const Program& p, HWND list, const std::wstring& text);
// The client rectangle of list view item `index` (its label).
RECT list_view_item_rect(const Program& p, HWND list, int index);
// The index of the first selected list view item, -1 when none is.
int list_view_selected(HWND list);
// The text of a list view item, first column.
std::string list_view_text(const Program& p, HWND list, int index);
// The child of tree item `parent` (TVI_ROOT for the top) whose text is `text`; null when none.
HTREEITEM tree_child(const Program& p, HWND tree, HTREEITEM parent, const std::wstring& text);
// A tree item's numeric path as the tree recorder names it: its 1-based place among its siblings,
// level by level from the top ("1|2|5").
std::string tree_numeric_path(HWND tree, HTREEITEM item);
// The client rectangle of a tree item's label.
RECT tree_item_rect(const Program& p, HWND tree, HTREEITEM item);
// The client rectangle of item `index` of a list box (a combo box's list too).
RECT list_box_item_rect(HWND list, int index);
// Scrolls list box item `index` into view when it is not (as the user's scroll bar would) and
// clicks it; `twice`: double clicks it.
void click_list_box_item(HWND list, int index, bool twice = false);
// The index of a combo box's item with text `text` (-1: none), the text of item `index`, and the
// text of its selected item ("(none)" when nothing is selected).
int combo_item(HWND combo, const std::wstring& text);
std::string combo_item_text(HWND combo, int index);
std::string combo_text(HWND combo);
// The client rectangle of a tab, of a toolbar button (by command ID).
RECT tab_rect(const Program& p, HWND tab, int index);
RECT toolbar_button_rect(const Program& p, HWND toolbar, int command);
// The command ID of button `index` of a toolbar.
int toolbar_command(const Program& p, HWND toolbar, int index);
POINT centre(const RECT& r);

// ---- The registry (the programs and the suite share the build's Wine prefix) --------------------

// A value as text for a comparison: "REG_SZ:text", "REG_DWORD:5", ... or "(absent)".
std::string registry_value(HKEY root, const std::wstring& key, const std::wstring& name);
void delete_registry_key(HKEY root, const std::wstring& key);

// A set of registry values as they were when saved, put back by restore() (a value that was absent
// is deleted again).
class SavedValues {
 public:
  void save(HKEY root, const std::wstring& key, const std::wstring& name);
  void restore() const;

 private:
  struct Saved {
    HKEY root;
    std::wstring key, name;
    bool existed;
    DWORD type;
    std::vector<BYTE> data;
  };
  std::vector<Saved> saved_;
};

// ---- Jobs ----------------------------------------------------------------------------------------

// The lines between a job's "Script begin" and "Script end" marks, each call of a window function
// replaced by the chain of finders its declaration makes, indentation removed:
//   MainWindow("notepad", "", "Notepa").Edit(0).Text = "Hello";
std::vector<std::string> job_lines(const std::string& job);

// ---- Scenarios -----------------------------------------------------------------------------------

// One value of a program's state, named for the failure message.
struct Value {
  std::string name;
  std::string value;
};
using State = std::vector<Value>;

struct Scenario {
  std::string name;          // the job is <name>.wsf in the test's folder
  std::string command_line;  // the program, started fresh for the recording and for the replay
  std::string folder;        // its working folder (empty: the test's folder)
  const char* main_class;    // the class of its main window
  // Puts back what a run changes outside the program (registry values, files) and what the program
  // remembers between runs; called before the recording, before the replay and at the end.
  std::function<void()> reset;
  // The user's steps, as real input; a step that cannot go on fails with an ASSERT.
  std::function<void(Program&)> steps;
  // The job's lines as job_lines() gives them, asked after the steps (a line may name what the
  // steps found, such as a font of the machine).
  std::function<std::vector<std::string>()> lines;
  // The state compared after the recording and after the replay.
  std::function<State(Program&)> state;
  // Values the state must have after the recording (the steps' effect, so that the comparison is
  // never between two states where nothing happened), by name; asked after the steps.
  std::function<State()> after_recording;
  // The state is read after the program has been closed (it writes its settings when it ends).
  bool state_after_close = false;
};

// Records, checks, replays and compares (see the top of this file).
void run(const Scenario& scenario);

}  // namespace acceptance
