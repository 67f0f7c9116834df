// Native fuzz driver for the namer's portable core, built by the build machine's compiler with
// address and undefined-behaviour sanitizers: random and mutated resource scripts through the
// lexer and parser, header lines through the header rules, damaged archives through the zip
// reader, damaged map documents through the XML reader and the map's document readers, and name
// registrations in and out of batches against the naming rule's plain walk. Deterministic (fixed
// seed) and bounded by a time budget per target.
//
// usage: fuzz <seed script> <scratch folder> <seconds per target>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <list>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "../plain_walk.h"
#include "fuzz_support.h"
#include "idnamer/map_docs.h"
#include "idnamer/xml_reader.h"

namespace {

std::mt19937 rng(20261212);

std::string mutate(std::string text) {
  for (unsigned i = rng() % 8; i > 0; --i) {
    if (text.empty()) text = "x";
    const size_t at = rng() % text.size();
    switch (rng() % 4) {
      case 0: text[at] = static_cast<char>(rng()); break;
      case 1: text.erase(at, rng() % 40); break;
      case 2: text.insert(at, text.substr(at, rng() % 40)); break;
      default: text.resize(at); break;
    }
  }
  return text;
}

std::string random_bytes(size_t max) {
  std::string s(rng() % max, '\0');
  for (char& c : s) c = static_cast<char>(rng());
  return s;
}

template <typename F>
long run_for(double seconds, F body) {
  const auto stop = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  long runs = 0;
  while (std::chrono::steady_clock::now() < stop) {
    body(runs);
    ++runs;
  }
  return runs;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: fuzz <seed script> <scratch folder> <seconds per target>\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::stringstream seed_stream;
  seed_stream << in.rdbuf();
  const std::string seed = seed_stream.str();
  const std::string scratch = argv[2];
  const double seconds = std::atof(argv[3]);
  if (seed.empty()) {
    std::fprintf(stderr, "no seed script at %s\n", argv[1]);
    return 2;
  }
  std::freopen("/dev/null", "w", stdout);  // the namer's error lines

  const long scripts = run_for(seconds, [&](long run) {
    FuzzNamer n;
    mrLibraryRes* lib = n.add_lib("fuzz");
    mrHeader* h = n.add_header(lib, "fuzz", "");
    n.add_constant("IDD_MAIN", 1, h);
    n.add_constant("IDC_NAME", 2, h);
    const std::string text = run % 2 ? mutate(seed) : random_bytes(600);
    const int result = n.process_resource_text(lib, text, "fuzz.rc");
    if (result != 0 && result != 1) std::abort();
    n.process_lines(text, lib, h);
  });

  // A real archive of ours to damage.
  const std::string path = scratch + "/seed.zip";
  {
    cmZip zip;
    if (zip.open(path) != cmZIP_OK) return 3;
    for (const char* name : {"headers/general.xml", "res/demo.xml", "res/empty.xml"}) {
      zip.open_new_file_in_zip(name, 1, 7, cmZipDate(), "");
      std::istringstream content(seed.substr(0, 1500) + name);
      zip.zip_current_file(content, 65000);
      zip.close_file_in_zip();
    }
    if (zip.close() != cmZIP_OK) return 3;
  }
  std::ifstream archive_in(path, std::ios::binary);
  std::stringstream archive_stream;
  archive_stream << archive_in.rdbuf();
  const std::string archive = archive_stream.str();
  long intact = 0;
  const long archives = run_for(seconds, [&](long run) {
    const std::string bytes = run == 0 ? archive : (run % 5 ? mutate(archive) : random_bytes(300));
    cmUnZip unzip;
    if (unzip.open_bytes(std::vector<unsigned char>(bytes.begin(), bytes.end())) != cmZIP_OK) return;
    int rc;
    for (rc = unzip.goto_first_file(); rc == cmZIP_OK; rc = unzip.goto_next_file()) {
      if (unzip.open_current_file() != cmZIP_OK) return;
      char buffer[512];
      while (unzip.read_current_file(buffer, sizeof buffer) > 0) {
      }
      unzip.close_current_file();
    }
    if (run == 0 && rc == cmZIP_END) ++intact;
  });
  // Map documents through the XML reader: what it accepts has parents before children and
  // attributes inside the table.
  const std::string map_doc =
      "\xEF\xBB\xBF<?xml version='1.0' encoding='UTF-8'?>\n<!-- map -->\n<library>\n  <headers>\n"
      "    <header name=\"demo&amp;&#x41;\"/>\n  </headers>\n  <dialogs>\n    <dialog name='IDD_MAIN'>\n"
      "      <control name=\"IDOK\" value=\"-7\"/><![CDATA[x]]>&lt;\n    </dialog>\n  </dialogs>\n</library>\n";
  long documents_read = 0;
  const long documents = run_for(seconds, [&](long run) {
    const std::string bytes = run == 0 ? map_doc : (run % 5 ? mutate(map_doc) : random_bytes(200));
    vantrel::xml::XmlDocument doc;
    std::string error;
    if (!vantrel::xml::read_xml(bytes.data(), bytes.size(), doc, error)) {
      if (error.empty()) std::abort();
      return;
    }
    ++documents_read;
    // Both kinds of map document: a refusal always says why.
    vantrel::mapdoc::HeaderDoc header;
    vantrel::mapdoc::LibraryDoc library;
    std::string reason;
    if (!vantrel::mapdoc::read_header(doc, nullptr, header, reason) && reason.empty()) std::abort();
    reason.clear();
    if (!vantrel::mapdoc::read_library(doc, nullptr, library, reason) && reason.empty()) std::abort();
    for (size_t i = 0; i < doc.elements.size(); ++i) {
      const auto& e = doc.elements[i];
      if ((i == 0) != (e.parent == vantrel::xml::XmlDocument::kNoParent) || (i != 0 && e.parent >= i)) std::abort();
      if (e.first_attribute + e.attribute_count > doc.attributes.size()) std::abort();
    }
  });
  // Registrations from small alphabets (keys and constants that hold each other, dots, keys one
  // letter apart), filed at once and, in the other namer, in batches that open and close between
  // registrations (a value's index lives only while a batch files it): both lists equal the rule's
  // plain walk. The first run is a sequence that once reached a removed entry's place in the list.
  const char* const keys[] = {"ab", "abc", "abcd", "bc", "xabc", "abd", "a", "k.x", "abcde", "xab", "b", "ID_A", "id"};
  const char* const constants[] = {"ID_A", "ab", "abc", "A", "x.y", "bc", "c", "b.c", "IDC", "IDC_AB", "xIDC_ABx"};
  const char* const first_run[][2] = {{"b", "b.c"}, {"xabc", "c"}, {"a", "bc"}, {"xab", "IDC"},
                                      {"k.x", "bc"}, {"a", "abc"}, {"a", "bc"}, {"ab", "bc"}};
  const long registrations = run_for(seconds, [&](long run) {
    FuzzNamer now;
    FuzzNamer later;
    std::list<std::string> walked;
    {
      auto batch = std::make_unique<FuzzNamer::NameBatch>(later);
      const int steps = run == 0 ? 8 : 1 + static_cast<int>(rng() % 60);
      for (int i = 0; i < steps; ++i) {
        if (run != 0 && rng() % 6 == 0) {
          if (batch) {
            batch.reset();
            if (later.values[7] != walked) std::abort();
          } else {
            batch = std::make_unique<FuzzNamer::NameBatch>(later);
          }
        }
        const std::string key = run == 0 ? first_run[i][0] : keys[rng() % (sizeof keys / sizeof keys[0])];
        const std::string constant = run == 0 ? first_run[i][1] : constants[rng() % (sizeof constants / sizeof constants[0])];
        now.register_name(constant, 7, key);
        later.register_name(constant, 7, key);
        plain_walk_register(walked, constant, key);
        if (now.values[7] != walked) std::abort();
        if (!batch && later.values[7] != walked) std::abort();
      }
    }
    if (later.values[7] != walked) std::abort();
  });
  std::fprintf(stderr, "fuzzed %ld scripts, %ld archives, %ld map documents (%ld well-formed) and %ld registration runs\n",
               scripts, archives, documents, documents_read, registrations);
  return intact == 1 && scripts > 100 && archives > 100 && documents > 100 && documents_read > 0 && registrations > 100 ? 0 : 1;
}
