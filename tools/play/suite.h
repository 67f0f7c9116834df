// A suite: several jobs, or folders of them, replayed one after another, each by a runner of its
// own (this program run again for one job, with --result), so that a job that hangs, loops or
// crashes ends alone and the suite goes on. With --launch each job gets a freshly started
// application, ended after it. The results go to the console (one line per job), to --report DIR
// (DIR/index.html lists the jobs; each job's report is in DIR/NNN-name/, NNN its position) and to
// --junit FILE. --shard K/N replays the jobs at positions K, K+N, ... of the whole suite.
#pragma once

#include <string>
#include <vector>

#include "options.h"
#include "outcome.h"

namespace play {

struct SuiteJob {
  int position = 0;  // 1-based, in the whole suite
  std::string name;  // relative to its folder, with '/'
  std::string path;  // to open
};

// The jobs of `entries` in order: a folder gives its .wsf and .js files (subfolders included)
// in path order, a file itself. `list_folder` lists a folder's files recursively (relative
// paths with '/'); injected for tests.
std::vector<SuiteJob> suite_jobs(const std::vector<std::string>& entries,
                                 bool (*is_folder)(const std::string&),
                                 std::vector<std::string> (*list_folder)(const std::string&));

// Whether position `p` belongs to shard K of N.
bool in_shard(int position, unsigned k, unsigned n);

// The folder of a job's report in the suite's report: "003-login_first.wsf".
std::string job_folder_name(const SuiteJob& job);

int run_suite(const Options& options, const std::string& runner_path);
int merge_suites(const Options& options);

}  // namespace play
