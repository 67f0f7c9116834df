// What the playback object's tests share: the player registered in the test's Wine prefix, a
// fresh demo per test, hand-written jobs run by our job runner vantrel-play, and reads of the
// demo's controls from outside.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "testkit.h"

namespace player_test {

// Registers build/bin/vantrel-player.dll machine-wide (DllRegisterServer) once per process;
// the HRESULT of the registration.
HRESULT register_player();

// The demo, started fresh; killed when the object goes.
class Demo {
 public:
  // Starts `program` (demo.exe or demoG.exe in build/bin) and waits for its frame.
  explicit Demo(const char* program = "demoG.exe");
  bool ok() const { return frame != nullptr; }
  HWND frame = nullptr;
  HWND pane = nullptr;                 // the controls pane
  HWND control(int id) const;          // a control of the pane
  HWND frame_child(int id) const;      // a direct child of the frame (toolbar, status bar)
  std::string status() const;          // first section of the status bar
  HWND top_window(const char* title) const;  // a top-level window of the demo by title
  testkit::ChildProcess process;
};

struct JobRun {
  bool ran = false;
  DWORD exit_code = 0;             // vantrel-play's exit code (the job catches its errors: 0)
  std::vector<std::string> lines;  // what the job echoed (and the trace, when asked for)
  std::string error;               // the message of an error the job caught, "" for none
  bool ended = false;              // the job reached its end
  DWORD milliseconds = 0;          // how long vantrel-play ran
  // The lines that contain `text`.
  std::vector<std::string> lines_with(const std::string& text) const;
};

// Runs `body` as a job: the job head (mpRECURSIVE_SEARCH, the check states, macro_player and the
// demo's window functions Main_demo() and Pane()) before it; an error is caught and echoed.
// `options` go to vantrel-play before the job (--trace).
JobRun run_job(const std::string& name, const std::string& body, const std::string& options = "");

// A window of the test's own made by `make` on a thread that keeps reading its messages while a job
// runs; closed and its thread ended when the object goes.
class WindowThread {
 public:
  explicit WindowThread(HWND (*make)());
  ~WindowThread();
  WindowThread(const WindowThread&) = delete;
  WindowThread& operator=(const WindowThread&) = delete;
  // The window, once made (null when it is not there within 10 s).
  HWND window() const;

 private:
  static DWORD WINAPI run(LPVOID param);
  HWND (*make_)();
  std::atomic<HWND> window_{nullptr};
  HANDLE thread_ = nullptr;
  DWORD thread_id_ = 0;
};

// A window of a class of the test's own, registered on first use (`proc` null: DefWindowProc).
HWND test_window(const char* class_name, const char* title, DWORD style, HWND owner, RECT at,
                 WNDPROC proc = nullptr, UINT class_style = 0, DWORD ex_style = 0);
// An edit box with ID `id` near the top left of `parent`.
HWND test_edit(HWND parent, int id);

// Polls `done` for up to 5 s.
bool soon(const std::function<bool()>& done);

// Reads of the demo's controls from another process.
std::string text_of(HWND w);
int list_view_selection(HWND list, std::vector<int>* all = nullptr);
std::string tree_selection_text(HWND tree);

}  // namespace player_test
