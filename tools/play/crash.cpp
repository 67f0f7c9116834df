#include "crash.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstring>

#include "options.h"
#include "watchdog.h"

namespace play {

namespace {

// How long the watchdog's thread may take to write the report and the result file after a crash.
constexpr DWORD kCrashReportLimitMs = 10000;

// The filter runs on a thread that faulted and may hold any lock, the heap's included: it uses
// only these fixed buffers, snprintf and WriteFile.
Watchdog* g_watchdog = nullptr;
bool g_trace = false;
char g_step[1024];
char g_line[2048];
char g_what[1024];
std::atomic<int> g_crashed{0};

const char* code_name(DWORD code) {
  switch (code) {
    case EXCEPTION_ACCESS_VIOLATION: return "access violation";
    case EXCEPTION_STACK_OVERFLOW: return "stack overflow";
    case EXCEPTION_ILLEGAL_INSTRUCTION: return "illegal instruction";
    case EXCEPTION_PRIV_INSTRUCTION: return "privileged instruction";
    case EXCEPTION_INT_DIVIDE_BY_ZERO: return "integer division by zero";
    case EXCEPTION_IN_PAGE_ERROR: return "in-page error";
    case EXCEPTION_DATATYPE_MISALIGNMENT: return "misaligned data";
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED: return "array bounds exceeded";
    case EXCEPTION_BREAKPOINT: return "breakpoint";
    case 0xC0000409: return "stack buffer overrun";
    case 0xC0000374: return "heap corruption";
    case 0xE06D7363: return "C++ exception";
    default: return nullptr;
  }
}

// "vantrel-player.dll+0x41a3", or the address alone outside any module. VirtualQuery finds the
// module's base without the loader's lock; its name is asked of the loader only then.
void where_of(const void* address, char* out, size_t size) {
  MEMORY_BASIC_INFORMATION mbi = {};
  if (address && VirtualQuery(address, &mbi, sizeof mbi) == sizeof mbi && mbi.Type == MEM_IMAGE && mbi.AllocationBase) {
    wchar_t path[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameW(static_cast<HMODULE>(mbi.AllocationBase), path, MAX_PATH);
    if (n > 0 && n < MAX_PATH) {
      const wchar_t* name = path;
      for (const wchar_t* p = path; *p; ++p)
        if (*p == L'\\' || *p == L'/') name = p + 1;
      char utf8[MAX_PATH * 3] = {};
      WideCharToMultiByte(CP_UTF8, 0, name, -1, utf8, sizeof utf8, nullptr, nullptr);
      std::snprintf(out, size, "%s+0x%llx", utf8,
                    static_cast<unsigned long long>(static_cast<const char*>(address) -
                                                    static_cast<const char*>(mbi.AllocationBase)));
      return;
    }
  }
  std::snprintf(out, size, "0x%llx (in no module)", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(address)));
}

void write_to(DWORD which, const char* prefix, const char* text) {
  HANDLE h = GetStdHandle(which);
  if (!h || h == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(h, prefix, static_cast<DWORD>(std::strlen(prefix)), &written, nullptr);
  WriteFile(h, text, static_cast<DWORD>(std::strlen(text)), &written, nullptr);
  WriteFile(h, "\r\n", 2, &written, nullptr);
}

LONG WINAPI on_crash(EXCEPTION_POINTERS* info) {
  if (g_crashed.exchange(1) != 0) {
    // A second fault (another thread, or the report's writer): the first one ends the process.
    Sleep(kCrashReportLimitMs + 2000);
    TerminateProcess(GetCurrentProcess(), kExitJobFailed);
  }
  const EXCEPTION_RECORD* record = info ? info->ExceptionRecord : nullptr;
  const DWORD code = record ? record->ExceptionCode : 0;
  char where[MAX_PATH * 3 + 64];
  where_of(record ? record->ExceptionAddress : nullptr, where, sizeof where);
  const char* name = code_name(code);
  char detail[96] = "";
  if (code == EXCEPTION_ACCESS_VIOLATION && record->NumberParameters >= 2) {
    const ULONG_PTR kind = record->ExceptionInformation[0];
    std::snprintf(detail, sizeof detail, " %s 0x%llx", kind == 1 ? "writing" : kind == 8 ? "executing" : "reading",
                  static_cast<unsigned long long>(record->ExceptionInformation[1]));
  }
  std::snprintf(g_what, sizeof g_what, "the runner crashed: exception 0x%08lX%s%s%s%s at %s", static_cast<unsigned long>(code),
                name ? " (" : "", name ? name : "", detail, name ? ")" : "", where);
  if (g_step[0])
    std::snprintf(g_line, sizeof g_line, "%s: %s", g_step, g_what);
  else
    std::snprintf(g_line, sizeof g_line, "%s (no step was running)", g_what);
  write_to(STD_ERROR_HANDLE, "vantrel-play: ", g_line);
  if (g_trace) write_to(STD_OUTPUT_HANDLE, "trace: ", g_line);
  // The watchdog's thread holds none of this thread's locks: it marks the running step failed in
  // the report, writes the result file and ends the process; if it cannot within its bound (a
  // lock it needs stays held), the process ends here with the page as it was last written.
  if (g_watchdog && g_watchdog->crashed(g_what)) Sleep(kCrashReportLimitMs);
  TerminateProcess(GetCurrentProcess(), kExitJobFailed);
  return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

void install_crash_handler(Watchdog* watchdog, bool trace) {
  g_watchdog = watchdog;
  g_trace = trace;
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  SetUnhandledExceptionFilter(&on_crash);
}

void note_running_step(const std::string& step) {
  const size_t n = step.size() < sizeof g_step - 1 ? step.size() : sizeof g_step - 1;
  std::memcpy(g_step, step.data(), n);
  g_step[n] = '\0';
}

}  // namespace play
