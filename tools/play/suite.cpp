/*
 * Runs a suite of jobs, each in a runner process of its own, and rewrites the suite's index and
 * JUnit file after every job. suite_jobs expands folders into sorted job files and numbers every
 * entry, in_shard picks this process's share, and run_suite hands each job to run_job, which
 * launches the application when asked, starts the runner with its output sent to temporary files,
 * waits within a limit and reads back the runner's outcome file. A console handler sets g_stop,
 * which makes run_job ask the running job to stop and makes run_suite mark the rest skipped.
 * merge_suites gathers the per-job result files of several shard report folders into one report.
 */
#include "suite.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>

#include "console.h"
#include "files.h"
#include "job_file.h"
#include "junit.h"
#include "launch.h"
#include "player_setup.h"
#include "report.h"
#include "report_file.h"
#include "support/handles.h"
#include "text.h"
#include "watchdog.h"

namespace play {

namespace {

// How long the suite waits for a job's runner beyond the job's own limit: the runner ends the job
// itself and writes its report; this only catches a runner that could not.
constexpr DWORD kRunnerGraceMs = kStepMarginMs + 30000;

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool is_job_file(const std::string& name) {
  const std::string l = lower(name);
  // Case is ignored: "Login.WSF" and "a.js" count, while ".js" alone is too short to count.
  return (l.size() > 4 && l.compare(l.size() - 4, 4, ".wsf") == 0) || (l.size() > 3 && l.compare(l.size() - 3, 3, ".js") == 0);
}

std::string slashes(std::string s) {
  std::replace(s.begin(), s.end(), '\\', '/');
  return s;
}

// Recurses into subfolders; relative paths are built with backslashes but stored with forward
// slashes, in the order the system returns them, and suite_jobs sorts them.
void list_into(const std::string& root, const std::string& relative, std::vector<std::string>& out) {
  WIN32_FIND_DATAW data;
  vantrel::unique_find find(FindFirstFileW(widen(root + relative + "*").c_str(), &data));
  if (!find) return;
  do {
    const std::string name = narrow(data.cFileName, wcslen(data.cFileName));
    if (name == "." || name == "..") continue;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
      list_into(root, relative + name + "\\", out);
    else
      out.push_back(slashes(relative + name));
  } while (FindNextFileW(find.get(), &data));
}

std::vector<std::string> list_folder(const std::string& folder) {
  std::vector<std::string> out;
  list_into(with_separator(folder), "", out);
  return out;
}

// Backslashes are doubled only before a quote or the closing quote: `say "hi"` becomes "say
// \"hi\"", `C:\a b\` becomes "C:\a b\\", and an empty argument becomes "".
std::string quoted_argument(const std::string& a) {
  if (!a.empty() && a.find_first_of(" \t\"") == std::string::npos) return a;
  std::string out = "\"";
  size_t backslashes = 0;
  for (const char c : a) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') out.append(backslashes * 2 + 1, '\\');
    else out.append(backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, '\\');
  return out + "\"";
}

// Read errors are ignored: a missing file gives empty text.
std::string read_text(const std::string& path) {
  std::string text, why;
  read_regular_file(path, text, why);
  return text;
}

// With 0 as the unique number GetTempFileNameW creates an empty file of a new name, so the path
// exists before the runner writes it.
std::string temp_file(const char* stem) {
  wchar_t folder[MAX_PATH] = {}, path[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, folder);
  GetTempFileNameW(folder, widen(stem).c_str(), 0, path);
  return narrow(path, wcslen(path));
}

std::string now_iso() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  char text[32];
  std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                t.wSecond);
  return text;
}

std::string host_name() {
  wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
  GetComputerNameW(name, &size);
  return narrow(name, wcslen(name));
}

// Ctrl+C, Ctrl+Break or a close of the console stops the suite after the running job, which the
// same event stops at its running step (its runner shares the console).
std::atomic<bool> g_stop{false};
std::atomic<int> g_stop_kind{0};

BOOL WINAPI suite_console_handler(DWORD type) {
  // 1 for Ctrl+C, 2 for Ctrl+Break, 3 for any other event; run_suite turns this into the report's
  // note.
  g_stop_kind = type == CTRL_C_EVENT ? 1 : type == CTRL_BREAK_EVENT ? 2 : 3;
  g_stop = true;
  if (type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT) Sleep(4500);  // the system ends us after this returns
  return TRUE;
}

struct StopWindowSearch {
  DWORD pid;
  HWND found;
};

// Stops the enumeration at the first top-level window of that process with the stop window's
// class.
BOOL CALLBACK find_stop_window(HWND w, LPARAM lp) noexcept {
  auto* s = reinterpret_cast<StopWindowSearch*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  char cls[64] = {};
  GetClassNameA(w, cls, sizeof cls);
  if (pid == s->pid && lstrcmpA(cls, kStopWindowClass) == 0) {
    s->found = w;
    return FALSE;
  }
  return TRUE;
}

// Asks a job's runner to stop as Ctrl+C would (for a runner that did not get the console's event).
void ask_to_stop(DWORD pid) {
  StopWindowSearch s{pid, nullptr};
  EnumWindows(find_stop_window, reinterpret_cast<LPARAM>(&s));
  // When no such window exists, nothing is posted, and the grace limit in run_job ends the runner
  // instead.
  if (s.found) PostMessageA(s.found, WM_CLOSE, 0, 0);
}

class SuiteOutput {
 public:
  // With shard_k 2 and shard_n 4 the note starts as "shard 2/4".
  SuiteOutput(const Options& options, std::vector<JobOutcome>& jobs, const std::string& name)
      : options_(options), jobs_(jobs) {
    summary_.name = name;
    junit_.name = name;
    junit_.timestamp = now_iso();
    junit_.hostname = host_name();
    if (options.shard_n) summary_.note = "shard " + std::to_string(options.shard_k) + "/" + std::to_string(options.shard_n);
  }
  // A second note is joined with "; ", as in "shard 2/4; stopped by Ctrl+C".
  void note(const std::string& text) { summary_.note += (summary_.note.empty() ? "" : "; ") + text; }

  // Writes the index and the JUnit file as they stand; false with `error` set when one cannot be written.
  bool write(std::string& error) {
    if (!options_.report_dir.empty()) {
      const std::string page = with_separator(options_.report_dir) + "index.html";
      if (!write_file(page, suite_index_html(summary_, jobs_))) {
        error = "cannot write " + page;
        return false;
      }
    }
    if (!options_.junit.empty()) {
      // The runner's texts are UTF-8 already, as the JUnit file is.
      if (!write_file(options_.junit, junit_xml(junit_, jobs_))) {
        error = "cannot write the JUnit file " + options_.junit;
        return false;
      }
    }
    return true;
  }

 private:
  const Options& options_;
  std::vector<JobOutcome>& jobs_;
  SuiteSummary summary_;
  JUnitSuite junit_;
};

// Runs one job in a runner of its own; fills `o`.
void run_job(const Options& options, const std::string& runner, const SuiteJob& job, JobOutcome& o) {
  // With report_dir "out" and job 7 named "a/b.wsf" this is "out\007-a_b.wsf\"; empty when no
  // report is asked for.
  const std::string job_dir =
      options.report_dir.empty() ? std::string() : with_separator(options.report_dir) + job_folder_name(job) + "\\";
  const std::string result_path = temp_file("vpr");
  const std::string out_path = temp_file("vpo");
  const std::string err_path = temp_file("vpe");
  const ULONGLONG start = GetTickCount64();

  Launched app;
  std::string error;
  // A failed launch makes the job an Error without starting a runner; nothing is written to its
  // folder and its report link stays empty.
  if (!options.launch.empty() && !launch_application(options.launch, options.launch_timeout_seconds * 1000, app, error)) {
    end_application(app);
    o.result = JobResult::Error;
    o.kind = "application";
    o.message = error;
    o.seconds = static_cast<double>(GetTickCount64() - start) / 1000.0;
    return;
  }

  // The runner always traces and writes its outcome to result_path; its timeout is the suite's.
  std::string cmd = quoted_argument(runner) + " --trace --result " + quoted_argument(result_path) + " --timeout " +
                    std::to_string(options.timeout_seconds);
  if (!job_dir.empty()) {
    make_folders(job_dir);
    // No backslash before the closing quote: the command line would read it as a quote.
    cmd += " --report " + quoted_argument(job_dir.substr(0, job_dir.size() - 1));
  }
  cmd += " -- " + quoted_argument(job.path);
  if (!options.arguments.empty()) {
    cmd += " --";
    for (const std::string& a : options.arguments) cmd += " " + quoted_argument(a);
  }

  // The handles are inheritable and CreateProcessW passes inheritance on, so the runner writes
  // straight into the temporary files; standard input is NUL, so a read gets end of file at once.
  SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
  vantrel::unique_file out(CreateFileW(widen(out_path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa,
                                       CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  vantrel::unique_file err(CreateFileW(widen(err_path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa,
                                       CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  vantrel::unique_file in(CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
  STARTUPINFOW si = {};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = in.get();
  si.hStdOutput = out.get();
  si.hStdError = err.get();
  PROCESS_INFORMATION pi = {};
  DWORD exit_code = kExitSetupFailed;
  bool given_up = false;
  std::wstring wide_cmd = widen(cmd);
  if (CreateProcessW(nullptr, &wide_cmd[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
    vantrel::unique_process child(pi.hProcess);
    CloseHandle(pi.hThread);
    // The parent's copies are closed once the runner holds its own.
    out.reset();
    err.reset();
    in.reset();
    // A 60-second timeout allows 60000 ms plus kRunnerGraceMs, counted from start, which includes
    // the application's launch; 0 means no limit.
    const ULONGLONG limit = options.timeout_seconds ? options.timeout_seconds * 1000ULL + kRunnerGraceMs : 0;
    bool asked = false;
    ULONGLONG asked_at = 0;
    // Polls every 100 ms so a stop request is seen promptly.
    while (WaitForSingleObject(child.get(), 100) == WAIT_TIMEOUT) {
      const ULONGLONG now = GetTickCount64();
      if (g_stop && !asked) {
        ask_to_stop(pi.dwProcessId);
        asked = true;
        asked_at = now;
      }
      // After a stop request the runner gets kRunnerGraceMs more before it is ended.
      if ((limit && now - start > limit) || (asked && now - asked_at > kRunnerGraceMs)) {
        TerminateProcess(child.get(), kExitJobFailed);
        // The wait lets the exit code and files settle before they are read.
        WaitForSingleObject(child.get(), 5000);
        given_up = true;
        break;
      }
    }
    // When the runner never started, exit_code keeps kExitSetupFailed.
    GetExitCodeProcess(child.get(), &exit_code);
  } else {
    error = "cannot start the job's runner (error " + std::to_string(GetLastError()) + ")";
  }
  end_application(app);

  o.seconds = static_cast<double>(GetTickCount64() - start) / 1000.0;
  o.output = read_text(out_path);
  o.errors = read_text(err_path);
  JobOutcome child;
  const bool have_result = parse_outcome(read_text(result_path), child);
  DeleteFileW(widen(result_path).c_str());
  DeleteFileW(widen(out_path).c_str());
  DeleteFileW(widen(err_path).c_str());
  o.exit_code = static_cast<int>(exit_code);
  // The runner's own outcome is used only when it ended by itself; after a forced end any outcome
  // file it left is ignored.
  if (have_result && !given_up) {
    o.result = child.result;
    o.message = child.message;
    o.kind = child.kind;
    o.step = child.step;
    o.found = child.found;
  } else {
    // No word from the runner: say what is known.
    std::string last = o.errors;
    while (!last.empty() && (last.back() == '\n' || last.back() == '\r')) last.pop_back();
    // The last non-empty line of standard error: "a\nb\r\n" gives "b".
    last = last.substr(last.find_last_of('\n') == std::string::npos ? 0 : last.find_last_of('\n') + 1);
    // A missing job, a failed setup or a runner that could not start counts as Error; any other
    // silent end counts as Failed.
    o.result = exit_code == kExitNotFound || exit_code == kExitSetupFailed || !error.empty() ? JobResult::Error
                                                                                          : JobResult::Failed;
    o.kind = given_up ? "runner did not end" : "runner";
    o.message = !error.empty() ? error
                : given_up     ? job.path + ": the job's runner did not end within its limit and was ended"
                : !last.empty() ? last
                                : job.path + ": the job's runner ended with exit code " + std::to_string(exit_code);
  }
  if (!job_dir.empty()) {
    o.report = job_folder_name(job) + "/index.html";
    // The link is dropped when the runner wrote no page.
    if (GetFileAttributesW(widen(job_dir + "index.html").c_str()) == INVALID_FILE_ATTRIBUTES) o.report.clear();
    // These two files are what merge_suites reads back from a shard's report folder.
    write_file(job_dir + kJobOutputFile, o.output);
    write_file(job_dir + kJobResultFile, outcome_text(o));
  }
}

std::string result_line(const JobOutcome& o) {
  char text[64];
  // Job 7 "a.wsf" passed in 1.24 s prints "PASS   007 a.wsf (1.2 s)".
  std::snprintf(text, sizeof text, "%-6s %03d ", o.result == JobResult::Passed ? "PASS" : o.result == JobResult::Failed ? "FAIL"
                                                                                     : o.result == JobResult::Error ? "ERROR"
                                                                                                                     : "SKIP",
                o.position);
  char time[32];
  std::snprintf(time, sizeof time, " (%.1f s)", o.seconds);
  return std::string(text) + o.name + time + (o.message.empty() ? "" : ": " + o.message);
}

// Any result but Passed, Skipped included, gives the failing exit code.
int suite_exit(const std::vector<JobOutcome>& jobs) {
  for (const JobOutcome& j : jobs)
    if (j.result != JobResult::Passed) return kExitJobFailed;
  return kExitOk;
}

void print_counts(const std::vector<JobOutcome>& jobs) {
  int passed = 0, failed = 0, errors = 0, skipped = 0;
  for (const JobOutcome& j : jobs) {
    passed += j.result == JobResult::Passed;
    failed += j.result == JobResult::Failed;
    errors += j.result == JobResult::Error;
    skipped += j.result == JobResult::Skipped;
  }
  out_line("vantrel-play: " + std::to_string(jobs.size()) + " jobs: " + std::to_string(passed) + " passed, " +
           std::to_string(failed) + " failed, " + std::to_string(errors) + " could not run" +
           (skipped ? ", " + std::to_string(skipped) + " not run" : std::string()));
}

}  // namespace

// A folder entry contributes its job files sorted without regard to case, with exact order
// breaking ties ("A.wsf" before "a.wsf" before "b.js"); any other entry is taken as given,
// whatever its extension. Positions are 1-based over the whole list, so every shard numbers the
// jobs alike.
std::vector<SuiteJob> suite_jobs(const std::vector<std::string>& entries, bool (*folder)(const std::string&),
                                 std::vector<std::string> (*list)(const std::string&)) {
  std::vector<SuiteJob> jobs;
  for (const std::string& entry : entries) {
    if (folder(entry)) {
      std::vector<std::string> files = list(entry);
      files.erase(std::remove_if(files.begin(), files.end(), [](const std::string& f) { return !is_job_file(f); }),
                  files.end());
      std::sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
        const std::string la = lower(a), lb = lower(b);
        return la != lb ? la < lb : a < b;
      });
      const std::string base = with_separator(entry);
      for (const std::string& f : files) {
        std::string path = f;
        std::replace(path.begin(), path.end(), '/', '\\');
        jobs.push_back(SuiteJob{0, f, base + path});
      }
    } else {
      jobs.push_back(SuiteJob{0, slashes(entry), entry});
    }
  }
  for (size_t i = 0; i < jobs.size(); ++i) jobs[i].position = static_cast<int>(i) + 1;
  return jobs;
}

// With n 3 and k 1 this process takes positions 1, 4, 7; k 3 acts as k 0 and takes 3, 6, 9.
bool in_shard(int position, unsigned k, unsigned n) {
  return n == 0 || static_cast<unsigned>(position) % n == k % n;
}

// Job 12 named "ui/log in.wsf" gives "012-ui_log_in.wsf"; a name over 60 characters keeps its last
// 60.
std::string job_folder_name(const SuiteJob& job) {
  char number[16];
  std::snprintf(number, sizeof number, "%03d-", job.position);
  std::string name;
  for (const char c : job.name) {
    const bool plain = std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
    name += plain ? c : '_';
  }
  if (name.size() > 60) name = name.substr(name.size() - 60);
  return number + name;
}

int run_suite(const Options& options, const std::string& runner) {
  const std::vector<SuiteJob> all = suite_jobs(options.jobs, &is_folder, &list_folder);
  // Reached only when no entry yielded a job; the message names the first entry alone.
  if (all.empty()) {
    err_line("vantrel-play: no jobs (.wsf or .js files) in " + options.jobs.front());
    return kExitNotFound;
  }
  std::vector<SuiteJob> mine;
  for (const SuiteJob& j : all)
    if (in_shard(j.position, options.shard_k, options.shard_n)) mine.push_back(j);

  std::vector<JobOutcome> outcomes;
  // outcomes has one entry per job in mine, at the same index, which the loop below relies on.
  for (const SuiteJob& j : mine) {
    JobOutcome o;
    o.position = j.position;
    o.name = j.name;
    o.path = j.path;
    outcomes.push_back(o);
  }
  const std::string name = options.jobs.size() == 1 && is_folder(options.jobs.front())
                               ? slashes(options.jobs.front())
                               : std::string("vantrel-play");
  SuiteOutput output(options, outcomes, name);
  // What cannot be written is known before any job runs.
  if (!options.report_dir.empty()) {
    if (!make_folders(options.report_dir)) {
      err_line("vantrel-play: cannot create the report folder " + options.report_dir);
      return kExitReportFailed;
    }
    // The folder is made first so the old report's files can be found and removed in it.
    remove_old_report(with_separator(options.report_dir));
  }
  std::string error;
  // Writing the index before any job runs shows at once whether the report and JUnit file can be
  // written.
  if (!output.write(error)) {
    err_line("vantrel-play: " + error);
    return kExitReportFailed;
  }
  ensure_player_registered(folder_of(runner), error);
  if (!error.empty()) {
    err_line("vantrel-play: " + error);
    return kExitSetupFailed;
  }

  // Passing null with FALSE restores normal Ctrl+C handling in case this process inherited it
  // disabled; then the suite's handler is added.
  SetConsoleCtrlHandler(nullptr, FALSE);
  SetConsoleCtrlHandler(suite_console_handler, TRUE);
  for (size_t i = 0; i < mine.size(); ++i) {
    if (g_stop) {
      // From the first job not yet run to the end, every job is marked skipped.
      for (size_t k = i; k < outcomes.size(); ++k) {
        outcomes[k].result = JobResult::Skipped;
        outcomes[k].message = "the suite was stopped before this job";
      }
      break;
    }
    run_job(options, runner, mine[i], outcomes[i]);
    out_line(result_line(outcomes[i]));
    if (options.trace && !outcomes[i].output.empty()) out_line(outcomes[i].output);
    // A failed write between jobs is reported but the suite goes on; only the final write decides
    // the exit code.
    if (!output.write(error)) err_line("vantrel-play: " + error);
  }
  if (g_stop) {
    const int kind = g_stop_kind.load();
    output.note(std::string("stopped by ") + (kind == 1 ? "Ctrl+C" : kind == 2 ? "Ctrl+Break" : "a request to close"));
  }
  if (!output.write(error)) {
    err_line("vantrel-play: " + error);
    return kExitReportFailed;
  }
  print_counts(outcomes);
  if (!options.report_dir.empty()) err_line("vantrel-play: report written to " + with_separator(options.report_dir) + "index.html");
  return suite_exit(outcomes);
}

// Each source folder is a shard's report folder; every subfolder holding a result file becomes one
// outcome, and its folder is moved under the target so the merged index can link to it.
int merge_suites(const Options& options) {
  const std::string target = with_separator(options.report_dir);
  if (!make_folders(options.report_dir)) {
    err_line("vantrel-play: cannot create the report folder " + options.report_dir);
    return kExitReportFailed;
  }
  remove_old_report(target);
  std::vector<JobOutcome> outcomes;
  for (const std::string& source : options.jobs) {
    const std::string from = with_separator(source);
    WIN32_FIND_DATAW data;
    vantrel::unique_find find(FindFirstFileW(widen(from + "*").c_str(), &data));
    if (!find) {
      err_line("vantrel-play: no shard report in " + source);
      continue;
    }
    do {
      const std::string name = narrow(data.cFileName, wcslen(data.cFileName));
      // Files and subfolders without a readable result file are passed over silently.
      if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || name == "." || name == "..") continue;
      JobOutcome o;
      if (!parse_outcome(read_text(from + name + "\\" + kJobResultFile), o)) continue;
      o.output = read_text(from + name + "\\" + kJobOutputFile);
      // Compares full paths ignoring case; when a source is the target itself, its folders stay
      // where they are.
      if (lstrcmpiW(widen(full_path(from)).c_str(), widen(full_path(target)).c_str()) != 0) {
        const std::string to = target + name;
        // MOVEFILE_COPY_ALLOWED lets the move cross volumes by copying and deleting.
        if (!MoveFileExW(widen(from + name).c_str(), widen(to).c_str(), MOVEFILE_COPY_ALLOWED)) {
          err_line("vantrel-play: cannot move " + from + name + " to " + to);
          o.report.clear();
        }
      }
      outcomes.push_back(o);
    } while (FindNextFileW(find.get(), &data));
  }
  if (outcomes.empty()) {
    err_line("vantrel-play: no job results in the shards' report folders");
    return kExitNotFound;
  }
  // Shards keep the global positions, so sorting by position restores the order an unsharded run
  // would have.
  std::sort(outcomes.begin(), outcomes.end(), [](const JobOutcome& a, const JobOutcome& b) { return a.position < b.position; });
  Options merged = options;
  // shard_n 0 keeps the merged report from carrying a shard note.
  merged.shard_n = 0;
  SuiteOutput output(merged, outcomes, "vantrel-play");
  std::string error;
  if (!output.write(error)) {
    err_line("vantrel-play: " + error);
    return kExitReportFailed;
  }
  print_counts(outcomes);
  return suite_exit(outcomes);
}

}  // namespace play
