// vantrel-play: the job runner. It reads a .wsf job (its <script src> files and inline scripts) or a
// plain .js, hosts the JScript engine itself, gives the job a WScript object, and runs the scripts
// in order in one global scope. Errors are printed as FILE(LINE): MESSAGE with the line of the job
// or of the script it includes. The playback object is registered from vantrel-player.dll beside
// this program when it is not registered yet. With --trace every player call is printed with the
// windows its finders found (the player's step log); with --report DIR the replay is written as a
// page with a picture of the target after each step.
#include <windows.h>
#include <objbase.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "job_file.h"
#include "options.h"
#include "picture.h"
#include "player_setup.h"
#include "report.h"
#include "script_host.h"
#include "step_lines.h"
#include "support/handles.h"
#include "text.h"
#include "wscript.h"

namespace {

using namespace play;

// File names are UTF-8 like every text of the runner: the files are opened with the system's
// Unicode functions.
bool read_file(const std::string& path, std::string& text) {
  FILE* in = _wfopen(widen(path).c_str(), L"rb");
  if (!in) return false;
  text.clear();
  char buffer[65536];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) text.append(buffer, n);
  const bool ok = std::ferror(in) == 0;
  std::fclose(in);
  return ok;
}

bool write_file(const std::string& path, const std::string& text) {
  FILE* out = _wfopen(widen(path).c_str(), L"wb");
  if (!out) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  return std::fclose(out) == 0 && written;
}

// One line of the runner's own output (UTF-8) on a console or into a file or pipe.
void say(FILE* out, const std::string& line) { print_text(out, line + "\n"); }

std::string full_path(const std::string& path) {
  wchar_t full[MAX_PATH * 4] = {};
  const DWORD n = GetFullPathNameW(widen(path).c_str(), MAX_PATH * 4, full, nullptr);
  return n && n < MAX_PATH * 4 ? narrow(full, n) : path;
}

std::string own_path() {
  wchar_t path[MAX_PATH * 4] = {};
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH * 4);
  return narrow(path, n);
}

bool file_exists(const std::string& path) { return GetFileAttributesW(widen(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

bool make_folders(const std::string& path) {
  if (path.empty()) return false;
  const DWORD attributes = GetFileAttributesW(widen(path).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  const size_t cut = path.find_last_of("\\/", path.size() - 2);
  if (cut != std::string::npos && cut > 0 && path[cut - 1] != ':') make_folders(path.substr(0, cut));
  return CreateDirectoryW(widen(path).c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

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

// Everything one replay learns: the steps the player reports, the target it acts on, how it ends.
class Replay {
 public:
  Replay(const Options& options, const std::vector<ScriptBlock>& blocks)
      : options_(options), lines_(blocks), started_(GetTickCount64()) {
    summary_.job = options.job;
    summary_.target = "none found (no player call found a window)";
  }

  static void on_step_thunk(void* context, const VantrelPlayerStep* step) {
    try {
      static_cast<Replay*>(context)->on_step(*step);
    } catch (...) {
      // The player's call must not fail because the log could not keep up.
    }
  }

  void on_error(const ScriptError& e) {
    summary_.failed = true;
    summary_.job_error = message_of(e);
    summary_.error_line = lines_.at(e.file, e.line);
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

  static std::string message_of(const ScriptError& e) {
    std::string where = e.file;
    if (e.line) where += "(" + std::to_string(e.line) + ")";
    // Wine's engine says "Syntax error" itself for some faults; others ("Expected ';'") need it said.
    const bool says_syntax = e.message.compare(0, 12, "Syntax error") == 0;
    return where + ": " + (e.syntax && !says_syntax ? "syntax error: " : "") + e.message;
  }

  // Writes the report; false with `error` set when it cannot be written.
  bool finish(const std::string& ended, std::string& error) {
    summary_.total_milliseconds = static_cast<double>(GetTickCount64() - started_);
    summary_.ended = ended;
    note_target_exit();
    if (options_.report_dir.empty()) return true;
    const std::string page = folder() + "index.html";
    if (!write_file(page, report_html(summary_, steps_))) {
      error = "cannot write " + page;
      return false;
    }
    say(stderr, "vantrel-play: report written to " + page);
    return true;
  }

 private:
  std::string folder() const {
    std::string dir = options_.report_dir;
    // The separator the user wrote: "../replay" gets "../replay/index.html".
    if (dir.back() != '\\' && dir.back() != '/') dir += dir.find('\\') == std::string::npos && dir.find('/') != std::string::npos ? '/' : '\\';
    return dir;
  }

  void on_step(const VantrelPlayerStep& s) {
    StepRecord step;
    step.number = static_cast<int>(steps_.size()) + 1;
    step.call = s.call ? s.call : "";
    step.chain = s.chain ? s.chain : "";
    step.found = s.found ? s.found : "";
    step.milliseconds = s.milliseconds;
    step.ok = SUCCEEDED(s.result);
    step.error = s.error ? s.error : "";
    step.line = lines_.next(step.call);
    pending_failure_ = step.ok ? 0 : step.number;
    track_target(s.top_level);
    if (options_.trace) print_trace(step);
    if (!options_.report_dir.empty()) {
      step.picture = step_picture_name(step.number);
      if (!picture(step.picture, step.no_picture, s.top_level)) step.picture.clear();
    }
    steps_.push_back(step);
  }

  void print_trace(const StepRecord& step) {
    std::string where = step.line.line ? step.line.file + "(" + std::to_string(step.line.line) + ")" : "?";
    char time[32];
    std::snprintf(time, sizeof time, " (%.0f ms)", step.milliseconds);
    say(stdout, "trace: step " + std::to_string(step.number) + " " + where + ": " + step.chain +
                    (step.chain.empty() || step.call.empty() ? "" : ".") + step.call + " -> " +
                    (step.ok ? "ok" : "failed: " + step.error) + time);
    std::istringstream found(step.found);
    for (std::string line; std::getline(found, line);) say(stdout, "trace:     " + line);
    std::fflush(stdout);
  }

  // The target is the application of the first window a step found: the root owner of that step's
  // top-level window (a dialog's owner is the main window the user sees).
  void track_target(HWND top_level) {
    if (target_ || !top_level || !IsWindow(top_level)) {
      if (target_ && target_alive()) last_alive_step_ = static_cast<int>(steps_.size()) + 1;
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
    last_alive_step_ = static_cast<int>(steps_.size()) + 1;
  }

  bool target_alive() const {
    return target_process_ && WaitForSingleObject(target_process_.get(), 0) == WAIT_TIMEOUT;
  }

  void note_target_exit() {
    if (!target_ || target_alive() || !summary_.target_note.empty()) return;
    summary_.target_note = "The target application (process " + std::to_string(target_pid_) +
                           ") exited during the job; it was last seen running after step " + std::to_string(last_alive_step_) +
                           ".";
  }

  // A picture of the target after a step; false with the reason in `why` when there is none.
  bool picture(const std::string& name, std::string& why, HWND step_window = nullptr) {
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

  const Options& options_;
  StepLines lines_;
  ULONGLONG started_;
  std::vector<StepRecord> steps_;
  ReportSummary summary_;
  int pending_failure_ = 0;
  HWND target_ = nullptr;
  DWORD target_pid_ = 0;
  vantrel::unique_process target_process_;
  int last_alive_step_ = 0;
};

struct ComApartment {
  HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  ~ComApartment() {
    if (SUCCEEDED(hr)) CoUninitialize();
  }
};

int run(const Options& options) {
  std::string bytes;
  if (!read_file(options.job, bytes)) {
    say(stderr, "vantrel-play: cannot read the job " + options.job);
    return kExitNotFound;
  }
  JobSplit split = split_job(options.job, script_file_text(bytes));
  if (!split.error.empty()) {
    say(stderr, options.job + "(" + std::to_string(split.error_line) + "): " + split.error);
    return kExitJobFailed;
  }
  for (ScriptBlock& block : split.blocks) {
    if (block.src.empty()) continue;
    std::string text;
    if (!read_file(block.file, text)) {
      say(stderr, options.job + "(" + std::to_string(block.tag_line) + "): included script not found: " + block.file);
      return kExitNotFound;
    }
    block.text = script_file_text(text);
  }

  ComApartment com;
  if (FAILED(com.hr)) {
    say(stderr, "vantrel-play: cannot initialise COM");
    return kExitSetupFailed;
  }
  const std::string runner = own_path();
  std::string player_path = registered_player_path();
  // Not registered, or registered from a file that is gone (a removed build): register ours.
  if (player_path.empty() || !file_exists(player_path)) {
    const std::string beside = folder_of(runner) + "vantrel-player.dll";
    if (file_exists(beside)) {
      std::string error;
      if (!register_player(beside, error)) {
        say(stderr, "vantrel-play: " + error);
        return kExitSetupFailed;
      }
      player_path = registered_player_path();
    }
  }
  if (!options.report_dir.empty() && !make_folders(options.report_dir)) {
    say(stderr, "vantrel-play: cannot create the report folder " + options.report_dir);
    return kExitReportFailed;
  }

  Replay replay(options, split.blocks);
  PlayerModule player;
  VantrelPlayerObserver observer{&replay, &Replay::on_step_thunk};
  if (options.trace || !options.report_dir.empty()) {
    player = load_player(player_path);
    if (player.set_observer)
      player.set_observer(&observer);
    else
      say(stderr, "vantrel-play: the playback object (" + (player_path.empty() ? std::string("not registered") : player_path) +
                      ") has no step log; no steps to show");
  }
  struct ObserverOff {
    PlayerModule& p;
    ~ObserverOff() {
      if (p.set_observer) p.set_observer(nullptr);
      if (p.module) FreeLibrary(p.module);
    }
  } observer_off{player};

  WScriptHost wscript;
  wscript.job_path = options.job;
  wscript.job_full_path = full_path(options.job);
  wscript.runner_path = runner;
  wscript.arguments = options.arguments;
  wscript.echo = [](const std::string& line) {
    say(stdout, line);
    std::fflush(stdout);
  };
  wscript.quit = [&](int code) {
    std::fflush(stdout);
    std::string error;
    if (!replay.finish("WScript.Quit(" + std::to_string(code) + ")", error)) say(stderr, "vantrel-play: " + error);
    std::fflush(stderr);
    // The script host ends the job here as well: nothing after Quit runs, not even a catch block.
    ExitProcess(static_cast<UINT>(code));
  };

  ScriptHost host;
  std::string error;
  if (!host.create(error)) {
    say(stderr, "vantrel-play: " + error);
    return kExitSetupFailed;
  }
  IDispatch* object = make_wscript(&wscript);
  host.add_object(L"WScript", object);
  object->Release();
  host.on_error([&](const ScriptError& e) { replay.on_error(e); });

  ScriptError failure;
  const bool ok = host.run(split.blocks, failure);
  host.close();
  if (!ok) say(stderr, Replay::message_of(failure));
  std::fflush(stdout);
  if (!replay.finish(ok ? "ran to its end" : "stopped by an error", error)) {
    say(stderr, "vantrel-play: " + error);
    if (ok) return kExitReportFailed;
  }
  return ok ? kExitOk : kExitJobFailed;
}

}  // namespace

int main() {
  // From the Unicode command line: a job or argument outside the machine's code page stays whole.
  const std::vector<std::string> args = command_line_arguments();
  Options options;
  std::string error;
  if (!parse_options(args, options, error)) {
    say(stderr, "vantrel-play: " + error + "\n(vantrel-play --help lists the options)");
    return kExitUsage;
  }
  if (options.help) {
    std::fputs(usage_text, stdout);
    return kExitOk;
  }
  return run(options);
}
