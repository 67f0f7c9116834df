// Writing the tools' texts (UTF-8, the module's text form) to a console or a file: a console gets
// them in UTF-16 (WriteConsoleW shows every character whatever the console's code page), a file or
// a pipe the UTF-8 bytes.
#pragma once

#include <cstdio>
#include <string>

#include "support/platform.h"

namespace vantrel {

VANTREL_API void print_text(FILE* out, const std::string& text);

}  // namespace vantrel
