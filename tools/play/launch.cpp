/*
 * Starts the application suspended and puts it into a kill-on-close job object before it runs,
 * then polls every 50 ms for a visible top-level window of any of its processes. processes_of is
 * the one view of the application's processes, used to find windows, to tell that it exited and to
 * end it. Without a job object, that view is the first process alone. end_application closes
 * windows, waits out the grace period, then terminates what is left and resets Launched.
 */
#include "launch.h"

#include <algorithm>
#include <vector>

#include "text.h"

namespace play {

namespace {

// The processes of the application: those of its job object, or its first process alone.
std::vector<DWORD> processes_of(const Launched& app) {
  // The buffer holds up to 256 ids: one in the list structure and 255 after it. The first process
  // is added when it still runs and is not listed already, which covers a missing job object.
  std::vector<DWORD> pids;
  if (app.job) {
    struct {
      JOBOBJECT_BASIC_PROCESS_ID_LIST list;
      ULONG_PTR more[255];
    } ids = {};
    if (QueryInformationJobObject(app.job.get(), JobObjectBasicProcessIdList, &ids, sizeof ids, nullptr))
      for (DWORD i = 0; i < ids.list.NumberOfProcessIdsInList; ++i)
        pids.push_back(static_cast<DWORD>(ids.list.ProcessIdList[i]));
  }
  if (app.pid && std::find(pids.begin(), pids.end(), app.pid) == pids.end() && app.process &&
      WaitForSingleObject(app.process.get(), 0) == WAIT_TIMEOUT)
    pids.push_back(app.pid);
  return pids;
}

struct WindowSearch {
  std::vector<DWORD> pids;
  std::vector<HWND> found;  // visible top-level windows of those processes
};

// Returns TRUE so that EnumWindows visits every top-level window.
BOOL CALLBACK collect_visible(HWND w, LPARAM lp) noexcept {
  auto* search = reinterpret_cast<WindowSearch*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  if (IsWindowVisible(w) && std::find(search->pids.begin(), search->pids.end(), pid) != search->pids.end())
    search->found.push_back(w);
  return TRUE;
}

std::vector<HWND> visible_windows(const Launched& app) {
  WindowSearch search;
  search.pids = processes_of(app);
  if (!search.pids.empty()) EnumWindows(collect_visible, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

bool all_ended(const Launched& app) {
  // Ended only when the first process has exited and the job lists no process.
  if (app.process && WaitForSingleObject(app.process.get(), 0) == WAIT_TIMEOUT) return false;
  return processes_of(app).empty();
}

}  // namespace

bool launch_application(const std::string& command_line, DWORD timeout_ms, Launched& app, std::string& error) {
  // Failing to create a job object is not fatal. The application then runs tracked by its first
  // process alone.
  app.job.reset(CreateJobObjectA(nullptr, nullptr));
  if (app.job) {
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    // Should the runner itself be killed, the application goes with it.
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    // With kill-on-close, closing the last handle to the job ends every process in it. That
    // happens when app.job is reset or the runner exits.
    SetInformationJobObject(app.job.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits);
  }
  STARTUPINFOW si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  std::wstring cmd = widen(command_line);
  // Breakaway fails when the runner is itself in a job that forbids it; the second call starts the
  // application without it.
  if (!CreateProcessW(nullptr, &cmd[0], nullptr, nullptr, FALSE, CREATE_SUSPENDED | CREATE_BREAKAWAY_FROM_JOB, nullptr,
                      nullptr, &si, &pi) &&
      !CreateProcessW(nullptr, &cmd[0], nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr, &si, &pi)) {
    error = "cannot start the application (error " + std::to_string(GetLastError()) + "): " + command_line;
    return false;
  }
  app.process.reset(pi.hProcess);
  app.pid = pi.dwProcessId;
  // The application starts suspended, so nothing it starts can escape the job before assignment.
  // If assignment fails, the job is dropped and only the first process is followed.
  if (app.job && !AssignProcessToJobObject(app.job.get(), pi.hProcess)) app.job.reset();
  ResumeThread(pi.hThread);
  CloseHandle(pi.hThread);

  const ULONGLONG start = GetTickCount64();
  for (;;) {
    const std::vector<HWND> windows = visible_windows(app);
    if (!windows.empty()) {
      // The first window in EnumWindows order is taken.
      app.window = windows.front();
      return true;
    }
    // A launcher that starts another process in the job and then exits does not count as an exit;
    // the wait goes on.
    if (WaitForSingleObject(app.process.get(), 0) == WAIT_OBJECT_0 && processes_of(app).empty()) {
      DWORD code = 0;
      GetExitCodeProcess(app.process.get(), &code);
      error = "the application exited (exit code " + std::to_string(code) + ") before it showed a window: " + command_line;
      return false;
    }
    if (GetTickCount64() - start >= timeout_ms) {
      // Whole seconds by integer division, so 2500 ms is shown as "2 s".
      error = "the application showed no window within " + std::to_string(timeout_ms / 1000) + " s: " + command_line;
      return false;
    }
    Sleep(50);
  }
}

void end_application(Launched& app, DWORD grace_ms) {
  if (!app.process) return;
  // Owned windows (dialogs) first: a modal dialog's owner may wait for it before it closes.
  std::vector<HWND> windows = visible_windows(app);
  // Moves owned windows first and keeps the relative order within each group.
  std::stable_partition(windows.begin(), windows.end(), [](HWND w) { return GetWindow(w, GW_OWNER) != nullptr; });
  for (HWND w : windows) PostMessageA(w, WM_CLOSE, 0, 0);
  const ULONGLONG start = GetTickCount64();
  while (!all_ended(app) && GetTickCount64() - start < grace_ms) Sleep(50);
  if (!all_ended(app)) {
    // Kills with exit code 1, then waits at most 5 s for the first process.
    if (app.job) TerminateJobObject(app.job.get(), 1);
    else TerminateProcess(app.process.get(), 1);
    WaitForSingleObject(app.process.get(), 5000);
  }
  // Releasing the job handle also kills anything still in the job, through kill-on-close. The
  // reset fields let the same Launched be launched again.
  app.process.reset();
  app.job.reset();
  app.pid = 0;
  app.window = nullptr;
}

}  // namespace play
