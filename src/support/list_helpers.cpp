/*
 * Implements the bounded control query and the list box item read that the recorder uses on other
 * processes' windows.
 */
#include "support/list_helpers.h"

#include "support/window_text.h"
#include "support/wtf8.h"

namespace vantrel {

LRESULT ask_control(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT failed) noexcept {
  DWORD_PTR answer = 0;
  if (window == nullptr ||
      SendMessageTimeoutA(window, message, wParam, lParam, SMTO_NORMAL, kControlQueryTimeoutMs,
                          &answer) == 0) {
    // A null window, a failed send and a timeout all give the caller's `failed` value.
    return failed;
  }
  return static_cast<LRESULT>(answer);
}

}  // namespace vantrel

namespace zelListHelpers {

std::string get_list_item(HWND list, int index, bool bounded) {
  std::string text = vantrel::list_box_item(list, index, vantrel::kControlQueryTimeoutMs);
  // The cut comes after the whole item has been fetched.
  if (bounded) text.resize(vantrel::utf8_fit(text, 259));
  return text;
}

}  // namespace zelListHelpers
