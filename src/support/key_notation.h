// The notation of a Keys("...") line of a job: how a key the user pressed is written, and how the
// player reads a written line back into key presses. Kept free of windows.h (the virtual-key codes
// it names are plain numbers), so the recorder and the player share the one definition.
//
//   a A 7 ; ü      a character the key typed stands for itself (Shift is in the character)
//   {ENTER} {F5}   a key that types nothing, by its name (key_names() lists them)
//   {VK166}        any other key, by its virtual-key code in decimal
//   ^ % +          Ctrl, Alt, Shift held down for the key that follows: ^s, %f, +{TAB}, ^+s
//   {{} {}} {^} {%} {+}   the characters { } ^ % + themselves
//
// Characters are UTF-8 in the line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/platform.h"

namespace vantrel {

enum KeyModifier : uint32_t { kmSHIFT = 1, kmCTRL = 2, kmALT = 4 };

// One key press of a line: a virtual key (vk not 0) or a character (vk 0), with the modifiers held.
struct KeyStroke {
  uint32_t vk = 0;
  char32_t character = 0;
  uint32_t modifiers = 0;  // KeyModifier bits
};

struct KeyName {
  const char* name;
  uint32_t vk;
};

// Every key written by its name, one name per key.
VANTREL_API const std::vector<KeyName>& key_names();

// Shift, Ctrl, Alt (either side), the Windows keys and the lock keys: never a key of their own.
VANTREL_API bool is_modifier_key(uint32_t vk);

// The written form of one key press: `vk` its virtual-key code, `modifiers` the KeyModifier bits
// held, `typed` the character it typed (0 when none), `plain` the key's own character without any
// modifier (0 when it has none). Empty for a modifier key.
VANTREL_API std::string key_token(uint32_t vk, uint32_t modifiers, char32_t typed, char32_t plain);

// Reads a whole line into its key presses. False, with `error` saying what is wrong, for an empty
// line, an unknown name in braces, a brace left open, a lone '}' or a modifier with no key after it.
VANTREL_API bool parse_keys(const std::string& text, std::vector<KeyStroke>& strokes, std::string& error);

// The UTF-8 form of one character (an invalid one gives U+FFFD).
VANTREL_API std::string utf8_of(char32_t c);

}  // namespace vantrel
