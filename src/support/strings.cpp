/*
 * Byte-level string helpers for the recorder code, with no locale involved.
 */
#include "support/strings.h"

#include <cstring>

namespace vantrel {

std::string to_lower(std::string s) {
  // Only ASCII letters change; UTF-8 multi-byte sequences are all above 0x7F and pass through as
  // they are.
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::string to_upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string trim(const std::string& s) {
  const char* ws = " \t\r\n";
  const size_t first = s.find_first_not_of(ws);
  // Trims space, tab, CR and LF only. An empty or all-whitespace string gives an empty one, and "
  // ab \n" gives "ab".
  if (first == std::string::npos) return std::string();
  const size_t last = s.find_last_not_of(ws);
  return s.substr(first, last - first + 1);
}

bool ends_with(const std::string& s, const std::string& tail) {
  // The size check comes first, so the offset subtraction cannot wrap.
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool starts_with(const std::string& s, const std::string& head) {
  return s.size() >= head.size() && s.compare(0, head.size(), head) == 0;
}

std::string bounded_text(const char* field, size_t size) {
  if (field == nullptr) return std::string();
  const void* zero = std::memchr(field, 0, size);
  // Without a zero byte in the first `size` bytes, all `size` bytes are kept.
  const size_t len = zero ? static_cast<size_t>(static_cast<const char*>(zero) - field) : size;
  return std::string(field, len);
}

}  // namespace vantrel
