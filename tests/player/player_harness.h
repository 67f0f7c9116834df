// What the playback object's tests share: the player registered in the test's Wine prefix, a
// fresh demo per test, hand-written jobs run by our job runner vantrel-play, and reads of the
// demo's controls from outside.
#pragma once

#include <windows.h>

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
  std::vector<std::string> lines;  // what the job echoed
  std::string error;               // the message of an error the job caught, "" for none
  bool ended = false;              // the job reached its end
};

// Runs `body` as a job: the job head (mpRECURSIVE_SEARCH, the check states, macro_player and the
// demo's window functions Main_demo() and Pane()) before it; an error is caught and echoed.
JobRun run_job(const std::string& name, const std::string& body);

// A visible top-level window of this thread, of its own class (DefWindowProc): while this thread
// waits for a job, the window does not answer.
HWND hung_top_window(const char* class_name, const char* title);

// Polls `done` for up to 5 s.
bool soon(const std::function<bool()>& done);

// Reads of the demo's controls from another process.
std::string text_of(HWND w);
int list_view_selection(HWND list, std::vector<int>* all = nullptr);
std::string tree_selection_text(HWND tree);

}  // namespace player_test
