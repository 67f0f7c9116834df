// The floors the benchmarks compare the module with: hook procedures that do the least a hook can
// do. The four pass-through hooks only call the next hook; the forwarding hook sends a 40-byte
// record of each left-button release to the benchmark's host window and does nothing else.
#include <windows.h>

#include <cstdint>

extern "C" {

__declspec(dllexport) LRESULT CALLBACK pass_getmsg(int code, WPARAM wParam, LPARAM lParam) {
  return CallNextHookEx(nullptr, code, wParam, lParam);
}
__declspec(dllexport) LRESULT CALLBACK pass_callwnd(int code, WPARAM wParam, LPARAM lParam) {
  return CallNextHookEx(nullptr, code, wParam, lParam);
}
__declspec(dllexport) LRESULT CALLBACK pass_callwndret(int code, WPARAM wParam, LPARAM lParam) {
  return CallNextHookEx(nullptr, code, wParam, lParam);
}
__declspec(dllexport) LRESULT CALLBACK pass_cbt(int code, WPARAM wParam, LPARAM lParam) {
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

__declspec(dllexport) LRESULT CALLBACK forward_getmsg(int code, WPARAM wParam, LPARAM lParam) {
  const MSG* msg = reinterpret_cast<const MSG*>(lParam);
  if (code == HC_ACTION && wParam == PM_REMOVE && msg != nullptr && msg->message == WM_LBUTTONUP) {
    static HWND host = FindWindowA(nullptr, "vantrel-bench host");
    struct {
      uint32_t kind, message;
      uint64_t hwnd, wparam, lparam, time;
    } record{1, msg->message, reinterpret_cast<uint64_t>(msg->hwnd), msg->wParam, static_cast<uint64_t>(msg->lParam), msg->time};
    static_assert(sizeof record == 40, "a 40-byte record like the module's");
    COPYDATASTRUCT cds{1, sizeof record, &record};
    DWORD_PTR answer = 0;
    SendMessageTimeoutA(host, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds), SMTO_NORMAL, 2000, &answer);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // extern "C"
