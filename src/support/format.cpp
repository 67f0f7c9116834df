// Formatting through the C runtime's _vscprintf/_vsnprintf rather than the C99 vsnprintf:
// mingw-w64 replaces the latter with its own implementation, whose handling of the Microsoft
// size prefixes differs from the runtime that the recorded formats were written for.
#include "support/format.h"

#include <cstdio>
#include <vector>

namespace vantrel {

std::string vformat(const char* fmt, va_list args) {
  if (fmt == nullptr) return std::string();
  va_list count_args;
  va_copy(count_args, args);
  const int needed = _vscprintf(fmt, count_args);
  va_end(count_args);
  if (needed <= 0) return std::string();
  std::string out(static_cast<size_t>(needed) + 1, '\0');
  va_list write_args;
  va_copy(write_args, args);
  const int written = _vsnprintf(&out[0], out.size(), fmt, write_args);
  va_end(write_args);
  out.resize(written < 0 ? 0 : static_cast<size_t>(written));
  return out;
}

std::string format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string out = vformat(fmt, args);
  va_end(args);
  return out;
}

void append_format(std::string& out, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  out += vformat(fmt, args);
  va_end(args);
}

}  // namespace vantrel
