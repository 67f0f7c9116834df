#include "recorder/script_text.h"

#include <cstdint>
#include <cstring>

#include "support/wtf8.h"

namespace vantrel {

const char job_template[] =
    "<job>\r\n"
    "<reference object=\"ZaderOruzev.ZaderOruzev\"/>\r\n"
    "<script language=\"JScript\" src=\"%s\" />\r\n"
    "<script language=\"JScript\">\r\n"
    "\r\n"
    "var mpRECURSIVE_SEARCH = 64;\r\n"
    "var tsUNCHECKED = 0, tsCHECKED = 1, tsINDETERMINATE = 2;\r\n"
    "var macro_player;\r\n"
    "\r\n"
    "// Entry point\r\n"
    "function main()\r\n"
    "{\r\n"
    "  //===========================================================================\r\n"
    "  // Script begin\r\n"
    "%s"
    "  // Script end\r\n"
    "  //===========================================================================\r\n"
    "}\r\n"
    "\r\n"
    "//=============================================================================\r\n"
    "// Windows declarations begin\r\n"
    "%s"
    "// Windows declarations end\r\n"
    "//=============================================================================\r\n"
    "\r\n"
    "// Create Macro Player\r\n"
    "macro_player = new ActiveXObject(\"ZaderOruzev.ZaderOruzev\");\r\n"
    "main();\r\n"
    "WScript.Echo(\"Script ended\");\r\n"
    "\r\n"
    "</script>\r\n"
    "</job>";

namespace {

const char kHex[] = "0123456789ABCDEF";

void put_hex4(std::string& out, uint32_t unit) {
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(unit >> shift) & 0xF];
}

// A character outside printable ASCII as JScript's \uXXXX, in UTF-16 units: one beyond the basic
// plane as its surrogate pair.
void put_unicode_escape(std::string& out, uint32_t code_point) {
  if (code_point >= 0x10000) {
    const uint32_t v = code_point - 0x10000;
    put_hex4(out, 0xD800 + (v >> 10));
    put_hex4(out, 0xDC00 + (v & 0x3FF));
  } else {
    put_hex4(out, code_point);
  }
}

// The texts that end or confuse the job's markup wherever they stand: an end tag ("</script>",
// "</job>", any "</"), the end of a CDATA section and the start of a comment. Each gets a
// backslash that JScript reads as nothing ("\/" is "/"); the length of the text consumed is
// given back, 0 for none.
size_t put_markup_escape(std::string& out, const std::string& text, size_t at) {
  if (text.compare(at, 2, "</") == 0) {
    out += "<\\/";
    return 2;
  }
  if (text.compare(at, 3, "]]>") == 0) {
    out += "]]\\>";
    return 3;
  }
  if (text.compare(at, 4, "<!--") == 0) {
    out += "<\\!--";
    return 4;
  }
  return 0;
}

// Where a text goes: a string literal or the text of a "//" comment.
enum class Place { literal, comment };

// A text of printable ASCII that JScript (or a reader of the comment) takes for `text`.
std::string escaped(const std::string& text, Place place) {
  std::string out;
  out.reserve(text.size() + 8);
  for (size_t at = 0; at < text.size();) {
    if (const size_t taken = put_markup_escape(out, text, at)) {
      at += taken;
      continue;
    }
    const Utf8Char ch = utf8_char_at(text.data(), text.size(), at);
    at += ch.length;
    const uint32_t c = ch.code_point;
    const char* named = nullptr;  // a string literal's own escapes
    if (place == Place::literal) {
      switch (c) {
        case 0x08: named = "\\b"; break;
        case 0x09: named = "\\t"; break;
        case 0x0A: named = "\\n"; break;
        case 0x0C: named = "\\f"; break;
        case 0x0D: named = "\\r"; break;
        case '"': named = "\\\""; break;
        case '\\': named = "\\\\"; break;
        default: break;
      }
    }
    if (named != nullptr) {
      out += named;
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else if (c == '\t' && place == Place::comment) {
      out += '\t';
    } else if (c < 0x20 || c == 0x7F) {
      // In a comment too: a line end would let the rest of the text out of it.
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    } else {
      put_unicode_escape(out, c);
    }
  }
  return out;
}

}  // namespace

std::string quote_string(const std::string& text) { return escaped(text, Place::literal); }

std::string comment_text(const std::string& text) { return escaped(text, Place::comment); }

std::string make_identifier(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 1);
  for (const char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_')
      out += ch;
    else if (c == ' ' || c == '\t')
      out += '_';
  }
  if (out.empty() || (out[0] >= '0' && out[0] <= '9')) out.insert(out.begin(), '_');
  return out;
}

std::string format_job(const std::string& const_file, const std::string& body,
                       const std::string& declarations) {
  // The template holds no other '%', so the three places are filled in order by hand; the
  // filled texts are never scanned again (a '%' in a window text stays as it is).
  const std::string* fills[] = {&const_file, &body, &declarations};
  std::string out;
  out.reserve(sizeof job_template + const_file.size() + body.size() + declarations.size());
  const char* p = job_template;
  for (const std::string* fill : fills) {
    const char* at = std::strstr(p, "%s");
    out.append(p, at);
    out += *fill;
    p = at + 2;
  }
  out += p;
  return out;
}

}  // namespace vantrel
