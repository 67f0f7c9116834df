// A small strict XML reader for the resource map's own documents: the XML declaration, elements,
// attributes, character data, comments, processing instructions and CDATA sections, the five
// predefined entity references and numeric character references, in UTF-8 (with or without its
// byte-order mark). Anything that is not well-formed XML is rejected with the line, column and
// reason, as is what a map document never holds and this reader does not interpret (a document
// type declaration, another encoding). Only elements and their attributes are kept; character
// data is checked and dropped. Portable code: no Windows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/platform.h"

namespace vantrel {
namespace xml {

struct VANTREL_API XmlDocument {
  static constexpr uint32_t kNoParent = 0xFFFFFFFFu;
  struct Element {
    std::string name;
    uint32_t parent = kNoParent;  // index into elements
    uint32_t first_attribute = 0;  // index into attributes
    uint32_t attribute_count = 0;
  };
  // Every element in document order: the root first, each element before its children.
  std::vector<Element> elements;
  // Names and values (references resolved, white space normalised as XML prescribes), UTF-8.
  std::vector<std::pair<std::string, std::string>> attributes;

  // The value of the element's attribute; null when it has none of that name.
  const std::string* attribute(size_t element, const char* name) const;
  // The element's parent has that name (false for the root).
  bool parent_named(size_t element, const char* name) const;
};

// Reads a whole document. False when it is not well-formed (or not one this reader takes), with
// "line L, column C: reason" in `error`; `doc` is then incomplete.
VANTREL_API bool read_xml(const char* data, size_t size, XmlDocument& doc, std::string& error);

}  // namespace xml
}  // namespace vantrel
