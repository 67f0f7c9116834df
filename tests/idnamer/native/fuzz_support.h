// What the native fuzz drivers share: the stand-ins for the platform's path work (not part of the
// portable core) and a namer whose diagnostics go nowhere, with the operations the drivers call.
#pragma once

#include <string>

#include "idnamer/mrIDNamer.h"
#include "support/zip.h"

std::string mrIDNamer::expand_path(const std::string& path) { return path; }
void mrIDNamer::calculate_platform_header_path() {}
int mrIDNamer::process_header_in_paths(mrLibraryRes*, const std::string&, const std::string&) { return 0; }
bool mrIDNamer::read_text_file(const std::string&, std::string&) { return false; }

class FuzzNamer : public mrIDNamer {
 public:
  using mrIDNamer::add_header;
  using mrIDNamer::add_lib;
  using mrIDNamer::process_line;
  using mrIDNamer::process_resource_text;
  using mrIDNamer::add_constant;
  using mrIDNamer::register_name;
  using mrIDNamer::NameBatch;
  // Every line of `text` through the header rules.
  void process_lines(const std::string& text, mrLibraryRes* lib, mrHeader* h) {
    size_t start = 0;
    for (;;) {
      const size_t end = text.find('\n', start);
      process_line(text.substr(start, end == std::string::npos ? std::string::npos : end - start), lib, h);
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  void error(const std::string&) override {}
  void warning(const std::string&) override {}
};
