// Library processing: builds the model for a whole product from its project description file, an
// XML list of projects ("//projects/dlls/dll" with "name" and "type"), by reading the resource
// script of every project of a suitable type from the two places a project keeps it.
#include <windows.h>
#include <shlwapi.h>

#include "idnamer/mrIDNamer.h"
#include "idnamer/mrXmlDom.h"
#include "idnamer/prefetch.h"

namespace {

// How many projects the reading may run ahead of the parsing: enough to keep the reader busy, few
// enough to hold little text at a time.
constexpr size_t kProjectsReadAhead = 16;


bool processed_type(const std::string& type) {
  static const char* const types[] = {"com", "dll", "com/dll", "ocx", "exe", "exe/console/mfc", "lib", "exe/console", ""};
  for (const char* t : types) {
    if (type == t) return true;
  }
  return false;
}

std::string join(const std::string& folder, const std::string& name) {
  char out[MAX_PATH] = {};
  if (folder.size() >= MAX_PATH || name.size() >= MAX_PATH) return std::string();
  return PathCombineA(out, folder.c_str(), name.c_str()) != nullptr ? std::string(out) : std::string();
}

bool file_exists(const std::string& path) {
  const DWORD a = GetFileAttributesA(path.c_str());
  return !path.empty() && a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string lower_ascii(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

}  // namespace

long mrIDNamer::process_all_libs(const std::string& path) {
  using namespace vantrel::xml;
  vantrel::com_ptr<IXMLDOMDocument> doc;
  long hr = create_document(doc);
  if (FAILED(hr)) return hr;
  hr = load_document_file(doc.get(), path);
  if (FAILED(hr)) return hr;
  std::vector<vantrel::com_ptr<IXMLDOMNode>> projects;
  hr = select_nodes(doc.get(), "//projects/dlls/dll", projects);
  if (FAILED(hr)) return hr;
  const size_t slash = path.find_last_of("\\/");
  const std::string base = slash == std::string::npos ? std::string() : path.substr(0, slash);
  // Each project of a processed type: the places of its resource script, in the order tried.
  std::vector<std::vector<std::string>> scripts;
  for (const auto& project : projects) {
    if (!processed_type(lower_ascii(attribute(project.get(), "type")))) continue;
    const std::string name = attribute(project.get(), "name");
    const std::string folder = join(base, name + ".dev");
    scripts.push_back({join(folder, "source\\" + name + ".rc"), join(folder, name + "R\\" + name + ".rc")});
  }
  const NameBatch batch(*this);
  vantrel::FilePrefetcher ahead(scripts, kProjectsReadAhead, {&file_exists, &read_text_file, &expand_path});
  const SourcesInUse in_use(*this, ahead);
  for (const auto& places : scripts) {
    for (const std::string& script : places) {
      if (source_exists(script)) process_resource_file(script);
    }
    ahead.project_done();
  }
  return 0;
}
