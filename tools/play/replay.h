// Everything one replay learns, and what it writes as it goes: the steps the player reports (each
// when it begins and when it ended), the target they act on, the trace, the report page step by
// step, and how the job ended, also when the watchdog ends it from its own thread.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "options.h"
#include "outcome.h"
#include "player/player_observer.h"
#include "report.h"
#include "report_file.h"
#include "script_host.h"
#include "step_lines.h"
#include "support/handles.h"
#include "watchdog.h"

namespace play {

class Replay {
 public:
  Replay(const Options& options, const std::string& job, const std::vector<ScriptBlock>& blocks, Watchdog& watchdog);
  ~Replay();
  Replay(const Replay&) = delete;
  Replay& operator=(const Replay&) = delete;

  // Removes an older report from the folder and writes the start of the page; false when it
  // cannot be written.
  bool open_report();

  // The observer the player calls (see player_observer.h).
  VantrelPlayerObserver observer();

  void on_error(const ScriptError& e);
  static std::string message_of(const ScriptError& e);

  // The job's thread at the end of the job: the report and the result file. False with `error`
  // set when the report cannot be written.
  bool finish(const std::string& ended, int exit_code, std::string& error);
  // The watchdog's thread: the job is ended now (the running step given up, interrupted, or out
  // of time); prints the error, writes the report and the result file.
  void stop(const StopReason& reason);

 private:
  struct Locked;
  static void on_step_thunk(void* context, const VantrelPlayerStep* step) noexcept;
  static void on_step_start_thunk(void* context, const VantrelPlayerStepStart* step) noexcept;
  static void on_wait_thunk(void* context, const VantrelPlayerWait* wait) noexcept;
  void on_step_start(const VantrelPlayerStepStart& s);
  void on_step(const VantrelPlayerStep& s);
  void print_trace_end(const StepRecord& step);
 public:
  // The size of the player's steps: their fields after `error` are read only when they are there.
  void set_step_size(size_t size) { step_size_ = size; }

 private:
  void track_target(HWND top_level);
  bool target_alive() const;
  void note_target_exit();
  bool picture(const std::string& name, std::string& why, HWND step_window = nullptr);
  void write_result(int exit_code, const std::string& kind);
  std::string folder() const;
  std::string place_of(const JobLine& line) const;

  const Options& options_;
  std::string job_;
  Watchdog& watchdog_;
  CRITICAL_SECTION lock_;
  StepLines lines_;
  ULONGLONG started_;
  std::vector<StepRecord> steps_;
  bool step_running_ = false;  // the last of steps_ has begun and not ended
  ReportSummary summary_;
  ReportFile page_;
  bool page_open_ = false;
  int pending_failure_ = 0;
  size_t step_size_ = 0;
  HWND target_ = nullptr;
  DWORD target_pid_ = 0;
  vantrel::unique_process target_process_;
  int last_alive_step_ = 0;
};

// Writes an outcome of a job that did not run (the job or an include unreadable, no player) to
// the --result file of `options`, if any.
void write_early_result(const Options& options, const std::string& job, int exit_code, const std::string& message);

}  // namespace play
