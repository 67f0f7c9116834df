// A recorder host in a process of its own, for the tests that need to lose, hang or slow the host:
// it records the thread given on its command line and passes every WM_COPYDATA to its recorder.
//   capture_host.exe <thread id> [record|hang|freeze|slow|try|query <window>]
// record: records until killed. hang: stops inside its WM_COPYDATA handler at the first record.
// freeze: handles the first record, then retrieves no messages at all. slow: takes
// kSlowHostMs over each record. try: only tries to start, exits with 1 when that succeeded, 0
// when refused. query: captures the path of <window> over and over, as the recorder does for
// each record (each capture reads and deletes the target's atom answers), until killed.
// The host window answers kMsgHostRecords with the number of records it received.
#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "host_protocol.h"
#include "recorder/vantrel.h"

using namespace capture_test;

namespace {

mrRecorder* g_recorder = nullptr;
enum class Mode { record, hang, freeze, slow, try_start, query } g_mode = Mode::record;
bool g_frozen = false;
LRESULT g_records = 0;

LRESULT CALLBACK host_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_COPYDATA) {
    if (g_mode == Mode::hang) Sleep(INFINITE);
    if (g_mode == Mode::slow) Sleep(kSlowHostMs);
    ++g_records;
    const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lp);
    g_recorder->copy_data(cds->dwData, cds->lpData, cds->cbData);
    if (g_mode == Mode::freeze && !g_frozen) {
      // Sent messages are handled inside GetMessageA: a posted one makes it return to the loop.
      g_frozen = true;
      PostMessageA(w, WM_NULL, 0, 0);
    }
    return 1;
  }
  if (m == kMsgHostRecords) return g_records;
  return DefWindowProcA(w, m, wp, lp);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const DWORD thread_id = static_cast<DWORD>(std::strtoul(argv[1], nullptr, 10));
  const char* mode = argc > 2 ? argv[2] : "record";
  if (std::strcmp(mode, "hang") == 0) g_mode = Mode::hang;
  if (std::strcmp(mode, "freeze") == 0) g_mode = Mode::freeze;
  if (std::strcmp(mode, "slow") == 0) g_mode = Mode::slow;
  if (std::strcmp(mode, "try") == 0) g_mode = Mode::try_start;
  if (std::strcmp(mode, "query") == 0) g_mode = Mode::query;

  WNDCLASSA wc = {};
  wc.lpfnWndProc = host_proc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = kHostClass;
  RegisterClassA(&wc);
  HWND window = CreateWindowExA(0, wc.lpszClassName, "Capture host", WS_OVERLAPPED, 0, 0, 100, 100,
                                nullptr, nullptr, wc.hInstance, nullptr);
  mrRecorder recorder;
  g_recorder = &recorder;
  if (g_mode == Mode::query) {
    if (argc < 4) return 2;
    HWND target = reinterpret_cast<HWND>(static_cast<uintptr_t>(std::strtoull(argv[3], nullptr, 10)));
    for (;;) mrBaseWindow path(target, nullptr);
  }
  const bool started = recorder.start_recording(window, thread_id);
  if (g_mode == Mode::try_start) {
    if (started) recorder.stop_recording();
    return started ? 1 : 0;
  }
  if (!started) return 3;
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    DispatchMessageA(&msg);
    if (g_frozen) Sleep(INFINITE);  // hung: nothing is retrieved any more
  }
  return 0;
}
