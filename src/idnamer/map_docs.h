// The two kinds of document the resource map holds: a header's constants ("headers/KEY.xml",
// root <constants>) and a library's header keys, dialogs and controls ("res/NAME.xml", root
// <library>). They are written here byte for byte as the map has always been written (stored maps
// and the golden files of the tests pin those bytes), without an XML DOM, and read back with their
// structure checked: a well-formed XML file of another kind (an HTML page put in as a map entry)
// is not a map, and the reason names what is wrong.
// Portable code: no Windows. The conversions between the program's 8-bit code page, in which the
// model holds names, and the documents' UTF-8 are passed in by the caller.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "idnamer/mrIDNamer.h"
#include "idnamer/xml_reader.h"

namespace vantrel {
namespace mapdoc {

// A header document: its constants in document order.
struct HeaderDoc {
  std::vector<std::pair<std::string, int64_t>> constants;
};

// A library document: its header keys, and its dialogs each with its control names, in document
// order. It stores no numbers: a loader finds them again through the library's headers.
struct LibraryDoc {
  struct Dialog {
    std::string name;
    std::vector<std::string> controls;
  };
  std::vector<std::string> headers;
  std::vector<Dialog> dialogs;
};

// Converts a text that is not plain ASCII; null converts nothing (the bytes are taken as they are).
using Convert = void (*)(std::string_view in, std::string& out);

// The document's content, names converted from UTF-8 with `from_utf8`. False when the document is
// not one of that kind, with the reason ("the root element is <html>, not <constants>").
bool read_header(const xml::XmlDocument& doc, Convert from_utf8, HeaderDoc& out, std::string& reason);
bool read_library(const xml::XmlDocument& doc, Convert from_utf8, LibraryDoc& out, std::string& reason);

// The bytes of a document, names converted to UTF-8 with `to_utf8`, into `out` (replaced): the
// model's header (constants in name order) or library (headers in key order, dialogs and controls
// in ID order), or a document as it was read.
void write_header(const mrHeader& header, Convert to_utf8, std::string& out);
void write_header(const std::map<std::string, int64_t>& constants, Convert to_utf8, std::string& out);
void write_library(const mrLibraryRes& library, Convert to_utf8, std::string& out);
void write_library(const LibraryDoc& library, Convert to_utf8, std::string& out);

}  // namespace mapdoc
}  // namespace vantrel
