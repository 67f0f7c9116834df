// What the recorders' 8-bit string class becomes: std::string plus the few operations the code
// uses (case changes, trimming, bounded copies out of fixed-size text fields).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "support/platform.h"

namespace vantrel {

using string_array = std::vector<std::string>;

// ASCII-only case mapping, byte by byte (bytes above 0x7F are left alone).
VANTREL_API std::string to_lower(std::string s);
VANTREL_API std::string to_upper(std::string s);
VANTREL_API std::string trim(const std::string& s);
VANTREL_API bool ends_with(const std::string& s, const std::string& tail);
VANTREL_API bool starts_with(const std::string& s, const std::string& head);

// The text of a fixed-size field: up to the first zero byte, never past `size` bytes, so a field
// whose sender left out the terminating zero is still read safely.
VANTREL_API std::string bounded_text(const char* field, size_t size);

}  // namespace vantrel
