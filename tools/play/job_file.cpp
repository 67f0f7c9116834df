/*
 * Splits job text into ScriptBlocks by a hand-written scan, not an XML parser. It finds the first
 * <job tag, reads its attributes with read_tag, and limits the scan to its closing tag. It then
 * walks from '<' to '<', skipping comments and taking each <script> element. The matching helpers
 * compare ASCII bytes case-insensitively. One LineCounter turns positions into 1-based lines, both
 * for block start lines and for errors. Every error clears the blocks, so a caller gets either
 * blocks or an error, never both.
 */
#include "job_file.h"

#include <cctype>

namespace play {

namespace {

// Fails when `word` would run past the end of `text`. An empty word matches at any position.
bool starts_with_nocase(const std::string& text, size_t at, const char* word) {
  for (size_t i = 0; word[i]; ++i) {
    if (at + i >= text.size()) return false;
    if (std::tolower(static_cast<unsigned char>(text[at + i])) != std::tolower(static_cast<unsigned char>(word[i])))
      return false;
  }
  return true;
}

// A plain position-by-position scan: each start is compared against the whole word.
size_t find_nocase(const std::string& text, const char* word, size_t from) {
  for (size_t at = from; at < text.size(); ++at)
    if (starts_with_nocase(text, at, word)) return at;
  return std::string::npos;
}

bool equal_nocase(const std::string& a, const char* b) {
  // The length check comes first, so "JavaScriptX" does not equal "JavaScript" even though it
  // starts with it.
  return a.size() == std::char_traits<char>::length(b) && starts_with_nocase(a, 0, b);
}

// An element's opening tag: its attributes and whether it closes itself.
struct Tag {
  // Attributes are kept in the order written, duplicates included. attribute() returns the first
  // match.
  std::vector<std::pair<std::string, std::string>> attributes;
  bool self_closing = false;
  size_t end = 0;  // just after '>'
  // Stays false when the text ends before '>' or an attribute's quote is never closed. Callers
  // then report an unclosed tag.
  bool complete = false;

  const std::string* attribute(const char* name) const {
    for (const auto& a : attributes)
      if (equal_nocase(a.first, name)) return &a.second;
    return nullptr;
  }
};

// Reads the tag whose name ends at `at` (just after "<script").
Tag read_tag(const std::string& text, size_t at) {
  // Example: ` src="a.js" language=JScript>` gives (src, a.js) and (language, JScript), with
  // complete set and end just after '>'.
  Tag tag;
  size_t i = at;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '>') {
      tag.end = i + 1;
      tag.complete = true;
      return tag;
    }
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '>') {
      tag.self_closing = true;
      tag.end = i + 2;
      tag.complete = true;
      return tag;
    }
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
      continue;
    }
    size_t name_end = i;
    while (name_end < text.size() && !std::isspace(static_cast<unsigned char>(text[name_end])) &&
           text[name_end] != '=' && text[name_end] != '>' && text[name_end] != '/')
      ++name_end;
    // A character that cannot start a name, such as '/' not followed by '>', or a '=', is skipped
    // on its own.
    if (name_end == i) {  // a stray '/' or '='
      ++i;
      continue;
    }
    std::string name = text.substr(i, name_end - i);
    i = name_end;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    std::string value;
    // An attribute without '=' gets an empty value, so `defer` becomes ("defer", "").
    if (i < text.size() && text[i] == '=') {
      ++i;
      while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
      // A quoted value may hold spaces and '>'. An unquoted one stops at whitespace or '>'.
      if (i < text.size() && (text[i] == '"' || text[i] == '\'')) {
        const char quote = text[i];
        const size_t close = text.find(quote, i + 1);
        // An unclosed quote returns the tag with complete still false.
        if (close == std::string::npos) return tag;
        value = text.substr(i + 1, close - i - 1);
        i = close + 1;
      } else {
        const size_t start = i;
        while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])) && text[i] != '>') ++i;
        value = text.substr(start, i - start);
      }
    }
    tag.attributes.emplace_back(name, value);
  }
  return tag;
}

// Line numbers of positions in one text, counted forward as the scan moves on.
class LineCounter {
 public:
  // Holds a reference to the text, so the text must outlive the counter.
  explicit LineCounter(const std::string& text) : text_(text) {}
  // Counts newlines forward from the last position asked. A smaller position restarts from the
  // top, so ascending queries cost one pass in all. A position past the end gives the line of the
  // last character.
  unsigned line_at(size_t pos) {
    if (pos < pos_) {
      pos_ = 0;
      line_ = 1;
    }
    for (; pos_ < pos && pos_ < text_.size(); ++pos_)
      if (text_[pos_] == '\n') ++line_;
    return line_;
  }

 private:
  const std::string& text_;
  size_t pos_ = 0;
  unsigned line_ = 1;
};

}  // namespace

bool is_plain_script(const std::string& path) {
  // Case-insensitive, so "RUN.JS" is a plain script.
  return path.size() >= 3 && starts_with_nocase(path, path.size() - 3, ".js");
}

std::string folder_of(const std::string& path) {
  const size_t cut = path.find_last_of("\\/:");
  // The colon counts as a cut, so "C:job.wsf" gives "C:".
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

std::string resolve_include(const std::string& job_path, const std::string& src) {
  // A drive ("C:a.js" included) or a leading slash counts as absolute. Otherwise "lib\a.js" in job
  // "jobs\x.wsf" becomes "jobs\lib\a.js".
  const bool absolute = (src.size() >= 2 && src[1] == ':') || (!src.empty() && (src[0] == '\\' || src[0] == '/'));
  return absolute ? src : folder_of(job_path) + src;
}

JobSplit split_job(const std::string& job_path, const std::string& text) {
  JobSplit split;
  if (is_plain_script(job_path)) {
    ScriptBlock block;
    block.file = job_path;
    block.text = text;
    split.blocks.push_back(block);
    return split;
  }
  LineCounter lines(text);
  // Clears the blocks, records the message and the line of `at`, and returns a copy of `split` for
  // the caller to return.
  auto fail = [&](size_t at, const std::string& message) {
    split.blocks.clear();
    split.error = message;
    split.error_line = lines.line_at(at);
    return split;
  };

  // The first <job> element; text outside it (an XML declaration, a <package>) is not run.
  size_t at = 0;
  size_t job_end = text.size();
  for (;;) {
    at = find_nocase(text, "<job", at);
    if (at == std::string::npos) return fail(0, "not a job: no <job> element");
    const char after = at + 4 < text.size() ? text[at + 4] : '\0';
    // The character after "<job" must end the name, so "<jobs" is passed over and the search goes
    // on 4 characters later.
    if (after == '>' || after == '/' || std::isspace(static_cast<unsigned char>(after))) break;
    at += 4;
  }
  const size_t job_open = at;
  {
    const Tag job_tag = read_tag(text, at + 4);
    if (!job_tag.complete) return fail(job_open, "the <job> tag is not closed");
    at = job_tag.end;
    // Without </job> the scan runs to the end of the text.
    const size_t close = find_nocase(text, "</job>", at);
    if (close != std::string::npos) job_end = close;
  }

  while (at < job_end) {
    const size_t open = text.find('<', at);
    if (open == std::string::npos || open >= job_end) break;
    // A comment is skipped whole, so a <script> inside it is not taken.
    if (text.compare(open, 4, "<!--") == 0) {
      const size_t close = text.find("-->", open + 4);
      if (close == std::string::npos) return fail(open, "a comment is not closed");
      at = close + 3;
      continue;
    }
    // "<scripts" and other tags move the scan on by one character only.
    const char after = open + 7 < text.size() ? text[open + 7] : '\0';
    if (!starts_with_nocase(text, open, "<script") ||
        !(after == '>' || after == '/' || std::isspace(static_cast<unsigned char>(after)))) {
      at = open + 1;
      continue;
    }
    const Tag tag = read_tag(text, open + 7);
    if (!tag.complete) return fail(open, "the <script> tag is not closed");
    ScriptBlock block;
    block.tag_line = lines.line_at(open);
    // A missing language attribute is accepted. Any value other than JScript or JavaScript, in any
    // case, fails the whole job.
    if (const std::string* language = tag.attribute("language")) {
      if (!equal_nocase(*language, "JScript") && !equal_nocase(*language, "JavaScript"))
        return fail(open, "unsupported script language \"" + *language + "\" (only JScript runs here)");
    }
    size_t body = tag.end;
    size_t body_end = tag.end;
    if (!tag.self_closing) {
      const size_t close = find_nocase(text, "</script>", tag.end);
      // A </script> that lies beyond </job> counts as missing.
      if (close == std::string::npos || close > job_end) return fail(open, "<script> without </script>");
      body_end = close;
      at = close + 9;
      // Optional CDATA wrapper: the script is what lies between its markers.
      size_t first = body;
      while (first < body_end && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
      // CDATA is taken only when it is the first non-space text of the body. Anything after "]]>"
      // and before </script> is dropped.
      if (text.compare(first, 9, "<![CDATA[") == 0) {
        const size_t cdata_end = text.find("]]>", first + 9);
        if (cdata_end == std::string::npos || cdata_end > body_end) return fail(first, "CDATA section not closed");
        body = first + 9;
        body_end = cdata_end;
      }
    } else {
      // A self-closing script has an empty body, and the scan resumes right after its tag.
      at = tag.end;
    }
    // When src is given, any inline body is ignored. The block's text stays empty for the loader
    // to fill.
    if (const std::string* src = tag.attribute("src")) {
      if (src->empty()) return fail(open, "empty src attribute");
      block.src = *src;
      block.file = resolve_include(job_path, *src);
      block.first_line = 1;
    } else {
      block.file = job_path;
      block.text = text.substr(body, body_end - body);
      block.first_line = lines.line_at(body);
    }
    split.blocks.push_back(block);
  }
  return split;
}

}  // namespace play
