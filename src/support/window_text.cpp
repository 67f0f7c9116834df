/*
 * Reads the texts of windows, controls, menus, atoms and processes as UTF-8. For each control it
 * picks the Unicode or ANSI message form, and ANSI text is converted through the system code page.
 * Every buffer either has a fixed room or is sized from a length asked for first. Each buffer is
 * zero-terminated before it is read, so a control that fills it completely still gives a bounded
 * text. The queries that take a timeout use SendMessageTimeout, so a window that does not answer
 * gives an empty text.
 */
#include "support/window_text.h"

#include <commctrl.h>
#include <commdlg.h>
#include <psapi.h>

#include <cstring>
#include <cwchar>
#include <vector>

#include "support/wtf8.h"

namespace vantrel {

namespace {

// Room for the longest text any caller keeps (the open/save path is the longest, 1,039 bytes).
constexpr size_t kTextRoom = 1040;

// A text cut at `max_units` must not end with half a surrogate pair.
std::string units_to_utf8(const wchar_t* text, size_t length, bool cut) {
  // Trims only when the text may have been cut. 'a' followed by a lone high surrogate at the end
  // keeps just 'a'; an uncut text is converted whole.
  if (cut && length > 0 && text[length - 1] >= 0xD800 && text[length - 1] <= 0xDBFF) --length;
  return to_utf8(text, length);
}

bool ask(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT timeout_ms, LRESULT& answer, bool wide) {
  DWORD_PTR result = 0;
  const LRESULT sent = wide ? SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, timeout_ms, &result)
                            : SendMessageTimeoutA(window, message, wParam, lParam, SMTO_NORMAL, timeout_ms, &result);
  // Zero from SendMessageTimeout means the send failed or timed out, and the answer is then left
  // untouched.
  if (sent == 0) return false;
  answer = static_cast<LRESULT>(result);
  return true;
}

// An item text through a message whose text the system copies between processes in the Unicode
// form (LB_GETTEXT, CB_GETLBTEXT): the length first, then the text.
std::string copied_item_text(HWND window, UINT length_message, UINT text_message, int index, UINT timeout_ms) {
  LRESULT length = 0;
  // A length above 0x100000 units is refused before anything is allocated.
  if (!ask(window, length_message, static_cast<WPARAM>(index), 0, timeout_ms, length, true) || length <= 0 ||
      length > 0x100000) {
    return std::string();
  }
  // One unit more than the reported length leaves room for the terminating zero.
  std::vector<wchar_t> text(static_cast<size_t>(length) + 1, L'\0');
  LRESULT got = 0;
  if (!ask(window, text_message, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()), timeout_ms, got,
           true) ||
      got <= 0) {
    return std::string();
  }
  // Forcing the last unit to zero bounds wcsnlen even if the control wrote no terminator.
  text.back() = L'\0';
  return to_utf8(text.data(), wcsnlen(text.data(), text.size()));
}

}  // namespace

std::string window_text(HWND window) {
  if (window == nullptr) return std::string();
  wchar_t text[kTextRoom] = {};
  const int n = GetWindowTextW(window, text, static_cast<int>(kTextRoom));
  if (n <= 0) return std::string();
  // GetWindowTextW copies at most 1,039 units plus the zero. So an n of 1,039 is treated as a text
  // that may have been cut.
  return units_to_utf8(text, static_cast<size_t>(n), static_cast<size_t>(n) >= kTextRoom - 1);
}

std::string asked_window_text(HWND window, size_t max_units, UINT timeout_ms) {
  if (window == nullptr || max_units == 0) return std::string();
  // max_units + 1 is passed as WM_GETTEXT's buffer size, the extra unit being for the zero. So a
  // max_units of 3 reads at most three units.
  std::vector<wchar_t> text(max_units + 1, L'\0');
  LRESULT copied = 0;
  if (!ask(window, WM_GETTEXT, max_units + 1, reinterpret_cast<LPARAM>(text.data()), timeout_ms, copied, true))
    return std::string();
  text.back() = L'\0';
  const size_t n = wcsnlen(text.data(), text.size());
  return units_to_utf8(text.data(), n, n >= max_units);
}

std::string list_box_item(HWND list, int index, UINT timeout_ms) {
  if (list == nullptr || index < 0) return std::string();
  // An owner-drawn box without LBS_HASSTRINGS answers with its item data, not a text.
  const LONG_PTR style = GetWindowLongPtrW(list, GWL_STYLE);
  if ((style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0 && (style & LBS_HASSTRINGS) == 0)
    return std::string();
  return copied_item_text(list, LB_GETTEXTLEN, LB_GETTEXT, index, timeout_ms);
}

std::string combo_box_item(HWND combo, int index, UINT timeout_ms) {
  if (combo == nullptr || index < 0) return std::string();
  return copied_item_text(combo, CB_GETLBTEXTLEN, CB_GETLBTEXT, index, timeout_ms);
}

std::string list_view_item(HWND list, int item) {
  std::vector<wchar_t> text(kTextRoom, L'\0');
  LVITEMW request = {};
  request.mask = LVIF_TEXT;
  request.iItem = item;
  request.iSubItem = 0;
  request.pszText = text.data();
  request.cchTextMax = static_cast<int>(text.size());
  SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&request));
  text.back() = L'\0';
  // The control may point the item at a text of its own instead of filling the buffer.
  const wchar_t* answer = request.pszText != nullptr ? request.pszText : text.data();
  // Reads at most 1,039 units, whether the text is in our buffer or in the control's own.
  return to_utf8(answer, wcsnlen(answer, kTextRoom - 1));
}

std::string tab_item(HWND tab, int index) {
  // The window's own character set decides which form of the message it is sent.
  if (IsWindowUnicode(tab)) {
    std::vector<wchar_t> text(kTextRoom, L'\0');
    TCITEMW item = {};
    item.mask = TCIF_TEXT;
    item.pszText = text.data();
    item.cchTextMax = static_cast<int>(text.size());
    SendMessageW(tab, TCM_GETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    text.back() = L'\0';
    const wchar_t* answer = item.pszText != nullptr ? item.pszText : text.data();
    return to_utf8(answer, wcsnlen(answer, kTextRoom - 1));
  }
  // A tab window of the application whose procedure speaks ANSI answers the ANSI message only.
  std::vector<char> text(kTextRoom, '\0');
  TCITEMA item = {};
  item.mask = TCIF_TEXT;
  item.pszText = text.data();
  item.cchTextMax = static_cast<int>(text.size());
  SendMessageA(tab, TCM_GETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  text.back() = '\0';
  const char* answer = item.pszText != nullptr ? item.pszText : text.data();
  return ansi_to_utf8(answer, strnlen(answer, kTextRoom - 1));
}

std::string toolbar_button_text(HWND toolbar, int command) {
  const bool wide = IsWindowUnicode(toolbar) != FALSE;
  // The length first: the message copies the whole text into the buffer.
  const LRESULT length = wide ? SendMessageW(toolbar, TB_GETBUTTONTEXTW, static_cast<WPARAM>(command), 0)
                              : SendMessageA(toolbar, TB_GETBUTTONTEXTA, static_cast<WPARAM>(command), 0);
  // A length of 1,040 or more is refused, so the whole text fits the buffer of the second call. A
  // length of 0 gives an empty text.
  if (length <= 0 || static_cast<size_t>(length) >= kTextRoom) return std::string();
  if (wide) {
    std::vector<wchar_t> text(kTextRoom, L'\0');
    SendMessageW(toolbar, TB_GETBUTTONTEXTW, static_cast<WPARAM>(command), reinterpret_cast<LPARAM>(text.data()));
    text.back() = L'\0';
    return to_utf8(text.data(), wcsnlen(text.data(), text.size()));
  }
  std::vector<char> text(kTextRoom, '\0');
  SendMessageA(toolbar, TB_GETBUTTONTEXTA, static_cast<WPARAM>(command), reinterpret_cast<LPARAM>(text.data()));
  text.back() = '\0';
  return ansi_field_to_utf8(text.data(), text.size());
}

std::string toolbar_string(HWND toolbar, INT_PTR index) {
  // The index must fit the high word of wParam; 0 and negative values are refused too.
  if (index <= 0 || index > 0xFFFF) return std::string();
  // The low word carries the buffer size 1,039 and the high word the index: index 3 gives
  // 0x0003040F.
  const WPARAM request = MAKEWPARAM(kTextRoom - 1, static_cast<WORD>(index));
  if (IsWindowUnicode(toolbar)) {
    std::vector<wchar_t> text(kTextRoom, L'\0');
    SendMessageW(toolbar, TB_GETSTRINGW, request, reinterpret_cast<LPARAM>(text.data()));
    text.back() = L'\0';
    return to_utf8(text.data(), wcsnlen(text.data(), text.size()));
  }
  std::vector<char> text(kTextRoom, '\0');
  SendMessageA(toolbar, TB_GETSTRINGA, request, reinterpret_cast<LPARAM>(text.data()));
  text.back() = '\0';
  return ansi_field_to_utf8(text.data(), text.size());
}

std::string menu_item_text(HMENU menu, UINT position) {
  MENUITEMINFOW info = {};
  info.cbSize = sizeof info;
  info.fMask = MIIM_STRING;
  // The first call passes no buffer and gets the text's length in cch, without the zero. An item
  // with no text gives an empty string.
  if (!GetMenuItemInfoW(menu, position, TRUE, &info) || info.cch == 0) return std::string();
  // The second call passes a buffer one unit longer, to hold the zero.
  std::vector<wchar_t> text(static_cast<size_t>(info.cch) + 1, L'\0');
  info.dwTypeData = text.data();
  info.cch = static_cast<UINT>(text.size());
  if (!GetMenuItemInfoW(menu, position, TRUE, &info)) return std::string();
  text.back() = L'\0';
  return to_utf8(text.data(), wcsnlen(text.data(), text.size()));
}

std::string file_dialog_folder(HWND dialog, UINT timeout_ms) {
  std::vector<wchar_t> buffer(kTextRoom + 1, L'\0');
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(dialog, CDM_GETFOLDERPATH, kTextRoom, reinterpret_cast<LPARAM>(buffer.data()),
                           SMTO_ABORTIFHUNG, timeout_ms, &length) ||
      static_cast<LONG_PTR>(length) <= 1) {
    return std::string();
  }
  // The answer is the path's length with its terminating zero. A Unicode dialog wrote that many
  // UTF-16 units; an ANSI dialog as many bytes, which read as UTF-16 give a shorter text.
  const size_t wide_length = wcsnlen(buffer.data(), kTextRoom);
  const char* bytes = reinterpret_cast<const char*>(buffer.data());
  const size_t narrow_length = strnlen(bytes, kTextRoom);
  // Take "C:\x". A Unicode dialog answers length 5 with a wide length of 4, which matches. An ANSI
  // dialog writes bytes 43 3A 5C 78 00; read as units 0x3A43 and 0x785C these give a wide length
  // of 2, so the narrow length 4 is used. A Unicode text has a zero second byte, which makes its
  // narrow length at most 1.
  if (wide_length + 1 == static_cast<size_t>(length) || narrow_length <= 1) return to_utf8(buffer.data(), wide_length);
  return ansi_to_utf8(bytes, narrow_length);
}

std::string atom_text(ATOM atom) {
  if (atom == 0) return std::string();
  wchar_t name[256] = {};
  const UINT n = GlobalGetAtomNameW(atom, name, 256);
  // GlobalGetAtomNameW returns the number of units it copied. It is capped at 255 so the read
  // stays within the buffer.
  return to_utf8(name, n < 256 ? n : 255);
}

ATOM add_atom_text(const std::string& text) {
  const std::wstring wide = to_wide(text);
  // Returns zero, which is no atom, for an empty text, a text over 255 units or a text with an
  // embedded zero, since the atom name would end at that zero.
  if (wide.empty() || wide.size() > 255 || wide.find(L'\0') != std::wstring::npos) return 0;
  return GlobalAddAtomW(wide.c_str());
}

std::string ansi_to_utf8(const char* text, size_t length) {
  if (text == nullptr || length == 0) return std::string();
  // Two passes: the first asks for the UTF-16 length, the second converts into a string of that
  // size.
  const int n = MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(length), nullptr, 0);
  if (n <= 0) return std::string();
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(length), &wide[0], n);
  return to_utf8(wide);
}

std::string ansi_field_to_utf8(const char* field, size_t size) {
  if (field == nullptr) return std::string();
  // strnlen stops at the first zero or at `size`, so a full field without a terminator is still
  // read within its bounds.
  return ansi_to_utf8(field, strnlen(field, size));
}

std::string process_image_base_name(HANDLE process) {
  wchar_t path[MAX_PATH * 2] = {};
  // `size` goes in as the buffer's capacity and comes back as the path's length, without the zero.
  DWORD size = MAX_PATH * 2;
  if (!QueryFullProcessImageNameW(process, 0, path, &size) || size == 0) return std::string();
  size_t start = size;
  while (start > 0 && path[start - 1] != L'\\' && path[start - 1] != L'/') --start;
  return to_utf8(path + start, size - start);
}

}  // namespace vantrel
