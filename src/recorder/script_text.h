// The texts of a playback job that need no window: escaping of JScript string literals, the
// forming of identifiers from window texts, and the job template. Kept free of windows.h so the
// job text can be checked on any machine; the recorder's statics forward here.
#pragma once

#include <string>

#include "support/platform.h"

namespace vantrel {

// Escapes a text for a JScript string literal: \b \t \n \f \r \" \\ and \xNN for the other
// control bytes; every other byte (single quotes, bytes from 0x80 up) is kept as it is.
VANTREL_API std::string quote_string(const std::string& text);

// Keeps ASCII letters, digits and '_', turns blanks and tabs into '_', drops everything else,
// and puts '_' in front of an empty or digit-led result.
VANTREL_API std::string make_identifier(const std::string& text);

// The job file with its three places filled: the constants script, the body of main() and the
// window functions. Body and declarations carry their own line ends.
VANTREL_API std::string format_job(const std::string& const_file, const std::string& body,
                                   const std::string& declarations);

// The template itself, with its three "%s" places.
VANTREL_API extern const char job_template[];

}  // namespace vantrel
