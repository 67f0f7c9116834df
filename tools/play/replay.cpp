#include "replay.h"

#include <cstddef>
#include <cstdio>
#include <sstream>

#include "console.h"
#include "crash.h"
#include "files.h"
#include "picture.h"
#include "support/long_text.h"
#include "text.h"

namespace play {

namespace {

// Longest error message printed or shown; longer ones keep their start and end.
constexpr size_t kLongestMessage = 2000;
// How long a picture of the target may take.
constexpr DWORD kPictureLimitMs = 20000;

std::string window_text(HWND window) {
  wchar_t text[256] = {};
  DWORD_PTR got = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 1000, &got);
  text[255] = L'\0';
  return narrow(text, wcslen(text));
}

std::string class_of(HWND window) {
  char name[256] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

std::string shown_call(const StepRecord& step) {
  return step.chain + (step.chain.empty() || step.call.empty() ? "" : ".") + step.call;
}

}  // namespace

// The replay's state is shared by the job's thread and the watchdog's; the job's thread holds
// the lock only for its bookkeeping, never while it waits on the target.
struct Replay::Locked {
  explicit Locked(Replay& r, bool patient = true) : replay(r) {
    if (patient) {
      EnterCriticalSection(&r.lock_);
      held = true;
      return;
    }
    // The watchdog: the job's thread may be stuck while it holds the lock (a write to a full
    // pipe); after a while the report is written anyway.
    for (int i = 0; i < 300 && !held; ++i) {
      held = TryEnterCriticalSection(&r.lock_) != FALSE;
      if (!held) Sleep(10);
    }
  }
  ~Locked() {
    if (held) LeaveCriticalSection(&replay.lock_);
  }
  Replay& replay;
  bool held = false;
};

Replay::Replay(const Options& options, const std::string& job, const std::vector<ScriptBlock>& blocks,
               Watchdog& watchdog)
    : options_(options), job_(job), watchdog_(watchdog), lines_(blocks), started_(GetTickCount64()) {
  InitializeCriticalSection(&lock_);
  summary_.job = job;
  summary_.target = "none found (no player call found a window)";
}

// The watchdog may still use the replay while the process ends: the lock stays.
Replay::~Replay() = default;

VantrelPlayerObserver Replay::observer() {
  return VantrelPlayerObserver{this, &Replay::on_step_thunk, &Replay::on_step_start_thunk, &Replay::on_wait_thunk};
}

void Replay::on_step_thunk(void* context, const VantrelPlayerStep* step) noexcept {
  try {
    static_cast<Replay*>(context)->on_step(*step);
  } catch (...) {
    // The player's call must not fail because the log could not keep up.
  }
}

void Replay::on_step_start_thunk(void* context, const VantrelPlayerStepStart* step) noexcept {
  try {
    static_cast<Replay*>(context)->on_step_start(*step);
  } catch (...) {
  }
}

void Replay::on_wait_thunk(void* context, const VantrelPlayerWait* wait) noexcept {
  try {
    static_cast<Replay*>(context)->watchdog_.step_wait(wait);
  } catch (...) {
  }
}

std::string Replay::folder() const { return with_separator(options_.report_dir); }

std::string Replay::place_of(const JobLine& line) const {
  return line.line ? line.file + "(" + std::to_string(line.line) + ")" : job_;
}

bool Replay::open_report() {
  if (options_.report_dir.empty()) return true;
  remove_old_report(folder());
  Locked l(*this);
  page_open_ = page_.open(folder(), report_start(summary_));
  if (page_open_) page_.update("", "", report_end(true));
  return page_open_;
}

void Replay::on_step_start(const VantrelPlayerStepStart& s) {
  StepRecord step;
  {
    Locked l(*this);
    step.number = static_cast<int>(steps_.size()) + 1;
    step.call = s.call ? s.call : "";
    step.chain = s.chain ? s.chain : "";
    step.line = lines_.next(step.call);
    step.running = true;
    steps_.push_back(step);
    step_running_ = true;
    if (page_open_) page_.update("", report_row(step), report_end(true));
  }
  watchdog_.step_start("step " + std::to_string(step.number), s.find_timeout);
  note_running_step("step " + std::to_string(step.number) + " " + (step.line.line ? place_of(step.line) : "?") + ": " +
                    shown_call(step));
  if (options_.trace)
    out_line("trace: starting step " + std::to_string(step.number) + " " + (step.line.line ? place_of(step.line) : "?") +
             ": " + shown_call(step));
}

void Replay::on_step(const VantrelPlayerStep& s) {
  watchdog_.step_end();
  note_running_step(std::string());
  StepRecord step;
  {
    Locked l(*this);
    if (!step_running_) {  // a player that does not tell when a step begins
      StepRecord begun;
      begun.number = static_cast<int>(steps_.size()) + 1;
      begun.call = s.call ? s.call : "";
      begun.line = lines_.next(begun.call);
      steps_.push_back(begun);
    }
    step_running_ = false;
    StepRecord& record = steps_.back();
    record.running = false;
    record.call = s.call ? s.call : "";
    record.chain = s.chain ? s.chain : "";
    record.found = s.found ? s.found : "";
    record.milliseconds = s.milliseconds;
    record.ok = SUCCEEDED(s.result);
    record.error = s.error ? s.error : "";
    record.check = s.check != 0;
    record.expected = s.expected ? s.expected : "";
    record.actual = s.actual ? s.actual : "";
    if (step_size_ >= offsetof(VantrelPlayerStep, note) + sizeof s.note && s.note) record.second_try = s.note;
    pending_failure_ = record.ok ? 0 : record.number;
    track_target(s.top_level);
    if (!options_.report_dir.empty()) record.picture = step_picture_name(record.number);
    step = record;
    // The row names its picture before the picture is written: an older report's pictures are
    // found by the names its page gives.
    if (page_open_) page_.update("", report_row(step), report_end(true));
  }
  if (options_.trace) print_trace_end(step);
  if (options_.report_dir.empty()) return;
  watchdog_.phase("taking the picture after step " + std::to_string(step.number), kPictureLimitMs, kExitReportFailed);
  std::string why;
  const bool taken = picture(step.picture, why, s.top_level);
  watchdog_.phase_end();
  Locked l(*this);
  StepRecord& record = steps_[static_cast<size_t>(step.number - 1)];
  if (!taken) {
    record.picture.clear();
    record.no_picture = why;
  }
  if (page_open_) page_.update(report_row(record), "", report_end(true));
}

void Replay::print_trace_end(const StepRecord& step) {
  const std::string where = step.line.line ? place_of(step.line) : "?";
  char ms[32];
  std::snprintf(ms, sizeof ms, " (%.0f ms)", step.milliseconds);
  std::string text = "trace: step " + std::to_string(step.number) + " " + where + ": " + shown_call(step) + " -> " +
                     (step.ok ? std::string("ok") : "failed: " + step.error) + ms;
  if (!step.second_try.empty()) text += "\ntrace:     given again: " + step.second_try;
  std::istringstream found(step.found);
  for (std::string line; std::getline(found, line);) text += "\ntrace:     " + line;
  out_line(text);
}

void Replay::on_error(const ScriptError& e) {
  Locked l(*this);
  summary_.failed = true;
  summary_.job_error = message_of(e);
  summary_.error_line = lines_.at(e.file, e.line);
  summary_.kind = pending_failure_ > 0 ? "step failed" : e.syntax ? "syntax error" : "script error";
  if (pending_failure_ > 0) {
    StepRecord& step = steps_[static_cast<size_t>(pending_failure_ - 1)];
    if (e.line) step.line = summary_.error_line;
    summary_.failed_step = pending_failure_;
    pending_failure_ = 0;
    return;
  }
  if (!options_.report_dir.empty()) {
    summary_.error_picture = "job-error.png";
    if (!picture(summary_.error_picture, summary_.error_no_picture)) summary_.error_picture.clear();
  }
}

std::string Replay::message_of(const ScriptError& e) {
  std::string where = e.file;
  if (e.line) where += "(" + std::to_string(e.line) + ")";
  // Wine's engine says "Syntax error" itself for some faults; others ("Expected ';'") need it said.
  const bool says_syntax = e.message.compare(0, 12, "Syntax error") == 0;
  return where + ": " + (e.syntax && !says_syntax ? "syntax error: " : "") + vantrel::message_cut(e.message, kLongestMessage);
}

bool Replay::finish(const std::string& ended, int exit_code, std::string& error) {
  Locked l(*this);
  summary_.total_milliseconds = static_cast<double>(GetTickCount64() - started_);
  summary_.ended = ended;
  note_target_exit();
  if (exit_code != 0 && !summary_.failed) {  // WScript.Quit(n)
    summary_.failed = true;
    summary_.kind = "quit";
    summary_.job_error = job_ + ": the job quit with exit code " + std::to_string(exit_code) + " (" + ended + ")";
  }
  write_result(exit_code, summary_.kind);
  if (options_.report_dir.empty()) return true;
  const bool written = page_.finish(report_html(summary_, steps_));
  page_open_ = false;
  if (!written) {
    error = "cannot write " + folder() + "index.html";
    return false;
  }
  err_line("vantrel-play: report written to " + folder() + "index.html");
  return true;
}

void Replay::stop(const StopReason& reason) {
  Locked l(*this, false);
  const bool crashed = reason.kind == StopKind::Crashed;
  if (crashed && !l.held) {
    // The thread that faulted holds the replay: the page stays as it was last written (it ends at
    // the running step), the result file says what the crash line said.
    if (options_.result_file.empty()) return;
    JobOutcome o;
    o.path = job_;
    o.exit_code = reason.exit_code;
    o.result = JobResult::Failed;
    o.kind = "crashed";
    o.message = job_ + ": " + reason.message;
    write_file(options_.result_file, outcome_text(o));
    return;
  }
  summary_.total_milliseconds = static_cast<double>(GetTickCount64() - started_);
  summary_.failed = true;
  summary_.ended = reason.ended;
  summary_.kind = reason.kind == StopKind::Interrupted    ? "interrupted"
                  : reason.kind == StopKind::TimeLimit     ? "time limit"
                  : reason.kind == StopKind::StepDidNotEnd ? "step did not end"
                  : crashed                                ? "crashed"
                                                           : "runner did not end";
  StepRecord* running = step_running_ && !steps_.empty() ? &steps_.back() : nullptr;
  std::string message;
  if (running && (reason.kind == StopKind::StepDidNotEnd || crashed)) {
    message = place_of(running->line) + ": step " + std::to_string(running->number) + ", " + shown_call(*running) + ", " +
              reason.message;
  } else if (running) {
    message = place_of(running->line) + ": " + reason.message + " (step " + std::to_string(running->number) + ", " +
              shown_call(*running) + ", was running)";
  } else {
    message = job_ + ": " + reason.message;
  }
  summary_.job_error = message;
  if (running) {
    running->running = false;
    running->ok = false;
    running->error = crashed ? reason.message : reason.ended;
    running->milliseconds = static_cast<double>(GetTickCount64() - started_);
    summary_.failed_step = running->number;
    summary_.error_line = running->line;
  }
  // After a crash the exception filter has printed the line already, and a picture is not taken:
  // it would call into the windows (perhaps of this process) while a thread lies faulted.
  if (!crashed) err_line(message);
  if (!options_.report_dir.empty() && !crashed) {
    // A picture of the moment the job was given up: the screen as the user would have seen it.
    std::string why;
    if (running) {
      running->picture = step_picture_name(running->number);
      if (!picture(running->picture, why)) {
        running->picture.clear();
        running->no_picture = why;
      }
    } else {
      summary_.error_picture = "job-error.png";
      if (!picture(summary_.error_picture, summary_.error_no_picture)) summary_.error_picture.clear();
    }
  }
  note_target_exit();
  write_result(reason.exit_code, summary_.kind);
  if (options_.report_dir.empty()) return;
  if (page_.finish(report_html(summary_, steps_))) err_line("vantrel-play: report written to " + folder() + "index.html");
  page_open_ = false;
}

void Replay::write_result(int exit_code, const std::string& kind) {
  if (options_.result_file.empty()) return;
  JobOutcome o;
  o.path = job_;
  o.exit_code = exit_code;
  o.seconds = summary_.total_milliseconds / 1000.0;
  o.result = summary_.failed ? JobResult::Failed : JobResult::Passed;
  o.kind = summary_.failed ? kind : std::string();
  o.message = summary_.failed ? summary_.job_error : std::string();
  if (summary_.failed_step > 0 && static_cast<size_t>(summary_.failed_step) <= steps_.size()) {
    const StepRecord& step = steps_[static_cast<size_t>(summary_.failed_step - 1)];
    o.step = "step " + std::to_string(step.number) + " at " + place_of(step.line) + ": " + shown_call(step);
    if (!step.line.text.empty()) o.step += "\njob line: " + step.line.text;
    o.found = step.found;
  }
  write_file(options_.result_file, outcome_text(o));
}

// The target is the application of the first window a step found: the root owner of that step's
// top-level window (a dialog's owner is the main window the user sees).
void Replay::track_target(HWND top_level) {
  if (target_ || !top_level || !IsWindow(top_level)) {
    if (target_ && target_alive()) last_alive_step_ = static_cast<int>(steps_.size());
    return;
  }
  HWND root = GetAncestor(top_level, GA_ROOTOWNER);
  target_ = root ? root : top_level;
  GetWindowThreadProcessId(target_, &target_pid_);
  target_process_.reset(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, target_pid_));
  std::string image;
  if (target_process_) {
    wchar_t path[MAX_PATH * 4] = {};
    DWORD size = MAX_PATH * 4;
    if (QueryFullProcessImageNameW(target_process_.get(), 0, path, &size)) {
      image = narrow(path, size);
      image = image.substr(image.find_last_of("\\/") + 1);
    }
  }
  summary_.target = class_of(target_) + " \"" + window_text(target_) + "\" (" +
                    (image.empty() ? std::string() : image + ", ") + "process " + std::to_string(target_pid_) + ")";
  last_alive_step_ = static_cast<int>(steps_.size());
}

bool Replay::target_alive() const {
  return target_process_ && WaitForSingleObject(target_process_.get(), 0) == WAIT_TIMEOUT;
}

void Replay::note_target_exit() {
  if (!target_ || target_alive() || !summary_.target_note.empty()) return;
  summary_.target_note = "The target application (process " + std::to_string(target_pid_) +
                         ") exited during the job; it was last seen running after step " +
                         std::to_string(last_alive_step_) + ".";
}

// A picture of the target after a step; false with the reason in `why` when there is none.
bool Replay::picture(const std::string& name, std::string& why, HWND step_window) {
  HWND window = nullptr;
  if (target_ && IsWindow(target_)) {
    window = target_;
  } else if (step_window && IsWindow(step_window)) {
    window = GetAncestor(step_window, GA_ROOTOWNER);
  }
  if (!window) {
    if (!target_) {
      why = "no target window found yet";
    } else if (!target_alive()) {
      note_target_exit();
      why = "the target application has exited";
    } else {
      why = "the target's window is gone";
    }
    return false;
  }
  int width = 0, height = 0;
  std::string error;
  if (!save_window_png(window, folder() + name, width, height, error)) {
    why = error;
    return false;
  }
  return true;
}

void write_early_result(const Options& options, const std::string& job, int exit_code, const std::string& message) {
  if (options.result_file.empty()) return;
  JobOutcome o;
  o.path = job;
  o.exit_code = exit_code;
  o.result = JobResult::Error;
  o.kind = exit_code == kExitNotFound ? "unreadable" : exit_code == kExitJobFailed ? "syntax error" : "setup";
  if (exit_code == kExitJobFailed) o.result = JobResult::Failed;
  // A message of the runner itself names the job instead of the runner: FILE: MESSAGE.
  const std::string prefix = "vantrel-play: ";
  o.message = message;
  if (message.compare(0, prefix.size(), prefix) == 0) {
    const std::string rest = message.substr(prefix.size());
    o.message = rest.find(job) != std::string::npos ? rest : job + ": " + rest;
  }
  write_file(options.result_file, outcome_text(o));
}

}  // namespace play
