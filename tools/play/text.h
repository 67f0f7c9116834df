// The runner's texts are UTF-8 (the module's text form, lossless for UTF-16; see support/wtf8.h):
// what the job, the script engine and the playback object say, the command line, file names. This
// file holds the conversions at the edges: to and from the engine's UTF-16 strings, the bytes of a
// job file, file names for the system's Unicode functions, and the console.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <cstdio>
#include <string>
#include <vector>

namespace play {

std::wstring widen(const std::string& text);
std::string narrow(const wchar_t* text, size_t length);
inline std::string narrow(const std::wstring& text) { return narrow(text.c_str(), text.size()); }
inline std::string narrow_bstr(BSTR text) { return text ? narrow(text, SysStringLen(text)) : std::string(); }

// A value as JScript would print it: strings as they are, true/false, numbers, "undefined", "null".
std::string value_text(const VARIANT& value);

// A file's text without a leading UTF-8 byte order mark (jobs are 8-bit text; an editor may add one).
std::string without_bom(const std::string& bytes);

// The text of a job or script file as UTF-8: without a UTF-8 byte order mark; a file that is not
// UTF-8 is taken as the machine's ANSI code page (a script written by hand in an old editor).
// A recorded job is printable ASCII, the same in both.
std::string script_file_text(const std::string& bytes);

// The program's arguments (after its own name) in UTF-8, from the Unicode command line.
std::vector<std::string> command_line_arguments();

// Writes a text (UTF-8) to `out`: to a console in UTF-16, to a file or pipe as the UTF-8 bytes
// (support/console_text.h).
void print_text(FILE* out, const std::string& text);

}  // namespace play
