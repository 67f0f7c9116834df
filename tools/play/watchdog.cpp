/*
 * Runs a thread of its own that decides when a job must end, and then ends it. The job's thread
 * reports what it is doing through phase, step_start/step_wait/step_end and activity, which set
 * deadlines under a critical section. Console control events, close messages to a hidden window
 * and crashed() instead store a request number and signal wake_. On each wake, or after at most
 * kPollMs, the thread runs due(); when it returns true, fire() runs on_stop and terminates the
 * process. The atomic `state` decides whether the job's thread or the watchdog ends the job, so
 * only one of them does.
 */
#include "watchdog.h"

#include <objbase.h>

#include <algorithm>
#include <cstdio>

#include "text.h"

namespace play {

// Registered in watch() for the hidden window, whose title carries the process id, so WM_CLOSE can
// be sent to one particular runner.
const char kStopWindowClass[] = "VantrelPlayRunner";

namespace {

// Counted from the moment fire() starts the last_resort thread, which runs before on_stop is
// called.
constexpr DWORD kLastResortMs = 30000;  // on_stop's own limit
// How long the thread sleeps when nothing wakes it, so a passed deadline is noticed at most about
// this late.
constexpr DWORD kPollMs = 100;

std::string seconds_text(ULONGLONG ms) {
  char text[32];
  // One decimal place, e.g. 12345 ms gives "12.3 s".
  std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(ms) / 1000.0);
  return text;
}

std::string message_name(UINT message) {
  struct Name {
    UINT id;
    const char* name;
  };
  static const Name kNames[] = {
      {WM_NULL, "WM_NULL"},         {WM_GETTEXT, "WM_GETTEXT"},       {WM_GETTEXTLENGTH, "WM_GETTEXTLENGTH"},
      {WM_SETTEXT, "WM_SETTEXT"},   {WM_COMMAND, "WM_COMMAND"},       {WM_NOTIFY, "WM_NOTIFY"},
      {WM_CLOSE, "WM_CLOSE"},       {WM_SETFOCUS, "WM_SETFOCUS"},     {WM_KEYDOWN, "WM_KEYDOWN"},
      {WM_MDIGETACTIVE, "WM_MDIGETACTIVE"}, {WM_SYSCOMMAND, "WM_SYSCOMMAND"},
  };
  for (const Name& n : kNames)
    if (n.id == message) return n.name;
  // Registered window messages share this range with clipboard formats, so GetClipboardFormatNameA
  // can read their names; they are shown in quotes.
  if (message >= 0xC000 && message <= 0xFFFF) {
    char name[128] = {};
    if (GetClipboardFormatNameA(message, name, sizeof name) > 0) return std::string("\"") + name + "\"";
  }
  char text[16];
  // Anything else is shown in hex, e.g. 1025 gives "0x0401".
  std::snprintf(text, sizeof text, "0x%04X", message);
  return text;
}

std::string describe_window(HWND w) {
  if (!w) return std::string();
  // A window that no longer exists is described by its handle alone.
  if (!IsWindow(w)) {
    char text[48];
    std::snprintf(text, sizeof text, "hwnd=0x%llx (gone)", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(w)));
    return text;
  }
  char cls[128] = {};
  wchar_t title[120] = {};
  GetClassNameA(w, cls, sizeof cls);
  // GetWindowText does not ask a window of another process: safe on a hung one.
  GetWindowTextW(w, title, 120);
  // GWLP_ID is a control id only for a child window, because a top-level window keeps a menu
  // handle there, so other windows show id=0.
  const bool child = (GetWindowLongPtrA(w, GWL_STYLE) & WS_CHILD) != 0;
  char numbers[80];
  std::snprintf(numbers, sizeof numbers, " id=%lld hwnd=0x%llx",
                child ? static_cast<long long>(GetWindowLongPtrA(w, GWLP_ID)) : 0LL,
                static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(w)));
  return std::string(cls) + " \"" + narrow(title, wcslen(title)) + "\"" + numbers;
}

}  // namespace

// A null `what` shows as "?"; only SendMessageTimeout gets the message name, and a window follows
// after " to " for a message and after " on " for any other call.
std::string describe_wait(const VantrelPlayerWait& wait) {
  std::string text = wait.what ? wait.what : "?";
  const bool is_message = text == "SendMessageTimeout";
  if (is_message) text += "(" + message_name(wait.message) + ")";
  if (wait.window) text += (is_message ? " to " : " on ") + describe_window(wait.window);
  return text;
}

class Watchdog::Impl {
 public:
  Impl(Watchdog* owner, std::function<void(const StopReason&)> on_stop) : owner_(owner), on_stop_(std::move(on_stop)) {
    InitializeCriticalSection(&lock_);
    // wake_ resets itself when the watchdog's wait takes it; done_ stays set once signalled, so
    // every waiter, in main_done or the console handler, is released.
    wake_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    done_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  }
  ~Impl() {
    DeleteCriticalSection(&lock_);
    CloseHandle(wake_);
    CloseHandle(done_);
  }

  // Static because the console handler and the window procedure receive no context pointer; set in
  // start() and cleared in main_done().
  static Impl* instance;

  // The clock is set before the thread starts, and `instance` before the handler is registered, so
  // neither the thread nor the handler sees a state that is not ready.
  bool start(DWORD job_limit_ms) {
    job_limit_ = job_limit_ms;
    start_job_clock();
    instance = this;
    // A runner started in a new process group has Ctrl+C turned off; a user of its console expects it.
    SetConsoleCtrlHandler(nullptr, FALSE);
    SetConsoleCtrlHandler(&Impl::console_handler, TRUE);
    thread_ = CreateThread(nullptr, 0, &Impl::thread_main, this, 0, nullptr);
    return thread_ != nullptr;
  }

  void start_job_clock() {
    Lock l(this);
    // 0 means no job limit; e.g. a limit of 60000 ms started at tick 1000 gives a deadline of
    // 61000.
    job_deadline_ = job_limit_ ? GetTickCount64() + job_limit_ : 0;
  }

  // Only one phase is watched at a time: a new phase replaces the one before it.
  void phase(const std::string& what, DWORD limit_ms, int exit_code) {
    Lock l(this);
    phase_ = what;
    phase_start_ = GetTickCount64();
    phase_deadline_ = phase_start_ + limit_ms;
    phase_exit_ = exit_code;
  }
  void phase_end() {
    Lock l(this);
    phase_.clear();
    phase_deadline_ = 0;
  }

  void step_start(const std::string& what, DWORD find_timeout_ms) {
    Lock l(this);
    step_ = what;
    step_start_ = GetTickCount64();
    // E.g. a find timeout of 5000 ms at tick 0 gives a base deadline of 15000 with the 10000 ms
    // margin.
    step_base_deadline_ = step_start_ + find_timeout_ms + kStepMarginMs;
    step_deadline_ = step_base_deadline_;
    waiting_ = false;
    last_wait_.clear();
  }
  void step_wait(const VantrelPlayerWait* wait) {
    Lock l(this);
    // A wait reported outside a step is ignored.
    if (step_.empty()) return;
    const ULONGLONG now = GetTickCount64();
    // The step may take its find wait and the margin; a call it waits in may take its own limit
    // and the margin from its start, and what follows a call the margin from the call's return,
    // however long the step has taken so far.
    if (wait) {
      wait_ = *wait;
      waiting_ = true;
      wait_start_ = now;
      // Worked example: with a base of 15000, a call with a 30000 ms limit that begins at 20000
      // moves the deadline to 60000; if it returns at 25000, the next branch sets it to 35000.
      step_deadline_ = std::max(step_base_deadline_, now + wait->timeout + kStepMarginMs);
    } else if (waiting_) {
      waiting_ = false;
      last_wait_ = describe_wait(wait_);
      last_wait_end_ = now;
      step_deadline_ = std::max(step_base_deadline_, now + kStepMarginMs);
    }
  }
  void step_end() {
    Lock l(this);
    step_.clear();
    step_deadline_ = 0;
    waiting_ = false;
  }
  void activity(const std::string& what) {
    Lock l(this);
    activity_ = what;
  }

  bool crashed(const char* what) {
    // Returns false once the job is ending on either side, so the exception filter does not hand
    // over an end that will never be taken.
    if (!thread_ || quit_ || state.load() != 0) return false;
    crash_ = what;
    // A plain store, not compare-exchange, so a crash overrides an interrupt that is still
    // pending.
    request_.store(5);
    SetEvent(wake_);
    return true;
  }

  // 0 running, 1 the job's thread ends the job, 2 the watchdog does.
  std::atomic<int> state{0};

  // A compare-exchange from 0 decides the race with fire(): the side that moves `state` first ends
  // the job.
  void main_done() {
    int expected = 0;
    // When the watchdog already holds the end, this thread waits until on_stop has written the
    // report, then sleeps until TerminateProcess ends it.
    if (!state.compare_exchange_strong(expected, 1) && expected == 2) {
      // The watchdog is ending the job; the process ends when it has written the report.
      WaitForSingleObject(done_, INFINITE);
      Sleep(INFINITE);
    }
    // With `state` at 1, a later fire() returns without acting; quit_ and the wake event let the
    // thread leave its loop.
    quit_ = true;
    SetEvent(wake_);
    if (thread_) {
      // Waits at most 2 s for the thread; the handle is closed whether or not it has ended.
      WaitForSingleObject(thread_, 2000);
      CloseHandle(thread_);
      thread_ = nullptr;
    }
    // After this, console events and window messages find no instance and fall back to their
    // default handling.
    SetConsoleCtrlHandler(&Impl::console_handler, FALSE);
    instance = nullptr;
  }

 private:
  struct Lock {
    explicit Lock(Impl* impl) : i(impl) { EnterCriticalSection(&i->lock_); }
    ~Lock() { LeaveCriticalSection(&i->lock_); }
    Impl* i;
  };

  static BOOL WINAPI console_handler(DWORD type) {
    Impl* self = instance;
    if (!self) return FALSE;
    int request = 0;
    switch (type) {
      case CTRL_C_EVENT: request = 1; break;
      case CTRL_BREAK_EVENT: request = 2; break;
      default: request = 3; break;  // the console closes, the user logs off, the system shuts down
    }
    int none = 0;
    // Only the first request is kept, so a later Ctrl+Break does not replace an earlier Ctrl+C.
    self->request_.compare_exchange_strong(none, request);
    SetEvent(self->wake_);
    // After this handler returns from a close, the system ends the process: give the report its time.
    if (request == 3) WaitForSingleObject(self->done_, 4500);
    // Returning TRUE stops the default handler, which would otherwise end the process at once on
    // Ctrl+C.
    return TRUE;
  }

  static LRESULT CALLBACK window_proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    Impl* self = instance;
    // WM_ENDSESSION counts only when wp is true, meaning the session really ends. WM_CLOSE is not
    // passed on to DefWindowProcA, so the window is not destroyed.
    if (self && (msg == WM_CLOSE || msg == WM_QUERYENDSESSION || (msg == WM_ENDSESSION && wp))) {
      int none = 0;
      self->request_.compare_exchange_strong(none, 4);
      SetEvent(self->wake_);
      // TRUE to WM_QUERYENDSESSION lets the session end; the watchdog still ends the job first.
      return msg == WM_QUERYENDSESSION ? TRUE : 0;
    }
    return DefWindowProcA(w, msg, wp, lp);
  }

  static DWORD WINAPI thread_main(LPVOID param) noexcept {
    try {
      // Any exception stops at this point, because an exception leaving a noexcept function would
      // terminate the process without a report.
      static_cast<Impl*>(param)->watch();
    } catch (...) {
    }
    return 0;
  }

  static DWORD WINAPI last_resort(LPVOID param) noexcept {
    Sleep(kLastResortMs);
    std::fflush(stdout);
    std::fflush(stderr);
    // The exit code arrives as an integer packed into the thread parameter.
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(reinterpret_cast<UINT_PTR>(param)));
    return 0;
  }

  void watch() {
    // The report's pictures are encoded by a COM component, also when this thread writes them.
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = &Impl::window_proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kStopWindowClass;
    RegisterClassA(&wc);
    char title[64];
    std::snprintf(title, sizeof title, "vantrel-play %lu", GetCurrentProcessId());
    // Created on this thread, because a window's messages are delivered only to the thread that
    // created it, which is the loop below.
    HWND window = CreateWindowExA(0, kStopWindowClass, title, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, wc.hInstance, nullptr);
    while (!quit_) {
      // Returns when wake_ is set, when any message arrives, or after kPollMs.
      MsgWaitForMultipleObjects(1, &wake_, FALSE, kPollMs, QS_ALLINPUT);
      MSG m;
      while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
      if (quit_) break;
      StopReason reason;
      if (due(reason)) {
        // fire() either terminates the process or returns because the job's thread has already
        // taken the end; in both cases the loop stops here.
        fire(reason);
        return;
      }
    }
    if (window) DestroyWindow(window);
  }

  // Whether the job must end now, and why.
  bool due(StopReason& reason) {
    const int request = request_.load();
    if (request == 5) {  // before the lock: the thread that faulted may hold it
      reason.kind = StopKind::Crashed;
      reason.message = crash_.load();
      reason.ended = "crashed";
      reason.exit_code = 3;
      return true;
    }
    Lock l(this);
    const ULONGLONG now = GetTickCount64();
    // The checks run in a fixed order: crash, outside request, phase, step, job limit. When
    // several apply, the first one names the reason.
    if (request) {
      reason.kind = StopKind::Interrupted;
      const char* by = request == 1 ? "Ctrl+C" : request == 2 ? "Ctrl+Break" : request == 3 ? "the console closing"
                                                                                   : "a request to close";
      reason.ended = std::string("interrupted by ") + by;
      reason.message = "the job was interrupted by " + std::string(by) + where(now);
      reason.exit_code = 3;
      return true;
    }
    if (phase_deadline_ && now > phase_deadline_) {
      reason.kind = StopKind::RunnerDidNotEnd;
      reason.message = phase_ + " did not end within " + seconds_text(phase_deadline_ - phase_start_);
      reason.ended = "stopped: " + reason.message;
      // A phase carries the exit code its caller gave; every other reason ends the job with 3.
      reason.exit_code = phase_exit_;
      return true;
    }
    if (step_deadline_ && now > step_deadline_) {
      reason.kind = StopKind::StepDidNotEnd;
      // E.g. "did not end within 42.0 s and was given up: it waits in ...", and the rest depends
      // on whether a call is running, has returned, or was never reported.
      reason.message = "did not end within " + seconds_text(now - step_start_) + " and was given up: ";
      if (waiting_)
        reason.message += "it waits in " + describe_wait(wait_) + " for " + seconds_text(now - wait_start_) +
                          (wait_.timeout ? " (its own limit is " + seconds_text(wait_.timeout) + ")" : "");
      else if (!last_wait_.empty())
        reason.message += "it has not returned for " + seconds_text(now - last_wait_end_) + " since " + last_wait_;
      else
        reason.message += "it waits in the player";
      reason.ended = "stopped: a step did not end";
      reason.exit_code = 3;
      return true;
    }
    if (job_deadline_ && now > job_deadline_) {
      reason.kind = StopKind::TimeLimit;
      // Whole seconds, rounded down: a limit of 90500 ms reads "90 s".
      reason.message = "the job ran longer than its limit of " + std::to_string(job_limit_ / 1000) + " s" + where(now);
      reason.ended = "stopped at its time limit of " + std::to_string(job_limit_ / 1000) + " s";
      reason.exit_code = 3;
      return true;
    }
    return false;
  }

  // What the job was doing, for a stop from outside.
  std::string where(ULONGLONG now) const {
    // A step takes precedence over a phase, and a phase over an activity, so the innermost known
    // work is the one named.
    if (!step_.empty())
      return waiting_ ? " while it waited in " + describe_wait(wait_) + " (for " + seconds_text(now - wait_start_) + ")"
                      : std::string(" during a step");
    if (!phase_.empty()) return " while " + phase_;
    if (!activity_.empty()) return " while it was in " + activity_;
    return std::string();
  }

  void fire(const StopReason& reason) {
    int expected = 0;
    // From here on, the job's thread sees stopping() as true and its main_done() blocks.
    if (!state.compare_exchange_strong(expected, 2)) return;  // the job's thread is ending it already
    owner_->stopping_ = true;
    // The backstop starts before on_stop, so even an on_stop that never returns ends the process
    // after kLastResortMs.
    HANDLE backstop = CreateThread(nullptr, 0, &Impl::last_resort,
                                   reinterpret_cast<LPVOID>(static_cast<UINT_PTR>(reason.exit_code)), 0, nullptr);
    if (backstop) CloseHandle(backstop);
    try {
      on_stop_(reason);
    } catch (...) {
    }
    std::fflush(stdout);
    std::fflush(stderr);
    // Releases main_done() and a console close handler that waits for the report.
    SetEvent(done_);
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(reason.exit_code));
  }

  Watchdog* owner_;
  std::function<void(const StopReason&)> on_stop_;
  CRITICAL_SECTION lock_;
  HANDLE wake_ = nullptr, done_ = nullptr, thread_ = nullptr;
  std::atomic<bool> quit_{false};
  std::atomic<int> request_{0};  // 1 Ctrl+C, 2 Ctrl+Break, 3 console closing, 4 WM_CLOSE, 5 a crash
  // An atomic pointer, so an exception filter can publish its message without taking the lock.
  std::atomic<const char*> crash_{""};
  DWORD job_limit_ = 0;
  ULONGLONG job_deadline_ = 0;
  std::string phase_;
  ULONGLONG phase_start_ = 0, phase_deadline_ = 0;
  // Used only while a phase is set; phase() overwrites it.
  int phase_exit_ = 3;
  std::string step_;
  ULONGLONG step_start_ = 0, step_base_deadline_ = 0, step_deadline_ = 0;
  bool waiting_ = false;
  // A copy, so the description does not depend on the player's own structure still existing.
  VantrelPlayerWait wait_{};
  ULONGLONG wait_start_ = 0;
  std::string last_wait_;
  ULONGLONG last_wait_end_ = 0;
  std::string activity_;
};

Watchdog::Impl* Watchdog::Impl::instance = nullptr;

Watchdog::Watchdog(std::function<void(const StopReason&)> on_stop) : impl_(new Impl(this, std::move(on_stop))) {}
// The watchdog lives as long as the process: its thread may still run when the process ends
// through another path, so what it uses is not freed.
Watchdog::~Watchdog() = default;
bool Watchdog::start(DWORD job_limit_ms) { return impl_->start(job_limit_ms); }
void Watchdog::start_job_clock() { impl_->start_job_clock(); }
void Watchdog::phase(const std::string& what, DWORD limit_ms, int exit_code) { impl_->phase(what, limit_ms, exit_code); }
void Watchdog::phase_end() { impl_->phase_end(); }
void Watchdog::step_start(const std::string& what, DWORD find_timeout_ms) { impl_->step_start(what, find_timeout_ms); }
void Watchdog::step_wait(const VantrelPlayerWait* wait) { impl_->step_wait(wait); }
void Watchdog::step_end() { impl_->step_end(); }
bool Watchdog::crashed(const char* what) { return impl_->crashed(what); }
void Watchdog::activity(const std::string& what) { impl_->activity(what); }
void Watchdog::main_done() { impl_->main_done(); }

}  // namespace play
