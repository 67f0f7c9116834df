// The recorder window of the tests that host a recording themselves: a message-only window that
// hands every WM_COPYDATA record to the recorder set with copydata_recorder().
#pragma once

#include <windows.h>

#include "recorder/mrRecorder.h"

namespace testkit {

inline mrRecorder*& copydata_recorder() {
  static mrRecorder* recorder = nullptr;
  return recorder;
}

inline LRESULT CALLBACK copydata_proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) noexcept {
  if (msg == WM_COPYDATA && copydata_recorder() != nullptr) {
    const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lp);
    copydata_recorder()->copy_data(cds->dwData, cds->lpData, cds->cbData);
    return TRUE;
  }
  return DefWindowProcA(w, msg, wp, lp);
}

// A new message-only window of that kind (the class is registered once).
inline HWND make_copydata_window() {
  static const char kClass[] = "VtCopyDataRecorder";
  WNDCLASSA wc{};
  wc.lpfnWndProc = copydata_proc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = kClass;
  RegisterClassA(&wc);  // a second registration fails harmlessly
  return CreateWindowExA(0, kClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
}

}  // namespace testkit
