#include "support/list_helpers.h"

#include <vector>

namespace vantrel {

LRESULT ask_control(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT failed) noexcept {
  DWORD_PTR answer = 0;
  if (window == nullptr ||
      SendMessageTimeoutA(window, message, wParam, lParam, SMTO_NORMAL, kControlQueryTimeoutMs,
                          &answer) == 0) {
    return failed;
  }
  return static_cast<LRESULT>(answer);
}

}  // namespace vantrel

namespace zelListHelpers {

std::string get_list_item(HWND list, int index, bool bounded) {
  if (list == nullptr || index < 0) return std::string();
  // An owner-drawn box without LBS_HASSTRINGS answers with its item data, not a text.
  const LONG_PTR style = GetWindowLongPtrA(list, GWL_STYLE);
  if ((style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0 && (style & LBS_HASSTRINGS) == 0)
    return std::string();
  const LRESULT length = vantrel::ask_control(list, LB_GETTEXTLEN, index, 0, LB_ERR);
  if (length <= 0 || length > 0x100000) return std::string();
  // Room for a double-byte answer: the length the box gives may count characters, not bytes.
  std::vector<char> buffer(static_cast<size_t>(length) * 2 + 1, '\0');
  const LRESULT got = vantrel::ask_control(list, LB_GETTEXT, index,
                                           reinterpret_cast<LPARAM>(buffer.data()), LB_ERR);
  if (got <= 0) return std::string();
  std::string text(buffer.data(), strnlen(buffer.data(), buffer.size()));
  if (bounded && text.size() > 259) text.resize(259);
  return text;
}

}  // namespace zelListHelpers
