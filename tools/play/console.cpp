#include "console.h"

#include <windows.h>

#include <cstdio>

namespace play {

namespace {

struct OutputLock {
  CRITICAL_SECTION section;
  OutputLock() { InitializeCriticalSection(&section); }
};

CRITICAL_SECTION& output_lock() {
  static OutputLock lock;  // never destroyed before the last line: the process ends with it
  return lock.section;
}

void write_line(FILE* stream, const std::string& line) {
  EnterCriticalSection(&output_lock());
  std::fwrite(line.data(), 1, line.size(), stream);
  std::fputc('\n', stream);
  std::fflush(stream);
  LeaveCriticalSection(&output_lock());
}

}  // namespace

void out_line(const std::string& line) { write_line(stdout, line); }
void err_line(const std::string& line) { write_line(stderr, line); }

}  // namespace play
