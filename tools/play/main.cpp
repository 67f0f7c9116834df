// vantrel-play: the job runner. It reads a .wsf job (its <script src> files and inline scripts) or a
// plain .js, hosts the JScript engine itself, gives the job a WScript object, and runs the scripts
// in order in one global scope. Errors are printed as FILE(LINE): MESSAGE with the line of the job
// or of the script it includes. The playback object is registered from vantrel-player.dll beside
// this program when it is not registered yet. With --trace every player call is printed with the
// windows its finders found (the player's step log); with --report DIR the replay is written as a
// page with a picture of the target after each step.
#include <windows.h>
#include <objbase.h>

#include <cstddef>
#include <cstdio>
#include <fstream>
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

bool read_file(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}

std::string full_path(const std::string& path) {
  char full[MAX_PATH * 2] = {};
  const DWORD n = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
  return n && n < sizeof full ? std::string(full) : path;
}

std::string own_path() {
  char path[MAX_PATH * 2] = {};
  GetModuleFileNameA(nullptr, path, sizeof path);
  return path;
}

bool make_folders(const std::string& path) {
  if (path.empty()) return false;
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  const size_t cut = path.find_last_of("\\/", path.size() - 2);
  if (cut != std::string::npos && cut > 0 && path[cut - 1] != ':') make_folders(path.substr(0, cut));
  return CreateDirectoryA(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

std::string window_text(HWND window) {
  char text[256] = {};
  DWORD_PTR got = 0;
  SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 1000, &got);
  return text;
}

std::string class_of(HWND window) {
  char name[256] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

std::string html_charset() {
  const UINT cp = GetACP();
  return cp == CP_UTF8 ? std::string("utf-8") : "windows-" + std::to_string(cp);
}

// Everything one replay learns: the steps the player reports, the target it acts on, how it ends.
class Replay {
 public:
  Replay(const Options& options, const std::vector<ScriptBlock>& blocks)
      : options_(options), lines_(blocks), started_(GetTickCount64()) {
    summary_.job = options.job;
    summary_.charset = html_charset();
    summary_.target = "none found (no player call found a window)";
  }

  // The size of the player's steps: the fields after `error` are read only when they are there.
  void set_step_size(size_t size) { step_size_ = size; }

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
    std::ofstream out(page, std::ios::binary | std::ios::trunc);
    out << report_html(summary_, steps_);
    out.close();
    if (!out) {
      error = "cannot write " + page;
      return false;
    }
    std::fprintf(stderr, "vantrel-play: report written to %s\n", page.c_str());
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
    if (step_size_ >= offsetof(VantrelPlayerStep, note) + sizeof s.note && s.note) step.second_try = s.note;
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
    std::printf("trace: step %d %s: %s%s%s -> %s (%.0f ms)\n", step.number, where.c_str(), step.chain.c_str(),
                step.chain.empty() || step.call.empty() ? "" : ".", step.call.c_str(),
                step.ok ? "ok" : ("failed: " + step.error).c_str(), step.milliseconds);
    if (!step.second_try.empty()) std::printf("trace:     given again: %s\n", step.second_try.c_str());
    std::istringstream found(step.found);
    for (std::string line; std::getline(found, line);) std::printf("trace:     %s\n", line.c_str());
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
      char path[MAX_PATH * 2] = {};
      DWORD size = sizeof path;
      if (QueryFullProcessImageNameA(target_process_.get(), 0, path, &size)) {
        image = path;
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
  size_t step_size_ = 0;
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
    std::fprintf(stderr, "vantrel-play: cannot read the job %s\n", options.job.c_str());
    return kExitNotFound;
  }
  JobSplit split = split_job(options.job, without_bom(bytes));
  if (!split.error.empty()) {
    std::fprintf(stderr, "%s(%u): %s\n", options.job.c_str(), split.error_line, split.error.c_str());
    return kExitJobFailed;
  }
  for (ScriptBlock& block : split.blocks) {
    if (block.src.empty()) continue;
    std::string text;
    if (!read_file(block.file, text)) {
      std::fprintf(stderr, "%s(%u): included script not found: %s\n", options.job.c_str(), block.tag_line,
                   block.file.c_str());
      return kExitNotFound;
    }
    block.text = without_bom(text);
  }

  ComApartment com;
  if (FAILED(com.hr)) {
    std::fprintf(stderr, "vantrel-play: cannot initialise COM\n");
    return kExitSetupFailed;
  }
  const std::string runner = own_path();
  std::string player_path = registered_player_path();
  // Not registered, or registered from a file that is gone (a removed build): register ours.
  if (player_path.empty() || GetFileAttributesA(player_path.c_str()) == INVALID_FILE_ATTRIBUTES) {
    const std::string beside = folder_of(runner) + "vantrel-player.dll";
    if (GetFileAttributesA(beside.c_str()) != INVALID_FILE_ATTRIBUTES) {
      std::string error;
      if (!register_player(beside, error)) {
        std::fprintf(stderr, "vantrel-play: %s\n", error.c_str());
        return kExitSetupFailed;
      }
      player_path = registered_player_path();
    }
  }
  if (!options.report_dir.empty() && !make_folders(options.report_dir)) {
    std::fprintf(stderr, "vantrel-play: cannot create the report folder %s\n", options.report_dir.c_str());
    return kExitReportFailed;
  }

  Replay replay(options, split.blocks);
  PlayerModule player;
  VantrelPlayerObserver observer{&replay, &Replay::on_step_thunk};
  if (options.trace || !options.report_dir.empty()) {
    player = load_player(player_path);
    replay.set_step_size(player.step_size);
    if (player.set_observer)
      player.set_observer(&observer);
    else
      std::fprintf(stderr, "vantrel-play: the playback object (%s) has no step log; no steps to show\n",
                   player_path.empty() ? "not registered" : player_path.c_str());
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
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  };
  wscript.quit = [&](int code) {
    std::fflush(stdout);
    std::string error;
    if (!replay.finish("WScript.Quit(" + std::to_string(code) + ")", error))
      std::fprintf(stderr, "vantrel-play: %s\n", error.c_str());
    std::fflush(stderr);
    // The script host ends the job here as well: nothing after Quit runs, not even a catch block.
    ExitProcess(static_cast<UINT>(code));
  };

  ScriptHost host;
  std::string error;
  if (!host.create(error)) {
    std::fprintf(stderr, "vantrel-play: %s\n", error.c_str());
    return kExitSetupFailed;
  }
  IDispatch* object = make_wscript(&wscript);
  host.add_object(L"WScript", object);
  object->Release();
  host.on_error([&](const ScriptError& e) { replay.on_error(e); });

  ScriptError failure;
  const bool ok = host.run(split.blocks, failure);
  host.close();
  if (!ok) std::fprintf(stderr, "%s\n", Replay::message_of(failure).c_str());
  std::fflush(stdout);
  if (!replay.finish(ok ? "ran to its end" : "stopped by an error", error)) {
    std::fprintf(stderr, "vantrel-play: %s\n", error.c_str());
    if (ok) return kExitReportFailed;
  }
  return ok ? kExitOk : kExitJobFailed;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  Options options;
  std::string error;
  if (!parse_options(args, options, error)) {
    std::fprintf(stderr, "vantrel-play: %s\n(vantrel-play --help lists the options)\n", error.c_str());
    return kExitUsage;
  }
  if (options.help) {
    std::fputs(usage_text, stdout);
    return kExitOk;
  }
  return run(options);
}
