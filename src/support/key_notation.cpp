/*
 * Turns recorded key presses into the Keys notation and reads that notation back into strokes.
 * key_token tries, in order, a key name, the typed character, the key's plain character and
 * finally a {VKn} code. It prefixes modifiers with the same ^ % + signs that parse_keys collects.
 * escaped and next_char keep the brace characters, modifier characters and UTF-8 consistent in
 * both directions, and both directions share the one key_names table.
 */
#include "support/key_notation.h"

#include <cstring>

#include "support/wtf8.h"

namespace vantrel {
namespace {

// Virtual-key codes of the keys named here and of the modifiers (the platform's values).
constexpr uint32_t kVkShift = 0x10, kVkControl = 0x11, kVkMenu = 0x12, kVkCapital = 0x14;
constexpr uint32_t kVkLWin = 0x5B, kVkRWin = 0x5C, kVkNumLock = 0x90, kVkScroll = 0x91;
constexpr uint32_t kVkLShift = 0xA0, kVkRMenu = 0xA5;

// Control characters (below 0x20, and 0x7F), surrogates and values past U+10FFFF are not
// printable. So a typed value of 0 falls through to the next case of key_token.
bool printable(char32_t c) { return c >= 0x20 && c != 0x7F && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

// The characters the notation itself uses are written in braces.
std::string escaped(char32_t c) {
  switch (c) {
    case '{': return "{{}";
    case '}': return "{}}";
    case '^': return "{^}";
    case '%': return "{%}";
    case '+': return "{+}";
    default: return utf8_of(c);
  }
}

// Always in the order Ctrl, Alt, Shift: kmCTRL|kmSHIFT gives "^+".
std::string prefix(uint32_t modifiers) {
  std::string p;
  if (modifiers & kmCTRL) p += '^';
  if (modifiers & kmALT) p += '%';
  if (modifiers & kmSHIFT) p += '+';
  return p;
}

const char* name_of(uint32_t vk) {
  for (const KeyName& k : key_names())
    if (k.vk == vk) return k.name;
  return nullptr;
}

// One UTF-8 character at `at`; advances `at`. False for a malformed sequence.
bool next_char(const std::string& text, size_t& at, char32_t& out) {
  const Utf8Char c = utf8_char_at(text.data(), text.size(), at);
  // A surrogate code point is refused as malformed, even when the decoder reports it as valid.
  if (!c.valid || (c.code_point >= 0xD800 && c.code_point <= 0xDFFF)) return false;
  at += c.length;
  out = c.code_point;
  return true;
}

}  // namespace

const std::vector<KeyName>& key_names() {
  // Built on first use and kept for the life of the process; later calls return the same vector.
  static const std::vector<KeyName> names = [] {
    std::vector<KeyName> n = {
        {"BACKSPACE", 0x08}, {"TAB", 0x09},      {"CLEAR", 0x0C},   {"ENTER", 0x0D},      {"PAUSE", 0x13},
        {"ESC", 0x1B},       {"PGUP", 0x21},     {"PGDN", 0x22},    {"END", 0x23},        {"HOME", 0x24},
        {"LEFT", 0x25},      {"UP", 0x26},       {"RIGHT", 0x27},   {"DOWN", 0x28},       {"PRTSC", 0x2C},
        {"INSERT", 0x2D},    {"DELETE", 0x2E},   {"HELP", 0x2F},    {"APPS", 0x5D},
    };
    static const char* const f_keys[24] = {"F1",  "F2",  "F3",  "F4",  "F5",  "F6",  "F7",  "F8",
                                           "F9",  "F10", "F11", "F12", "F13", "F14", "F15", "F16",
                                           "F17", "F18", "F19", "F20", "F21", "F22", "F23", "F24"};
    // F1 to F24 take the consecutive codes 0x70 to 0x87.
    for (uint32_t i = 0; i < 24; ++i) n.push_back({f_keys[i], 0x70 + i});
    return n;
  }();
  return names;
}

bool is_modifier_key(uint32_t vk) {
  // The range 0xA0 to 0xA5 covers the left and right forms of Shift, Ctrl and Alt.
  return vk == kVkShift || vk == kVkControl || vk == kVkMenu || vk == kVkCapital || vk == kVkLWin ||
         vk == kVkRWin || vk == kVkNumLock || vk == kVkScroll || (vk >= kVkLShift && vk <= kVkRMenu);
}

std::string utf8_of(char32_t c) {
  // An out-of-range value or a surrogate becomes U+FFFD before it is encoded.
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
  std::string s;
  append_utf8(s, static_cast<uint32_t>(c));
  return s;
}

std::string key_token(uint32_t vk, uint32_t modifiers, char32_t typed, char32_t plain) {
  if (is_modifier_key(vk)) return std::string();
  // A named key keeps all its modifiers: Shift with Tab gives "+{TAB}".
  if (const char* name = name_of(vk)) return prefix(modifiers) + "{" + name + "}";
  if (printable(typed)) {
    // The character carries Shift. Ctrl with Alt is AltGr here: what it typed is all there is.
    const bool ctrl = (modifiers & kmCTRL) != 0, alt = (modifiers & kmALT) != 0;
    // With Shift alone, a typed '!' gives "!". With Ctrl and Alt, a typed '@' gives "@".
    if (ctrl && alt) return escaped(typed);
    return std::string(ctrl ? "^" : "") + (alt ? "%" : "") + escaped(typed);
  }
  if (printable(plain)) {
    // Reached when the typed value is not printable, such as 0. Modifiers kmCTRL|kmSHIFT with
    // plain 'S' give "^+s"; the letter is lower-cased because Shift is already written in the
    // prefix.
    const char32_t c = plain >= 'A' && plain <= 'Z' ? plain - 'A' + 'a' : plain;
    return prefix(modifiers) + escaped(c);
  }
  // A key with no name and no character: virtual key 166 gives "{VK166}", which parse_keys reads
  // back.
  return prefix(modifiers) + "{VK" + std::to_string(vk) + "}";
}

bool parse_keys(const std::string& text, std::vector<KeyStroke>& strokes, std::string& error) {
  strokes.clear();
  error.clear();
  if (text.empty()) {
    error = "no key to press";
    return false;
  }
  // `held` gathers modifier signs until the next key takes them, then it is cleared, so modifiers
  // never carry past one key.
  uint32_t held = 0;
  size_t at = 0;
  while (at < text.size()) {
    const char c = text[at];
    if (c == '^' || c == '%' || c == '+') {
      held |= c == '^' ? kmCTRL : c == '%' ? kmALT : kmSHIFT;
      ++at;
      continue;
    }
    KeyStroke stroke;
    stroke.modifiers = held;
    if (c == '{') {
      // "{}}" is the closing brace itself; any other group ends at its first '}'.
      const size_t close = text.compare(at, 3, "{}}") == 0 ? at + 2 : text.find('}', at + 1);
      if (close == std::string::npos) {
        error = "the brace at character " + std::to_string(at + 1) + " is not closed";
        return false;
      }
      const std::string inner = text.substr(at + 1, close - at - 1);
      size_t pos = 0;
      char32_t one = 0;
      // A group holding exactly one UTF-8 character is that character: "{^}" gives '^' and "{ü}"
      // gives 'ü'.
      if (!inner.empty() && next_char(inner, pos, one) && pos == inner.size()) {
        stroke.character = one;
      } else if (inner.size() > 2 && inner.compare(0, 2, "VK") == 0 &&
                 inner.find_first_not_of("0123456789", 2) == std::string::npos && inner.size() <= 5) {
        stroke.vk = static_cast<uint32_t>(std::stoul(inner.substr(2)));
        if (stroke.vk == 0 || stroke.vk > 0xFE) {
          error = "{" + inner + "} is no virtual-key code (1 to 254)";
          return false;
        }
      } else {
        for (const KeyName& k : key_names())
          if (inner == k.name) stroke.vk = k.vk;
        if (stroke.vk == 0) {
          error = "unknown key {" + inner + "}";
          return false;
        }
      }
      at = close + 1;
    } else if (c == '}') {
      error = "a '}' at character " + std::to_string(at + 1) + " must be written {}}";
      return false;
    } else {
      char32_t one = 0;
      // next_char moves `at` only on success, so the reported byte is the one where decoding
      // failed.
      if (!next_char(text, at, one)) {
        error = "the text is not UTF-8 at byte " + std::to_string(at + 1);
        return false;
      }
      stroke.character = one;
    }
    strokes.push_back(stroke);
    held = 0;
  }
  if (held != 0) {
    error = "a modifier (^, % or +) at the end holds no key";
    return false;
  }
  return true;
}

}  // namespace vantrel
