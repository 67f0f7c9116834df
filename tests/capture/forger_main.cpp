// Another local process that maps the module and turns against a recording:
//   capture_forger.exe malformed <recorder window> <window>   sends the malformed table
//   capture_forger.exe wellformed <recorder window> <window|0|dead|own>
//                                                 sends one well-formed record of every kind
//   capture_forger.exe steal <ms>     writes its own window into the shared block as the recorder
//                                     window and counts the records it receives for <ms>
//   capture_forger.exe close <window> asks the target, through the shared block, to send <window>
//                                     WM_CLOSE as a remote send
// Exit code: the number of records the recorder window took (malformed, wellformed), the number
// received (steal), 0 (close); 255 on bad arguments.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "capture/registered_messages.h"
#include "capture/shared_block.h"
#include "forged_records.h"

using namespace capture_test;

namespace {

int g_received = 0;

LRESULT CALLBACK thief_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_COPYDATA) {
    ++g_received;
    return 1;
  }
  return DefWindowProcA(w, m, wp, lp);
}

HWND make_window() {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = thief_proc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "VtCaptureForger";
  RegisterClassA(&wc);
  return CreateWindowExA(0, wc.lpszClassName, "forger", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr,
                         wc.hInstance, nullptr);
}

HWND parse_window(const char* text) {
  return reinterpret_cast<HWND>(static_cast<uintptr_t>(std::strtoull(text, nullptr, 10)));
}

int send_all(HWND recorder, const std::vector<Forged>& records) {
  int taken = 0;
  for (const Forged& f : records) {
    COPYDATASTRUCT cds = {};
    cds.dwData = static_cast<ULONG_PTR>(f.kind);
    cds.cbData = static_cast<DWORD>(f.size);
    cds.lpData = f.null_data ? nullptr : const_cast<char*>(f.bytes.data());
    DWORD_PTR result = 0;
    if (SendMessageTimeoutA(recorder, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds), SMTO_NORMAL, 10000,
                            &result) != 0) {
      ++taken;
    }
  }
  std::printf("forger: %d of %zu records taken by the recorder window\n", taken, records.size());
  return taken;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 255;
  const std::string mode = argv[1];
  if ((mode == "malformed" || mode == "wellformed") && argc == 4) {
    HWND recorder = parse_window(argv[2]);
    HWND window = nullptr;
    if (std::strcmp(argv[3], "own") == 0) {
      window = make_window();
    } else if (std::strcmp(argv[3], "dead") == 0) {
      window = make_window();
      DestroyWindow(window);
    } else {
      window = parse_window(argv[3]);
    }
    return send_all(recorder, mode == "malformed" ? malformed_records(window) : well_formed_records(window));
  }
  if (mode == "steal") {
    HWND own = make_window();
    vantrel::shared_block().recorder_window = own;
    const DWORD until = GetTickCount() + static_cast<DWORD>(std::atoi(argv[2]));
    while (static_cast<LONG>(until - GetTickCount()) > 0) {
      MSG msg;
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
      Sleep(5);
    }
    std::printf("forger: received %d records\n", g_received);
    return g_received;
  }
  if (mode == "close") {
    HWND target = parse_window(argv[2]);
    vantrel::SharedBlock& shared = vantrel::shared_block();
    shared.remote_message = WM_CLOSE;
    shared.remote_serial = 0x5EED;
    DWORD_PTR result = 0;
    for (LPARAM request : {LPARAM{0}, LPARAM{0x5EED}}) {
      SendMessageTimeoutA(target, vantrel::registered_messages().send_remotely, 0, request, SMTO_NORMAL, 5000,
                          &result);
    }
    return 0;
  }
  return 255;
}
