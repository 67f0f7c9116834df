// Conversions between the job's 8-bit text and the engine's UTF-16 strings, and the one place that
// turns a JScript value into the text the job prints.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <string>

namespace play {

std::wstring widen(const std::string& text);
std::string narrow(const wchar_t* text, size_t length);
inline std::string narrow(const std::wstring& text) { return narrow(text.c_str(), text.size()); }
inline std::string narrow_bstr(BSTR text) { return text ? narrow(text, SysStringLen(text)) : std::string(); }

// A value as JScript would print it: strings as they are, true/false, numbers, "undefined", "null".
std::string value_text(const VARIANT& value);

// A file's text without a leading UTF-8 byte order mark (jobs are 8-bit text; an editor may add one).
std::string without_bom(const std::string& bytes);

}  // namespace play
