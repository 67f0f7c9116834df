// The command line of vantrel-record, parsed without touching the system so it can be tested on
// its own.
#pragma once

#include <string>
#include <vector>

namespace record {

// Exit codes, one per kind of failure.
enum ExitCode : int {
  kExitOk = 0,
  kExitUsage = 1,          // bad command line
  kExitTargetNotFound = 2, // no such process or window, the command did not start, no main window
  kExitAlreadyActive = 3,  // a recording is already active in some process
  kExitOutputFailed = 4,   // the job file cannot be written
  kExitFailed = 5,         // anything else (the recorder window could not be made)
};

// Modifier keys of the checkpoint key, as the system's hot keys count them.
constexpr unsigned kModAlt = 1, kModControl = 2, kModShift = 4;

// Reads a key as the user writes it, "Ctrl+Shift+F11", "Alt+K", "F9": modifiers Ctrl, Shift, Alt
// (any order, any case) and one key, F1 to F24, A to Z, 0 to 9, Pause, Insert, Home, End, PageUp,
// PageDown; false with `error` set otherwise (Ctrl+Break, the stop key, included).
bool parse_key(const std::string& text, unsigned& virtual_key, unsigned& modifiers, std::string& error);

struct Options {
  unsigned long pid = 0;
  std::string title;        // window title of the target's main window
  std::string class_name;   // window class of the target's main window
  std::string launch;       // command line to start
  std::string output;       // job file; empty: standard output
  double duration = 0;      // seconds; 0: until stopped
  double wait = 10;         // seconds to wait for the target's main window
  bool raw = false;
  bool log_messages = false;  // diagnostic mode: the message logger instead of the recorders
  bool quiet = false;       // no live view
  bool help = false;
  std::vector<int> ignore;  // command IDs never recorded
  // The checkpoint key: a virtual key and its modifiers (kModAlt, kModControl, kModShift).
  unsigned checkpoint_key = 0x7A;  // F11
  unsigned checkpoint_modifiers = kModControl | kModShift;
  std::string checkpoint_key_text = "Ctrl+Shift+F11";
};

// Parses argv[1..]; false with `error` set when the command line is not usable.
bool parse_options(const std::vector<std::string>& args, Options& options, std::string& error);

extern const char usage_text[];

}  // namespace record
