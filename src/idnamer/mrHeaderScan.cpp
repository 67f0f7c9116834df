// The header scanner: reads the "#define" lines of the application's headers whose names look
// like resource IDs, follows quoted "#include" lines, and files each constant under the header key
// that the file's path gives. Plain code over bytes; the path operations (environment expansion,
// canonical paths, looking for files) are in mrNamerPaths.cpp.
#include <algorithm>
#include <string_view>

#include "idnamer/mrIDNamer.h"

namespace {

std::string lower_ascii(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

bool is_token_separator(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The next token of `line` from `pos` (runs of separators count as one); empty at the end.
std::string_view next_token(std::string_view line, size_t& pos) {
  while (pos < line.size() && is_token_separator(line[pos])) ++pos;
  const size_t start = pos;
  while (pos < line.size() && !is_token_separator(line[pos])) ++pos;
  return line.substr(start, pos - start);
}

// A name that looks like a resource ID: "ID" or "AFX_ID" and then anything but a bitmap, icon or
// string ID (IDB_, IDI_, IDS_).
bool is_id_name(std::string_view name) {
  if (name.size() < 3 || name.find_first_of("()") != std::string_view::npos) return false;
  size_t after = 0;
  if (name.compare(0, 2, "ID") == 0) {
    after = 2;
  } else if (name.compare(0, 6, "AFX_ID") == 0) {
    after = 6;
  } else {
    return false;
  }
  const char c = after < name.size() ? name[after] : '\0';
  return c != 'B' && c != 'I' && c != 'S';
}

}  // namespace

void mrIDNamer::add_include_path(const std::string& folder) { include_paths.push_back(expand_path(folder)); }

void mrIDNamer::add_lib_path(const std::string& folder) { lib_paths.push_back(expand_path(folder)); }

std::string mrIDNamer::header_key(const std::string& lower_path) {
  if (lower_path.compare(0, 2, "p:") != 0) return general_head;
  const std::string_view path(lower_path);
  for (size_t start = 0; start < path.size();) {
    const size_t end = std::min(path.find('\\', start), path.size());
    const std::string_view part = path.substr(start, end - start);
    start = end + 1;
    if (part.empty()) continue;
    if (part == "include") {
      // The next part that is not empty names the key.
      while (start < path.size()) {
        const size_t next = std::min(path.find('\\', start), path.size());
        if (next > start) return std::string(path.substr(start, next - start));
        start = next + 1;
      }
      return std::string();
    }
    if (part.size() >= 4 && part.compare(part.size() - 4, 4, ".dev") == 0) return std::string(part.substr(0, part.size() - 4));
  }
  return general_head;
}

int mrIDNamer::process_header_file(mrLibraryRes* library, const std::string& path) {
  // The model knows a header by its lower-cased path; the file is opened by the path as written,
  // which a file system that keeps case finds without searching its folders.
  const std::string expanded = expand_path(path);
  const std::string file = lower_ascii(expanded);
  mrHeader* header = add_header(library, header_key(file), file);
  if (already_processed(file)) return 1;
  ReadBuffer buffer(*this);
  std::string& text = buffer.text();
  if (!read_source(expanded, text)) return 0;
  const std::string_view whole(text);
  size_t start = 0;
  for (;;) {
    const size_t feed = text.find('\n', start);
    process_line(whole.substr(start, feed == std::string::npos ? std::string::npos : feed - start), library, header);
    if (feed == std::string::npos) break;
    start = feed + 1;
  }
  return 1;
}

void mrIDNamer::process_line(std::string_view line, mrLibraryRes* library, mrHeader* header) {
  size_t pos = 0;
  const std::string_view first = next_token(line, pos);
  if (first == "#include") {
    int at = static_cast<int>(pos);
    mrLexem name;
    // The header's recorded path (the first file read under its key) is the including file.
    if (parse_string(std::string(line), at, name)) process_header_in_paths(library, name.text, header->path);
    return;
  }
  if (first != "#define") return;
  const std::string_view name = next_token(line, pos);
  if (!is_id_name(name)) return;
  const std::string_view value = next_token(line, pos);
  if (value.empty() || value[0] < '0' || value[0] > '9') return;
  // As add_constant, with the name made once and moved into the header's table.
  std::string constant(name);
  const int64_t number = to_int(std::string(value));
  register_name(constant, number, header->name);
  header->constants.insert_or_assign(std::move(constant), number);
}
