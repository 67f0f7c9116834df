/*
 * Writes UTF-8 text to a stdio stream. A console gets it as UTF-16 through WriteConsoleW. Anything
 * else, or a console write that fails, gets the raw bytes.
 */
#include "support/console_text.h"

#include <windows.h>
#include <io.h>

#include "support/wtf8.h"

namespace vantrel {

void print_text(FILE* out, const std::string& text) {
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(out)));
  DWORD mode = 0;
  if (handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode)) {
    // Earlier buffered stdio output goes out first, so it keeps its order ahead of the console
    // write.
    std::fflush(out);
    const std::wstring wide = to_wide(text);
    DWORD written = 0;
    if (WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr)) return;
  }
  std::fwrite(text.data(), 1, text.size(), out);
}

}  // namespace vantrel
