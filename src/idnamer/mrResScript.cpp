// The resource-script reader: a small hand-written lexer and the statements that carry IDs
// (includes, DIALOG and DIALOGEX blocks and their control statements). Everything else in a
// script is skipped line by line. Plain code over bytes; the file's code page is not considered.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>

#include "idnamer/mrIDNamer.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_id_start(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool is_id_char(char c) { return is_id_start(c) || is_digit(c); }
// The explicit '\0' test is needed because strchr also finds the string's terminator, so a null
// byte would otherwise count as a separator.
bool is_separator(char c) {
  static const char separators[] = "~`!@#$%^&*()+-=\\|?/][{}':;<>,.";
  return (c != '\0' && std::strchr(separators, c) != nullptr) || static_cast<unsigned char>(c) == 0xB9;
}

// A string shorter than head compares unequal, so "ID" does not start with "IDD_".
bool starts_with(const std::string& s, const char* head) { return s.compare(0, std::strlen(head), head) == 0; }

// The match is exact and case-sensitive, so a lower-case "ltext" is not taken as a control
// statement.
bool is_control_keyword(const std::string& word) {
  static const char* const keywords[] = {
      "AUTO3STATE", "AUTOCHECKBOX", "AUTORADIOBUTTON", "CHECKBOX", "COMBOBOX", "CONTROL", "CTEXT",
      "DEFPUSHBUTTON", "EDITTEXT", "GROUPBOX", "ICON", "LISTBOX", "LTEXT", "PUSHBOX", "PUSHBUTTON",
      "RADIOBUTTON", "RTEXT", "SCROLLBAR", "STATE3"};
  for (const char* k : keywords) {
    if (word == k) return true;
  }
  return false;
}

// How a dialog block ended.
enum class Block { done, text_ended, malformed };

}  // namespace

// ---- lexer --------------------------------------------------------------------------------------

int mrIDNamer::skip_blanks(const std::string& text, int& pos) {
  // Returns 1 only when pos sits on a non-blank character inside the text. Every parser starts
  // here, so the end marker -1 left by next_line makes all later lexing fail without moving pos.
  const int size = static_cast<int>(text.size());
  if (pos < 0) return 0;
  while (pos < size && is_blank(text[static_cast<size_t>(pos)])) ++pos;
  return pos < size ? 1 : 0;
}

// Leaves pos on the '\n' itself, not past it; the next skip_blanks steps over it. With no newline
// left, pos becomes -1.
int mrIDNamer::next_line(const std::string& text, int& pos) {
  if (pos < 0) return 0;
  const size_t feed = text.find('\n', static_cast<size_t>(pos));
  pos = feed == std::string::npos ? -1 : static_cast<int>(feed);
  return pos >= 0 ? 1 : 0;
}

int mrIDNamer::parse_int(const std::string& text, int& pos, mrLexem& lexem) {
  if (!skip_blanks(text, pos)) return 0;
  const int size = static_cast<int>(text.size());
  // Indexing is in range because skip_blanks returned 1 only for pos < size.
  const char first = text[static_cast<size_t>(pos)];
  // Because next_lexeme tries this parser first, a minus always opens an integer lexeme, even when
  // no digit follows it.
  if (!is_digit(first) && first != '-') return 0;
  const int start = pos++;
  while (pos < size) {
    const char c = text[static_cast<size_t>(pos)];
    if (!is_digit(c) && c != 'x' && c != 'X') break;
    ++pos;
  }
  lexem.text = text.substr(static_cast<size_t>(start), static_cast<size_t>(pos - start));
  lexem.value = to_int(lexem.text);
  lexem.type = mrLexem::ltINTEGER;
  return 1;
}

int mrIDNamer::parse_id(const std::string& text, int& pos, mrLexem& lexem) {
  if (!skip_blanks(text, pos) || !is_id_start(text[static_cast<size_t>(pos)])) return 0;
  const int size = static_cast<int>(text.size());
  const int start = pos++;
  while (pos < size && is_id_char(text[static_cast<size_t>(pos)])) ++pos;
  lexem.text = text.substr(static_cast<size_t>(start), static_cast<size_t>(pos - start));
  lexem.type = mrLexem::ltIDENTIFIER;
  return 1;
}

// Both \" and "" become one quote, and every other backslash is kept as it stands, so the source
// text "a""b" yields a"b.
int mrIDNamer::parse_string(const std::string& text, int& pos, mrLexem& lexem) {
  if (!skip_blanks(text, pos) || text[static_cast<size_t>(pos)] != '"') return 0;
  const int size = static_cast<int>(text.size());
  std::string out;
  ++pos;
  while (pos < size) {
    const char c = text[static_cast<size_t>(pos)];
    const char next = pos + 1 < size ? text[static_cast<size_t>(pos + 1)] : '\0';
    if ((c == '\\' || c == '"') && next == '"') {  // \" and "" each stand for one quote
      out += '"';
      pos += 2;
    } else if (c == '"') {
      ++pos;
      lexem.text = out;
      lexem.type = mrLexem::ltSTRING;
      return 1;
    } else {
      out += c;
      ++pos;
    }
  }
  // An unterminated string leaves pos at the end, so every later lexer call at this position
  // fails.
  pos = size;
  return 0;
}

// Collects a run of separator characters. In ",-1" the run stops before the minus, leaving "-1"
// for the integer parser.
int mrIDNamer::parse_separator(const std::string& text, int& pos, mrLexem& lexem) {
  if (!skip_blanks(text, pos)) return 0;
  const int size = static_cast<int>(text.size());
  std::string out;
  while (pos < size) {
    const char c = text[static_cast<size_t>(pos)];
    if (!is_separator(c) || (c == '-' && !out.empty())) break;  // a minus only opens a run
    out += c;
    ++pos;
  }
  if (out.empty()) return 0;
  lexem.text = out;
  lexem.type = mrLexem::ltSEPARATOR;
  return 1;
}

int mrIDNamer::next_lexeme(const std::string& text, int& pos, mrLexem& lexem) {
  // The reset keeps a type or value from an earlier call from leaking into a lexeme that no parser
  // fills.
  lexem = mrLexem();
  return parse_int(text, pos, lexem) || parse_id(text, pos, lexem) || parse_string(text, pos, lexem) ||
         parse_separator(text, pos, lexem);
}

// ---- statements ---------------------------------------------------------------------------------

int mrIDNamer::process_resource_text(mrLibraryRes* library, const std::string& text, const std::string& script_path) {
  // The ID lexeme of a control statement, after its keyword; false when the statement is malformed
  // (a text operand without a separator and a lexeme after it).
  auto control_id = [&text](int& pos, mrLexem& id) {
    mrLexem first;
    next_lexeme(text, pos, first);
    mrLexem sep;
    // A text operand given as a string or number, as in PUSHBUTTON "OK", IDOK, must be followed by
    // a separator and the ID.
    if (first.type != mrLexem::ltIDENTIFIER) return parse_separator(text, pos, sep) && next_lexeme(text, pos, id);
    // An identifier first is either the ID itself (EDITTEXT IDC_NAME, 7, ...) or a text operand;
    // the second operand decides. An integer other than -1 there, such as 7, leaves the first as
    // the ID.
    id = std::move(first);
    mrLexem second;
    if (parse_separator(text, pos, sep) && next_lexeme(text, pos, second)) {
      if (second.type == mrLexem::ltIDENTIFIER) {
        id = std::move(second);
      } else if (second.type == mrLexem::ltINTEGER && second.value == -1) {  // -1 names the static ID
        id = mrLexem();
        id.text = "IDC_STATIC";
        id.type = mrLexem::ltIDENTIFIER;
      }
    }
    return true;
  };
  // A UTF-8 byte-order mark would hide the first line from the lexer.
  int pos = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  for (;;) {
    mrLexem lexem;
    if (!next_lexeme(text, pos, lexem)) return 1;
    if (lexem.type == mrLexem::ltIDENTIFIER && starts_with(lexem.text, "IDD_")) {
      const std::string dialog_name = lexem.text;
      mrLexem kind;
      // parse_id skips newlines too, so the DIALOG or DIALOGEX keyword may sit on a later line
      // than the name.
      if (parse_id(text, pos, kind) && starts_with(kind.text, "DIALOG")) {
        // Header lines up to BEGIN, which is looked for from the next line on.
        bool begin = false;
        while (!begin) {
          if (!next_line(text, pos)) return 1;
          mrLexem first;
          begin = next_lexeme(text, pos, first) && first.type == mrLexem::ltIDENTIFIER && first.text == "BEGIN";
        }
        // Steps past the BEGIN line so control statements are read from the following line.
        if (!next_line(text, pos)) return 1;
        mrDialogRes* dialog = nullptr;
        int64_t value = 0;
        // The dialog is registered only when its name resolves to a constant. Otherwise its
        // controls are still parsed but not recorded. The cast through uint64_t keeps the low 32
        // bits, so -1 becomes 0xFFFFFFFF.
        if (library->find_constant(dialog_name, value)) {
          dialog = library->add_dialog(dialog_name, static_cast<uint32_t>(static_cast<uint64_t>(value)));
        }
        for (;;) {
          mrLexem first;
          // Text that ends inside the block leaves this loop, and the outer next_line then finds
          // pos at -1 and returns 1.
          if (!next_lexeme(text, pos, first)) break;
          bool end = false;
          if (first.type == mrLexem::ltIDENTIFIER) {
            if (is_control_keyword(first.text)) {
              mrLexem id;
              // One malformed control statement makes the whole script fail with 0.
              if (!control_id(pos, id)) return 0;
              if (id.type == mrLexem::ltIDENTIFIER && dialog != nullptr) dialog->add_control(id.text);
            } else if (first.text == "END") {
              end = true;
            }
          }
          // Only the first line of each statement is examined. Continuation lines and any line not
          // opening with a control keyword or END are skipped.
          if (!next_line(text, pos)) return 1;
          if (end) break;
        }
      }
    } else if (lexem.type == mrLexem::ltSEPARATOR && lexem.text == "#") {
      mrLexem directive;
      mrLexem name;
      if (parse_id(text, pos, directive) && directive.text == "include" && parse_string(text, pos, name)) {
        process_header_in_paths(library, name.text, script_path);
      }
    }
    // Whatever remains of the current statement's line is skipped, and a missing newline ends the
    // scan successfully.
    if (!next_line(text, pos)) return 1;
  }
}

int mrIDNamer::process_resource_file(const std::string& path) {
  const std::string script = expand_path(path);
  ReadBuffer buffer(*this);
  std::string& text = buffer.text();
  // A file that cannot be read fails with 0 before any library is added.
  if (!read_source(script, text)) return 0;
  // Directory and extension are stripped, so "C:\res\App.rc" prints as 'App.rc' and files its
  // library under "app". Only ASCII letters are lowered.
  const size_t slash = script.find_last_of("\\/");
  std::string base = slash == std::string::npos ? script : script.substr(slash + 1);
  const size_t dot = base.rfind('.');
  if (dot != std::string::npos) base.resize(dot);
  std::printf("Processing '%s.rc'...\n", base.c_str());
  std::fflush(stdout);
  std::string lower = base;
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  mrLibraryRes* library = add_lib(lower);
  // The platform header goes into the library before the script text, so its definitions are
  // already present when the script's statements are processed.
  calculate_platform_header_path();
  process_header_file(library, platform_header_path);
  return process_resource_text(library, text, script);
}
