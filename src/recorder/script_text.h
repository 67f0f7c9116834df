// The texts of a playback job that need no window: escaping of JScript string literals, the
// forming of identifiers from window texts, and the job template. Kept free of windows.h so the
// job text can be checked on any machine; the recorder's statics forward here.
#pragma once

#include <string>

#include "support/platform.h"

namespace vantrel {

// Escapes a text (UTF-8, the module's text form) for a JScript string literal, so that the job
// stays printable ASCII and reads back as the same text on every machine whatever its code page:
// \b \t \n \f \r \" \\, \xNN for the other control characters and DEL, \uXXXX for every character
// beyond ASCII (UTF-16 units; one beyond the basic plane as its surrogate pair), and a backslash
// inside "</", "]]>" and "<!--", which would otherwise end or confuse the job's markup ("<\/").
// Printable ASCII otherwise stays as it is (single quotes included). A byte that begins no UTF-8
// sequence is written as the character of its number.
VANTREL_API std::string quote_string(const std::string& text);

// The same for the text of a "//" comment of the job: quotes and backslashes stay, line ends and
// the other control characters become \xNN, characters beyond ASCII \uXXXX, and the markup is
// broken up as in a string, so that nothing of the text leaves the comment or the script.
VANTREL_API std::string comment_text(const std::string& text);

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
