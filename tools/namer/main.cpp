// vantrel-namer: the console tool over the ID namer. It builds the resource map of a product from
// its project description file and stores it (an update that refuses to drop names, or an
// unconditional save), asks the stored map for the name of one ID as a recorded job's
// declaration does, and lists what the stored map holds. Run "vantrel-namer --help".
//
// The namer prints its progress lines, warnings and errors itself. While a build runs, the tool
// passes its standard output through a pipe to count the "Error: " and "Warning: " lines, because
// the line about a control name that no header defines is printed without being counted.
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <thread>
#include <vector>

#include "idnamer/mrIDNamer.h"
#include "support/handles.h"

namespace {

// What an update answers when the stored map exists but cannot be read.
const long kUnreadableMap = static_cast<long>(HRESULT_FROM_WIN32(ERROR_FILE_CORRUPT));

enum ExitCode {
  kExitOk = 0,
  kExitFailed = 1,         // the project description file or the stored map cannot be read or written
  kExitBadArguments = 2,
  kExitNotFound = 3,       // the project description file, an include folder or the stored map is missing
  kExitUpdateRefused = 4,  // names of the stored map have disappeared; the stored map is unchanged
};

const char kUsage[] =
    "usage:\n"
    "  vantrel-namer build PROJECTS.XML [-I FOLDER]... [--save]\n"
    "  vantrel-namer query ID [--prefix PREFIX] [--dialog DIALOG_ID] [--library LIBRARY]\n"
    "  vantrel-namer list\n"
    "  vantrel-namer --help\n"
    "\n"
    "build  Reads the resource script of every project listed in the project description file\n"
    "       (a project N keeps it in N.dev\\source\\N.rc or N.dev\\NR\\N.rc beside that file) and\n"
    "       the headers it includes, looked for beside the including file, then in the platform's\n"
    "       and the class library's include folders, then in each -I FOLDER in the order given.\n"
    "       Prints a line per script, the namer's warnings and errors and a summary, then updates\n"
    "       the stored map. The update is refused when a dialog, control or constant that the\n"
    "       stored map names is missing from the new build (each one is printed as a warning),\n"
    "       or when the stored map cannot be read; --save replaces the stored map regardless.\n"
    "query  Prints the name a recorded job gives the ID (decimal, or hexadecimal after 0x): the\n"
    "       control's name in dialog DIALOG_ID of library LIBRARY when the map knows it, else\n"
    "       every name of the ID that begins with PREFIX (IDC_ for controls, IDM_ for commands;\n"
    "       when none does, every name of the ID), joined by \" | \", else the number.\n"
    "list   Prints what the stored map holds: header keys with their constants, libraries with\n"
    "       their header keys, dialogs and controls.\n"
    "\n"
    "The stored map is ui_map.rcz with ui_consts.js beside it, in the folder file\\ui_recording two\n"
    "levels above this program's folder, or in P:\\devel\\utestsuite\\scriptinclude when that folder\n"
    "does not exist: where a recorder host placed beside this program loads it.\n"
    "\n"
    "Exit codes:\n"
    "  0  success\n"
    "  1  failure: the project description file does not load, no folder for the map exists, or\n"
    "     the stored map cannot be read (an update over it is refused) or written\n"
    "  2  bad arguments\n"
    "  3  input not found: the project description file, an include folder or the stored map\n"
    "  4  update refused: names of the stored map have disappeared; the stored map is unchanged\n";

void complain(const char* text) { std::fprintf(stderr, "vantrel-namer: %s\n", text); }
void complain(const std::string& text) { complain(text.c_str()); }

int bad_arguments(const std::string& text) {
  complain(text);
  std::fprintf(stderr, "Run \"vantrel-namer --help\" for the usage.\n");
  return kExitBadArguments;
}

bool file_exists(const std::string& path) {
  const DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool folder_exists(const std::string& path) {
  const DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::string folder_of(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// A whole decimal number, or hexadecimal after "0x"; an optional minus sign when `allow_negative`.
bool parse_number(const std::string& text, bool allow_negative, int64_t& value) {
  size_t i = 0;
  bool negative = false;
  if (allow_negative && i < text.size() && text[i] == '-') {
    negative = true;
    ++i;
  }
  int base = 10;
  if (text.compare(i, 2, "0x") == 0 || text.compare(i, 2, "0X") == 0) {
    base = 16;
    i += 2;
  }
  if (i >= text.size() || text.size() - i > 16) return false;
  uint64_t v = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    if (d < 0) return false;
    v = v * static_cast<unsigned>(base) + static_cast<unsigned>(d);
    if (v > 0xFFFFFFFFull) return false;  // IDs are 32-bit
  }
  value = negative ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
  return true;
}

// Standard output passed through a pipe while the namer works; every byte goes on to the real
// standard output and the lines that begin with "Error: " or "Warning: " are counted. The namer
// writes through the same C runtime, so its output takes the same way.
class LineCounter {
 public:
  LineCounter() = default;
  LineCounter(const LineCounter&) = delete;
  LineCounter& operator=(const LineCounter&) = delete;
  ~LineCounter() { stop(); }

  // False when the pipe cannot be set up; output then goes straight out, uncounted.
  bool start() {
    std::fflush(stdout);
    int fds[2];
    if (_pipe(fds, 4096, _O_BINARY | _O_NOINHERIT) != 0) return false;
    saved_ = _dup(1);
    if (saved_ < 0 || _dup2(fds[1], 1) != 0) {
      if (saved_ >= 0) _close(saved_);
      saved_ = -1;
      _close(fds[0]);
      _close(fds[1]);
      return false;
    }
    _close(fds[1]);  // fd 1 is now the pipe's only writing end
    read_ = fds[0];
    reader_ = std::thread([this] { pump(); });
    return true;
  }

  // Puts standard output back and waits until everything written so far has gone out.
  void stop() {
    if (saved_ < 0) return;
    std::fflush(stdout);
    _dup2(saved_, 1);  // closes the pipe's writing end: the reader sees its end
    reader_.join();
    _close(read_);
    _close(saved_);
    saved_ = read_ = -1;
  }

  unsigned errors() const { return errors_; }
  unsigned warnings() const { return warnings_; }

 private:
  void pump() {
    char buffer[4096];
    for (;;) {
      const int n = _read(read_, buffer, sizeof buffer);
      if (n <= 0) break;
      _write(saved_, buffer, static_cast<unsigned>(n));
      for (int i = 0; i < n; ++i) {
        if (buffer[i] == '\n') {
          count(line_);
          line_.clear();
        } else if (line_.size() < 16) {
          line_ += buffer[i];
        }
      }
    }
    count(line_);
  }
  void count(const std::string& line) {
    if (line.compare(0, 7, "Error: ") == 0) ++errors_;
    if (line.compare(0, 9, "Warning: ") == 0) ++warnings_;
  }

  int saved_ = -1;
  int read_ = -1;
  std::thread reader_;
  std::string line_;  // the start of the line being read, enough to see its kind
  unsigned errors_ = 0;
  unsigned warnings_ = 0;
};

// Standard output sent to standard error for a while, so that the lines a loading map may print
// do not mix with a query's answer.
class OutputToErrors {
 public:
  OutputToErrors() {
    std::fflush(stdout);
    saved_ = _dup(1);
    if (saved_ >= 0) _dup2(2, 1);
  }
  ~OutputToErrors() {
    std::fflush(stdout);
    if (saved_ >= 0) {
      _dup2(saved_, 1);
      _close(saved_);
    }
  }
  OutputToErrors(const OutputToErrors&) = delete;
  OutputToErrors& operator=(const OutputToErrors&) = delete;

 private:
  int saved_ = -1;
};

// Loads the stored map into `namer`; an exit code other than kExitOk when that fails.
int load_stored_map(mrIDNamer& namer) {
  const std::string archive = mrIDNamer::get_res_file();
  const std::string folder = folder_of(archive);
  const bool unpacked = folder_exists(folder + "\\headers") && folder_exists(folder + "\\res");
  if (!unpacked && !file_exists(archive)) {
    complain("no resource map at " + archive);
    return kExitNotFound;
  }
  long hr = 0;
  {
    OutputToErrors quiet;
    hr = namer.load_def_map();
  }
  if (FAILED(hr)) {
    complain("cannot read the resource map " + archive);
    return kExitFailed;
  }
  return kExitOk;
}

// ---- build ----------------------------------------------------------------------------------------

int run_build(const std::vector<std::string>& args) {
  std::string project;
  std::vector<std::string> includes;
  bool save = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--save") {
      save = true;
    } else if (a == "-I" || a == "--include") {
      if (i + 1 >= args.size()) return bad_arguments(a + " needs a folder");
      includes.push_back(args[++i]);
    } else if (a.compare(0, 2, "-I") == 0) {
      includes.push_back(a.substr(2));
    } else if (!a.empty() && a[0] == '-') {
      return bad_arguments("unknown option " + a);
    } else if (project.empty()) {
      project = a;
    } else {
      return bad_arguments("more than one project description file");
    }
  }
  if (project.empty()) return bad_arguments("build needs a project description file");
  if (!file_exists(project)) {
    complain("project description file not found: " + project);
    return kExitNotFound;
  }
  for (const std::string& folder : includes) {
    if (!folder_exists(folder)) {
      complain("include folder not found: " + folder);
      return kExitNotFound;
    }
  }

  const std::string archive = mrIDNamer::get_res_file();
  if (!folder_exists(folder_of(archive))) {
    complain("the folder of the resource map does not exist: " + folder_of(archive) +
             " (create file\\ui_recording two levels above this program's folder)");
    return kExitFailed;
  }

  mrIDNamer namer;
  // The tool asks the model for no name: the build's names are held back and released with the
  // model after the save, never filed.
  const mrIDNamer::NameBatch names(namer);
  namer.add_include_path(namer.get_platform_sdk_include_dir());
  namer.add_include_path(mrIDNamer::get_atlmfc_include_dir());
  for (const std::string& folder : includes) namer.add_include_path(folder);
  if (!file_exists(namer.platform_header_path)) {
    std::printf("No platform header at %s: its IDs (IDOK and its kin) stay unnamed.\n",
                namer.platform_header_path.c_str());
  }

  LineCounter counter;
  counter.start();
  const long hr = namer.process_all_libs(project);
  counter.stop();
  if (FAILED(hr)) {
    complain(std::string("cannot read the project description file ") + project);
    return kExitFailed;
  }

  size_t dialogs = 0;
  size_t controls = 0;
  size_t constants = 0;
  std::string summary;
  for (const auto& lib : namer.libraries) {
    size_t lib_controls = 0;
    for (const auto& dialog : lib.second->dialogs) lib_controls += dialog.second->controls.size();
    std::string keys;
    for (const auto& header : lib.second->headers) keys += (keys.empty() ? "" : ", ") + header.first;
    summary += "Library " + lib.first + ": " + std::to_string(lib.second->dialogs.size()) + " dialogs, " +
               std::to_string(lib_controls) + " controls, headers " + (keys.empty() ? "(none)" : keys) + "\n";
    dialogs += lib.second->dialogs.size();
    controls += lib_controls;
  }
  std::fputs(summary.c_str(), stdout);
  for (const auto& header : namer.headers) constants += header.second->constants.size();
  const unsigned errors = std::max(counter.errors(), namer.error_count);
  const unsigned warnings = std::max(counter.warnings(), namer.warning_count);
  std::printf("Found %u libraries, %u dialogs, %u controls, %u headers, %u constants.\n",
              static_cast<unsigned>(namer.libraries.size()), static_cast<unsigned>(dialogs),
              static_cast<unsigned>(controls), static_cast<unsigned>(namer.headers.size()),
              static_cast<unsigned>(constants));
  std::printf("%u errors, %u warnings.\n", errors, warnings);

  std::printf("Resource map: %s\n", archive.c_str());
  std::fflush(stdout);
  // The check of an update resets the warning count and is the only step of it that warns: a
  // failure with warnings is a refusal, one without is a map that could not be written.
  using AfterSave = mrIDNamer::AfterSave;
  const long stored = save ? namer.save_def_map(AfterSave::kRelease) : namer.update_def_map(AfterSave::kRelease);
  std::fflush(stdout);
  if (FAILED(stored)) {
    if (!save && namer.warning_count != 0) {
      complain("update refused: the stored map names " + std::to_string(namer.warning_count) +
               " items that are gone (the warnings above); it is unchanged. --save replaces it.");
      return kExitUpdateRefused;
    }
    if (!save && stored == kUnreadableMap) {
      complain("update refused: the stored map " + archive +
               " cannot be read (the errors above), so it cannot be checked; it is unchanged. --save replaces it.");
      return kExitFailed;
    }
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(stored));
    complain("cannot write the resource map " + archive + " (" + code + ")");
    return kExitFailed;
  }
  std::printf("Saved %s and %s\n", archive.c_str(), mrIDNamer::get_const_file().c_str());
  return kExitOk;
}

// ---- query and list ---------------------------------------------------------------------------------

int run_query(const std::vector<std::string>& args) {
  std::string id_text;
  std::string prefix;
  std::string library;
  int64_t dialog = 0;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--prefix" || a == "--dialog" || a == "--library") {
      if (i + 1 >= args.size()) return bad_arguments(a + " needs a value");
      const std::string& value = args[++i];
      if (a == "--prefix") {
        prefix = value;
      } else if (a == "--library") {
        library = value;
      } else if (!parse_number(value, false, dialog)) {
        return bad_arguments("not a dialog ID: " + value);
      }
    } else if (id_text.empty() && !a.empty() && (a[0] != '-' || (a.size() > 1 && a[1] >= '0' && a[1] <= '9'))) {
      id_text = a;
    } else {
      return bad_arguments("unexpected argument " + a);
    }
  }
  int64_t id = 0;
  if (id_text.empty()) return bad_arguments("query needs an ID");
  if (!parse_number(id_text, true, id)) return bad_arguments("not an ID: " + id_text);
  mrIDNamer namer;
  const int loaded = load_stored_map(namer);
  if (loaded != kExitOk) return loaded;
  std::printf("%s\n", namer.get_definition(id, prefix, static_cast<uint32_t>(dialog), library).c_str());
  return kExitOk;
}

int run_list(const std::vector<std::string>& args) {
  if (!args.empty()) return bad_arguments("list takes no arguments");
  mrIDNamer namer;
  const int loaded = load_stored_map(namer);
  if (loaded != kExitOk) return loaded;
  std::printf("Resource map: %s\n", mrIDNamer::get_res_file().c_str());
  std::printf("Headers: %u\n", static_cast<unsigned>(namer.headers.size()));
  for (const auto& header : namer.headers) {
    std::printf("  %s: %u constants\n", header.first.c_str(), static_cast<unsigned>(header.second->constants.size()));
    for (const auto& c : header.second->constants) {
      std::printf("    %s = %lld\n", c.first.c_str(), static_cast<long long>(c.second));
    }
  }
  std::printf("Libraries: %u\n", static_cast<unsigned>(namer.libraries.size()));
  for (const auto& lib : namer.libraries) {
    std::string keys;
    for (const auto& header : lib.second->headers) keys += (keys.empty() ? "" : ", ") + header.first;
    std::printf("  %s: headers %s; %u dialogs\n", lib.first.c_str(), keys.empty() ? "(none)" : keys.c_str(),
                static_cast<unsigned>(lib.second->dialogs.size()));
    for (const auto& dialog : lib.second->dialogs) {
      std::printf("    %s = %u: %u controls\n", dialog.second->name.c_str(), dialog.first,
                  static_cast<unsigned>(dialog.second->controls.size()));
      for (const auto& control : dialog.second->controls) {
        std::printf("      %s = %lld\n", control.second.c_str(), static_cast<long long>(control.first));
      }
    }
  }
  return kExitOk;
}

int run(int argc, char** argv) {
  if (argc < 2) return bad_arguments("no command");
  const std::string command = argv[1];
  const std::vector<std::string> args(argv + 2, argv + argc);
  if (command == "--help" || command == "-h" || command == "/?" || command == "help") {
    std::fputs(kUsage, stdout);
    return kExitOk;
  }
  // COM is not initialised here: the map is read and written without it, and a build that needs
  // MSXML for a project description file initialises it for that read.
  if (command == "build") return run_build(args);
  if (command == "query") return run_query(args);
  if (command == "list") return run_list(args);
  return bad_arguments("unknown command " + command);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const int code = run(argc, argv);
    std::fflush(stdout);
    return code;
  } catch (const std::exception& e) {
    complain(std::string("unexpected failure: ") + e.what());
  } catch (...) {
    complain("unexpected failure");
  }
  return kExitFailed;
}
