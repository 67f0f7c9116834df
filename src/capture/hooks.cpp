// The hook procedures are trampolines: decode, decide, hand on to the dispatcher (which catches
// whatever a factory throws), and always end in CallNextHookEx.
#include "capture/hooks.h"

#include "capture/factory_table.h"
#include "capture/protocol.h"
#include "capture/shared_block.h"
#include "capture/transport.h"

namespace vantrel {
namespace {

constexpr char kModuleName[] = "Vantrel.dll";

void unhook_all(SharedBlock& shared) noexcept {
  // Handles of an ended recording may already be gone; the failures mean nothing.
  if (shared.get_message_hook != nullptr) UnhookWindowsHookEx(shared.get_message_hook);
  if (shared.call_window_hook != nullptr) UnhookWindowsHookEx(shared.call_window_hook);
  if (shared.call_window_ret_hook != nullptr) UnhookWindowsHookEx(shared.call_window_ret_hook);
  if (shared.cbt_hook != nullptr) UnhookWindowsHookEx(shared.cbt_hook);
}

LRESULT CALLBACK get_message_proc(int code, WPARAM wParam, LPARAM lParam) noexcept {
  SharedBlock& shared = shared_block();
  HHOOK self = shared.get_message_hook;
  if (code >= 0 && lParam != 0) {
    const MSG* msg = reinterpret_cast<const MSG*>(lParam);
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_CANCEL) {
      // Ctrl+Break: the user ends the recording from inside the target, peeked or removed.
      // Idle before the host hears of it, so a host that starts again on the notification is
      // not refused.
      HWND recorder = shared.recorder_window;
      unhook_all(shared);
      shared.recorder_window = nullptr;
      if (recorder != nullptr) PostMessageA(recorder, kStopNotification, 0, 0);
    } else if (wParam == PM_REMOVE && !is_recorder_window(msg->hwnd)) {
      dispatch_message(hkGET_MESSAGE, code, wParam, lParam);
    }
  }
  return CallNextHookEx(self, code, wParam, lParam);
}

LRESULT CALLBACK call_window_proc(int code, WPARAM wParam, LPARAM lParam) noexcept {
  SharedBlock& shared = shared_block();
  HHOOK self = shared.call_window_hook;
  if (code >= 0 && lParam != 0) {
    const CWPSTRUCT* cwp = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (!is_recorder_window(cwp->hwnd)) {
      if (shared.remote_send_message != 0 && cwp->message == shared.remote_send_message) {
        serve_remote_send(cwp->hwnd, cwp->wParam);
      } else {
        dispatch_message(hkCALL_WINDOW, code, wParam, lParam);
      }
    }
  }
  return CallNextHookEx(self, code, wParam, lParam);
}

LRESULT CALLBACK call_window_ret_proc(int code, WPARAM wParam, LPARAM lParam) noexcept {
  SharedBlock& shared = shared_block();
  HHOOK self = shared.call_window_ret_hook;
  if (code >= 0 && lParam != 0) {
    const CWPRETSTRUCT* ret = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (!is_recorder_window(ret->hwnd)) dispatch_message(hkCALL_WINDOW_RETURN, code, wParam, lParam);
  }
  return CallNextHookEx(self, code, wParam, lParam);
}

LRESULT CALLBACK cbt_proc(int code, WPARAM wParam, LPARAM lParam) noexcept {
  HHOOK self = shared_block().cbt_hook;
  if (code >= 0) dispatch_message(hkCBT, code, wParam, lParam);
  return CallNextHookEx(self, code, wParam, lParam);
}

}  // namespace

bool is_recorder_window(HWND window) noexcept {
  HWND recorder = shared_block().recorder_window;
  if (recorder == nullptr || window == nullptr) return false;
  return window == recorder || IsChild(recorder, window) != FALSE;
}

bool install_hooks(HWND recorder_window, uint32_t thread_id) noexcept {
  SharedBlock& shared = shared_block();
  if (recorder_window == nullptr) return false;  // would look idle while the hooks run
  // Test and claim in one step, so two processes starting at once cannot both win.
  if (InterlockedCompareExchangePointer(reinterpret_cast<PVOID volatile*>(&shared.recorder_window),
                                        recorder_window, nullptr) != nullptr) {
    return false;
  }
  notify_start_record();
  HMODULE module = GetModuleHandleA(kModuleName);
  shared.get_message_hook = SetWindowsHookExA(WH_GETMESSAGE, get_message_proc, module, thread_id);
  shared.call_window_hook = SetWindowsHookExA(WH_CALLWNDPROC, call_window_proc, module, thread_id);
  shared.call_window_ret_hook =
      SetWindowsHookExA(WH_CALLWNDPROCRET, call_window_ret_proc, module, thread_id);
  shared.cbt_hook = SetWindowsHookExA(WH_CBT, cbt_proc, module, thread_id);
  return true;
}

void remove_hooks() noexcept {
  SharedBlock& shared = shared_block();
  unhook_all(shared);
  shared.recorder_window = nullptr;
}

}  // namespace vantrel
