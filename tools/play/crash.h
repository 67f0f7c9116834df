// The runner's last word when its own process faults (an access violation in the playback object
// or in another in-process component the job created): no crash dialog and no debugger, which
// would freeze every thread, the watchdog's too, and leave the run hanging without a word. The
// top-level exception filter writes one line to standard error (and to the trace) naming the step
// that was running, the exception and where it happened (module+offset), hands the report and the
// result file to the watchdog's thread, and ends the process with exit code 3 within a bound.
#pragma once

#include <string>

namespace play {

class Watchdog;

// Turns off the system's fault dialogs and installs the filter. `watchdog` may be null (a suite's
// parent process: the line and the exit code only).
void install_crash_handler(Watchdog* watchdog, bool trace);

// The step that runs now, as the trace names it ("step 2 job.wsf(7): Main().SetFocus()"); empty
// when none runs. Called by the job's thread only.
void note_running_step(const std::string& step);

}  // namespace play
