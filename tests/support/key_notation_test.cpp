// The Keys notation: how the recorder writes a key press, and how the player reads a line back.
// Every written key must read back as a press of the same key with the same modifiers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/key_notation.h"

using vantrel::KeyStroke;
using vantrel::kmALT;
using vantrel::kmCTRL;
using vantrel::kmSHIFT;

namespace {

// Each case gives the key code, the held modifiers, the character the press typed and the key's
// character without Ctrl or Alt (plain).
TEST(KeyNotation, WritesEachKeyPress) {
  struct Case {
    const char* what;
    uint32_t vk;
    uint32_t modifiers;
    char32_t typed;
    char32_t plain;
    const char* written;
  };
  // Shift disappears when the typed character already carries it ('A', '+', '%'). When Ctrl leaves
  // a control character (0x13) or nothing, the lowered plain letter or digit follows ^. Ctrl+Alt
  // typing '@' counts as AltGr and writes only '@'. The characters + ^ % { } are braced, an
  // unnamed key is written in decimal (0xA6 as {VK166}), and modifier or Windows keys alone write
  // nothing.
  const Case cases[] = {
      {"Enter", 0x0D, 0, U'\r', U'\r', "{ENTER}"},
      {"F5", 0x74, 0, 0, 0, "{F5}"},
      {"Escape", 0x1B, 0, 0x1B, 0x1B, "{ESC}"},
      {"Shift+Tab", 0x09, kmSHIFT, U'\t', U'\t', "+{TAB}"},
      {"Ctrl+Alt+Delete", 0x2E, kmCTRL | kmALT, 0, 0, "^%{DELETE}"},
      {"an arrow", 0x25, 0, 0, 0, "{LEFT}"},
      {"a letter", 'A', 0, U'a', U'A', "a"},
      {"a capital: Shift is in the character", 'A', kmSHIFT, U'A', U'A', "A"},
      {"Ctrl+S types a control character: the key's own letter", 'S', kmCTRL, 0x13, U'S', "^s"},
      {"Ctrl+Shift+S", 'S', kmCTRL | kmSHIFT, 0x13, U'S', "^+s"},
      {"Alt+F (a system character)", 'F', kmALT, U'f', U'F', "%f"},
      {"Alt+Shift+F", 'F', kmALT | kmSHIFT, U'F', U'F', "%F"},
      {"AltGr types what it types", 'Q', kmCTRL | kmALT, U'@', U'Q', "@"},
      {"Ctrl+digit types nothing", '1', kmCTRL, 0, U'1', "^1"},
      {"space", 0x20, 0, U' ', U' ', " "},
      {"a character outside ASCII", 0xBA, 0, U'\u00FC', U'\u00FC', "\xC3\xBC"},
      {"the notation's own characters are braced", 0xBB, kmSHIFT, U'+', U'=', "{+}"},
      {"caret", 0xDE, kmSHIFT, U'^', U'\'', "{^}"},
      {"percent", '5', kmSHIFT, U'%', U'5', "{%}"},
      {"open brace", 0xDB, kmSHIFT, U'{', U'[', "{{}"},
      {"close brace", 0xDD, kmSHIFT, U'}', U']', "{}}"},
      {"a key without name or character", 0xA6, 0, 0, 0, "{VK166}"},
      {"a modifier alone is no key", 0x10, kmSHIFT, 0, 0, ""},
      {"the Windows key alone", 0x5B, 0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.written, vantrel::key_token(c.vk, c.modifiers, c.typed, c.plain)) << c.what;
  }
}

// Turns strokes into comparable text: modifiers in the fixed order ctrl, alt, shift, then "vk"
// with the key code, or "U+" with the decimal code point when vk is 0; "^s" gives ctrl+U+115.
std::string describe(const std::vector<KeyStroke>& strokes) {
  std::string out;
  for (const KeyStroke& s : strokes) {
    if (!out.empty()) out += ' ';
    if (s.modifiers & kmCTRL) out += "ctrl+";
    if (s.modifiers & kmALT) out += "alt+";
    if (s.modifiers & kmSHIFT) out += "shift+";
    out += s.vk != 0 ? "vk" + std::to_string(s.vk) : "U+" + std::to_string(static_cast<uint32_t>(s.character));
  }
  return out;
}

// Named keys become key strokes and everything else becomes character strokes, so a braced and a
// bare 'ü' (UTF-8 C3 BC) both read as U+252, and '~' is just a tilde.
TEST(KeyNotation, ReadsLinesIntoKeyPresses) {
  const struct {
    const char* line;
    const char* strokes;
  } cases[] = {
      {"{ENTER}", "vk13"},
      {"ab", "U+97 U+98"},
      {"^s", "ctrl+U+115"},
      {"%f", "alt+U+102"},
      {"+{TAB}", "shift+vk9"},
      {"^%+{F12}", "ctrl+alt+shift+vk123"},
      {"{{}{}}{^}{%}{+}", "U+123 U+125 U+94 U+37 U+43"},
      {"{LEFT}{LEFT}x", "vk37 vk37 U+120"},
      {"{VK166}", "vk166"},
      {"\xC3\xBC", "U+252"},
      {"{\xC3\xBC}", "U+252"},
      {"~", "U+126"},
  };
  for (const auto& c : cases) {
    std::vector<KeyStroke> strokes;
    std::string error;
    ASSERT_TRUE(vantrel::parse_keys(c.line, strokes, error)) << c.line << ": " << error;
    EXPECT_EQ(c.strokes, describe(strokes)) << c.line;
  }
}

// Error positions count from 1; virtual-key codes must lie in 1 to 254, so 0 and 300 fail; a lone
// 0xC3 starts an unfinished UTF-8 sequence.
TEST(KeyNotation, RefusesLinesItCannotRead) {
  const struct {
    const char* line;
    const char* error;
  } cases[] = {
      {"", "no key to press"},
      {"{ENTR}", "unknown key {ENTR}"},
      {"{F5", "the brace at character 1 is not closed"},
      {"a}", "a '}' at character 2 must be written {}}"},
      {"^", "a modifier (^, % or +) at the end holds no key"},
      {"x+", "a modifier (^, % or +) at the end holds no key"},
      {"{VK0}", "{VK0} is no virtual-key code (1 to 254)"},
      {"{VK300}", "{VK300} is no virtual-key code (1 to 254)"},
      {"\xC3", "the text is not UTF-8 at byte 1"},
      {"{}", "unknown key {}"},
  };
  for (const auto& c : cases) {
    std::vector<KeyStroke> strokes;
    std::string error;
    EXPECT_FALSE(vantrel::parse_keys(c.line, strokes, error)) << c.line;
    EXPECT_EQ(c.error, error) << c.line;
  }
}

// What the recorder writes, the player presses: the same key (named keys) or the same character,
// with the same modifiers (a character's Shift is in the character).
TEST(KeyNotation, EveryWrittenKeyReadsBack) {
  // Every named key under all 8 combinations of the three modifier bits, with no character given,
  // so the named form must be written and read back as exactly one stroke.
  for (const vantrel::KeyName& k : vantrel::key_names()) {
    for (uint32_t modifiers = 0; modifiers < 8; ++modifiers) {
      const std::string written = vantrel::key_token(k.vk, modifiers, 0, 0);
      std::vector<KeyStroke> strokes;
      std::string error;
      ASSERT_TRUE(vantrel::parse_keys(written, strokes, error)) << written << ": " << error;
      ASSERT_EQ(1u, strokes.size()) << written;
      EXPECT_EQ(k.vk, strokes[0].vk) << written;
      EXPECT_EQ(modifiers, strokes[0].modifiers) << written;
    }
  }
  // The key code stays 'A' while the typed character runs over printable ASCII, so each token
  // comes from the character, braced ones included, and reads back with no modifiers.
  for (char32_t c = 0x20; c < 0x7F; ++c) {
    const std::string written = vantrel::key_token('A', 0, c, 0);
    std::vector<KeyStroke> strokes;
    std::string error;
    ASSERT_TRUE(vantrel::parse_keys(written, strokes, error)) << written << ": " << error;
    ASSERT_EQ(1u, strokes.size()) << written;
    EXPECT_EQ(c, strokes[0].character) << written;
    EXPECT_EQ(0u, strokes[0].modifiers) << written;
  }
}

}  // namespace
