#include "console.h"

#include <windows.h>

#include <cstdio>

#include "support/console_text.h"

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
  // UTF-8 text: a console shows it in UTF-16 whatever its code page, a file or pipe gets the bytes.
  vantrel::print_text(stream, line + "\n");
  std::fflush(stream);
  LeaveCriticalSection(&output_lock());
}

}  // namespace

void out_line(const std::string& line) { write_line(stdout, line); }
void err_line(const std::string& line) { write_line(stderr, line); }

}  // namespace play
