#include "idnamer/map_docs.h"

#include <cerrno>
#include <cstdlib>

namespace vantrel {
namespace mapdoc {

namespace {

using xml::XmlDocument;

bool ascii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

void convert(std::string_view in, Convert how, std::string& out) {
  if (how == nullptr || ascii(in)) {
    out.assign(in.data(), in.size());
  } else {
    how(in, out);
  }
}

// A name or value from the document, as a message shows it: cut after 40 bytes.
std::string shown(std::string_view text) {
  if (text.size() <= 40) return std::string(text);
  return std::string(text.substr(0, 40)) + "...";
}

std::string tag(const std::string& name) { return "<" + shown(name) + ">"; }

// "<constant name="IDOK">", or "a <constant>" when it has no name.
std::string named(const char* element, const std::string* name) {
  if (name == nullptr) return std::string("a <") + element + ">";
  return std::string("<") + element + " name=\"" + shown(*name) + "\">";
}

// A whole signed decimal number of 64 bits, as the writer puts it: an optional minus, digits.
bool whole_number(const std::string& text, int64_t& value) {
  const size_t digits_at = !text.empty() && text[0] == '-' ? 1 : 0;
  if (text.size() == digits_at || text.size() > digits_at + 19) return false;
  for (size_t i = digits_at; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  if (errno == ERANGE || end != text.c_str() + text.size()) return false;
  value = static_cast<int64_t>(v);
  return true;
}

// ---- writing ------------------------------------------------------------------------------------
// The layout the map has always had: the declaration "<?xml version='1.0'?>", a line feed, the
// root; before each child a line feed and two spaces per nesting level, after the last child a
// line feed and the parent's own indentation; an element without children written empty; a line
// feed after the root. In attribute values &, <, >, " and tab, line feed and carriage return are
// written as references, everything else as it is.

class Writer {
 public:
  Writer(Convert to_utf8, std::string& out) : to_utf8_(to_utf8), out_(out) {
    out_.assign("<?xml version='1.0'?>\n");
  }
  // "<name" at `level`, on a new line unless it is the root.
  void open(const char* name, int level) {
    if (level > 0) indent(level);
    out_ += '<';
    out_ += name;
  }
  void attribute(const char* name, std::string_view value) {
    out_ += ' ';
    out_ += name;
    out_ += "=\"";
    convert(value, to_utf8_, text_);
    for (const char c : text_) {
      switch (c) {
        case '&': out_ += "&amp;"; break;
        case '<': out_ += "&lt;"; break;
        case '>': out_ += "&gt;"; break;
        case '"': out_ += "&quot;"; break;
        case '\t': out_ += "&#9;"; break;
        case '\n': out_ += "&#10;"; break;
        case '\r': out_ += "&#13;"; break;
        default: out_ += c; break;
      }
    }
    out_ += '"';
  }
  void attribute(const char* name, int64_t value) { attribute(name, std::to_string(value)); }
  // Ends the start tag of an element that has children, or writes one without any.
  void children() { out_ += '>'; }
  void empty() { out_ += "/>"; }
  void close(const char* name, int level) {
    indent(level);
    out_ += "</";
    out_ += name;
    out_ += '>';
  }
  // Ends the start tag of the element `name` opened last at `level`: one child per item (written
  // by `child`), then its end tag; without items, the element is written empty.
  template <typename Items, typename Child>
  void items(const char* name, int level, const Items& items, Child child) {
    if (items.empty()) {
      empty();
      return;
    }
    children();
    for (const auto& item : items) child(item);
    close(name, level);
  }
  void end() { out_ += '\n'; }

 private:
  void indent(int level) {
    out_ += '\n';
    out_.append(2 * static_cast<size_t>(level), ' ');
  }
  Convert to_utf8_;
  std::string& out_;
  std::string text_;
};

template <typename Constants>
void write_constants(const Constants& constants, Convert to_utf8, std::string& out) {
  Writer w(to_utf8, out);
  w.open("constants", 0);
  w.items("constants", 0, constants, [&w](const auto& c) {
    w.open("constant", 1);
    w.attribute("name", c.first);
    w.attribute("value", c.second);
    w.empty();
  });
  w.end();
}

// `headers` yields header keys, `dialogs` dialogs, whose names `dialog_name` gives and whose
// controls `controls` yields with the names `control_name` gives.
template <typename Headers, typename Dialogs, typename DialogName, typename Controls, typename ControlName>
void write_library_doc(const Headers& headers, const Dialogs& dialogs, DialogName dialog_name, Controls controls,
                       ControlName control_name, Convert to_utf8, std::string& out) {
  Writer w(to_utf8, out);
  w.open("library", 0);
  w.children();
  w.open("headers", 1);
  w.items("headers", 1, headers, [&](const std::string& h) {
    w.open("header", 2);
    w.attribute("name", h);
    w.empty();
  });
  w.open("dialogs", 1);
  w.items("dialogs", 1, dialogs, [&](const auto& d) {
    w.open("dialog", 2);
    w.attribute("name", dialog_name(d));
    w.items("dialog", 2, controls(d), [&](const auto& c) {
      w.open("control", 3);
      w.attribute("name", control_name(c));
      w.empty();
    });
  });
  w.close("library", 0);
  w.end();
}

// The keys of a map, for the writer.
struct Keys {
  const std::map<std::string, mrHeader*>& map;
  struct Iterator {
    std::map<std::string, mrHeader*>::const_iterator it;
    const std::string& operator*() const { return it->first; }
    Iterator& operator++() {
      ++it;
      return *this;
    }
    bool operator!=(const Iterator& other) const { return it != other.it; }
  };
  Iterator begin() const { return {map.begin()}; }
  Iterator end() const { return {map.end()}; }
  bool empty() const { return map.empty(); }
};

}  // namespace

void write_header(const mrHeader& header, Convert to_utf8, std::string& out) {
  write_constants(header.constants, to_utf8, out);
}

void write_header(const std::map<std::string, int64_t>& constants, Convert to_utf8, std::string& out) {
  write_constants(constants, to_utf8, out);
}

void write_library(const mrLibraryRes& library, Convert to_utf8, std::string& out) {
  using Dialog = std::pair<const uint32_t, std::unique_ptr<mrDialogRes>>;
  write_library_doc(
      Keys{library.headers}, library.dialogs, [](const Dialog& d) -> const std::string& { return d.second->name; },
      [](const Dialog& d) -> const std::map<int64_t, std::string>& { return d.second->controls; },
      [](const std::pair<const int64_t, std::string>& c) -> const std::string& { return c.second; }, to_utf8, out);
}

void write_library(const LibraryDoc& library, Convert to_utf8, std::string& out) {
  write_library_doc(
      library.headers, library.dialogs, [](const LibraryDoc::Dialog& d) -> const std::string& { return d.name; },
      [](const LibraryDoc::Dialog& d) -> const std::vector<std::string>& { return d.controls; },
      [](const std::string& c) -> const std::string& { return c; }, to_utf8, out);
}

// ---- reading ------------------------------------------------------------------------------------
// The reader keeps elements in document order, each before its children, so an element's parent
// has been checked before the element itself.

namespace {

// An element inside `parent` (as a message shows it) must be a `child` with a name attribute.
bool expected(const XmlDocument::Element& e, const std::string* name, const std::string& parent, const char* child,
              std::string& reason) {
  if (e.name != child) {
    reason = parent + " holds an element " + tag(e.name) + ", not <" + child + ">";
    return false;
  }
  if (name == nullptr) {
    reason = std::string("a <") + child + "> has no name";
    return false;
  }
  return true;
}

}  // namespace

bool read_header(const XmlDocument& doc, Convert from_utf8, HeaderDoc& out, std::string& reason) {
  out.constants.clear();
  if (doc.elements.empty() || doc.elements[0].name != "constants") {
    reason = "the root element is " + (doc.elements.empty() ? std::string("missing") : tag(doc.elements[0].name)) +
             ", not <constants>";
    return false;
  }
  for (size_t i = 1; i < doc.elements.size(); ++i) {
    const XmlDocument::Element& e = doc.elements[i];
    if (e.parent != 0) {
      reason = named("constant", doc.attribute(e.parent, "name")) + " holds an element " + tag(e.name);
      return false;
    }
    if (e.name != "constant") {
      reason = "<constants> holds an element " + tag(e.name) + ", not <constant>";
      return false;
    }
    const std::string* name = doc.attribute(i, "name");
    const std::string* value = doc.attribute(i, "value");
    int64_t number = 0;
    if (name == nullptr) {
      reason = "a <constant> has no name";
      return false;
    }
    if (value == nullptr) {
      reason = named("constant", name) + " has no value";
      return false;
    }
    if (!whole_number(*value, number)) {
      reason = named("constant", name) + " has the value \"" + shown(*value) + "\", not a whole number";
      return false;
    }
    out.constants.emplace_back(std::string(), number);
    convert(*name, from_utf8, out.constants.back().first);
  }
  return true;
}

bool read_library(const XmlDocument& doc, Convert from_utf8, LibraryDoc& out, std::string& reason) {
  out.headers.clear();
  out.dialogs.clear();
  if (doc.elements.empty() || doc.elements[0].name != "library") {
    reason = "the root element is " + (doc.elements.empty() ? std::string("missing") : tag(doc.elements[0].name)) +
             ", not <library>";
    return false;
  }
  // What each element is, by its place; a dialog's index in out.dialogs.
  enum Kind : uint8_t { kLibrary, kHeaders, kDialogs, kHeader, kDialog, kControl };
  std::vector<Kind> kind(doc.elements.size(), kLibrary);
  std::vector<uint32_t> dialog_of(doc.elements.size(), 0);
  bool headers_seen = false, dialogs_seen = false;
  for (size_t i = 1; i < doc.elements.size(); ++i) {
    const XmlDocument::Element& e = doc.elements[i];
    const std::string* name = doc.attribute(i, "name");
    switch (kind[e.parent]) {
      case kLibrary:
        if (e.name != "headers" && e.name != "dialogs") {
          reason = "<library> holds an element " + tag(e.name) + ", not <headers> or <dialogs>";
          return false;
        }
        if ((e.name == "headers" ? headers_seen : dialogs_seen)) {
          reason = "<library> holds <" + e.name + "> twice";
          return false;
        }
        (e.name == "headers" ? headers_seen : dialogs_seen) = true;
        kind[i] = e.name == "headers" ? kHeaders : kDialogs;
        continue;
      case kHeaders:
        if (!expected(e, name, "<headers>", "header", reason)) return false;
        kind[i] = kHeader;
        out.headers.emplace_back();
        convert(*name, from_utf8, out.headers.back());
        continue;
      case kDialogs:
        if (!expected(e, name, "<dialogs>", "dialog", reason)) return false;
        kind[i] = kDialog;
        dialog_of[i] = static_cast<uint32_t>(out.dialogs.size());
        out.dialogs.emplace_back();
        convert(*name, from_utf8, out.dialogs.back().name);
        continue;
      case kDialog:
        if (!expected(e, name, named("dialog", doc.attribute(e.parent, "name")), "control", reason)) return false;
        kind[i] = kControl;
        out.dialogs[dialog_of[e.parent]].controls.emplace_back();
        convert(*name, from_utf8, out.dialogs[dialog_of[e.parent]].controls.back());
        continue;
      case kHeader:
      case kControl:
        reason = named(kind[e.parent] == kHeader ? "header" : "control", doc.attribute(e.parent, "name")) +
                 " holds an element " + tag(e.name);
        return false;
    }
  }
  if (!headers_seen || !dialogs_seen) {
    reason = std::string("<library> has no ") + (headers_seen ? "<dialogs>" : "<headers>");
    return false;
  }
  return true;
}

}  // namespace mapdoc
}  // namespace vantrel
