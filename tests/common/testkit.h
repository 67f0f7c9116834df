// Shared helpers of the test executables: every wait has a timeout (a hung Wine fails the run
// instead of hanging it), child processes are owned and killed if a test leaves them behind.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "support/handles.h"

namespace testkit {

// Folder of the running test executable (build/bin), with a trailing backslash.
std::string bin_dir();

// A path of the build machine ("/work/x") as a Windows process under Wine sees it ("Z:\\work\\x").
std::string wine_path(const std::string& unix_path);

// Pumps this thread's messages and polls `done` until it is true or `timeout_ms` passes.
bool wait_until(const std::function<bool()>& done, DWORD timeout_ms, DWORD step_ms = 10);

// Pumps this thread's messages for `ms` milliseconds.
void pump_for(DWORD ms);

// A process we started; terminated and waited for when the owner goes away.
class ChildProcess {
 public:
  ChildProcess() = default;
  ChildProcess(ChildProcess&&) = default;
  ChildProcess& operator=(ChildProcess&&) = default;
  ~ChildProcess();

  // Starts `command_line` (the first token is the program); false when CreateProcess fails. With
  // `output`, the program's standard output and error go to that file (made anew).
  bool start(const std::string& command_line, const std::string& output = std::string());
  bool running() const;
  // Waits for the process to end; false on timeout. The exit code is stored.
  bool wait(DWORD timeout_ms);
  DWORD exit_code() const { return exit_code_; }
  void terminate();
  DWORD pid() const { return pid_; }
  DWORD main_thread_id() const { return tid_; }
  HANDLE handle() const { return process_.get(); }

 private:
  vantrel::unique_process process_;
  vantrel::unique_kernel_handle thread_;
  DWORD pid_ = 0;
  DWORD tid_ = 0;
  DWORD exit_code_ = STILL_ACTIVE;
};

// First visible or hidden top-level window of process `pid` (0: any process) whose class and
// title match (null: any), waited for up to `timeout_ms`.
HWND wait_for_top_window(DWORD pid, const char* class_name, const char* title, DWORD timeout_ms);

// First descendant of `parent` with the given class and, when not null, the given text.
HWND find_descendant(HWND parent, const char* class_name, const char* text = nullptr);

// First descendant of `parent` with control ID `id` and, when not null, class `class_name`.
HWND find_by_id(HWND parent, int id, const char* class_name = nullptr);

// Gives a recorder host in the test's folder a constants script (an empty one) in the folder where
// it keeps its ID map, two levels up in file\ui_recording: the jobs include it, and without a map
// their IDs are numbers.
void give_the_recorder_a_constants_script();

// The demo's whole state as its text dump (see demo_protocol.h), asked of any window of the demo;
// empty when the demo does not answer within `timeout_ms`.
std::string demo_state(HWND demo_window, DWORD timeout_ms = 5000);

// Brings top-level window `top` (of another process) to the foreground and makes it the target of
// the input (user_input.h); false when it does not come.
bool bring_to_front(HWND top);

std::string class_of(HWND w);
std::string text_of(HWND w);

// The bytes of a file that another process may still hold open for writing; "" when unreadable.
std::string read_shared(const std::string& path);

}  // namespace testkit
