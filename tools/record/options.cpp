#include "options.h"

#include <cerrno>
#include <cctype>
#include <cstdlib>

namespace record {

const char usage_text[] =
    "usage: vantrel-record TARGET [options]\n"
    "Records what the user does in the main GUI thread of a running application and writes the\n"
    "playback job.\n"
    "\n"
    "TARGET (one of):\n"
    "  --pid N             the process with id N\n"
    "  --title TEXT        the top-level window with this title (may be combined with --class)\n"
    "  --class NAME        the top-level window of this class\n"
    "  --launch COMMAND    start COMMAND (one argument) and record its main window\n"
    "\n"
    "options:\n"
    "  -o, --output FILE   write the job to FILE (default: standard output)\n"
    "  --duration SECONDS  stop after this long\n"
    "  --wait SECONDS      how long to wait for the target's main window (default 10)\n"
    "  --raw               raw mode: record mouse actions and closes only\n"
    "  --log-messages      diagnostic mode: record no actions, but log every message of one\n"
    "                      window of the target instead (move the mouse over it and press Ctrl\n"
    "                      to start, Shift to stop; a window created meanwhile takes over); the\n"
    "                      job holds the log lines as comments\n"
    "  --ignore ID         never record command ID (decimal or 0x hex; repeatable, 16 at most)\n"
    "  --checkpoint-key KEY\n"
    "                      the key that takes a checkpoint of the control under the mouse\n"
    "                      pointer (default Ctrl+Shift+F11; e.g. Ctrl+Alt+K, F9): the control's\n"
    "                      value becomes a check in the job; the key never reaches the target\n"
    "  --quiet             no live view of the recorded actions\n"
    "  -h, --help          this text\n"
    "\n"
    "The recording stops on Ctrl+Break in the target, Ctrl+C here, when the target exits or when\n"
    "the duration has passed. Each action is shown as it is recorded (on standard error when the\n"
    "job goes to standard output). Records of the user's actions that were lost because this\n"
    "program did not take them in time are shown as LOST lines where they happened, counted at\n"
    "the end (on standard error with --quiet) and marked in the job by a comment line.\n"
    "\n"
    "exit codes: 0 job written, 1 bad command line, 2 target not found, 3 a recording is already\n"
    "active, 4 output not writable, 5 other failure\n";

namespace {

bool to_number(const std::string& text, long long& value) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  value = std::strtoll(text.c_str(), &end, 0);
  return errno == 0 && end && *end == '\0';
}

bool to_seconds(const std::string& text, double& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return end && *end == '\0' && value >= 0 && value < 1e7;
}

}  // namespace

bool parse_key(const std::string& text, unsigned& virtual_key, unsigned& modifiers, std::string& error) {
  static const struct {
    const char* name;
    unsigned key;
  } kNamed[] = {{"pause", 0x13}, {"insert", 0x2D}, {"home", 0x24}, {"end", 0x23}, {"pageup", 0x21}, {"pagedown", 0x22}};
  error = "--checkpoint-key needs a key like Ctrl+Shift+F11, not \"" + text + "\"";
  unsigned mods = 0, key = 0;
  size_t start = 0;
  for (;;) {
    const size_t plus = text.find('+', start);
    std::string part = text.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
    for (char& c : part) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (plus != std::string::npos) {
      const unsigned mod = part == "ctrl" ? kModControl : part == "shift" ? kModShift : part == "alt" ? kModAlt : 0;
      if (mod == 0 || (mods & mod) != 0) return false;
      mods |= mod;
      start = plus + 1;
      continue;
    }
    if (part.size() == 1 && ((part[0] >= 'a' && part[0] <= 'z') || (part[0] >= '0' && part[0] <= '9'))) {
      key = static_cast<unsigned>(std::toupper(static_cast<unsigned char>(part[0])));
    } else if (part.size() >= 2 && part[0] == 'f' && part.find_first_not_of("0123456789", 1) == std::string::npos &&
               part.size() <= 3) {
      const int n = std::atoi(part.c_str() + 1);
      if (n >= 1 && n <= 24) key = 0x70 + static_cast<unsigned>(n - 1);
    } else {
      for (const auto& named : kNamed)
        if (part == named.name) key = named.key;
    }
    break;
  }
  // Ctrl+Pause is Ctrl+Break, the stop key.
  if (key == 0 || (key == 0x13 && (mods & kModControl) != 0)) return false;
  virtual_key = key;
  modifiers = mods;
  error.clear();
  return true;
}

bool parse_options(const std::vector<std::string>& args, Options& o, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "-h" || a == "--help") {
      o.help = true;
    } else if (a == "--pid") {
      long long n = 0;
      if (!value(v)) return false;
      if (!to_number(v, n) || n <= 0 || n > 0xFFFFFFFFll) {
        error = "--pid needs a process id, not \"" + v + "\"";
        return false;
      }
      o.pid = static_cast<unsigned long>(n);
    } else if (a == "--title") {
      if (!value(o.title)) return false;
    } else if (a == "--class") {
      if (!value(o.class_name)) return false;
    } else if (a == "--launch") {
      if (!value(o.launch)) return false;
      if (o.launch.empty()) {
        error = "--launch needs a command line";
        return false;
      }
    } else if (a == "-o" || a == "--output") {
      if (!value(o.output)) return false;
      if (o.output.empty()) {
        error = a + " needs a file name";
        return false;
      }
    } else if (a == "--duration" || a == "--wait") {
      if (!value(v)) return false;
      if (!to_seconds(v, a == "--duration" ? o.duration : o.wait)) {
        error = a + " needs a number of seconds, not \"" + v + "\"";
        return false;
      }
    } else if (a == "--raw") {
      o.raw = true;
    } else if (a == "--log-messages") {
      o.log_messages = true;
    } else if (a == "--checkpoint-key") {
      if (!value(v)) return false;
      if (!parse_key(v, o.checkpoint_key, o.checkpoint_modifiers, error)) return false;
      o.checkpoint_key_text = v;
    } else if (a == "--quiet") {
      o.quiet = true;
    } else if (a == "--ignore") {
      long long n = 0;
      if (!value(v)) return false;
      if (!to_number(v, n) || n < 0 || n > 0xFFFF) {
        error = "--ignore needs a command id from 0 to 65535, not \"" + v + "\"";
        return false;
      }
      if (o.ignore.size() == 16) {
        error = "at most 16 command ids can be ignored";
        return false;
      }
      o.ignore.push_back(static_cast<int>(n));
    } else {
      error = "unknown argument \"" + a + "\"";
      return false;
    }
  }
  if (o.help) return true;
  if (o.raw && o.log_messages) {
    error = "--raw and --log-messages exclude each other";
    return false;
  }
  const int targets = (o.pid != 0) + (!o.title.empty() || !o.class_name.empty()) + !o.launch.empty();
  if (targets == 0) {
    error = "no target: give --pid, --title, --class or --launch";
    return false;
  }
  if (targets > 1) {
    error = "give one target only: --pid, --title/--class or --launch";
    return false;
  }
  return true;
}

}  // namespace record
