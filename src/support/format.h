// printf-style formatting into std::string with the C runtime's own conversions, so that the
// Microsoft size prefixes ("%I64i", "%IX", "%I64u") behave as the recorded texts expect. On x64
// every variadic argument takes an 8-byte slot: "%d" given a 64-bit value prints its low 32 bits.
#pragma once

#include <cstdarg>
#include <string>

#include "support/platform.h"

#if defined(__GNUC__)
#  define VANTREL_PRINTF_LIKE(f, a) __attribute__((format(ms_printf, f, a)))
#else
#  define VANTREL_PRINTF_LIKE(f, a)
#endif

namespace vantrel {

VANTREL_API std::string vformat(const char* fmt, va_list args);
VANTREL_API std::string format(const char* fmt, ...) VANTREL_PRINTF_LIKE(1, 2);
// Appends to `out` (the CString::AppendFormat of the recorders' code).
VANTREL_API void append_format(std::string& out, const char* fmt, ...) VANTREL_PRINTF_LIKE(2, 3);

}  // namespace vantrel
