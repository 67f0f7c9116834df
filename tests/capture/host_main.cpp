// A recorder host in a process of its own, for the tests that need to lose the host: it records
// the thread given on its command line and passes every WM_COPYDATA to its recorder, or, in
// "hang" mode, stops answering as soon as the first record arrives. In "try" mode it only tries
// to start a recording and exits with 1 when that succeeded, 0 when it was refused.
//   capture_host.exe <thread id> [record|hang|try]
#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "recorder/vantrel.h"

namespace {

mrRecorder* g_recorder = nullptr;
bool g_hang = false;

LRESULT CALLBACK host_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_COPYDATA) {
    if (g_hang) Sleep(INFINITE);
    const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lp);
    g_recorder->copy_data(cds->dwData, cds->lpData, cds->cbData);
    return 1;
  }
  return DefWindowProcA(w, m, wp, lp);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const DWORD thread_id = static_cast<DWORD>(std::strtoul(argv[1], nullptr, 10));
  const char* mode = argc > 2 ? argv[2] : "record";
  g_hang = std::strcmp(mode, "hang") == 0;

  WNDCLASSA wc = {};
  wc.lpfnWndProc = host_proc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "VtCaptureHost";
  RegisterClassA(&wc);
  HWND window = CreateWindowExA(0, wc.lpszClassName, "Capture host", WS_OVERLAPPED, 0, 0, 100, 100,
                                nullptr, nullptr, wc.hInstance, nullptr);
  mrRecorder recorder;
  g_recorder = &recorder;
  const bool started = recorder.start_recording(window, thread_id);
  if (std::strcmp(mode, "try") == 0) {
    if (started) recorder.stop_recording();
    return started ? 1 : 0;
  }
  if (!started) return 3;
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  return 0;
}
