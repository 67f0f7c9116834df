// Which line of the job made each player call. The player reports a step's member and arguments
// but not the job's line, and the script engine has no current position to ask for; so each step
// is matched, in order, to the next line of the job that calls that member on an object
// (".Click(", ".Text ="), skipping comments. A generated job's main function is straight-line
// code with one action per line, which this follows exactly; a loop in a hand-written job wraps
// the search back to the top. A step that fails gets the engine's own error line instead, which
// is exact. Written without windows.h.
#pragma once

#include <string>
#include <vector>

#include "job_file.h"

namespace play {

struct JobLine {
  std::string file;
  unsigned line = 0;  // 0: not found
  std::string text;   // the line without its indentation
};

class StepLines {
 public:
  explicit StepLines(const std::vector<ScriptBlock>& blocks);
  // The line of the next step whose call is `call` ("Click(1, 2, 3, 0)", "Text = \"a\"").
  JobLine next(const std::string& call);
  // The line `line` of `file`, for an error the engine placed; the match continues after it.
  JobLine at(const std::string& file, unsigned line);

 private:
  std::vector<JobLine> lines_;
  size_t cursor_ = 0;
};

// The member a call text names: "Click" for "Click(1, 2)", "Text" for "Text = 3".
std::string member_of(const std::string& call);

}  // namespace play
