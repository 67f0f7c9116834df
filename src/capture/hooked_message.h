// One typed view of a hooked message, decoded once from the hook's arguments, so that every
// factory reads window, message and parameters the same way whichever hook saw them.
#pragma once

#include <windows.h>

#include "capture/protocol.h"

namespace vantrel {

struct HookedMessage {
  bool valid = false;  // false for CBT notifications and unknown kinds
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  LRESULT result = 0;  // call-window-return only
};

inline HookedMessage decode_hooked_message(int kind, LPARAM hook_lparam) noexcept {
  HookedMessage m;
  if (hook_lparam == 0) return m;
  switch (kind) {
    case hkGET_MESSAGE: {
      const MSG* msg = reinterpret_cast<const MSG*>(hook_lparam);
      m = {true, msg->hwnd, msg->message, msg->wParam, msg->lParam, 0};
      break;
    }
    case hkCALL_WINDOW: {
      const CWPSTRUCT* cwp = reinterpret_cast<const CWPSTRUCT*>(hook_lparam);
      m = {true, cwp->hwnd, cwp->message, cwp->wParam, cwp->lParam, 0};
      break;
    }
    case hkCALL_WINDOW_RETURN: {
      const CWPRETSTRUCT* ret = reinterpret_cast<const CWPRETSTRUCT*>(hook_lparam);
      m = {true, ret->hwnd, ret->message, ret->wParam, ret->lParam, ret->lResult};
      break;
    }
    default:
      break;
  }
  return m;
}

}  // namespace vantrel
