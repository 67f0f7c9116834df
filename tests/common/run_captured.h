// Runs a console program to its end with its standard output and standard error caught in
// temporary files, for tests of command-line tools (ours, and cscript running a JScript file).
#pragma once

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "support/handles.h"

namespace testkit {

struct CapturedRun {
  bool started = false;
  bool finished = false;  // false: still running at the timeout, then terminated
  DWORD exit_code = STILL_ACTIVE;
  std::string out;  // line ends CR LF turned into LF
  std::string err;
  // With measure_peak: the most the process's own counters gave as its peak working set. Wine
  // gives them only while it lives, so they are read every 2 ms; the peak is the system's
  // high-water mark, so the last reading holds all of it but what the last 2 ms added.
  size_t peak_working_set = 0;
};

namespace detail {

inline std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  std::string text = s.str();
  std::string lf;
  lf.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) lf += text[i];
  }
  return lf;
}

inline std::string temp_file(const char* stem) {
  char folder[MAX_PATH] = {};
  char path[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, folder);
  GetTempFileNameA(folder, stem, 0, path);
  return path;
}

inline HANDLE inheritable(const std::string& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
  return CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, disposition,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace detail

// `command_line` starts with the program; standard input is empty.
inline CapturedRun run_captured(const std::string& command_line, DWORD timeout_ms, bool measure_peak = false) {
  CapturedRun run;
  const std::string out_path = detail::temp_file("out");
  const std::string err_path = detail::temp_file("err");
  {
    vantrel::unique_file out(detail::inheritable(out_path, GENERIC_WRITE, CREATE_ALWAYS));
    vantrel::unique_file err(detail::inheritable(err_path, GENERIC_WRITE, CREATE_ALWAYS));
    vantrel::unique_file in(detail::inheritable("NUL", GENERIC_READ, OPEN_EXISTING));
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = in.get();
    si.hStdOutput = out.get();
    si.hStdError = err.get();
    PROCESS_INFORMATION pi = {};
    std::string cmd = command_line;
    if (out && err &&
        CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi)) {
      run.started = true;
      vantrel::unique_process process(pi.hProcess);
      CloseHandle(pi.hThread);
      out.reset();
      err.reset();
      in.reset();
      if (measure_peak) {
        const ULONGLONG deadline = GetTickCount64() + timeout_ms;
        while (!run.finished && GetTickCount64() < deadline) {
          PROCESS_MEMORY_COUNTERS counters{};
          counters.cb = sizeof counters;
          if (GetProcessMemoryInfo(process.get(), &counters, sizeof counters)) {
            run.peak_working_set = std::max(run.peak_working_set, static_cast<size_t>(counters.PeakWorkingSetSize));
          }
          run.finished = WaitForSingleObject(process.get(), 2) == WAIT_OBJECT_0;
        }
      } else {
        run.finished = WaitForSingleObject(process.get(), timeout_ms) == WAIT_OBJECT_0;
      }
      if (!run.finished) {
        TerminateProcess(process.get(), 1);
        WaitForSingleObject(process.get(), 5000);
      }
      GetExitCodeProcess(process.get(), &run.exit_code);
    }
  }
  run.out = detail::read_text(out_path);
  run.err = detail::read_text(err_path);
  DeleteFileA(out_path.c_str());
  DeleteFileA(err_path.c_str());
  return run;
}

}  // namespace testkit
