// --launch: the application a job runs against, started fresh before the job and ended after it.
// It runs in a job object of its own, so that whatever it starts (a helper, a second instance)
// ends with it and no window of it is left for the next job.
#pragma once

#include <windows.h>

#include <string>

#include "support/handles.h"

namespace play {

struct Launched {
  vantrel::unique_kernel_handle job;  // the job object; null when the system gave none
  vantrel::unique_process process;
  DWORD pid = 0;
  HWND window = nullptr;  // its first visible top-level window
};

// Starts `command_line` and waits up to `timeout_ms` for its first visible top-level window.
// False with `error` set when it cannot be started, exits first, or shows no window in time (the
// application is then still running: end it with end_application).
bool launch_application(const std::string& command_line, DWORD timeout_ms, Launched& app, std::string& error);

// Ends the application: WM_CLOSE to the visible top-level windows of its processes (dialogs
// first), then, after `grace_ms`, every process of its job object ended. Nothing when none runs.
void end_application(Launched& app, DWORD grace_ms = 5000);

}  // namespace play
