// What one job of a suite came to, as the suite's index page, its JUnit file and the result file
// of a single run (--result) tell it. Written without windows.h.
#pragma once

#include <string>

namespace play {

enum class JobResult {
  Passed,   // ran to its end (or quit with 0)
  Failed,   // a step or the script failed, a check failed, or the job was stopped (time limit, Ctrl+C)
  Error,    // could not run at all: unreadable, the application never showed a window, no player
  Skipped,  // not run: the suite was stopped first
  Pending,  // not run yet (a page written while the suite runs)
};

struct JobOutcome {
  int position = 0;          // 1-based place in the whole suite, in path order (shards keep it)
  std::string name;          // the job's path relative to its suite folder, with '/'
  std::string path;          // as the runner opened it
  JobResult result = JobResult::Pending;
  double seconds = 0;
  int exit_code = 0;
  std::string message;       // FILE(LINE): MESSAGE of the failure or error; "" when it passed
  std::string step;          // the failing step: "step 3 at job.wsf(12): Main().Button(...).Click()"
  std::string found;         // what the failing step's finders found, one level per line
  std::string kind;          // failure kind: "step failed", "script error", "time limit", "interrupted", ...
  std::string report;        // the job's report page, relative to the suite's report folder ("" when none)
  std::string output;        // the job's standard output (echo and trace)
  std::string errors;        // its standard error
};

const char* result_word(JobResult r);

}  // namespace play

namespace play {

// The outcome as lines of "name: value" (line breaks and backslashes escaped), and back. A field
// that is missing or unknown is left as it is.
std::string outcome_text(const JobOutcome& outcome);
bool parse_outcome(const std::string& text, JobOutcome& outcome);

}  // namespace play
