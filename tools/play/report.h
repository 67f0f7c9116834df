// The replay report: one folder a person opens in a browser, index.html and the PNG pictures
// beside it. A summary line (job, target, steps passed and failed, checks passed and failed, total
// time), the failure (if any) at the top with its picture (a failed check with the value expected
// and the value found beside it), then one row per player call in the order the job made them:
// the job's line and its text, the call, the windows its finders found, the time, the result and a
// picture of the target's top-level window after the step, small in the table and full size on a
// click. Plain HTML and CSS; nothing in it needs a script. Written without windows.h.
#pragma once

#include <string>
#include <vector>

#include "outcome.h"
#include "step_lines.h"

namespace play {

struct StepRecord {
  int number = 0;
  JobLine line;
  std::string call;   // Click(1, 10, 20, 0)
  std::string chain;  // MainWindow(...).Button(...)
  std::string found;  // one line per finder level
  double milliseconds = 0;
  bool ok = true;
  std::string error;
  bool check = false;    // a check (Verify): it compares what the target shows with `expected`
  std::string expected;  // a check: the value it waited for, as the job writes it
  std::string actual;    // a check: the value it found last ("" when it could read none)
  std::string second_try;  // why the player gave input once more, "" when it did not
  std::string picture;     // file name in the report folder; empty when there is none
  std::string no_picture;  // why there is none
  int width = 0, height = 0;
  bool running = false;  // the step had not ended when the page was written
};

struct ReportSummary {
  std::string job;
  std::string target;       // the target's top-level window and process, or why there is none
  std::string target_note;  // e.g. that the target exited during the job
  double total_milliseconds = 0;
  bool failed = false;
  std::string job_error;       // FILE(LINE): MESSAGE when the job failed
  JobLine error_line;          // where it failed
  int failed_step = 0;         // the step that failed, 0 when the error was not a player call's
  std::string error_picture;   // picture at the moment of a failure outside a player call
  std::string error_no_picture;
  std::string charset = "utf-8";  // the page's charset: the runner's texts are UTF-8
  std::string ended;              // how the job ended: "ran to its end", "WScript.Quit(2)", ...
  std::string kind;               // what failed: "step failed", "script error", "time limit", ...
};

// The page's text.
std::string report_html(const ReportSummary& summary, const std::vector<StepRecord>& steps);

// The page in pieces, for writing it while the job runs: its start (a summary that says it is
// running, and the table's head), one row per step, and its end.
std::string report_start(const ReportSummary& summary);
std::string report_row(const StepRecord& step);
std::string report_end(bool running);

struct SuiteSummary {
  std::string name;  // what was replayed: the folder or the jobs
  std::string note;  // e.g. "shard 1/2", "stopped by Ctrl+C"
  std::string charset = "utf-8";
};

// The index page of a suite's report: one row per job (result, time, first failure, link).
std::string suite_index_html(const SuiteSummary& suite, const std::vector<JobOutcome>& jobs);

// Name of the picture of step `number`: step-001.png.
std::string step_picture_name(int number);

}  // namespace play
