/*
 * Converts between UTF-16 and the module's WTF-8 form one code point at a time. utf16_to_utf8
 * joins surrogate pairs where it finds them and passes every other unit to append_utf8.
 * utf8_to_utf16 walks the bytes with utf8_char_at, which decodes one sequence or reports a single
 * byte as its own character, and splits numbers above U+FFFF back into pairs. utf8_fit and
 * copy_utf8_field cut a text for a fixed field without splitting a character.
 */
#include "support/wtf8.h"

#include <cstring>

namespace vantrel {

namespace {

bool is_high_surrogate(uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool is_low_surrogate(uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

bool is_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

// The form is chosen by the number's size: below 0x80 one byte, below 0x800 two, below 0x10000
// three, else four; U+00E9 gives 0xC0|(0xE9>>6) = C3 and 0x80|(0xE9&0x3F) = A9.
void append_utf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string utf16_to_utf8(const char16_t* text, size_t length) {
  std::string out;
  if (text == nullptr) return out;
  out.reserve(length);
  for (size_t i = 0; i < length; ++i) {
    const uint32_t u = text[i];
    if (is_high_surrogate(u) && i + 1 < length && is_low_surrogate(text[i + 1])) {
      // For the pair D83D DE00 this gives 0x10000 + (0x3D<<10) + 0x200 = 0x1F600, written as one
      // 4-byte sequence.
      append_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (static_cast<uint32_t>(text[i + 1]) - 0xDC00));
      ++i;
    } else {
      append_utf8(out, u);  // a lone surrogate keeps its own number
    }
  }
  return out;
}

Utf8Char utf8_char_at(const char* text, size_t length, size_t at) {
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  const unsigned char b = s[at];
  const Utf8Char invalid{b, 1, false};
  if (b < 0x80) return {b, 1, true};
  size_t need = 0;
  uint32_t c = 0;
  uint32_t least = 0;
  // Only lead bytes C2 to DF, E0 to EF and F0 to F4 start a sequence; C0 and C1 could only give
  // overlong forms and F5 upward only numbers past U+10FFFF, so they fall to `invalid`.
  if (b >= 0xC2 && b <= 0xDF) {
    need = 1;
    c = b & 0x1F;
    least = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    need = 2;
    c = b & 0x0F;
    least = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    need = 3;
    c = b & 0x07;
    least = 0x10000;
  } else {
    return invalid;
  }
  if (at + need >= length) return invalid;  // cut short by the end of the text
  for (size_t k = 1; k <= need; ++k) {
    if (!is_continuation(s[at + k])) return invalid;
    c = (c << 6) | (s[at + k] & 0x3F);
  }
  // Overlong forms and numbers past U+10FFFF are not characters. A surrogate's number is taken
  // (WTF-8 keeps lone surrogates that way).
  if (c < least || c > 0x10FFFF) return invalid;
  return {c, need + 1, true};
}

std::u16string utf8_to_utf16(const char* text, size_t length) {
  std::u16string out;
  if (text == nullptr) return out;
  out.reserve(length);
  for (size_t at = 0; at < length;) {
    const Utf8Char ch = utf8_char_at(text, length, at);
    if (ch.code_point >= 0x10000) {
      const uint32_t v = ch.code_point - 0x10000;
      out += static_cast<char16_t>(0xD800 + (v >> 10));
      out += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
    } else {
      out += static_cast<char16_t>(ch.code_point);
    }
    at += ch.length;
  }
  return out;
}

size_t utf8_fit(const std::string& text, size_t max_bytes) {
  // With "é" (C3 A9) and max_bytes 1, text[1] is the continuation byte A9, so n steps back to 0
  // and no lone C3 is kept; text[n] is in range because n < size here.
  if (text.size() <= max_bytes) return text.size();
  size_t n = max_bytes;
  // Step back over the continuation bytes of a character that does not fit whole.
  while (n > 0 && is_continuation(static_cast<unsigned char>(text[n]))) --n;
  return n;
}

void copy_utf8_field(char* field, size_t field_size, const std::string& text) {
  if (field == nullptr || field_size == 0) return;
  // A text with a zero inside ends there, as it would in the field.
  const std::string whole = text.substr(0, std::strlen(text.c_str()));
  // One byte of the field is kept for the terminating zero, so a 1-byte field always ends up
  // empty.
  const size_t n = utf8_fit(whole, field_size - 1);
  std::memcpy(field, whole.data(), n);
  field[n] = '\0';
}

bool is_plain_ascii(const std::string& text) {
  for (const char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    // DEL (0x7F), every byte from 0x80 up and every control byte other than tab, CR and LF make
    // the text not plain.
    if (c >= 0x7F || (c < 0x20 && c != '\t' && c != '\r' && c != '\n')) return false;
  }
  return true;
}

}  // namespace vantrel
