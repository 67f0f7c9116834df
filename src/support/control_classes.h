// Window classes that the recorder and the player both treat alike, in one place.
#pragma once

#include <cctype>
#include <cstring>

namespace vantrel {

// The rich edit controls' classes: to a user a rich edit is an edit box, recorded and replayed as
// one (Edit(ID), Text = "...").
constexpr const char* kRichEditClasses[] = {"RichEdit20A", "RichEdit20W", "RICHEDIT50W", "RichEdit"};

inline bool same_class_name(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
  }
  return *a == *b;
}

// Class names are not case-sensitive.
inline bool is_rich_edit_class(const char* class_name) {
  if (class_name == nullptr) return false;
  for (const char* rich : kRichEditClasses) {
    if (same_class_name(class_name, rich)) return true;
  }
  return false;
}

}  // namespace vantrel
