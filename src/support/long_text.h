// Long texts in messages: an error about a text of 100,000 characters must not be a line of
// 100 KB. Header-only, without windows.h, for the player and the runner alike.
#pragma once

#include <cstddef>
#include <string>

namespace vantrel {

// "12,345": a count as people read it in a message.
inline std::string count_text(size_t n) {
  std::string digits = std::to_string(n), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// `text` itself when it has at most `limit` characters; else its first `limit` characters and a
// note of how many were left out: `abc...[99,997 more characters]`. A lead byte of a multi-byte
// character is not cut from its trail.
inline std::string text_start(const std::string& text, size_t limit) {
  if (text.size() <= limit) return text;
  size_t cut = limit;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut) + "...[" + count_text(text.size() - cut) + " more characters]";
}

// A whole message of at most about `limit` characters: its start and its end (where a message
// usually says what went wrong) with the middle left out and counted.
inline std::string message_cut(const std::string& text, size_t limit) {
  if (text.size() <= limit) return text;
  const size_t tail = limit / 4;
  size_t head = limit - tail;
  while (head > 0 && (static_cast<unsigned char>(text[head]) & 0xC0) == 0x80) --head;
  size_t from = text.size() - tail;
  while (from < text.size() && (static_cast<unsigned char>(text[from]) & 0xC0) == 0x80) ++from;
  return text.substr(0, head) + " [... " + count_text(from - head) + " characters left out ...] " + text.substr(from);
}

}  // namespace vantrel
