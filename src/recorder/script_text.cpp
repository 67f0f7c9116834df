#include "recorder/script_text.h"

#include <cstring>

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

std::string quote_string(const std::string& text) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() + 8);
  for (const char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
      case 0x08: out += "\\b"; break;
      case 0x09: out += "\\t"; break;
      case 0x0A: out += "\\n"; break;
      case 0x0C: out += "\\f"; break;
      case 0x0D: out += "\\r"; break;
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      default:
        if (c < 0x20) {
          out += "\\x";
          out += hex[c >> 4];
          out += hex[c & 0xF];
        } else {
          out += ch;
        }
    }
  }
  return out;
}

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
