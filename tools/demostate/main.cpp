// vantrel-demo-state: prints the demo application's whole state (its windows, controls and the
// commands it ran, as the demo describes them) so a script can compare the demo after a recording
// with the demo after a replay. Usage: vantrel-demo-state [--wait SECONDS]. Exit codes: 0 state
// printed, 1 bad command line, 2 no demo window (within the wait), 3 the demo did not answer.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "demo_protocol.h"

namespace {

std::string g_answer;
bool g_answered = false;

LRESULT CALLBACK receiver_proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_COPYDATA) {
    const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lp);
    if (cds->dwData != demo::kStateCopyDataTag || (!cds->lpData && cds->cbData)) return FALSE;
    g_answer.assign(static_cast<const char*>(cds->lpData), cds->cbData);
    g_answered = true;
    return TRUE;
  }
  return DefWindowProcA(w, msg, wp, lp);
}

}  // namespace

int main(int argc, char** argv) {
  double wait_seconds = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    char* end = nullptr;
    if (a == "--wait" && i + 1 < argc && (wait_seconds = std::strtod(argv[i + 1], &end), end && !*end)) {
      ++i;
    } else {
      std::fprintf(stderr, "usage: vantrel-demo-state [--wait SECONDS]\n");
      return 1;
    }
  }
  const ULONGLONG until = GetTickCount64() + static_cast<ULONGLONG>(wait_seconds * 1000);
  HWND frame = nullptr;
  while (!(frame = FindWindowA("VantrelDemoFrame", nullptr)) && GetTickCount64() < until) Sleep(100);
  if (!frame) {
    std::fprintf(stderr, "vantrel-demo-state: the demo is not running\n");
    return 2;
  }
  WNDCLASSA wc{};
  wc.lpfnWndProc = receiver_proc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "VantrelDemoStateReceiver";
  RegisterClassA(&wc);
  HWND receiver = CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
  DWORD_PTR ok = 0;
  const UINT msg = RegisterWindowMessageA(demo::kMsgDumpState);
  const bool sent = receiver && SendMessageTimeoutA(frame, msg, reinterpret_cast<WPARAM>(receiver), 0, SMTO_NORMAL,
                                                    10000, &ok) != 0;
  if (!sent || ok != 1 || !g_answered) {
    std::fprintf(stderr, "vantrel-demo-state: the demo did not answer\n");
    return 3;
  }
  std::fwrite(g_answer.data(), 1, g_answer.size(), stdout);
  return 0;
}
