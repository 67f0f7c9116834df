// The module's text form: UTF-16 to WTF-8 and back without loss (lone surrogates included), the
// reading of bytes that are not UTF-8, and cuts of fixed fields at character boundaries.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "support/wtf8.h"

using vantrel::utf16_to_utf8;
using vantrel::utf8_to_utf16;

namespace {

std::string hex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : bytes) {
    const unsigned char b = static_cast<unsigned char>(c);
    out += digits[b >> 4];
    out += digits[b & 0xF];
    out += ' ';
  }
  return out;
}

std::string units(const std::u16string& text) {
  std::string out;
  char buf[8];
  for (const char16_t u : text) {
    std::snprintf(buf, sizeof buf, "%04X ", static_cast<unsigned>(u));
    out += buf;
  }
  return out;
}

}  // namespace

TEST(Wtf8, EveryUtf16TextRoundTrips) {
  struct Case {
    const char* what;
    std::u16string utf16;
    std::string utf8;
  } cases[] = {
      {"empty", u"", ""},
      {"ASCII stays the same bytes", u"Save As...", "Save As..."},
      {"two-byte forms", u"Gr\u00FC\u00DFe", "Gr\xC3\xBC\xC3\x9F" "e"},
      {"three-byte forms", u"\u65E5\u672C\u8A9E", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"},
      {"the last two-byte and first three-byte character", u"\u07FF\u0800", "\xDF\xBF\xE0\xA0\x80"},
      {"a pair is one four-byte character", u"\U0001F600", "\xF0\x9F\x98\x80"},
      {"the last character", u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
      {"a lone high surrogate", std::u16string(1, char16_t(0xD83D)), "\xED\xA0\xBD"},
      {"a lone low surrogate", std::u16string(1, char16_t(0xDE00)) + u"x", "\xED\xB8\x80x"},
      {"low before high is two lone ones", std::u16string{char16_t(0xDE00), char16_t(0xD83D)},
       "\xED\xB8\x80\xED\xA0\xBD"},
      {"a high surrogate at the end after a pair", u"\U0001F600" + std::u16string(1, char16_t(0xD800)),
       "\xF0\x9F\x98\x80\xED\xA0\x80"},
      {"a zero unit inside", std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
      {"U+FFFF", u"\uFFFF", "\xEF\xBF\xBF"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hex(c.utf8), hex(utf16_to_utf8(c.utf16))) << c.what;
    EXPECT_EQ(units(c.utf16), units(utf8_to_utf16(c.utf8))) << c.what;
  }
}

TEST(Wtf8, BytesThatAreNotUtf8StandForTheCharacterOfTheirNumber) {
  struct Case {
    const char* what;
    std::string bytes;
    std::u16string utf16;
  } cases[] = {
      {"a Windows-1252 letter", "caf\xE9", u"caf\u00E9"},
      {"a lone continuation byte", "\x80x", u"\u0080x"},
      {"an overlong slash", "\xC0\xAF", u"\u00C0\u00AF"},
      {"a sequence cut by the end", "ab\xE6\x97", u"ab\u00E6\u0097"},
      {"a sequence broken by ASCII", "\xE6x\xA5", u"\u00E6x\u00A5"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", u"\u00F4\u0090\u0080\u0080"},
      {"bytes no form starts with", "\xFE\xFF", u"\u00FE\u00FF"},
  };
  for (const Case& c : cases) EXPECT_EQ(units(c.utf16), units(utf8_to_utf16(c.bytes))) << c.what;
}

TEST(Wtf8, FixedFieldsAreCutBetweenCharacters) {
  struct Case {
    const char* what;
    std::string text;
    size_t field;  // bytes, the terminating zero included
    std::string kept;
  } cases[] = {
      {"fits", "abc", 4, "abc"},
      {"ASCII cut", "abcdef", 4, "abc"},
      {"a two-byte character does not fit", "ab\xC3\xBC", 4, "ab"},
      {"a three-byte character does not fit", "a\xE6\x97\xA5", 4, "a"},
      {"a four-byte character does not fit", "\xF0\x9F\x98\x80", 4, ""},
      {"a four-byte character fits", "\xF0\x9F\x98\x80x", 5, "\xF0\x9F\x98\x80"},
      {"ends at a zero", std::string("ab\0cd", 5), 8, "ab"},
      {"empty field room", "abc", 1, ""},
  };
  for (const Case& c : cases) {
    char field[16];
    std::memset(field, 'X', sizeof field);
    vantrel::copy_utf8_field(field, c.field, c.text);
    EXPECT_EQ(hex(c.kept), hex(std::string(field))) << c.what;
  }
  // A 260-byte record field of Japanese text keeps 86 whole characters (258 bytes).
  std::string japanese;
  for (int i = 0; i < 100; ++i) japanese += "\xE6\x97\xA5";
  char record[260];
  vantrel::copy_utf8_field(record, sizeof record, japanese);
  EXPECT_EQ(258u, std::strlen(record));
  EXPECT_EQ(86u, utf8_to_utf16(record, std::strlen(record)).size());
}

TEST(Wtf8, WideFormsAreUtf16OnWindows) {
  const std::wstring wide = L"\u00DCn\u00EFc\u00F8d\u00E9 \U0001F600";
  EXPECT_EQ(10u, wide.size());  // seven letters, a blank and the face's two units
  EXPECT_EQ(wide, vantrel::to_wide(vantrel::to_utf8(wide)));
  EXPECT_EQ("\xC3\x9Cn\xC3\xAF" "c\xC3\xB8" "d\xC3\xA9 \xF0\x9F\x98\x80", vantrel::to_utf8(wide.c_str()));
  EXPECT_EQ("", vantrel::to_utf8(static_cast<const wchar_t*>(nullptr)));
}
