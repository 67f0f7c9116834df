/*
 * Matches player steps to the job lines that made them. The constructor splits every block into
 * trimmed lines tagged with file and line number; next searches on from a cursor for a line that
 * calls the step's member; at moves the cursor to a line the engine named. The cursor is the only
 * state shared between next and at.
 */
#include "step_lines.h"

#include <cctype>

namespace play {

namespace {

bool is_name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; }

std::string trimmed(const std::string& text) {
  size_t a = 0, b = text.size();
  while (a < b && std::isspace(static_cast<unsigned char>(text[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(text[b - 1]))) --b;
  return text.substr(a, b - a);
}

// True when `text` calls or assigns `member` on an object: ".member(" or ".member =" (not "==").
bool calls_member(const std::string& text, const std::string& member) {
  // For member "Text": in "a.TextBox = 1" the 'B' after ".Text" is a name character, so that place
  // is skipped; "a.Text == 1" fails the second check; "a.Text = 1" and "a.Text (" match.
  const std::string dotted = "." + member;
  for (size_t at = text.find(dotted); at != std::string::npos; at = text.find(dotted, at + 1)) {
    size_t i = at + dotted.size();
    if (i < text.size() && is_name_char(text[i])) continue;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i < text.size() && text[i] == '(') return true;
    if (i < text.size() && text[i] == '=' && (i + 1 >= text.size() || text[i + 1] != '=')) return true;
  }
  return false;
}

}  // namespace

// Reads the leading name characters only, so a call beginning with a space or symbol gives an
// empty member, which next answers with "not found".
std::string member_of(const std::string& call) {
  size_t end = 0;
  while (end < call.size() && is_name_char(call[end])) ++end;
  return call.substr(0, end);
}

StepLines::StepLines(const std::vector<ScriptBlock>& blocks) {
  for (const ScriptBlock& block : blocks) {
    unsigned number = block.first_line;
    size_t start = 0;
    for (;;) {
      const size_t end = block.text.find('\n', start);
      std::string line = block.text.substr(start, end == std::string::npos ? std::string::npos : end - start);
      // Drops the carriage return of a CRLF line end.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines_.push_back(JobLine{block.file, number, trimmed(line)});
      if (end == std::string::npos) break;
      start = end + 1;
      ++number;
    }
  }
}

JobLine StepLines::next(const std::string& call) {
  const std::string member = member_of(call);
  if (member.empty()) return JobLine{};
  // The first pass runs from the cursor to the end, the second from the top up to the cursor, so a
  // line before the last match is found only when nothing after it calls the member.
  for (size_t pass = 0; pass < 2; ++pass) {
    const size_t from = pass == 0 ? cursor_ : 0;
    const size_t to = pass == 0 ? lines_.size() : cursor_;
    for (size_t i = from; i < to; ++i) {
      const std::string& text = lines_[i].text;
      // Only lines that begin with // are skipped; a trailing comment or a block comment can still
      // match.
      if (text.compare(0, 2, "//") == 0) continue;
      if (calls_member(text, member)) {
        cursor_ = i + 1;
        return lines_[i];
      }
    }
  }
  return JobLine{};
}

JobLine StepLines::at(const std::string& file, unsigned line) {
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].file == file && lines_[i].line == line) {
      cursor_ = i + 1;
      return lines_[i];
    }
  }
  // An unknown place comes back with empty text and leaves the cursor where it was.
  return JobLine{file, line, std::string()};
}

}  // namespace play
