// The command line of vantrel-play, parsed without touching the system so it can be tested on its
// own.
#pragma once

#include <string>
#include <vector>

namespace play {

// Exit codes. A job that calls WScript.Quit(n) ends with n instead.
enum ExitCode : int {
  kExitOk = 0,            // the job ran to its end; in a suite: every job passed
  kExitUsage = 1,         // bad command line
  kExitNotFound = 2,      // the job file or a script it includes cannot be read; in a suite: no job found
  kExitJobFailed = 3,     // the job stopped on an error (syntax, runtime, thrown, window not found), was
                          // stopped (Ctrl+C, --timeout, a step that did not end); in a suite: a job failed
  kExitSetupFailed = 4,   // no script engine, or the player cannot be registered
  kExitReportFailed = 5,  // the report folder or the JUnit file cannot be written
};

struct Options {
  std::vector<std::string> jobs;       // .wsf or .js files, or folders of them
  std::vector<std::string> arguments;  // WScript.Arguments, for every job
  bool trace = false;
  std::string report_dir;  // empty: no report
  bool help = false;
  // Limit of one job's time in seconds; 0: none. A suite's jobs have 600 unless given.
  unsigned timeout_seconds = 0;
  bool timeout_given = false;
  std::string launch;  // command line of the application started before each job
  unsigned launch_timeout_seconds = 30;
  std::string junit;  // JUnit XML file of a suite
  unsigned shard_k = 0, shard_n = 0;  // --shard K/N; 0/0: every job
  std::string result_file;  // --result: the job's outcome for the program that runs vantrel-play
  bool merge = false;       // --merge: the report folders of shards made one

  // A suite: several jobs, a folder, --junit or --shard. A single job otherwise.
  bool suite = false;
};

// Parses argv[1..]. Options come first, then the jobs; with one job, the words after it that
// are not jobs (not .wsf or .js, not a folder: `is_folder` tells) are its arguments, and after
// "--" every word is an argument. False with `error` set when the command line is not usable.
bool parse_options(const std::vector<std::string>& args, Options& options, std::string& error,
                   bool (*is_folder)(const std::string&) = nullptr);

// "K/N" with 1 <= K <= N; false otherwise.
bool parse_shard(const std::string& text, unsigned& k, unsigned& n);

extern const char usage_text[];

}  // namespace play
