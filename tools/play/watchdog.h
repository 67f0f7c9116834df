// The runner's watchdog: a thread of its own that ends the job when it must end, also while the
// job's thread is blocked in a call that does not return.
//
// - A player step may take the wait for its windows (FindTimeout) plus kStepMarginMs; each call
//   it waits in (a message to the target, bringing a window to the front, a focus change, input:
//   the player tells them as they begin) may take its own limit plus the margin. A step that is
//   past both is given up: the job ends with an error naming the step and the call it waits in.
// - The runner's own waits (registering the player, starting the script engine, a picture) have
//   limits of their own.
// - --timeout: the job's whole time.
// - The runner's process faulted (crash.h): the exception filter hands the end to this thread.
// - Ctrl+C or Ctrl+Break in the console, the console being closed, the session ending, or
//   WM_CLOSE to the runner's hidden window (class kStopWindowClass, as `taskkill /pid N` sends it).
// Then `on_stop` runs on the watchdog's thread (it writes the report), and the process ends with
// the reason's exit code. A last-resort timer ends the process if `on_stop` itself does not return.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>

#include "player/player_observer.h"

namespace play {

constexpr DWORD kStepMarginMs = 10000;
extern const char kStopWindowClass[];

enum class StopKind { StepDidNotEnd, RunnerDidNotEnd, TimeLimit, Interrupted, Crashed };

struct StopReason {
  StopKind kind = StopKind::Interrupted;
  std::string message;  // what happened, one line
  std::string ended;    // how the job ended, for the report's summary: "interrupted by Ctrl+C"
  int exit_code = 3;
};

class Watchdog {
 public:
  explicit Watchdog(std::function<void(const StopReason&)> on_stop);
  ~Watchdog();
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

  // Starts the thread, the console handler and the hidden window. `job_limit_ms` 0: no limit.
  bool start(DWORD job_limit_ms);
  // The whole job's limit starts now (after the set-up).
  void start_job_clock();

  // The runner's own work that must end within `limit_ms`; on overrun the process ends with `exit_code`.
  void phase(const std::string& what, DWORD limit_ms, int exit_code);
  void phase_end();

  // A player step, and the calls it waits in.
  void step_start(const std::string& what, DWORD find_timeout_ms);
  void step_wait(const VantrelPlayerWait* wait);
  void step_end();

  // What the job does now without a limit of the watchdog's (WScript.Sleep), named when it is stopped.
  void activity(const std::string& what);

  // From the exception filter of a thread that faulted: `what` (a buffer that stays) is the
  // exception and where; the watchdog's thread ends the job with it. Takes no lock and allocates
  // nothing; false when the watchdog no longer runs (the job's thread is ending the job).
  bool crashed(const char* what);

  // True once the watchdog has begun to end the job: the job's thread must then leave the end to it.
  bool stopping() const { return stopping_.load(); }
  // Called by the job's thread when it is done: when the watchdog is ending the job, waits for it.
  void main_done();

  class Impl;

 private:
  Impl* impl_;
  std::atomic<bool> stopping_{false};
};

// "SendMessageTimeout(WM_GETTEXT) to Edit \"\" id=100 hwnd=0x2004a": a wait as a person reads it.
std::string describe_wait(const VantrelPlayerWait& wait);

}  // namespace play
