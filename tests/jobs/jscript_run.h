// Runs a generated job through Wine's own JScript engine with the stand-in player (player.js):
// the job's script elements (the included constants script first, as the job lists it, then the
// inline script) are joined behind the player into one .js file and run by "cscript //nologo".
// Wine's cscript does not run .wsf jobs, and it ends a script that fails with exit code 0 and no
// message, so a run counts as complete only when the job's closing "Script ended" was echoed.
#pragma once

#include <string>
#include <vector>

namespace jobs {

// The text of each script element of a job, in order; an element with src="..." gives that
// file's content (empty when the file cannot be read, so a constant it should define stays
// undefined and the run fails).
std::vector<std::string> job_scripts(const std::string& job);

struct ScriptRun {
  bool ran = false;                 // cscript started and ended within the time allowed
  unsigned long exit_code = 0;
  std::vector<std::string> lines;   // echoed lines, without line ends
  std::string error;                // why it did not run
};

// Runs `job` with the stand-in player; `name` names the temporary files (kept for a look).
// `constants`, when given, stands in for the constants script the job includes.
ScriptRun run_job(const std::string& job, const std::string& name,
                  const std::string* constants = nullptr);

// A file of the source tree ("tests/jobs/golden/x.wsf") read whole; empty when missing.
std::string read_source_file(const std::string& relative);

// The golden job tests/jobs/golden/<name>.wsf as the recorder writes it: its lines end in CR LF
// and "@CONSTS@" stands for `constants_path`. Empty when the file is missing.
std::string golden_job(const std::string& name, const std::string& constants_path);

// Lines of a text, without their line ends.
std::vector<std::string> lines_of(const std::string& text);

// The same run, checked: the call chains echoed, followed by "Script ended".
std::vector<std::string> expect_chains(const std::vector<std::string>& chains);

}  // namespace jobs
