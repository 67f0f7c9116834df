#include "options.h"

namespace play {

const char usage_text[] =
    "usage: vantrel-play [options] JOB [ARGUMENT]...\n"
    "Replays a recorded job (.wsf, or a plain JScript .js) with the playback object. Arguments after\n"
    "the job are the job's own (WScript.Arguments).\n"
    "\n"
    "options:\n"
    "  --trace         print every player call with the windows its finders found\n"
    "  --report DIR    write a replay report to DIR: index.html and one picture per step\n"
    "  -h, --help      this text\n"
    "\n"
    "Errors are printed as FILE(LINE): MESSAGE, with the line in the job or in the script it includes.\n"
    "The playback object is registered from vantrel-player.dll beside this program when it is not\n"
    "registered yet.\n"
    "\n"
    "exit codes: 0 the job ran to its end, 1 bad command line, 2 job or included script not found,\n"
    "3 the job failed (syntax error, runtime or thrown error, window not found), 4 no script engine\n"
    "or the player cannot be registered, 5 the report cannot be written; WScript.Quit(n) exits with n\n";

bool parse_options(const std::vector<std::string>& args, Options& o, std::string& error) {
  size_t i = 0;
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "-h" || a == "--help" || a == "/?") {
      o.help = true;
      return true;
    } else if (a == "--trace") {
      o.trace = true;
    } else if (a == "--report") {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        error = "--report needs a folder";
        return false;
      }
      o.report_dir = args[++i];
    } else if (a == "--") {
      ++i;
      break;
    } else if (a.size() > 1 && a[0] == '-') {
      error = "unknown option " + a;
      return false;
    } else {
      break;
    }
  }
  if (i >= args.size() || args[i].empty()) {
    error = "no job given";
    return false;
  }
  o.job = args[i];
  o.arguments.assign(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
  return true;
}

}  // namespace play
