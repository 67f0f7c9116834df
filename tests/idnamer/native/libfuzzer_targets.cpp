// Coverage-guided fuzz targets for clang's libFuzzer, one per input the namer reads from outside:
// resource scripts through the lexer and parser (FUZZ_SCRIPT), header lines through the header
// rules (FUZZ_HEADER), and archives through the zip reader and each entry through the XML reader
// and the map's document readers (FUZZ_ARCHIVE). Built natively with
// address and undefined-behaviour sanitizers by check_libfuzzer.sh; any crash, sanitizer report or
// input that runs past libFuzzer's time limit fails the run.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "idnamer/map_docs.h"
#include "idnamer/xml_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
#if defined(FUZZ_SCRIPT)
  FuzzNamer n;
  mrLibraryRes* lib = n.add_lib("fuzz");
  mrHeader* h = n.add_header(lib, "fuzz", "");
  n.add_constant("IDD_MAIN", 1, h);
  n.add_constant("IDC_NAME", 2, h);
  const int result = n.process_resource_text(lib, text, "fuzz.rc");
  if (result != 0 && result != 1) std::abort();
#elif defined(FUZZ_HEADER)
  FuzzNamer n;
  mrLibraryRes* lib = n.add_lib("fuzz");
  mrHeader* h = n.add_header(lib, "fuzz", "");
  n.process_lines(text, lib, h);
#elif defined(FUZZ_ARCHIVE)
  cmUnZip unzip;
  if (unzip.open_bytes(std::vector<unsigned char>(data, data + size)) != cmZIP_OK) return 0;
  for (int rc = unzip.goto_first_file(); rc == cmZIP_OK; rc = unzip.goto_next_file()) {
    std::string entry;
    if (unzip.unpack_current_file(entry) != cmZIP_OK) return 0;
    vantrel::xml::XmlDocument doc;
    std::string reason;
    if (!vantrel::xml::read_xml(entry.data(), entry.size(), doc, reason)) continue;
    vantrel::mapdoc::HeaderDoc header;
    vantrel::mapdoc::LibraryDoc library;
    if (!vantrel::mapdoc::read_header(doc, nullptr, header, reason) && reason.empty()) std::abort();
    reason.clear();
    if (!vantrel::mapdoc::read_library(doc, nullptr, library, reason) && reason.empty()) std::abort();
  }
#else
#error "define FUZZ_SCRIPT, FUZZ_HEADER or FUZZ_ARCHIVE"
#endif
  return 0;
}
