/*
 * Converts text between the runner's UTF-8 and the system's UTF-16 and ANSI forms: wide strings
 * for the script engine and system calls, automation values as printable text, job file bytes as
 * UTF-8, and the Unicode command line as UTF-8 arguments.
 */
#include "text.h"

#include <shellapi.h>

#include "support/console_text.h"
#include "support/wtf8.h"

namespace play {

std::wstring widen(const std::string& text) { return vantrel::to_wide(text); }

std::string narrow(const wchar_t* text, size_t length) {
  // A null pointer or a zero length gives an empty string without calling the converter.
  if (!text || length == 0) return std::string();
  return vantrel::to_utf8(text, length);
}

std::string value_text(const VARIANT& value) {
  const VARIANT* v = &value;
  // A reference to a VARIANT, as an engine may pass an argument, is followed one level to the
  // value it points at.
  if (V_VT(v) == (VT_VARIANT | VT_BYREF)) v = V_VARIANTREF(v);
  switch (V_VT(v)) {
    case VT_EMPTY:
      return "undefined";
    case VT_NULL:
      return "null";
    case VT_BSTR:
      return narrow_bstr(V_BSTR(v));
    case VT_BOOL:
      return V_BOOL(v) ? "true" : "false";
    default:
      break;
  }
  VARIANT text;
  VariantInit(&text);
  std::string out = "[object]";
  // Numbers and other types are converted with a fixed US English locale, so 1.5 reads "1.5" on
  // any machine; a value that cannot become text, such as an object, stays "[object]".
  if (SUCCEEDED(VariantChangeTypeEx(&text, const_cast<VARIANT*>(v), MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT), 0, VT_BSTR)))
    out = narrow_bstr(V_BSTR(&text));
  VariantClear(&text);
  return out;
}

std::string without_bom(const std::string& bytes) {
  return bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? bytes.substr(3) : bytes;
}

std::string script_file_text(const std::string& bytes) {
  const std::string text = without_bom(bytes);
  bool utf8 = true;
  // Walks the text one character at a time and stops at the first invalid UTF-8 sequence.
  for (size_t at = 0; at < text.size() && utf8;) {
    const vantrel::Utf8Char ch = vantrel::utf8_char_at(text.data(), text.size(), at);
    utf8 = ch.valid;
    at += ch.length;
  }
  if (utf8) return text;
  // The first call asks only for the UTF-16 length; if that fails, the bytes are returned
  // unchanged.
  const int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (n <= 0) return text;
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &wide[0], n);
  return narrow(wide);
}

std::vector<std::string> command_line_arguments() {
  std::vector<std::string> args;
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!argv) return args;
  // Starts at 1 because argv[0] is the program's own name.
  for (int i = 1; i < count; ++i) args.push_back(narrow(argv[i], wcslen(argv[i])));
  LocalFree(argv);
  return args;
}

void print_text(FILE* out, const std::string& text) { vantrel::print_text(out, text); }

}  // namespace play
