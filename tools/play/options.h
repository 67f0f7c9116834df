// The command line of vantrel-play, parsed without touching the system so it can be tested on its
// own.
#pragma once

#include <string>
#include <vector>

namespace play {

// Exit codes. A job that calls WScript.Quit(n) ends with n instead.
enum ExitCode : int {
  kExitOk = 0,            // the job ran to its end
  kExitUsage = 1,         // bad command line
  kExitNotFound = 2,      // the job file or a script it includes cannot be read
  kExitJobFailed = 3,     // the job stopped on an error: syntax, runtime, thrown, window not found
  kExitSetupFailed = 4,   // no script engine, or the player cannot be registered
  kExitReportFailed = 5,  // the report folder cannot be written (the job itself ran)
};

struct Options {
  std::string job;                     // .wsf or .js
  std::vector<std::string> arguments;  // WScript.Arguments
  bool trace = false;
  std::string report_dir;  // empty: no report
  bool help = false;
};

// Parses argv[1..]. Options come before the job; everything after the job is the job's own.
// False with `error` set when the command line is not usable.
bool parse_options(const std::vector<std::string>& args, Options& options, std::string& error);

extern const char usage_text[];

}  // namespace play
