/*
 * Parses the runner's command line into Options without touching the system, except through the
 * optional `is_folder` test the caller passes in. Options come first; the first word that is not
 * an option starts the job list, and later .wsf, .js or folder words join it (under --merge, every
 * word does) until another word or "--" appears. The remaining words become the job's arguments.
 * Suite mode is then worked out from the jobs and flags, followed by cross-checks: --merge needs
 * --report, --result is refused in a suite, and a suite without --timeout gets 600 seconds.
 */
#include "options.h"

#include <cctype>
#include <cstddef>

namespace play {

// The help text; its defaults (600, 30) and exit codes match the values parse_options and ExitCode
// use.
const char usage_text[] =
    "usage: vantrel-play [options] JOB [ARGUMENT]...\n"
    "       vantrel-play [options] JOB... [-- ARGUMENT...]\n"
    "Replays a recorded job (.wsf, or a plain JScript .js) with the playback object. Arguments after\n"
    "the job are the job's own (WScript.Arguments). Several jobs or a folder (its .wsf and .js files,\n"
    "subfolders included, in path order) make a suite: each job runs in a runner of its own.\n"
    "\n"
    "options:\n"
    "  --trace                 print every player call with the windows its finders found\n"
    "  --report DIR            write a replay report to DIR: index.html and one picture per step;\n"
    "                          in a suite DIR/index.html lists the jobs, each with its report below\n"
    "  --timeout SECONDS       end a job that runs longer, as a failure (a suite's jobs: 600)\n"
    "  --launch \"COMMAND\"      start the application before each job, wait for its first window,\n"
    "                          and end it after the job\n"
    "  --launch-timeout SECONDS  how long to wait for that window (30)\n"
    "  --junit FILE            write the suite's results as JUnit XML\n"
    "  --shard K/N             replay only the jobs at positions K, K+N, K+2N, ... (K from 1)\n"
    "  --result FILE           write the job's outcome as lines of NAME: VALUE (for programs)\n"
    "  --merge                 with --report DIR [--junit FILE] SHARD_DIR...: one report and one\n"
    "                          JUnit file from the report folders of several shards\n"
    "  -h, --help              this text\n"
    "\n"
    "Errors are printed as FILE(LINE): MESSAGE, with the line in the job or in the script it includes.\n"
    "The playback object is registered from vantrel-player.dll beside this program when it is not\n"
    "registered yet. Ctrl+C or Ctrl+Break, or the runner being asked to close, stops the job at the\n"
    "running step and writes its report. A step that does not end within its own wait and a margin\n"
    "ends the job with an error naming the step and the call it waits in.\n"
    "\n"
    "exit codes: 0 the job ran to its end, 1 bad command line, 2 job or included script not found,\n"
    "3 the job failed (syntax error, runtime or thrown error, window not found) or was stopped\n"
    "(Ctrl+C, --timeout, a step that did not end), 4 no script engine or the player cannot be\n"
    "registered, 5 the report cannot be written; WScript.Quit(n) exits with n (0 to 255).\n"
    "A suite exits 0 when every job passed and 3 when any failed; 1, 2, 4 or 5 when it could not\n"
    "replay any (2: no job found).\n";

namespace {

// Suffix test that ignores case. Only `s` is lowered, so `tail` must be given in lower case:
// "Job.WSF" matches ".wsf".
bool ends_with_nocase(const std::string& s, const char* tail) {
  const std::string t(tail);
  if (s.size() < t.size()) return false;
  for (size_t i = 0; i < t.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - t.size() + i])) != t[i]) return false;
  return true;
}

// Accepts only 1 to 7 decimal digits, with no sign or spaces, and leading zeros allowed ("007"
// gives 7). Seven digits cap the value at 9999999, so the sum cannot overflow unsigned.
// parse_shard uses this for counts as well as seconds.
bool parse_seconds(const std::string& text, unsigned& out) {
  if (text.empty() || text.size() > 7) return false;
  unsigned value = 0;
  for (const char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  out = value;
  return true;
}

}  // namespace

// Splits at the first slash: "2/5" gives k=2, n=5. The inputs "/3", "0/3", "4/3" and "2/3/4" all
// fail; the last because "3/4" is not all digits.
bool parse_shard(const std::string& text, unsigned& k, unsigned& n) {
  const size_t slash = text.find('/');
  if (slash == std::string::npos) return false;
  unsigned a = 0, b = 0;
  if (!parse_seconds(text.substr(0, slash), a) || !parse_seconds(text.substr(slash + 1), b)) return false;
  if (a < 1 || b < 1 || a > b) return false;
  k = a;
  n = b;
  return true;
}

bool parse_options(const std::vector<std::string>& args, Options& o, std::string& error,
                   bool (*is_folder)(const std::string&)) {
  size_t i = 0;
  // Takes the word after the current option and moves `i` onto it, so the loop skips it. A missing
  // or empty next word is an error naming the option. A next word starting with '-' is still
  // accepted as the value.
  auto value = [&](const char* what) -> const std::string* {
    if (i + 1 >= args.size() || args[i + 1].empty()) {
      error = std::string(args[i]) + " needs " + what;
      return nullptr;
    }
    return &args[++i];
  };
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Help returns at once, so later words, even bad ones, are not checked.
    if (a == "-h" || a == "--help" || a == "/?") {
      o.help = true;
      return true;
    } else if (a == "--trace") {
      o.trace = true;
    } else if (a == "--merge") {
      o.merge = true;
    } else if (a == "--report") {
      const std::string* v = value("a folder");
      if (!v) return false;
      o.report_dir = *v;
    } else if (a == "--junit") {
      const std::string* v = value("a file");
      if (!v) return false;
      o.junit = *v;
    } else if (a == "--result") {
      const std::string* v = value("a file");
      if (!v) return false;
      o.result_file = *v;
    } else if (a == "--launch") {
      const std::string* v = value("a command line");
      if (!v) return false;
      o.launch = *v;
    } else if (a == "--timeout" || a == "--launch-timeout") {
      const std::string* v = value("a number of seconds");
      if (!v) return false;
      unsigned seconds = 0;
      // Up to about eleven days: the limits are kept in milliseconds.
      if (!parse_seconds(*v, seconds) || seconds > 1000000 || (a == "--launch-timeout" && seconds == 0)) {
        error = a + " needs a number of seconds (up to 1000000), not \"" + *v + "\"";
        return false;
      }
      // `timeout_given` records an explicit --timeout, including 0 (no limit), so the suite
      // default of 600 does not replace it. --launch-timeout was refused at 0 above.
      if (a == "--timeout") {
        o.timeout_seconds = seconds;
        o.timeout_given = true;
      } else {
        o.launch_timeout_seconds = seconds;
      }
    } else if (a == "--shard") {
      const std::string* v = value("K/N");
      if (!v) return false;
      if (!parse_shard(*v, o.shard_k, o.shard_n)) {
        error = "--shard needs K/N with 1 <= K <= N, not \"" + *v + "\"";
        return false;
      }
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
  // `i` now points at the first job. A missing or empty word there is an error whose message
  // depends on --merge.
  if (i >= args.size() || args[i].empty()) {
    error = o.merge ? "--merge needs the report folders of the shards" : "no job given";
    return false;
  }
  // The first job is taken whatever its name; only the words after it are tested for being jobs.
  o.jobs.push_back(args[i++]);
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--") {
      ++i;
      break;
    }
    // With a null `is_folder`, only the extension decides.
    const bool job = ends_with_nocase(a, ".wsf") || ends_with_nocase(a, ".js") || (is_folder && is_folder(a));
    // The first non-job word ends the list: "a.wsf x.js b" gives jobs a.wsf and x.js, and argument
    // b.
    if (!job && !o.merge) break;
    o.jobs.push_back(a);
  }
  // `i` is at most args.size() here, so the range is empty when no words remain.
  o.arguments.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());

  bool any_folder = false;
  for (const std::string& job : o.jobs) any_folder = any_folder || (is_folder && is_folder(job));
  // One file with --junit or --shard 1/1 is still a suite; `shard_n` stays 0 unless --shard was
  // given.
  o.suite = o.jobs.size() > 1 || any_folder || !o.junit.empty() || o.shard_n > 0;
  if (o.merge) {
    if (o.report_dir.empty()) {
      error = "--merge needs --report DIR, the folder of the merged report";
      return false;
    }
    // Merge always counts as a suite and returns before the --result check and the timeout
    // default.
    o.suite = true;
    return true;
  }
  if (o.suite && !o.result_file.empty()) {
    error = "--result is for a single job; a suite writes --junit";
    return false;
  }
  if (o.suite && !o.timeout_given) o.timeout_seconds = 600;
  return true;
}

}  // namespace play
