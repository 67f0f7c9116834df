/*
 * Checks a UTF-8 byte buffer for XML well-formedness and fills an XmlDocument with a flat array of
 * elements, each pointing to its parent by index and owning a contiguous run of name-value
 * attributes. read_xml clears the document and runs a Reader, which moves one cursor from start to
 * end. It reads an optional byte order mark and declaration, checks the encoding of all the rest
 * at once, skips prolog comments and processing instructions, and then loops over content, driven
 * by a stack of open element indexes, until the root closes. Character data, comments, CDATA and
 * processing instructions are checked but not kept. The first error stops the read and records a
 * message with its line and column.
 */
#include "idnamer/xml_reader.h"

#include <cstdio>
#include <cstring>

#include "support/wtf8.h"

namespace vantrel {
namespace xml {

namespace {

bool is_space(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Names are checked by bytes: every non-ASCII character counts as a name character.
bool is_name_start(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
}
bool is_name_char(unsigned char c) { return is_name_start(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// This is the Char production of XML 1.0: it excludes surrogates, U+FFFE, U+FFFF and every control
// character except tab, LF and CR.
bool is_xml_char(uint32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

// Only A-Z in `a` are folded, so `b` must already be lower-case; for example, "UTF-8" matches
// "utf-8".
bool equal_ignoring_case(const std::string& a, const char* b) {
  const size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    char c = a[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != b[i]) return false;
  }
  return true;
}

class Reader {
 public:
  Reader(const char* data, size_t size, XmlDocument& doc)
      : begin_(reinterpret_cast<const unsigned char*>(data)), p_(begin_), end_(begin_ + size), doc_(doc) {}

  // `error` is written only on failure; on success the caller's string is left as it was.
  bool read(std::string& error) {
    const bool ok = read_document();
    if (!ok) error = error_;
    return ok;
  }

 private:
  bool read_document() {
    // Only bytes are parsed, so the UTF-8 mark is skipped and UTF-16 marks are refused.
    if (at("\xEF\xBB\xBF")) {
      p_ += 3;
    } else if (at("\xFE\xFF") || at("\xFF\xFE")) {
      return fail(p_, "only UTF-8 is supported");
    }
    // The declaration is recognised only when white space or '?' follows "<?xml", so
    // "<?xml-stylesheet ...?>" at the start goes to read_misc as an ordinary processing
    // instruction.
    if (at("<?xml") && end_ - p_ > 5 && (is_space(p_[5]) || p_[5] == '?')) {
      if (!read_declaration()) return false;
    }
    // Run once over everything after the declaration, so that the readers below can work on bytes
    // alone and assume valid UTF-8 and allowed characters.
    if (!check_characters()) return false;
    if (!read_misc()) return false;
    if (p_ == end_) return fail(p_, "no root element");
    if (*p_ != '<' || at("<!")) return fail(p_, at("<!DOCTYPE") ? "a document type declaration is not supported" : "root element expected");
    // Holds the indexes in doc_.elements of elements whose start tag has been read and whose end
    // tag has not. A root written as "<a/>" is never pushed, so the loop does not run.
    std::vector<uint32_t> open;
    if (!read_start_tag(open)) return false;
    while (!open.empty()) {
      if (p_ == end_) return fail(p_, "end tag of '" + doc_.elements[open.back()].name + "' missing");
      if (*p_ == '<') {
        bool ok;
        if (at("</")) {
          ok = read_end_tag(open);
        } else if (at("<!--")) {
          ok = read_comment();
        } else if (at("<![CDATA[")) {
          ok = read_cdata();
        } else if (at("<?")) {
          ok = read_pi();
        } else if (at("<!")) {
          ok = fail(p_, "markup not allowed in content");
        } else {
          ok = read_start_tag(open);
        }
        if (!ok) return false;
      } else if (*p_ == '&') {
        // A reference in content is validated, but its character is dropped.
        if (!read_reference(nullptr)) return false;
      } else {
        if (!read_char_data()) return false;
      }
    }
    if (!read_misc()) return false;
    if (p_ != end_) return fail(p_, "content after the root element");
    return true;
  }

  // Lines are recounted from begin_ on every call, which costs one pass, because each caller
  // returns at once. The column counts bytes from 1, so a fault at the third byte after a newline
  // gives column 3. It always returns false, so callers can write `return fail(...)`.
  bool fail(const unsigned char* where, const std::string& reason) {
    size_t line = 1;
    const unsigned char* line_start = begin_;
    for (const unsigned char* q = begin_; q < where; ++q) {
      if (*q == '\n') {
        ++line;
        line_start = q + 1;
      }
    }
    char position[64];
    std::snprintf(position, sizeof position, "line %zu, column %zu: ", line, static_cast<size_t>(where - line_start) + 1);
    error_ = position + reason;
    return false;
  }

  // The length check comes first, so the comparison never reads past end_.
  bool at(const char* s) const {
    const size_t n = std::strlen(s);
    return static_cast<size_t>(end_ - p_) >= n && std::memcmp(p_, s, n) == 0;
  }

  bool skip_space() {
    const unsigned char* start = p_;
    while (p_ < end_ && is_space(*p_)) ++p_;
    return p_ != start;
  }

  // On failure p_ does not move.
  bool read_name(std::string& out) {
    if (p_ == end_ || !is_name_start(*p_)) return false;
    const unsigned char* start = p_;
    while (p_ < end_ && is_name_char(*p_)) ++p_;
    out.assign(reinterpret_cast<const char*>(start), static_cast<size_t>(p_ - start));
    return true;
  }

  // The whole text after the declaration: well-formed UTF-8 of characters XML allows.
  bool check_characters() {
    for (const unsigned char* q = p_; q < end_;) {
      const unsigned char c = *q;
      if (c < 0x80) {
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return fail(q, "character not allowed in XML");
        ++q;
        continue;
      }
      size_t n;
      uint32_t v, min;
      if (c >= 0xC2 && c <= 0xDF) {
        n = 2, v = c & 0x1Fu, min = 0x80;
      } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3, v = c & 0x0Fu, min = 0x800;
      } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4, v = c & 0x07u, min = 0x10000;
      } else {
        return fail(q, "not UTF-8");
      }
      if (static_cast<size_t>(end_ - q) < n) return fail(q, "not UTF-8");
      for (size_t i = 1; i < n; ++i) {
        if ((q[i] & 0xC0) != 0x80) return fail(q, "not UTF-8");
        v = v << 6 | (q[i] & 0x3Fu);
      }
      if (v < min || !is_xml_char(v)) return fail(q, "not UTF-8 or a character not allowed in XML");
      q += n;
    }
    return true;
  }

  // One pseudo-attribute of the declaration: white space, the name, "=", a quoted value.
  bool read_pseudo_attribute(const char* name, std::string& value, bool& present) {
    // A pseudo-attribute must follow white space. When the name is not there, p_ is restored so
    // that the next name or "?>" can be tried; this returns true with `present` false.
    const unsigned char* start = p_;
    const bool space = skip_space();
    present = space && at(name);
    if (!present) {
      p_ = start;
      return true;
    }
    p_ += std::strlen(name);
    skip_space();
    if (p_ == end_ || *p_ != '=') return fail(p_, "'=' expected in the XML declaration");
    ++p_;
    skip_space();
    if (p_ == end_ || (*p_ != '"' && *p_ != '\'')) return fail(p_, "quoted value expected in the XML declaration");
    const unsigned char quote = *p_++;
    const unsigned char* value_start = p_;
    while (p_ < end_ && *p_ != quote && *p_ != '<') ++p_;
    if (p_ == end_ || *p_ != quote) return fail(value_start, "unterminated value in the XML declaration");
    value.assign(reinterpret_cast<const char*>(value_start), static_cast<size_t>(p_ - value_start));
    ++p_;
    return true;
  }

  bool read_declaration() {
    p_ += 5;  // "<?xml"
    std::string version, encoding, standalone;
    bool present = false;
    const unsigned char* where = p_;
    if (!read_pseudo_attribute("version", version, present)) return false;
    if (!present) return fail(where, "version expected in the XML declaration");
    // The version must be "1." followed by at least one digit: "1.0" and "1.10" pass, while "1."
    // and "2.0" fail.
    bool valid = version.size() > 2 && version.compare(0, 2, "1.") == 0;
    for (size_t i = 2; valid && i < version.size(); ++i) valid = version[i] >= '0' && version[i] <= '9';
    if (!valid) return fail(where, "unknown XML version '" + version + "'");
    where = p_;
    if (!read_pseudo_attribute("encoding", encoding, present)) return false;
    if (present && !equal_ignoring_case(encoding, "utf-8")) return fail(where, "encoding '" + encoding + "' is not supported");
    where = p_;
    if (!read_pseudo_attribute("standalone", standalone, present)) return false;
    if (present && standalone != "yes" && standalone != "no") return fail(where, "standalone must be 'yes' or 'no'");
    skip_space();
    if (!at("?>")) return fail(p_, "'?>' expected to end the XML declaration");
    p_ += 2;
    return true;
  }

  // White space, comments and processing instructions before and after the root element.
  bool read_misc() {
    // Stops at the first thing that is neither white space, a comment nor a processing
    // instruction, and leaves p_ there; it fails only when a comment or processing instruction is
    // malformed.
    for (;;) {
      skip_space();
      if (at("<!--")) {
        if (!read_comment()) return false;
      } else if (at("<?")) {
        if (!read_pi()) return false;
      } else {
        return true;
      }
    }
  }

  bool read_comment() {
    const unsigned char* start = p_;
    p_ += 4;  // "<!--"
    for (;;) {
      // memchr jumps from one '-' to the next. A "--" must be followed at once by '>', so "<!-- a
      // -- b -->" fails at the first "--".
      const void* dash = std::memchr(p_, '-', static_cast<size_t>(end_ - p_));
      if (dash == nullptr) return fail(start, "unterminated comment");
      p_ = static_cast<const unsigned char*>(dash);
      if (end_ - p_ >= 2 && p_[1] == '-') {
        if (end_ - p_ >= 3 && p_[2] == '>') {
          p_ += 3;
          return true;
        }
        return fail(p_, "'--' inside a comment");
      }
      ++p_;
    }
  }

  bool read_pi() {
    const unsigned char* start = p_;
    p_ += 2;  // "<?"
    std::string target;
    if (!read_name(target)) return fail(p_, "processing instruction target expected");
    // Any target spelled "xml" in any case is reserved, so a second declaration is caught here.
    if (equal_ignoring_case(target, "xml")) return fail(start, "XML declaration not at the start of the document");
    // After the target comes either "?>" directly or at least one white-space character.
    if (!at("?>") && !skip_space()) return fail(p_, "white space expected after the processing instruction target");
    for (; p_ < end_; ++p_) {
      if (at("?>")) {
        p_ += 2;
        return true;
      }
    }
    return fail(start, "unterminated processing instruction");
  }

  bool read_cdata() {
    const unsigned char* start = p_;
    // Skips the 9 bytes of "<![CDATA[" and searches for "]]>"; the content is not stored.
    for (p_ += 9; p_ < end_; ++p_) {
      if (at("]]>")) {
        p_ += 3;
        return true;
      }
    }
    return fail(start, "unterminated CDATA section");
  }

  // "&name;" or "&#N;" or "&#xH;"; the character it stands for is appended to `out` when given.
  bool read_reference(std::string* out) {
    const unsigned char* start = p_;
    ++p_;
    if (p_ < end_ && *p_ == '#') {
      ++p_;
      // XML marks hex references only with a lower-case 'x'.
      const bool hex = p_ < end_ && *p_ == 'x';
      if (hex) ++p_;
      uint32_t value = 0;
      size_t digits = 0;
      for (; p_ < end_; ++p_, ++digits) {
        const unsigned char c = *p_;
        int d = -1;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        if (d < 0) break;
        // Once the value passes 0x10FFFF it stops growing, so it cannot wrap uint32_t, and
        // is_xml_char then rejects it. In "&#99999999;" the value stops at 9999999.
        value = value > 0x10FFFF ? value : value * (hex ? 16u : 10u) + static_cast<uint32_t>(d);
      }
      if (digits == 0 || p_ == end_ || *p_ != ';') return fail(start, "malformed character reference");
      ++p_;
      if (!is_xml_char(value)) return fail(start, "character reference to a character not allowed in XML");
      if (out != nullptr) vantrel::append_utf8(*out, value);
      return true;
    }
    std::string name;
    if (!read_name(name) || p_ == end_ || *p_ != ';') return fail(start, "malformed entity reference");
    ++p_;
    char c;
    // Without a DTD, only the five predefined entities exist.
    if (name == "lt") c = '<';
    else if (name == "gt") c = '>';
    else if (name == "amp") c = '&';
    else if (name == "apos") c = '\'';
    else if (name == "quot") c = '"';
    else return fail(start, "undefined entity '" + name + "'");
    if (out != nullptr) *out += c;
    return true;
  }

  // A quoted value, references resolved, each white-space character (a CR LF pair as one) a space.
  bool read_attribute_value(std::string& out) {
    if (p_ == end_ || (*p_ != '"' && *p_ != '\'')) return fail(p_, "quoted attribute value expected");
    const unsigned char* start = p_;
    const unsigned char quote = *p_++;
    for (;;) {
      const unsigned char* run = p_;
      while (p_ < end_ && *p_ != quote && *p_ != '<' && *p_ != '&' && *p_ != '\t' && *p_ != '\n' && *p_ != '\r') ++p_;
      out.append(reinterpret_cast<const char*>(run), static_cast<size_t>(p_ - run));
      if (p_ == end_) return fail(start, "unterminated attribute value");
      const unsigned char c = *p_;
      if (c == quote) {
        ++p_;
        return true;
      }
      if (c == '<') return fail(p_, "'<' in an attribute value");
      if (c == '&') {
        if (!read_reference(&out)) return false;
        continue;
      }
      // Tab, LF and CR each become one space, and a CR LF pair becomes one space, so "a\r\nb"
      // gives "a b". Characters produced by a reference such as "&#10;" were appended directly and
      // stay as they are.
      out += ' ';
      ++p_;
      if (c == '\r' && p_ < end_ && *p_ == '\n') ++p_;
    }
  }

  // The element is pushed before its attributes are read, so its index is fixed and its attributes
  // follow from first_attribute without a gap; children are read only after this tag ends, so
  // their attributes come later. A tag ending in "/>" is complete and never enters `open`.
  bool read_start_tag(std::vector<uint32_t>& open) {
    ++p_;  // "<"
    XmlDocument::Element element;
    if (!read_name(element.name)) return fail(p_, "element name expected");
    element.parent = open.empty() ? XmlDocument::kNoParent : open.back();
    element.first_attribute = static_cast<uint32_t>(doc_.attributes.size());
    const uint32_t index = static_cast<uint32_t>(doc_.elements.size());
    doc_.elements.push_back(std::move(element));
    for (;;) {
      const bool space = skip_space();
      if (p_ == end_) return fail(p_, "unterminated start tag of '" + doc_.elements[index].name + "'");
      if (at("/>")) {
        p_ += 2;
        return true;
      }
      if (*p_ == '>') {
        ++p_;
        open.push_back(index);
        return true;
      }
      // An attribute needs white space before it, so `<a x="1"y="2">` fails.
      if (!space) return fail(p_, "white space expected before an attribute");
      const unsigned char* where = p_;
      std::string name, value;
      if (!read_name(name)) return fail(p_, "attribute name expected");
      skip_space();
      if (p_ == end_ || *p_ != '=') return fail(p_, "'=' expected after attribute '" + name + "'");
      ++p_;
      skip_space();
      if (!read_attribute_value(value)) return false;
      XmlDocument::Element& e = doc_.elements[index];
      for (uint32_t a = e.first_attribute; a < e.first_attribute + e.attribute_count; ++a) {
        if (doc_.attributes[a].first == name) return fail(where, "attribute '" + name + "' appears twice");
      }
      doc_.attributes.emplace_back(std::move(name), std::move(value));
      ++e.attribute_count;
    }
  }

  bool read_end_tag(std::vector<uint32_t>& open) {
    const unsigned char* start = p_;
    p_ += 2;  // "</"
    std::string name;
    if (!read_name(name)) return fail(p_, "element name expected in an end tag");
    skip_space();
    if (p_ == end_ || *p_ != '>') return fail(p_, "'>' expected to end the end tag");
    ++p_;
    // The content loop calls this only while `open` is not empty, so back() is valid.
    const std::string& expected = doc_.elements[open.back()].name;
    if (name != expected) return fail(start, "end tag '" + name + "' does not match start tag '" + expected + "'");
    open.pop_back();
    return true;
  }

  bool read_char_data() {
    // at("]]>") is tried only when a ']' is seen.
    for (; p_ < end_ && *p_ != '<' && *p_ != '&'; ++p_) {
      if (*p_ == ']' && at("]]>")) return fail(p_, "']]>' in character data");
    }
    return true;
  }

  // Kept only so that fail can count lines and columns.
  const unsigned char* const begin_;
  const unsigned char* p_;
  const unsigned char* const end_;
  XmlDocument& doc_;
  std::string error_;
};

}  // namespace

// Searches the element's attribute run linearly and returns a pointer into `attributes`, valid
// until that vector changes, or null when the name is absent. `element` is not bounds-checked.
const std::string* XmlDocument::attribute(size_t element, const char* name) const {
  const Element& e = elements[element];
  for (uint32_t a = e.first_attribute; a < e.first_attribute + e.attribute_count; ++a) {
    if (attributes[a].first == name) return &attributes[a].second;
  }
  return nullptr;
}

// The root's parent is kNoParent, so for the root this is false.
bool XmlDocument::parent_named(size_t element, const char* name) const {
  const uint32_t parent = elements[element].parent;
  return parent != kNoParent && elements[parent].name == name;
}

// Clearing first means a reused document holds only this read; after a failure it holds whatever
// was read before the error.
bool read_xml(const char* data, size_t size, XmlDocument& doc, std::string& error) {
  doc.elements.clear();
  doc.attributes.clear();
  return Reader(data, size, doc).read(error);
}

}  // namespace xml
}  // namespace vantrel
