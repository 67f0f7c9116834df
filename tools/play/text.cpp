#include "text.h"

namespace play {

std::wstring widen(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &out[0], n);
  return out;
}

std::string narrow(const wchar_t* text, size_t length) {
  if (!text || length == 0) return std::string();
  const int n = WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(length), &out[0], n, nullptr, nullptr);
  return out;
}

std::string value_text(const VARIANT& value) {
  const VARIANT* v = &value;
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
  if (SUCCEEDED(VariantChangeTypeEx(&text, const_cast<VARIANT*>(v), MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT), 0, VT_BSTR)))
    out = narrow_bstr(V_BSTR(&text));
  VariantClear(&text);
  return out;
}

std::string without_bom(const std::string& bytes) {
  return bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? bytes.substr(3) : bytes;
}

}  // namespace play
