/*
 * Implements the shared test helpers: the executable's folder and Wine paths, message-pumping
 * waits bounded by timeouts, the owned child process, lookups of windows by enumeration, and the
 * demo's state query. `demo_state` creates a message-only receiver window and passes its handle to
 * the demo. The demo sends its dump back by WM_COPYDATA, which `state_receiver_proc` copies into
 * the string that `g_state_answer` points at only during that exchange. `wait_for_top_window`
 * reuses `wait_until`, so messages keep being dispatched while it polls.
 */
#include "testkit.h"

#include <cstdio>
#include <cstring>
#include <fstream>

#include "demo_protocol.h"
#include "user_input.h"

namespace testkit {

std::string bin_dir() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string s(path);
  const size_t slash = s.find_last_of("\\/");
  // "C:\b\bin\t.exe" gives "C:\b\bin\"; a path without any separator gives "".
  return slash == std::string::npos ? std::string() : s.substr(0, slash + 1);
}

std::string wine_path(const std::string& unix_path) {
  std::string p = unix_path;
  for (char& c : p)
    if (c == '/') c = '\\';
  // "/work/x" becomes "\work\x" and then "Z:\work\x"; a relative path gets no drive.
  return (!p.empty() && p[0] == '\\') ? "Z:" + p : p;
}

static void pump_once() {
  MSG msg;
  // Drains every queued message without blocking, so that sent and posted messages reach their
  // windows.
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

bool wait_until(const std::function<bool()>& done, DWORD timeout_ms, DWORD step_ms) {
  const ULONGLONG end = GetTickCount64() + timeout_ms;
  for (;;) {
    pump_once();
    // `done` is tested after pumping, so it sees what the dispatched messages changed; the
    // deadline is checked after it, so a condition that comes true at the timeout still counts.
    if (done()) return true;
    if (GetTickCount64() >= end) return false;
    // With no handles this sleeps up to `step_ms` but wakes as soon as new input or messages
    // arrive.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, step_ms, QS_ALLINPUT);
  }
}

void pump_for(DWORD ms) {
  // The condition is never true, so this pumps for the whole `ms`.
  wait_until([] { return false; }, ms);
}

ChildProcess::~ChildProcess() { terminate(); }

bool ChildProcess::start(const std::string& command_line, const std::string& output) {
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  vantrel::unique_file out;
  if (!output.empty()) {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    // The handle is inheritable so the child can write to it, and both output and error share the
    // one file.
    out.reset(CreateFileA(output.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &sa,
                          CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!out) return false;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = out.get();
    si.hStdError = out.get();
  }
  PROCESS_INFORMATION pi = {};
  std::string cmd = command_line;
  // Handles are inherited, and the console window suppressed, only when output is redirected.
  if (!CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, out ? TRUE : FALSE, out ? CREATE_NO_WINDOW : 0, nullptr,
                      nullptr, &si, &pi)) {
    std::fprintf(stderr, "cannot start %s: error %lu\n", command_line.c_str(), GetLastError());
    return false;
  }
  process_.reset(pi.hProcess);
  thread_.reset(pi.hThread);
  pid_ = pi.dwProcessId;
  tid_ = pi.dwThreadId;
  // Reset so that a restarted object does not report the previous run's exit code.
  exit_code_ = STILL_ACTIVE;
  return true;
}

bool ChildProcess::running() const {
  return process_ && WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT;
}

bool ChildProcess::wait(DWORD timeout_ms) {
  // With no process there is nothing to wait for; the stored exit code is kept.
  if (!process_) return true;
  if (WaitForSingleObject(process_.get(), timeout_ms) != WAIT_OBJECT_0) return false;
  GetExitCodeProcess(process_.get(), &exit_code_);
  return true;
}

void ChildProcess::terminate() {
  if (running()) {
    // 255 marks a process killed here; the wait lets it actually end before its exit code is read.
    TerminateProcess(process_.get(), 255);
    WaitForSingleObject(process_.get(), 5000);
  }
  // Read before the reset, also for a process that had already ended by itself.
  if (process_) GetExitCodeProcess(process_.get(), &exit_code_);
  process_.reset();
  thread_.reset();
}

namespace {

std::string* g_state_answer = nullptr;

LRESULT CALLBACK state_receiver_proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_COPYDATA && g_state_answer) {
    const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lp);
    // Only the demo's tag is taken; null data is accepted only with a zero size.
    if (cds->dwData == demo::kStateCopyDataTag && (cds->lpData || cds->cbData == 0)) {
      g_state_answer->assign(static_cast<const char*>(cds->lpData), cds->cbData);
      return TRUE;
    }
    return FALSE;
  }
  return DefWindowProcA(w, msg, wp, lp);
}

}  // namespace

std::string demo_state(HWND demo_window, DWORD timeout_ms) {
  static const char kClass[] = "VantrelTestStateReceiver";
  // Registered once per process; a failure is remembered and every later call returns "".
  static const bool registered = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = state_receiver_proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kClass;
    return RegisterClassA(&wc) != 0;
  }();
  if (!registered) return {};
  vantrel::unique_window receiver(CreateWindowExA(0, kClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                                  nullptr, GetModuleHandleA(nullptr), nullptr));
  if (!receiver) return {};
  std::string answer;
  // The receiver writes here only while the send below is in progress.
  g_state_answer = &answer;
  DWORD_PTR ok = 0;
  const UINT msg = RegisterWindowMessageA(demo::kMsgDumpState);
  // The demo answers by WM_COPYDATA to the receiver; that message is dispatched on this thread
  // during the wait. Only a reply of 1 counts as an answer.
  const bool sent = SendMessageTimeoutA(demo_window, msg, reinterpret_cast<WPARAM>(receiver.get()),
                                        0, SMTO_NORMAL, timeout_ms, &ok) != 0;
  g_state_answer = nullptr;
  return sent && ok == 1 ? answer : std::string();
}

bool bring_to_front(HWND top) { return userinput::bring_to_front(top); }

std::string class_of(HWND w) {
  char buf[260] = {};
  GetClassNameA(w, buf, sizeof buf);
  return buf;
}

std::string read_shared(const std::string& path) {
  vantrel::unique_file f(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!f) return std::string();
  std::string text;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(f.get(), buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
  return text;
}

std::string text_of(HWND w) {
  char buf[260] = {};
  GetWindowTextA(w, buf, sizeof buf);
  return buf;
}

namespace {
struct FindTop {
  DWORD pid;
  const char* cls;
  const char* title;
  HWND found;
};
BOOL CALLBACK find_top_proc(HWND w, LPARAM lp) {
  auto* f = reinterpret_cast<FindTop*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  // A pid of 0 matches any process; returning FALSE stops the enumeration at the first match.
  if (f->pid != 0 && pid != f->pid) return TRUE;
  if (f->cls && class_of(w) != f->cls) return TRUE;
  if (f->title && text_of(w) != f->title) return TRUE;
  f->found = w;
  return FALSE;
}
struct FindChild {
  const char* cls;
  const char* text;
  HWND found;
};
BOOL CALLBACK find_child_proc(HWND w, LPARAM lp) {
  auto* f = reinterpret_cast<FindChild*>(lp);
  if (class_of(w) != f->cls) return TRUE;
  if (f->text && text_of(w) != f->text) return TRUE;
  f->found = w;
  return FALSE;
}
}  // namespace

HWND wait_for_top_window(DWORD pid, const char* class_name, const char* title, DWORD timeout_ms) {
  FindTop f{pid, class_name, title, nullptr};
  wait_until(
      [&] {
        // The windows are enumerated again on each poll, every 20 ms, until one appears.
        EnumWindows(find_top_proc, reinterpret_cast<LPARAM>(&f));
        return f.found != nullptr;
      },
      timeout_ms, 20);
  return f.found;
}

HWND find_descendant(HWND parent, const char* class_name, const char* text) {
  FindChild f{class_name, text, nullptr};
  // EnumChildWindows also visits grandchildren, so any descendant can match.
  EnumChildWindows(parent, find_child_proc, reinterpret_cast<LPARAM>(&f));
  return f.found;
}

HWND find_by_id(HWND parent, int id, const char* class_name) {
  struct Search {
    int id;
    const char* cls;
    HWND found;
  } s{id, class_name, nullptr};
  EnumChildWindows(
      parent,
      [](HWND w, LPARAM lp) -> BOOL {
        auto& s = *reinterpret_cast<Search*>(lp);
        if (GetDlgCtrlID(w) != s.id || (s.cls && class_of(w) != s.cls)) return TRUE;
        s.found = w;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&s));
  return s.found;
}

void give_the_recorder_a_constants_script() {
  // bin_dir "C:\b\bin\" gives "C:\b\bin\..\..\file"; creating an existing folder fails and is
  // ignored.
  const std::string up = bin_dir() + "..\\..\\file";
  CreateDirectoryA(up.c_str(), nullptr);
  CreateDirectoryA((up + "\\ui_recording").c_str(), nullptr);
  const std::string consts = up + "\\ui_recording\\ui_consts.js";
  // An existing script is left as it is.
  if (GetFileAttributesA(consts.c_str()) == INVALID_FILE_ATTRIBUTES)
    std::ofstream(consts, std::ios::binary) << "// no ID map in this test: jobs use numbers\r\n";
}

}  // namespace testkit
