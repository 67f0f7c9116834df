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
  // Asked in UTF-16 and converted here: Wine hands the 8-bit form of LB_GETTEXT between processes
  // back unconverted (UTF-16 in a char buffer; seen with SendMessageTimeoutA).
  DWORD_PTR length = 0;
  if (SendMessageTimeoutW(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0, SMTO_NORMAL,
                          vantrel::kControlQueryTimeoutMs, &length) == 0 ||
      static_cast<LRESULT>(length) <= 0 || length > 0x100000) {
    return std::string();
  }
  std::vector<wchar_t> wide(static_cast<size_t>(length) + 1, L'\0');
  DWORD_PTR got = 0;
  if (SendMessageTimeoutW(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(wide.data()),
                          SMTO_NORMAL, vantrel::kControlQueryTimeoutMs, &got) == 0 ||
      static_cast<LRESULT>(got) <= 0) {
    return std::string();
  }
  wide.back() = L'\0';
  const int chars = static_cast<int>(wcsnlen(wide.data(), wide.size()));
  const int bytes = WideCharToMultiByte(CP_ACP, 0, wide.data(), chars, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return std::string();
  std::string text(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), chars, &text[0], bytes, nullptr, nullptr);
  if (bounded && text.size() > 259) text.resize(259);
  return text;
}

}  // namespace zelListHelpers
