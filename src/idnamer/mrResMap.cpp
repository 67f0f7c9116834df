// The resource map: the namer's model kept as XML files (one per header key, one per library),
// packed into "ui_map.rcz", with the constants script "ui_consts.js" beside it.
//
// Saving never loses the stored map. Everything new is first written beside the old files: the
// XML files into a staging folder next to the archive, the archive and the script into ".tmp"
// files. Only when all of that is complete are the old files replaced, one rename each. A save
// that fails before that point (disk full, a file that cannot be written, the process killed)
// leaves the previous map and script as they were.
//
// The files are written through the platform's MSXML DOM (ProgID "MSXML.DOMDocument"), which
// writes UTF-8; the caller has initialised COM on this thread, as the recorder's host does. They
// are read back by our own strict reader (xml_reader.h), which takes exactly what these documents
// hold and rejects what is not well-formed: a recorder loads the whole map at construction, and a
// DOM with XPath per document made that take seconds on a large product.
#include <windows.h>
#include <msxml.h>
#include <shlwapi.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <vector>

#include "idnamer/mrIDNamer.h"
#include "idnamer/mrXmlDom.h"
#include "idnamer/xml_reader.h"
#include "support/format.h"
#include "support/handles.h"
#include "support/write_fault.h"
#include "support/zip.h"

using vantrel::com_ptr;
using vantrel::unique_bstr;
using namespace vantrel::xml;
using vantrel::xml::XmlDocument;

namespace {

constexpr long kFail = static_cast<long>(0x80004005UL);  // E_FAIL
const char kFallbackResPath[] = "P:\\devel\\utestsuite\\scriptinclude";

// ---- paths and files ----------------------------------------------------------------------------

std::string main_application_folder() {
  char path[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return std::string();
  PathRemoveFileSpecA(path);
  return path;
}

// One platform path join, resolving "." and ".." steps; empty when the result would not fit.
std::string join(const std::string& folder, const std::string& name) {
  char out[MAX_PATH] = {};
  if (folder.size() >= MAX_PATH || name.size() >= MAX_PATH) return std::string();
  if (PathCombineA(out, folder.c_str(), name.c_str()) == nullptr) return std::string();
  return out;
}

std::string folder_of(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string file_name_of(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string without_extension(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

bool folder_exists(const std::string& path) {
  const DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

long last_error_result() {
  const DWORD e = GetLastError();
  return e == 0 ? kFail : static_cast<long>(HRESULT_FROM_WIN32(e));
}

// Full paths of the "*.xml" files of a folder, in the platform's enumeration order.
std::vector<std::string> xml_files(const std::string& folder) {
  std::vector<std::string> files;
  WIN32_FIND_DATAA data;
  vantrel::unique_find find(FindFirstFileA(join(folder, "*.xml").c_str(), &data));
  if (!find) return files;
  do {
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) files.push_back(join(folder, data.cFileName));
  } while (FindNextFileA(find.get(), &data));
  return files;
}

// Removes a folder with the files directly inside it and its subfolders one level down.
void remove_tree(const std::string& folder) {
  WIN32_FIND_DATAA data;
  vantrel::unique_find find(FindFirstFileA(join(folder, "*").c_str(), &data));
  if (find) {
    do {
      const std::string name = data.cFileName;
      if (name == "." || name == "..") continue;
      const std::string path = join(folder, name);
      if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        remove_tree(path);
      } else {
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(path.c_str());
      }
    } while (FindNextFileA(find.get(), &data));
  }
  find.reset();
  RemoveDirectoryA(folder.c_str());
}

// Puts a completed new file in place of the old one.
long replace_file(const std::string& from, const std::string& to) {
  if (!MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const long hr = last_error_result();
    DeleteFileA(from.c_str());
    return hr;
  }
  return 0;
}

// Writes `text` to a new file at `path` (created or truncated); false when any step fails, and the
// half-written file is removed.
bool write_whole_file(const std::string& path, const std::string& text) {
  vantrel::unique_file file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  bool ok = true;
  const size_t block = 4096;
  for (size_t at = 0; ok && at < text.size(); at += block) {
    const DWORD n = static_cast<DWORD>(std::min(block, text.size() - at));
    DWORD written = 0;
    ok = vantrel::write_step_allowed() && WriteFile(file.get(), text.data() + at, n, &written, nullptr) &&
         written == n;
  }
  ok = ok && FlushFileBuffers(file.get());
  file.reset();
  if (!ok) DeleteFileA(path.c_str());
  return ok;
}

// An attribute's text in the program's 8-bit code page ("" when absent). The reader gives UTF-8,
// in which the map's files are written.
std::string text_of(const std::string* utf8) { return vantrel::xml::from_utf8(utf8); }

// A "value" attribute: a signed decimal number of the full 64 bits; 0 when absent or not a number.
int64_t value_of(const std::string* text) {
  if (text == nullptr) return 0;
  const char* p = text->c_str();
  char* end = nullptr;
  const long long v = std::strtoll(p, &end, 10);
  return end == p ? 0 : static_cast<int64_t>(v);
}

// An element to write: its name, its attributes and its children.
struct XmlElement {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;
  bool has_value = false;
  int64_t value = 0;
  std::vector<XmlElement> children;
};

long append_text(IXMLDOMDocument* doc, IXMLDOMNode* parent, const std::string& text) {
  com_ptr<IXMLDOMText> node;
  unique_bstr btext = to_bstr(text);
  HRESULT hr = doc->createTextNode(btext.get(), node.put());
  if (FAILED(hr)) return hr;
  com_ptr<IXMLDOMNode> added;
  return parent->appendChild(node.get(), added.put());
}

// Builds `shape` into `element`: before each child a line feed and two spaces per nesting level of
// the child, after the last child a line feed and the element's own indentation.
long build_element(IXMLDOMDocument* doc, IXMLDOMElement* element, const XmlElement& shape, int level) {
  for (const auto& a : shape.attributes) {
    unique_bstr bname = to_bstr(a.first);
    unique_bstr bvalue = to_bstr(a.second);
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = bvalue.get();
    const HRESULT hr = element->setAttribute(bname.get(), v);
    if (FAILED(hr)) return hr;
  }
  if (shape.has_value) {
    unique_bstr bname = to_bstr("value");
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I8;
    v.llVal = shape.value;
    const HRESULT hr = element->setAttribute(bname.get(), v);
    if (FAILED(hr)) return hr;
  }
  if (shape.children.empty()) return 0;
  for (const XmlElement& child_shape : shape.children) {
    long hr = append_text(doc, element, "\n" + std::string(2 * static_cast<size_t>(level + 1), ' '));
    if (FAILED(hr)) return hr;
    com_ptr<IXMLDOMElement> child;
    unique_bstr bname = to_bstr(child_shape.name);
    hr = doc->createElement(bname.get(), child.put());
    if (FAILED(hr)) return hr;
    hr = build_element(doc, child.get(), child_shape, level + 1);
    if (FAILED(hr)) return hr;
    com_ptr<IXMLDOMNode> added;
    hr = element->appendChild(child.get(), added.put());
    if (FAILED(hr)) return hr;
  }
  return append_text(doc, element, "\n" + std::string(2 * static_cast<size_t>(level), ' '));
}

// Writes the document of `root` with its "xml" declaration to `path`.
long write_xml_file(const XmlElement& root, const std::string& path) {
  com_ptr<IXMLDOMDocument> doc;
  long hr = create_document(doc);
  if (FAILED(hr)) return hr;
  com_ptr<IXMLDOMProcessingInstruction> pi;
  unique_bstr target = to_bstr("xml");
  unique_bstr data = to_bstr("version='1.0'");
  hr = doc->createProcessingInstruction(target.get(), data.get(), pi.put());
  if (FAILED(hr)) return hr;
  com_ptr<IXMLDOMElement> element;
  unique_bstr bname = to_bstr(root.name);
  hr = doc->createElement(bname.get(), element.put());
  if (FAILED(hr)) return hr;
  hr = build_element(doc.get(), element.get(), root, 0);
  if (FAILED(hr)) return hr;
  hr = doc->putref_documentElement(element.get());
  if (FAILED(hr)) return hr;
  VARIANT before;
  VariantInit(&before);
  before.vt = VT_UNKNOWN;
  before.punkVal = element.get();
  com_ptr<IXMLDOMNode> inserted;
  hr = doc->insertBefore(pi.get(), before, inserted.put());
  if (FAILED(hr)) return hr;
  if (!vantrel::write_step_allowed()) return kFail;
  unique_bstr bpath = to_bstr(path);
  VARIANT destination;
  VariantInit(&destination);
  destination.vt = VT_BSTR;
  destination.bstrVal = bpath.get();
  hr = doc->save(destination);
  if (FAILED(hr)) DeleteFileA(path.c_str());
  return hr;
}

XmlElement header_document(const mrHeader& header) {
  XmlElement root{"constants", {}, false, 0, {}};
  for (const auto& c : header.constants) {
    XmlElement constant{"constant", {{"name", c.first}}, true, c.second, {}};
    root.children.push_back(constant);
  }
  return root;
}

XmlElement library_document(const mrLibraryRes& library) {
  XmlElement headers{"headers", {}, false, 0, {}};
  for (const auto& h : library.headers) headers.children.push_back(XmlElement{"header", {{"name", h.first}}, false, 0, {}});
  XmlElement dialogs{"dialogs", {}, false, 0, {}};
  for (const auto& d : library.dialogs) {
    XmlElement dialog{"dialog", {{"name", d.second->name}}, false, 0, {}};
    for (const auto& c : d.second->controls) {
      dialog.children.push_back(XmlElement{"control", {{"name", c.second}}, false, 0, {}});
    }
    dialogs.children.push_back(dialog);
  }
  return XmlElement{"library", {}, false, 0, {headers, dialogs}};
}

// What one map file holds, read from its XML or taken from the model. Loading reads every document
// first and puts them into the model afterwards, so that a damaged file loads nothing; a save puts
// what it has just written into the model without parsing it again.
struct HeaderDoc {
  std::vector<std::pair<std::string, int64_t>> constants;  // in document order
};
struct LibraryDoc {
  struct Dialog {
    std::string name;
    std::vector<std::string> controls;
  };
  std::vector<std::string> headers;
  std::vector<Dialog> dialogs;
};
// One map file: its folder ("headers" or "res"), its name without ".xml", and its content.
struct MapDoc {
  std::string folder, base;
  HeaderDoc header;
  LibraryDoc library;
};

HeaderDoc header_doc_of(const mrHeader& header) {
  HeaderDoc doc;
  for (const auto& c : header.constants) doc.constants.emplace_back(c.first, c.second);
  return doc;
}

LibraryDoc library_doc_of(const mrLibraryRes& library) {
  LibraryDoc doc;
  for (const auto& h : library.headers) doc.headers.push_back(h.first);
  for (const auto& d : library.dialogs) {
    LibraryDoc::Dialog dialog{d.second->name, {}};
    for (const auto& c : d.second->controls) dialog.controls.push_back(c.second);
    doc.dialogs.push_back(std::move(dialog));
  }
  return doc;
}

// The files of one save, all written beside the stored ones before any of these is replaced.
struct Staging {
  std::string archive;        // the stored archive
  std::string folder;         // staging folder, holding "headers" and "res"
  std::string new_archive;    // the new archive, complete before it replaces the stored one
  std::vector<std::pair<std::string, std::string>> xml_moves;  // staged file, file it replaces
  // The documents written now, by staged file name ("headers\\x.xml"), with how often each name
  // was written (two keys that differ only in case share one file).
  std::map<std::string, std::pair<MapDoc, int>> written;

  ~Staging() { discard(); }
  void discard() {
    if (!folder.empty()) remove_tree(folder);
    if (!new_archive.empty()) DeleteFileA(new_archive.c_str());
    folder.clear();
    new_archive.clear();
  }
};

}  // namespace

// ---- the map operations -------------------------------------------------------------------------

struct mrResMapIO {
  // The constants of a header document: each "constant" element of a "constants" element.
  static void parse_header(const XmlDocument& x, HeaderDoc& out) {
    for (size_t i = 0; i < x.elements.size(); ++i) {
      if (x.elements[i].name == "constant" && x.parent_named(i, "constants")) {
        out.constants.emplace_back(text_of(x.attribute(i, "name")), value_of(x.attribute(i, "value")));
      }
    }
  }

  // The headers of a library document, and its dialogs each with the controls inside it: each
  // "header" of "library/headers", each "dialog" of "library/dialogs", each "control" of such a
  // dialog, in document order.
  static void parse_library(const XmlDocument& x, LibraryDoc& out) {
    std::vector<size_t> dialog_at(x.elements.size(), SIZE_MAX);
    for (size_t i = 0; i < x.elements.size(); ++i) {
      const XmlDocument::Element& e = x.elements[i];
      if (e.parent == XmlDocument::kNoParent) continue;
      if (e.name == "header" && x.parent_named(i, "headers") && x.parent_named(e.parent, "library")) {
        out.headers.push_back(text_of(x.attribute(i, "name")));
      } else if (e.name == "dialog" && x.parent_named(i, "dialogs") && x.parent_named(e.parent, "library")) {
        dialog_at[i] = out.dialogs.size();
        out.dialogs.push_back(LibraryDoc::Dialog{text_of(x.attribute(i, "name")), {}});
      } else if (e.name == "control" && dialog_at[e.parent] != SIZE_MAX) {
        out.dialogs[dialog_at[e.parent]].controls.push_back(text_of(x.attribute(i, "name")));
      }
    }
  }

  // Sets the constants into the header of that key (created when missing) and registers every
  // constant of the header.
  static void apply_header(mrIDNamer& namer, const std::string& key, const HeaderDoc& doc) {
    mrHeader* header = namer.add_header(nullptr, key, std::string());
    for (const auto& c : doc.constants) header->constants[c.first] = c.second;
    for (const auto& c : header->constants) namer.register_name(c.first, c.second, header->name);
  }

  // A new library of that name: the headers the namer knows, then the dialogs whose names its
  // headers define (others are dropped silently), each with its controls.
  static void apply_library(mrIDNamer& namer, const std::string& name, const LibraryDoc& doc) {
    mrLibraryRes* library = namer.add_lib(name);
    for (const std::string& key : doc.headers) {
      const auto header = namer.headers.find(key);
      if (header != namer.headers.end()) library->headers[header->first] = header->second.get();
    }
    for (const LibraryDoc::Dialog& d : doc.dialogs) {
      int64_t value = 0;
      if (!library->find_constant(d.name, value)) continue;
      mrDialogRes* dialog = library->add_dialog(d.name, static_cast<uint32_t>(static_cast<uint64_t>(value)));
      for (const std::string& control : d.controls) dialog->add_control(control);
    }
  }

  // Headers first, so that the libraries' names resolve.
  static void apply(mrIDNamer& namer, const std::vector<MapDoc>& docs) {
    {
      const mrIDNamer::NameBatch batch(namer);
      for (const MapDoc& d : docs) {
        if (d.folder == "headers") apply_header(namer, d.base, d.header);
      }
    }
    for (const MapDoc& d : docs) {
      if (d.folder == "res") apply_library(namer, d.base, d.library);
    }
  }

  // Reads the documents of the map; every damaged one is reported by name. Nothing is put into the
  // model unless all of them are sound.
  static long read_docs(mrIDNamer& namer, std::vector<MapDoc>& docs, const std::vector<std::string>& texts,
                        const std::vector<std::string>& names) {
    XmlDocument x;
    std::string reason;
    bool damaged = false;
    for (size_t i = 0; i < docs.size(); ++i) {
      if (!read_xml(texts[i].data(), texts[i].size(), x, reason)) {
        namer.error(vantrel::format("resource map file '%s' is damaged: %s", names[i].c_str(), reason.c_str()));
        damaged = true;
        continue;
      }
      if (docs[i].folder == "headers") {
        parse_header(x, docs[i].header);
      } else {
        parse_library(x, docs[i].library);
      }
    }
    return damaged ? kFail : 0;
  }

  static long load_folders(mrIDNamer& namer, const std::string& headers_dir, const std::string& res_dir) {
    std::vector<MapDoc> docs;
    std::vector<std::string> texts, names;
    for (const auto& folder : {std::make_pair(std::string("headers"), headers_dir), std::make_pair(std::string("res"), res_dir)}) {
      for (const std::string& file : xml_files(folder.second)) {
        std::string bytes;
        if (!mrIDNamer::read_text_file(file, bytes)) {
          namer.error(vantrel::format("resource map file '%s' cannot be read", file.c_str()));
          return kFail;
        }
        MapDoc d;
        d.folder = folder.first;
        d.base = without_extension(file_name_of(file));
        docs.push_back(std::move(d));
        texts.push_back(std::move(bytes));
        names.push_back(file);
      }
    }
    const long hr = read_docs(namer, docs, texts, names);
    if (FAILED(hr)) return hr;
    apply(namer, docs);
    return 0;
  }

  // The archive form, read in one pass. Every entry is unpacked and parsed before the model is
  // touched: a damaged archive or a damaged document loads nothing.
  static long load_archive(mrIDNamer& namer, const std::string& path) {
    cmUnZip zip;
    std::vector<MapDoc> docs;
    std::vector<std::string> texts, names;
    int rc = zip.open(path);
    if (rc == cmZIP_OK) {
      for (rc = zip.goto_first_file(); rc == cmZIP_OK; rc = zip.goto_next_file()) {
        std::string name, ext;
        MapDoc d;
        zip.get_current_file_info(name);
        // Folder entries ("headers/"), which other zip tools write, name no header or library.
        if (!name.empty() && name.back() == '/') continue;
        cmUnZip::split_path(name, d.folder, d.base, ext);
        rc = zip.open_current_file();
        if (rc != cmZIP_OK) break;
        uint64_t packed = 0, size = 0;
        zip.get_current_file_sizes(packed, size);
        std::string text(static_cast<size_t>(size), '\0');
        const long long got = zip.read_current_file(&text[0], text.size());
        zip.close_current_file();
        if (got != static_cast<long long>(size)) {
          rc = cmZIP_ERR_CRC;
          break;
        }
        if (d.folder != "headers" && d.folder != "res") continue;
        docs.push_back(std::move(d));
        texts.push_back(std::move(text));
        names.push_back(path + ":" + name);
      }
    }
    if (rc != cmZIP_OK && rc != cmZIP_END) {
      if (rc != cmZIP_ERR_OPEN) namer.error(vantrel::format("resource map '%s' is damaged: %s", path.c_str(), zip.last_error().c_str()));
      return kFail;
    }
    zip.close();
    const long hr = read_docs(namer, docs, texts, names);
    if (FAILED(hr)) return hr;
    apply(namer, docs);
    return 0;
  }

  // Writes the new XML files and the new archive beside the stored ones.
  static long stage(mrIDNamer& namer, const std::string& archive, Staging& st) {
    const std::string dir = folder_of(archive);
    const std::string headers_dir = join(dir, "headers");
    const std::string res_dir = join(dir, "res");
    st.archive = archive;
    st.folder = archive + ".staging";
    st.new_archive = archive + ".tmp";
    if (headers_dir.empty() || res_dir.empty() || st.folder.size() >= MAX_PATH) return kFail;
    remove_tree(st.folder);  // left over from a save that was killed
    DeleteFileA(st.new_archive.c_str());
    const std::string staged_headers = join(st.folder, "headers");
    const std::string staged_res = join(st.folder, "res");
    for (const std::string& d : {headers_dir, res_dir, st.folder, staged_headers, staged_res}) {
      if (!folder_exists(d) && !CreateDirectoryA(d.c_str(), nullptr)) return last_error_result();
    }
    // Files from earlier saves stay part of the map.
    for (const auto& pair : {std::make_pair(headers_dir, staged_headers), std::make_pair(res_dir, staged_res)}) {
      for (const std::string& file : xml_files(pair.first)) {
        if (!vantrel::write_step_allowed() || !CopyFileA(file.c_str(), join(pair.second, file_name_of(file)).c_str(), FALSE)) {
          return last_error_result();
        }
      }
    }
    for (const auto& h : namer.headers) {
      const std::string name = h.first + ".xml";
      const long hr = write_xml_file(header_document(*h.second), join(staged_headers, name));
      if (FAILED(hr)) return hr;
      auto& w = st.written["headers\\" + name];
      w.first.folder = "headers";
      w.first.header = header_doc_of(*h.second);
      ++w.second;
      st.xml_moves.emplace_back(join(staged_headers, name), join(headers_dir, name));
    }
    for (const auto& l : namer.libraries) {
      const std::string name = l.first + ".xml";
      const long hr = write_xml_file(library_document(*l.second), join(staged_res, name));
      if (FAILED(hr)) return hr;
      auto& w = st.written["res\\" + name];
      w.first.folder = "res";
      w.first.library = library_doc_of(*l.second);
      ++w.second;
      st.xml_moves.emplace_back(join(staged_res, name), join(res_dir, name));
    }
    cmZip zip;
    if (zip.open(st.new_archive) != cmZIP_OK) return last_error_result();
    mrIDNamer::add_dir_to_zip(zip, staged_headers, "headers");
    mrIDNamer::add_dir_to_zip(zip, staged_res, "res");
    if (zip.close() != cmZIP_OK) {
      namer.error(vantrel::format("cannot write the resource map '%s': %s", archive.c_str(), zip.last_error().c_str()));
      return kFail;
    }
    return 0;
  }

  // The documents of the new archive in its entry order (the staged folders' files, as packed):
  // what this save wrote as written, files of earlier saves parsed from their bytes.
  static long staged_docs(mrIDNamer& namer, const Staging& st, std::vector<MapDoc>& docs) {
    std::vector<MapDoc> old_docs;
    std::vector<std::string> texts, names;
    std::vector<size_t> old_at;
    for (const char* folder : {"headers", "res"}) {
      for (const std::string& file : xml_files(join(st.folder, folder))) {
        const auto w = st.written.find(std::string(folder) + "\\" + file_name_of(file));
        MapDoc d;
        if (w != st.written.end() && w->second.second == 1) {
          d = w->second.first;
        } else {
          std::string bytes;
          if (!mrIDNamer::read_text_file(file, bytes)) return kFail;
          d.folder = folder;
          old_at.push_back(docs.size());
          old_docs.push_back(d);
          texts.push_back(std::move(bytes));
          names.push_back(file);
        }
        d.folder = folder;
        d.base = without_extension(file_name_of(file));
        docs.push_back(std::move(d));
      }
    }
    const long hr = read_docs(namer, old_docs, texts, names);
    if (FAILED(hr)) return hr;
    for (size_t i = 0; i < old_at.size(); ++i) {
      docs[old_at[i]].header = std::move(old_docs[i].header);
      docs[old_at[i]].library = std::move(old_docs[i].library);
    }
    return 0;
  }

  // Puts the staged files in place of the stored ones.
  static long commit(Staging& st) {
    for (const auto& move : st.xml_moves) {
      const long hr = replace_file(move.first, move.second);
      if (FAILED(hr)) return hr;
    }
    const long hr = replace_file(st.new_archive, st.archive);
    if (FAILED(hr)) return hr;
    st.new_archive.clear();
    st.discard();
    return 0;
  }
};

std::string mrIDNamer::get_res_path() {
  const std::string path = join(main_application_folder(), "..\\..\\file\\ui_recording");
  if (!path.empty() && folder_exists(path)) return path;
  return kFallbackResPath;
}

std::string mrIDNamer::get_res_file() { return join(get_res_path(), "ui_map.rcz"); }

std::string mrIDNamer::get_const_file() { return join(get_res_path(), "ui_consts.js"); }

long mrIDNamer::load_def_map() { return load_res_map(get_res_file()); }

long mrIDNamer::load_res_map(const std::string& archive_path) {
  const std::string dir = folder_of(archive_path);
  const std::string headers_dir = join(dir, "headers");
  const std::string res_dir = join(dir, "res");
  if (folder_exists(headers_dir) && folder_exists(res_dir)) return mrResMapIO::load_folders(*this, headers_dir, res_dir);
  return mrResMapIO::load_archive(*this, archive_path);
}

long mrIDNamer::save_res_map(const std::string& archive_path) {
  Staging st;
  const long hr = mrResMapIO::stage(*this, archive_path, st);
  if (FAILED(hr)) return hr;
  return mrResMapIO::commit(st);
}

long mrIDNamer::check_res_map(const std::string& archive_path) {
  auto stored = std::make_unique<mrIDNamer>();
  return check_res_map(archive_path, *stored);
}

long mrIDNamer::check_res_map(const std::string& archive_path, mrIDNamer& stored_namer) {
  warning_count = 0;
  std::printf("Loading current resource map...\n");
  mrIDNamer* stored = &stored_namer;
  if (SUCCEEDED(stored->load_res_map(archive_path))) {
    std::printf("Checking libraries...\n");
    for (const auto& lib : libraries) {
      const auto s = stored->libraries.find(lib.first);
      if (s == stored->libraries.end()) continue;
      const mrLibraryRes& current = *lib.second;
      for (const auto& sd : s->second->dialogs) {
        const mrDialogRes* cd = nullptr;
        const auto same_id = current.dialogs.find(sd.first);
        if (same_id != current.dialogs.end() && same_id->second->name == sd.second->name) {
          cd = same_id->second.get();
        } else {
          for (const auto& d : current.dialogs) {
            if (d.second->name == sd.second->name) {
              cd = d.second.get();
              break;
            }
          }
        }
        if (cd == nullptr) {
          warning(vantrel::format("Library '%s': dialog '%s' not found.", s->second->name.c_str(),
                                  sd.second->name.c_str()));
          continue;
        }
        for (const auto& sc : sd.second->controls) {
          bool found = false;
          const auto c = cd->controls.find(sc.first);
          if (c != cd->controls.end() && c->second == sc.second) {
            found = true;
          } else {
            for (const auto& other : cd->controls) found = found || other.second == sc.second;
          }
          if (!found) {
            warning(vantrel::format("Library '%s', dialog '%s': control '%s' not found.", lib.first.c_str(),
                                    sd.second->name.c_str(), sc.second.c_str()));
          }
        }
      }
    }
    std::printf("Checking headers...\n");
    for (const auto& hc : headers) {
      const auto hs = stored->headers.find(hc.first);
      if (hs == stored->headers.end()) continue;
      for (const auto& c : hs->second->constants) {
        if (hc.second->constants.count(c.first) == 0) {
          warning(vantrel::format("Header '%s': constant '%s' not found.", hc.first.c_str(), c.first.c_str()));
        }
      }
    }
  }
  std::fflush(stdout);
  return warning_count != 0 ? kFail : 0;
}

// Everything is written beside the stored files first (XML files, archive, script); the model is
// reloaded from the new archive so that the script shows exactly what the map holds; only then are
// the stored files replaced. A failure on the way leaves the stored map, the script and the model
// as they were.
long mrIDNamer::save_def_map() {
  std::printf("Saving new map...\n");
  const std::string archive = get_res_file();
  const std::string script = get_const_file();
  Staging st;
  long hr = mrResMapIO::stage(*this, archive, st);
  if (FAILED(hr)) {
    std::fflush(stdout);
    return hr;
  }
  // The model becomes what the new archive holds: its entries in their order, the files written
  // now taken as written, the files of earlier saves read.
  std::vector<MapDoc> docs;
  hr = mrResMapIO::staged_docs(*this, st, docs);
  if (FAILED(hr)) {
    std::fflush(stdout);
    return hr;
  }
  clear_all();
  std::printf("Reloading map...\n");
  mrResMapIO::apply(*this, docs);
  std::printf("Saving constants...\n");
  std::fflush(stdout);
  const std::string new_script = script + ".tmp";
  if (!write_whole_file(new_script, declarations_text())) return kFail;
  hr = mrResMapIO::commit(st);
  if (FAILED(hr)) {
    DeleteFileA(new_script.c_str());
    return hr;
  }
  return replace_file(new_script, script);
}

long mrIDNamer::update_def_map() {
  mrIDNamer stored;
  if (FAILED(check_res_map(get_res_file(), stored))) return kFail;
  keep_untouched(stored);
  return save_def_map();
}

// A build rebuilds the libraries of its projects; the stored map may hold more (other products'
// libraries, or a map kept only as its archive). Those, and headers the build did not read, are
// taken over as they are stored, so that an update never loses them.
void mrIDNamer::keep_untouched(const mrIDNamer& stored) {
  for (const auto& h : stored.headers) {
    if (headers.count(h.first) != 0) continue;
    mrHeader* header = add_header(nullptr, h.first, std::string());
    for (const auto& c : h.second->constants) add_constant(c.first, c.second, header);
  }
  for (const auto& l : stored.libraries) {
    if (libraries.count(l.first) != 0) continue;
    mrLibraryRes* library = add_lib(l.first);
    for (const auto& h : l.second->headers) library->headers[h.first] = headers.at(h.first).get();
    for (const auto& d : l.second->dialogs) {
      mrDialogRes* dialog = library->add_dialog(d.second->name, d.first);
      dialog->controls = d.second->controls;
    }
  }
}

int mrIDNamer::save_all_declarations(const std::string& script_path) {
  const std::string new_script = script_path + ".tmp";
  if (!write_whole_file(new_script, declarations_text())) return 0;
  return SUCCEEDED(replace_file(new_script, script_path)) ? 1 : 0;
}

int mrIDNamer::add_file_to_zip(cmZip& zip, const std::string& file_path, const std::string& folder) {
  std::string entry = file_name_of(file_path);
  if (!folder.empty()) entry = folder + "/" + entry;
  int stamp[6];
  file_modified_date(file_path, stamp);
  cmZipDate date;
  date.year = static_cast<unsigned>(stamp[0]);
  date.month = static_cast<unsigned>(stamp[1]);
  date.day = static_cast<unsigned>(stamp[2]);
  date.hour = static_cast<unsigned>(stamp[3]);
  date.minute = static_cast<unsigned>(stamp[4]);
  date.second = static_cast<unsigned>(stamp[5]);
  zip.open_new_file_in_zip(entry, 1, 7, date, std::string());
  std::ifstream in(file_path, std::ios::binary);
  zip.zip_current_file(in, 65000);
  zip.close_file_in_zip();
  return 0;
}

int mrIDNamer::add_dir_to_zip(cmZip& zip, const std::string& folder_path, const std::string& folder) {
  for (const std::string& file : xml_files(folder_path)) add_file_to_zip(zip, file, folder);
  return 1;
}
