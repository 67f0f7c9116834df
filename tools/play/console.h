// The runner's output: whole lines, each handed to the system at once (flushed), from any thread.
// A runner stopped from outside leaves every line it printed; the trace and the job's echo on
// standard output, errors on standard error.
#pragma once

#include <string>

namespace play {

void out_line(const std::string& line);
void err_line(const std::string& line);

}  // namespace play
