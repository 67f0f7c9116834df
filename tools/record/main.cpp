// vantrel-record: a console recorder host. It picks the target application (by process id, by its
// main window's title or class, or by starting it), records the GUI thread that owns the target's
// main window, shows each action as it is recorded, and writes the playback job when the user
// stops with Ctrl+Break in the target or Ctrl+C here, when the target exits, or after a set time.
// The recorder window is a message-only window of this program; it hands every WM_COPYDATA record
// to the recorder with its size.
#include <windows.h>
#include <shellapi.h>
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "live_view.h"
#include "options.h"
#include "recorder/mrLostRecords.h"
#include "recorder/vantrel.h"
#include "support/console_text.h"
#include "support/handles.h"
#include "support/window_text.h"
#include "support/wtf8.h"

namespace {

using record::ExitCode;

// Posted by the hooks in the target when the user presses Ctrl+Break there.
constexpr UINT kStopFromTarget = vantrel::kStopNotification;
// Posted by our console handler on Ctrl+C.
constexpr UINT kStopFromConsole = WM_APP + 1;
constexpr char kWindowClass[] = "VantrelRecordWindow";
// How often the main loop asks the recorder whether records were lost.
constexpr DWORD kLossLookMs = 250;

// What the window procedure works on while a recording runs.
struct Session {
  mrRecorder* recorder = nullptr;
  record::LiveView* live_view = nullptr;
  const char* stop_reason = nullptr;
};

Session* g_session = nullptr;
HWND volatile g_window = nullptr;

void request_stop(const char* reason) {
  if (g_session && !g_session->stop_reason) g_session->stop_reason = reason;
}

LRESULT CALLBACK recorder_window_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) noexcept {
  try {
    switch (msg) {
      case WM_COPYDATA: {
        const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (cds && g_session) {
          g_session->recorder->copy_data(cds->dwData, cds->lpData, cds->cbData);
          g_session->live_view->show_changes(g_session->recorder->get_actions());
          for (const std::string& note : g_session->recorder->take_checkpoint_notes())
            g_session->live_view->show_note(note);
        }
        return TRUE;
      }
      case kStopFromTarget:
        request_stop("Ctrl+Break in the target");
        return 0;
      case kStopFromConsole:
        request_stop("Ctrl+C");
        return 0;
      default:
        break;
    }
  } catch (...) {
    // A failure while showing an action must not end the recording.
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

BOOL WINAPI console_handler(DWORD type) noexcept {
  if (type == CTRL_C_EVENT || type == CTRL_BREAK_EVENT || type == CTRL_CLOSE_EVENT) {
    // Runs on a thread of its own: the window's thread does the stopping.
    if (g_window) PostMessageA(g_window, kStopFromConsole, 0, 0);
    return TRUE;
  }
  return FALSE;
}

// The first visible, unowned top-level window of process `pid`.
HWND main_window_of(DWORD pid) {
  struct Search {
    DWORD pid;
    HWND found;
  } search{pid, nullptr};
  EnumWindows(
      [](HWND w, LPARAM p) noexcept -> BOOL {
        auto* s = reinterpret_cast<Search*>(p);
        DWORD owner_pid = 0;
        GetWindowThreadProcessId(w, &owner_pid);
        if (owner_pid == s->pid && IsWindowVisible(w) && !GetWindow(w, GW_OWNER)) {
          s->found = w;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

struct Target {
  HWND window = nullptr;
  DWORD pid = 0;
  DWORD thread = 0;
  vantrel::unique_process process;  // waited on to notice the target's exit
};

int fail(int code, const std::string& message) {
  vantrel::print_text(stderr, "vantrel-record: " + message + "\n");
  return code;
}

// Finds the target's main window, waiting up to `wait` seconds for it to appear.
int find_target(const record::Options& o, Target& t) {
  const DWORD deadline = GetTickCount() + static_cast<DWORD>(o.wait * 1000);
  vantrel::unique_process launched;
  if (!o.launch.empty()) {
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::wstring command = vantrel::to_wide(o.launch);
    if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
      return fail(record::kExitTargetNotFound,
                  "cannot start \"" + o.launch + "\" (error " + std::to_string(GetLastError()) + ")");
    CloseHandle(pi.hThread);
    launched.reset(pi.hProcess);
    t.pid = pi.dwProcessId;
  } else if (o.pid) {
    t.pid = o.pid;
    vantrel::unique_process probe(OpenProcess(SYNCHRONIZE, FALSE, o.pid));
    if (!probe) return fail(record::kExitTargetNotFound, "no process with id " + std::to_string(o.pid));
  }

  for (;;) {
    if (t.pid)
      t.window = main_window_of(t.pid);
    else
      t.window = FindWindowW(o.class_name.empty() ? nullptr : vantrel::to_wide(o.class_name).c_str(),
                             o.title.empty() ? nullptr : vantrel::to_wide(o.title).c_str());
    if (t.window) break;
    if (launched && WaitForSingleObject(launched.get(), 0) == WAIT_OBJECT_0)
      return fail(record::kExitTargetNotFound, "\"" + o.launch + "\" ended before it showed a window");
    if (static_cast<LONG>(GetTickCount() - deadline) >= 0) {
      std::string what;
      if (t.pid)
        what = "no main window in process " + std::to_string(t.pid);
      else
        what = "no window" + (o.title.empty() ? std::string() : " titled \"" + o.title + "\"") +
               (o.class_name.empty() ? std::string() : " of class \"" + o.class_name + "\"");
      return fail(record::kExitTargetNotFound, what);
    }
    Sleep(50);
  }
  DWORD pid = 0;
  t.thread = GetWindowThreadProcessId(t.window, &pid);
  t.pid = pid;
  t.process.reset(OpenProcess(SYNCHRONIZE, FALSE, pid));
  if (!t.thread) return fail(record::kExitTargetNotFound, "the target's window went away");
  return record::kExitOk;
}

// Fails early when the job file cannot be written, without truncating a file that exists.
bool output_writable(const std::string& path) {
  const std::wstring wide = vantrel::to_wide(path);
  const DWORD before = GetFileAttributesW(wide.c_str());
  if (before != INVALID_FILE_ATTRIBUTES && (before & FILE_ATTRIBUTE_DIRECTORY)) return false;
  vantrel::unique_file f(CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!f) return false;
  f.reset();
  if (before == INVALID_FILE_ATTRIBUTES) DeleteFileW(wide.c_str());
  return true;
}

bool write_job(const std::string& path, const std::string& job) {
  if (path.empty()) {
    _setmode(_fileno(stdout), _O_BINARY);  // the job's CR LF as they are
    const bool ok = std::fwrite(job.data(), 1, job.size(), stdout) == job.size();
    return std::fflush(stdout) == 0 && ok;
  }
  FILE* f = _wfopen(vantrel::to_wide(path).c_str(), L"wb");
  if (!f) return false;
  const bool ok = std::fwrite(job.data(), 1, job.size(), f) == job.size();
  return std::fclose(f) == 0 && ok;
}

int run(const record::Options& o) {
  if (!o.output.empty() && !output_writable(o.output))
    return fail(record::kExitOutputFailed, "cannot write the job to \"" + o.output + "\"");

  Target target;
  if (const int code = find_target(o, target)) return code;

  vantrel::com_apartment com;  // the recorder's namer reads its stored map through COM
  mrRecorder recorder;
  recorder.set_raw_mode(o.raw);
  recorder.set_diagnostic_mode(o.log_messages);
  recorder.clear_ignore_commands();
  for (const int id : o.ignore) recorder.add_ignore_command(id);
  recorder.set_checkpoint_key(o.checkpoint_key, o.checkpoint_modifiers);

  WNDCLASSA wc{};
  wc.lpfnWndProc = recorder_window_proc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = kWindowClass;
  RegisterClassA(&wc);
  HWND window = CreateWindowExA(0, kWindowClass, "vantrel-record", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                nullptr, wc.hInstance, nullptr);
  if (!window) return fail(record::kExitFailed, "cannot create the recorder window");

  FILE* live = o.quiet ? nullptr : (o.output.empty() ? stderr : stdout);
  record::LiveView live_view(live);
  Session session;
  session.recorder = &recorder;
  session.live_view = &live_view;
  g_session = &session;
  g_window = window;
  SetConsoleCtrlHandler(console_handler, TRUE);

  if (!recorder.start_recording(window, target.thread)) {
    g_session = nullptr;
    DestroyWindow(window);
    return fail(record::kExitAlreadyActive, "a recording is already active");
  }
  // The hooks go with the recording, also when something below throws.
  struct StopGuard {
    mrRecorder& r;
    ~StopGuard() { r.stop_recording(); }
  } stop_guard{recorder};

  if (live) {
    vantrel::print_text(live, "recording thread " + std::to_string(target.thread) + " of process " +
                                  std::to_string(target.pid) + " (window \"" + vantrel::window_text(target.window) +
                                  "\"); stop with Ctrl+Break in the target or Ctrl+C here; " + o.checkpoint_key_text +
                                  " over a control takes a checkpoint\n");
    std::fflush(live);
  }

  const DWORD started = GetTickCount();
  const DWORD duration_ms = static_cast<DWORD>(o.duration * 1000);
  HANDLE process = target.process.get();
  while (!session.stop_reason) {
    // Records lost while this program did not answer (a console whose output was held, a
    // machine too busy) are told as soon as it runs again, not only with the next action.
    DWORD timeout = kLossLookMs;
    if (duration_ms) {
      const DWORD elapsed = GetTickCount() - started;
      if (elapsed >= duration_ms) {
        request_stop("the time given has passed");
        break;
      }
      timeout = std::min(timeout, duration_ms - elapsed);
    }
    const DWORD r = process ? MsgWaitForMultipleObjects(1, &process, FALSE, timeout, QS_ALLINPUT)
                            : MsgWaitForMultipleObjects(0, nullptr, FALSE, timeout, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    if (process && r == WAIT_OBJECT_0) request_stop("the target exited");
    recorder.get_lost_records();
    live_view.show_changes(recorder.get_actions());
  }

  recorder.stop_recording();
  live_view.show_changes(recorder.get_actions());
  std::string job;
  recorder.get_script(job);
  if (live) {
    size_t actions = 0;
    for (const auto& action : recorder.get_actions())
      if (dynamic_cast<const mrLostRecords*>(action.get()) == nullptr) ++actions;
    const uint32_t lost = recorder.get_lost_records();
    std::string losses;
    if (lost != 0)
      losses = "; " + std::to_string(lost) +
               " record(s) of the user's actions lost: the recorder did not take them in time (marked in the job)";
    std::fprintf(live, "stopped (%s): %zu action(s)%s\n", session.stop_reason, actions, losses.c_str());
    std::fflush(live);
  } else if (const uint32_t lost = recorder.get_lost_records()) {
    std::fprintf(stderr, "vantrel-record: %lu record(s) of the user's actions lost: the recorder did not take them "
                 "in time (marked in the job)\n", static_cast<unsigned long>(lost));
  }
  SetConsoleCtrlHandler(console_handler, FALSE);
  g_window = nullptr;
  g_session = nullptr;
  DestroyWindow(window);

  if (!write_job(o.output, job))
    return fail(record::kExitOutputFailed, "cannot write the job to \"" + o.output + "\"");
  if (!o.output.empty() && !o.quiet) vantrel::print_text(stdout, "job written to " + o.output + "\n");
  return record::kExitOk;
}

}  // namespace

int main() {
  try {
    // From the Unicode command line: a title or file name outside the machine's code page stays whole.
    std::vector<std::string> args;
    int count = 0;
    if (LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count)) {
      for (int i = 1; i < count; ++i) args.push_back(vantrel::to_utf8(argv[i]));
      LocalFree(argv);
    }
    record::Options options;
    std::string error;
    if (!record::parse_options(args, options, error)) {
      vantrel::print_text(stderr, "vantrel-record: " + error + "\n\n" + record::usage_text);
      return record::kExitUsage;
    }
    if (options.help) {
      std::fputs(record::usage_text, stdout);
      return record::kExitOk;
    }
    return run(options);
  } catch (const std::exception& e) {
    return fail(record::kExitFailed, e.what());
  } catch (...) {
    return fail(record::kExitFailed, "unexpected failure");
  }
}
