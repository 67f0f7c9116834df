// The module's text form: every text it reads from a window is UTF-16 there and UTF-8 here, in the
// 8-bit strings and fixed text fields the recorders already use. The conversion is WTF-8, so that
// it is lossless for every UTF-16 text, a lone surrogate included (a UTF-16 string need not be
// well formed; the system's own converter would make such a unit "?"): a surrogate pair becomes
// one 4-byte sequence, a lone surrogate its own 3-byte sequence. Pure ASCII is the same bytes in
// both forms. Written without windows.h; wchar_t forms are given where wchar_t is a UTF-16 unit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <string>

#include "support/platform.h"

namespace vantrel {

// Appends the UTF-8 form of one code point (a surrogate's number gives its 3-byte form).
VANTREL_API void append_utf8(std::string& out, uint32_t code_point);

// UTF-16 (well formed or not) to WTF-8.
VANTREL_API std::string utf16_to_utf8(const char16_t* text, size_t length);
inline std::string utf16_to_utf8(const std::u16string& text) { return utf16_to_utf8(text.data(), text.size()); }

// WTF-8 to UTF-16. A byte that begins no valid sequence (a text that was not UTF-8 after all)
// stands for the character of the same number (U+0080 to U+00FF), so nothing is dropped.
VANTREL_API std::u16string utf8_to_utf16(const char* text, size_t length);
inline std::u16string utf8_to_utf16(const std::string& text) { return utf8_to_utf16(text.data(), text.size()); }

// One character of a WTF-8 text: its code point and the bytes it takes. A byte that begins no valid
// sequence is one character with that byte's number, and `valid` false.
struct Utf8Char {
  uint32_t code_point;
  size_t length;
  bool valid;
};
// The character that starts at `at` (at < length).
VANTREL_API Utf8Char utf8_char_at(const char* text, size_t length, size_t at);

// The longest start of `text` of at most `max_bytes` bytes that does not end inside a character.
VANTREL_API size_t utf8_fit(const std::string& text, size_t max_bytes);
// Copies `text` into a fixed field of `field_size` bytes with its terminating zero, cut at a
// character boundary when it does not fit.
VANTREL_API void copy_utf8_field(char* field, size_t field_size, const std::string& text);

// True when every byte is printable ASCII or a blank (tab, line end): such a text needs no
// conversion anywhere.
VANTREL_API bool is_plain_ascii(const std::string& text);

#if WCHAR_MAX == 0xFFFF
// On Windows wchar_t is the UTF-16 unit.
inline std::string to_utf8(const wchar_t* text, size_t length) {
  return utf16_to_utf8(reinterpret_cast<const char16_t*>(text), length);
}
inline std::string to_utf8(const std::wstring& text) { return to_utf8(text.data(), text.size()); }
// A zero-terminated wide text (null gives "").
inline std::string to_utf8(const wchar_t* text) { return text ? to_utf8(text, std::wcslen(text)) : std::string(); }
inline std::wstring to_wide(const std::string& text) {
  const std::u16string units = utf8_to_utf16(text);
  return std::wstring(reinterpret_cast<const wchar_t*>(units.data()), units.size());
}
#endif

}  // namespace vantrel
