// Test access to the namer's protected operations, and a text dump of a whole model so that two
// models can be compared in one assertion.
#pragma once

#include <string>

#include "idnamer/mrIDNamer.h"

class TestNamer : public mrIDNamer {
 public:
  using mrIDNamer::add_constant;
  using mrIDNamer::add_header;
  using mrIDNamer::add_lib;
  using mrIDNamer::check_res_map;
  using mrIDNamer::clear_all;
  using mrIDNamer::declarations_text;
  using mrIDNamer::load_res_map;
  using mrIDNamer::save_all_declarations;
  using mrIDNamer::save_res_map;
  using mrIDNamer::to_int;
  using mrIDNamer::calculate_platform_header_path;
  using mrIDNamer::expand_path;
  using mrIDNamer::header_key;
  using mrIDNamer::next_lexeme;
  using mrIDNamer::next_line;
  using mrIDNamer::process_header_in_paths;
  using mrIDNamer::process_line;
  using mrIDNamer::process_resource_text;
  using mrIDNamer::read_text_file;
  using mrIDNamer::register_name;
  using mrIDNamer::NameBatch;
  using mrIDNamer::skip_blanks;
};

// Every table of the model in key order: headers with path and constants, value lists, libraries
// with their header keys, dialogs and controls.
inline std::string dump_model(const mrIDNamer& n) {
  std::string out;
  for (const auto& h : n.headers) {
    out += "header " + h.first + " name=" + h.second->name + " path=" + h.second->path + "\n";
    for (const auto& c : h.second->constants) out += "  " + c.first + "=" + std::to_string(c.second) + "\n";
  }
  for (const auto& v : n.values) {
    out += "value " + std::to_string(v.first) + ":";
    for (const auto& q : v.second) out += " " + q;
    out += "\n";
  }
  for (const auto& l : n.libraries) {
    out += "library " + l.first + " name=" + l.second->name + " headers:";
    for (const auto& h : l.second->headers) out += " " + h.first + (h.second == n.headers.at(h.first).get() ? "" : "(foreign)");
    out += "\n";
    for (const auto& d : l.second->dialogs) {
      out += "  dialog " + std::to_string(d.first) + " " + d.second->name +
             (&d.second->library == l.second.get() ? "" : " (wrong owner)") + "\n";
      for (const auto& c : d.second->controls) out += "    " + std::to_string(c.first) + " " + c.second + "\n";
    }
  }
  return out;
}
