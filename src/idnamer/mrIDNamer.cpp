#include "idnamer/mrIDNamer.h"

#include <cstdio>

const std::string mrIDNamer::general_head = "general";

mrIDNamer::mrIDNamer() { include_paths.push_back(std::string()); }

mrIDNamer::~mrIDNamer() { clear_all(); }

void mrIDNamer::clear_all() {
  values.clear();
  processed_files.clear();
  libraries.clear();
  headers.clear();
}

void mrIDNamer::warning(const std::string& message) {
  std::printf("Warning: %s\n", message.c_str());
  ++warning_count;
}

void mrIDNamer::error(const std::string& message) {
  std::printf("Error: %s\n", message.c_str());
  ++error_count;
}
