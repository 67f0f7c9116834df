// The WScript object a job sees: Echo, Quit, Sleep, Arguments (Item(i), Count(), length; also
// callable as WScript.Arguments(i)), and the host's names (Name, Version, ScriptName,
// ScriptFullName, Path, FullName). A hand-written IDispatch over a small member table; member names
// are matched without regard to case, as automation does.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <functional>
#include <string>
#include <vector>

namespace play {

struct WScriptHost {
  std::string job_path;       // as given on the command line
  std::string job_full_path;  // absolute
  std::string runner_path;    // this program
  std::vector<std::string> arguments;
  std::function<void(const std::string& line)> echo;  // one line of output
  std::function<void(int code)> quit;                 // does not return
  std::function<void(const std::string& what)> activity;  // what the job waits in now ("" when done)
};

// A new WScript object (reference count 1) that calls back into `host`, which must outlive it.
IDispatch* make_wscript(WScriptHost* host);

}  // namespace play
