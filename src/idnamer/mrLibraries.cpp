// Library processing: builds the model for a whole product from its project description file, an
// XML list of projects ("//projects/dlls/dll" with "name" and "type"), by reading the resource
// script of every project of a suitable type from the two places a project keeps it.
#include <windows.h>
#include <shlwapi.h>

#include "idnamer/mrIDNamer.h"
#include "idnamer/mrXmlDom.h"
#include "idnamer/prefetch.h"
#include "idnamer/xml_reader.h"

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

// The name and type of every "//projects/dlls/dll" element of a description file's bytes, read
// by the map's own strict reader; false when that reader does not take them (not UTF-8, a document
// type, namespaces, not well-formed), which are then left to MSXML.
bool read_projects(const std::string& bytes, std::vector<std::pair<std::string, std::string>>& projects) {
  using vantrel::xml::XmlDocument;
  XmlDocument doc;
  std::string error;
  if (!vantrel::xml::read_xml(bytes.data(), bytes.size(), doc, error)) return false;
  for (const auto& a : doc.attributes) {
    if (a.first == "xmlns" || a.first.compare(0, 6, "xmlns:") == 0) return false;
  }
  const auto named = [&doc](uint32_t element, const char* name) {
    return element != XmlDocument::kNoParent && doc.elements[element].name == name;
  };
  for (uint32_t i = 0; i < doc.elements.size(); ++i) {
    const uint32_t parent = doc.elements[i].parent;
    if (!named(i, "dll") || !named(parent, "dlls") || !named(doc.elements[parent].parent, "projects")) continue;
    projects.emplace_back(vantrel::xml::from_utf8(doc.attribute(i, "name")), vantrel::xml::from_utf8(doc.attribute(i, "type")));
  }
  return true;
}

}  // namespace

long mrIDNamer::process_all_libs(const std::string& path) {
  std::vector<std::pair<std::string, std::string>> projects;  // name, type
  std::string bytes;
  if (!read_text_file(path, bytes) || !read_projects(bytes, projects)) {
    using namespace vantrel::xml;
    projects.clear();
    // COM for MSXML, initialised here when the calling thread has not done so (the namer tool
    // needs it for nothing else); a caller's own initialisation stays as it is.
    const vantrel::com_apartment com;
    vantrel::com_ptr<IXMLDOMDocument> doc;
    long hr = create_document(doc);
    if (FAILED(hr)) return hr;
    hr = load_document_file(doc.get(), path);
    if (FAILED(hr)) return hr;
    std::vector<vantrel::com_ptr<IXMLDOMNode>> nodes;
    hr = select_nodes(doc.get(), "//projects/dlls/dll", nodes);
    if (FAILED(hr)) return hr;
    for (const auto& node : nodes) projects.emplace_back(attribute(node.get(), "name"), attribute(node.get(), "type"));
  }
  const size_t slash = path.find_last_of("\\/");
  const std::string base = slash == std::string::npos ? std::string() : path.substr(0, slash);
  // Each project of a processed type: the places of its resource script, in the order tried.
  std::vector<std::vector<std::string>> scripts;
  for (const auto& project : projects) {
    if (!processed_type(lower_ascii(project.second))) continue;
    const std::string& name = project.first;
    const std::string folder = join(base, name + ".dev");
    scripts.push_back({join(folder, "source\\" + name + ".rc"), join(folder, name + "R\\" + name + ".rc")});
  }
  const NameBatch batch(*this);
  vantrel::FilePrefetcher ahead(scripts, kProjectsReadAhead, {&file_exists, &read_text_file, &expand_path, &include_beside});
  const SourcesInUse in_use(*this, ahead);
  for (const auto& places : scripts) {
    for (const std::string& script : places) {
      if (source_exists(script)) process_resource_file(script);
    }
    ahead.project_done();
  }
  return 0;
}
