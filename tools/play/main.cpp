// vantrel-play: the job runner. It reads a .wsf job (its <script src> files and inline scripts) or a
// plain .js, hosts the JScript engine itself, gives the job a WScript object, and runs the scripts
// in order in one global scope. Errors are printed as FILE(LINE): MESSAGE with the line of the job
// or of the script it includes. The playback object is registered from vantrel-player.dll beside
// this program when it is not registered yet. With --trace every player call is printed with the
// windows its finders found (the player's step log); with --report DIR the replay is written as a
// page with a picture of the target after each step, step by step. A watchdog ends a job whose
// step does not end, that runs past --timeout, or that is interrupted (watchdog.h). Several jobs or
// a folder are a suite (suite.h): each job is run by a runner of its own. A fault in the runner's
// process ends the job with a line naming the step, the exception and where (crash.h).
#include <windows.h>
#include <objbase.h>

#include <cstdio>
#include <string>
#include <vector>

#include "console.h"
#include "crash.h"
#include "files.h"
#include "job_file.h"
#include "launch.h"
#include "options.h"
#include "player_setup.h"
#include "replay.h"
#include "script_host.h"
#include "suite.h"
#include "text.h"
#include "watchdog.h"
#include "wscript.h"

namespace {

using namespace play;

// Limits of the runner's own waits.
constexpr DWORD kRegisterLimitMs = 60000;
constexpr DWORD kEngineLimitMs = 30000;

std::string own_path() {
  wchar_t path[MAX_PATH * 4] = {};
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH * 4);
  return narrow(path, n);
}

struct ComApartment {
  HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  ~ComApartment() {
    if (SUCCEEDED(hr)) CoUninitialize();
  }
};

// Fails the run before the job runs: the message, the result file, the exit code.
int refuse(const Options& options, int code, const std::string& message) {
  err_line(message);
  write_early_result(options, options.jobs.front(), code, message);
  return code;
}

int run_single(const Options& options) {
  const std::string& job = options.jobs.front();
  Replay* replay_for_stop = nullptr;
  Watchdog watchdog([&](const StopReason& reason) {
    if (replay_for_stop)
      replay_for_stop->stop(reason);
    else
      err_line("vantrel-play: " + reason.message);
  });
  watchdog.start(options.timeout_seconds * 1000);
  install_crash_handler(&watchdog, options.trace);

  std::string bytes, why;
  if (!read_regular_file(job, bytes, why)) {
    watchdog.main_done();
    return refuse(options, kExitNotFound,
                  why == "not found" ? "vantrel-play: cannot read the job " + job
                                     : "vantrel-play: the job " + job + " " + why);
  }
  JobSplit split = split_job(job, script_file_text(bytes));
  if (!split.error.empty()) {
    watchdog.main_done();
    return refuse(options, kExitJobFailed, job + "(" + std::to_string(split.error_line) + "): " + split.error);
  }
  for (ScriptBlock& block : split.blocks) {
    if (block.src.empty()) continue;
    std::string text;
    if (!read_regular_file(block.file, text, why)) {
      watchdog.main_done();
      const std::string where = job + "(" + std::to_string(block.tag_line) + "): ";
      return refuse(options, kExitNotFound,
                    why == "not found" ? where + "included script not found: " + block.file
                                       : where + "included script " + block.file + " " + why);
    }
    block.text = script_file_text(text);
  }

  ComApartment com;
  if (FAILED(com.hr)) {
    watchdog.main_done();
    return refuse(options, kExitSetupFailed, "vantrel-play: cannot initialise COM");
  }
  const std::string runner = own_path();
  watchdog.phase("registering the playback object", kRegisterLimitMs, kExitSetupFailed);
  std::string error;
  const std::string player_path = ensure_player_registered(folder_of(runner), error);
  watchdog.phase_end();
  if (!error.empty()) {
    watchdog.main_done();
    return refuse(options, kExitSetupFailed, "vantrel-play: " + error);
  }
  if (!options.report_dir.empty() && !make_folders(options.report_dir)) {
    watchdog.main_done();
    return refuse(options, kExitReportFailed, "vantrel-play: cannot create the report folder " + options.report_dir);
  }

  Launched app;
  if (!options.launch.empty()) {
    if (!launch_application(options.launch, options.launch_timeout_seconds * 1000, app, error)) {
      watchdog.main_done();
      end_application(app);
      return refuse(options, kExitSetupFailed, "vantrel-play: " + error);
    }
  }
  struct AppEnd {
    Launched& app;
    ~AppEnd() { end_application(app); }
  } app_end{app};

  Replay replay(options, job, split.blocks, watchdog);
  if (!replay.open_report()) {
    watchdog.main_done();
    return refuse(options, kExitReportFailed, "vantrel-play: cannot write the report in " + options.report_dir);
  }
  replay_for_stop = &replay;
  PlayerModule player = load_player(player_path);
  replay.set_step_size(player.step_size);
  VantrelPlayerObserver observer = replay.observer();
  if (player.set_observer) {
    player.set_observer(&observer);
  } else if (options.trace || !options.report_dir.empty()) {
    err_line("vantrel-play: the playback object (" + (player_path.empty() ? std::string("not registered") : player_path) +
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
  wscript.job_path = job;
  wscript.job_full_path = full_path(job);
  wscript.runner_path = runner;
  wscript.arguments = options.arguments;
  wscript.echo = [](const std::string& line) { out_line(line); };
  wscript.quit = [&](int code) {
    watchdog.main_done();
    std::string report_error;
    if (!replay.finish("WScript.Quit(" + std::to_string(code) + ")", code, report_error)) err_line("vantrel-play: " + report_error);
    end_application(app);
    std::fflush(stdout);
    std::fflush(stderr);
    // The script host ends the job here as well: nothing after Quit runs, not even a catch block.
    ExitProcess(static_cast<UINT>(code));
  };
  wscript.activity = [&](const std::string& what) { watchdog.activity(what); };

  ScriptHost host;
  watchdog.phase("starting the script engine", kEngineLimitMs, kExitSetupFailed);
  const bool created = host.create(error);
  watchdog.phase_end();
  if (!created) {
    watchdog.main_done();
    return refuse(options, kExitSetupFailed, "vantrel-play: " + error);
  }
  IDispatch* object = make_wscript(&wscript);
  host.add_object(L"WScript", object);
  object->Release();
  host.on_error([&](const ScriptError& e) { replay.on_error(e); });

  watchdog.start_job_clock();
  ScriptError failure;
  const bool ok = host.run(split.blocks, failure);
  watchdog.phase("closing the script engine", kEngineLimitMs, ok ? kExitOk : kExitJobFailed);
  host.close();
  watchdog.phase_end();
  watchdog.main_done();
  if (!ok) err_line(Replay::message_of(failure));
  const int code = ok ? kExitOk : kExitJobFailed;
  if (!replay.finish(ok ? "ran to its end" : "stopped by an error", code, error)) {
    err_line("vantrel-play: " + error);
    if (ok) return kExitReportFailed;
  }
  return code;
}

}  // namespace

int main() {
  // The runner's texts are UTF-8, its file names included: the command line is read in UTF-16, and
  // a job or argument outside the machine's code page stays whole.
  const std::vector<std::string> args = command_line_arguments();
  Options options;
  std::string error;
  if (!parse_options(args, options, error, &is_folder)) {
    err_line("vantrel-play: " + error + "\n(vantrel-play --help lists the options)");
    return kExitUsage;
  }
  if (options.help) {
    std::fputs(usage_text, stdout);
    return kExitOk;
  }
  if (options.merge) return merge_suites(options);
  install_crash_handler(nullptr, false);
  if (options.suite) return run_suite(options, own_path());
  return run_single(options);
}
