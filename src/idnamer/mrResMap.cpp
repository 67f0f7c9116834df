// The resource map: the namer's model kept as XML documents (one per header key, one per library),
// packed into the archive "ui_map.rcz", with the constants script "ui_consts.js" beside it.
//
// A save builds the whole archive in memory, writes it as one new file beside the stored one and
// puts it in place with one rename; the script likewise, written block by block as it is made. A
// save that fails before that point (disk full, a file that cannot be written, the process killed)
// leaves the stored map and script as they were. The archive's documents are written and deflated
// by two threads, one of which first registers the model's names again in the order the new map
// holds them (or writes the script, for a caller done with the model).
//
// Documents of the stored map that the model does not write again (a library the build no longer
// has, stored by an earlier save) are carried into the new archive: a save drops nothing without
// a word. A map kept unpacked (the folders "headers" and "res" beside the archive, which win over
// the archive when both exist, and which older versions wrote on every save) is packed into the
// new archive, and its folders are removed once the archive is in place.
//
// The documents are written byte for byte as the map has always been written (map_docs.h) and
// read by our own strict reader (xml_reader.h), one at a time: each is parsed and checked as soon
// as it is unpacked, and its text dropped. A damaged document, or one that is not a map of the
// kind its name says, loads nothing and is named; so is an archive whose entries claim more bytes
// than it may unpack to (support/zip.h), before anything is unpacked.
#include <windows.h>
#include <shlwapi.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "idnamer/map_docs.h"
#include "idnamer/mrIDNamer.h"
#include "idnamer/mrXmlDom.h"
#include "idnamer/name_index.h"
#include "idnamer/xml_reader.h"
#include "support/format.h"
#include "support/handles.h"
#include "support/write_fault.h"
#include "support/zip.h"

using vantrel::mapdoc::HeaderDoc;
using vantrel::mapdoc::LibraryDoc;
using vantrel::xml::XmlDocument;

namespace {

constexpr long kFail = static_cast<long>(0x80004005UL);  // E_FAIL
// The stored map exists but cannot be read: an update refuses to replace it.
const long kUnreadableMap = static_cast<long>(HRESULT_FROM_WIN32(ERROR_FILE_CORRUPT));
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

// Whether there is a stored map at all: its archive, or both folders of its unpacked form.
bool stored_map_exists(const std::string& archive) {
  const DWORD a = GetFileAttributesA(archive.c_str());
  if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) == 0) return true;
  const std::string dir = folder_of(archive);
  return folder_exists(join(dir, "headers")) && folder_exists(join(dir, "res"));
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

// A new file at `path` (created or truncated), written block by block (each block a write step)
// and flushed by finish(); on any failure, or when finish() is never reached, it is removed.
class NewFile {
 public:
  explicit NewFile(const std::string& path) : path_(path) {
    file_.reset(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file_) result_ = last_error_result();
  }
  ~NewFile() {
    if (file_) {
      file_.reset();
      DeleteFileA(path_.c_str());
    }
  }
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  bool put(const void* data, size_t size) {
    const size_t block = 65536;
    for (size_t at = 0; result_ == 0 && at < size; at += block) {
      const DWORD n = static_cast<DWORD>(std::min(block, size - at));
      DWORD written = 0;
      SetLastError(0);
      if (!vantrel::write_step_allowed() ||
          !WriteFile(file_.get(), static_cast<const char*>(data) + at, n, &written, nullptr) || written != n) {
        result_ = last_error_result();
      }
    }
    return result_ == 0;
  }
  // The first failure's code, or 0 when the file is complete on disk.
  long finish() {
    if (result_ == 0 && !FlushFileBuffers(file_.get())) result_ = last_error_result();
    if (result_ != 0) return result_;
    file_.reset();
    return 0;
  }

 private:
  std::string path_;
  vantrel::unique_file file_;
  long result_ = 0;
};

long write_whole_file(const std::string& path, const void* data, size_t size) {
  NewFile file(path);
  file.put(data, size);
  return file.finish();
}


// ---- names between the model's code page and the documents' UTF-8 ---------------------------------

void acp_to_utf8(std::string_view in, std::string& out) {
  out.clear();
  const int n = MultiByteToWideChar(CP_ACP, 0, in.data(), static_cast<int>(in.size()), nullptr, 0);
  if (n <= 0) return;
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, in.data(), static_cast<int>(in.size()), &wide[0], n);
  const int m = WideCharToMultiByte(CP_UTF8, 0, wide.data(), n, nullptr, 0, nullptr, nullptr);
  if (m <= 0) return;
  out.resize(static_cast<size_t>(m));
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), n, &out[0], m, nullptr, nullptr);
}

void utf8_to_acp(std::string_view in, std::string& out) {
  const std::string text(in);
  out = vantrel::xml::from_utf8(&text);
}

// ---- the documents of a map ---------------------------------------------------------------------

// One map document: its folder ("headers" or "res"), its name without ".xml", and its content.
struct MapDoc {
  std::string folder, base;
  HeaderDoc header;
  LibraryDoc library;
};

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

// Parses one document into `d`; false with what is wrong with it ("is damaged: line 3, ...",
// "is not a header map: the root element is <html>, not <constants>").
bool parse_doc(const std::string& text, XmlDocument& x, MapDoc& d, std::string& problem) {
  std::string reason;
  if (!vantrel::xml::read_xml(text.data(), text.size(), x, reason)) {
    problem = "is damaged: " + reason;
    return false;
  }
  if (d.folder == "headers") {
    if (vantrel::mapdoc::read_header(x, utf8_to_acp, d.header, reason)) return true;
    problem = "is not a header map: " + reason;
  } else {
    if (vantrel::mapdoc::read_library(x, utf8_to_acp, d.library, reason)) return true;
    problem = "is not a library map: " + reason;
  }
  return false;
}

// What is said about a stored map that cannot be used, after the message itself: nothing when it
// is being loaded; when a save reads it for the documents to carry over, that it goes without.
struct Telling {
  const char* document;  // after a bad document's message
  const char* archive;   // after a damaged archive's message
};
constexpr Telling kLoading = {"", ""};
constexpr Telling kCarrying = {"; the new map is saved without it", "; the new map is saved without its entries"};

// The documents of the stored map that a save carries over, as a load would read them: a header's
// constants by name (a later document of the same key overriding), a library's last document.
struct Carried {
  std::map<std::string, std::map<std::string, int64_t>> headers;
  std::map<std::string, LibraryDoc> libraries;
};

// Which documents of a stored map are read: by folder and name; the others are not even unpacked.
using Wanted = std::function<bool(const std::string& folder, const std::string& base)>;

// Each entry of the model's map and of the carried one in key order, the model's where both hold
// a key: the order of the new archive's documents.
template <typename Model, typename More, typename OnModel, typename OnMore>
void in_key_order(const Model& model, const More& more, OnModel on_model, OnMore on_more) {
  auto m = model.begin();
  auto c = more.begin();
  while (m != model.end() || c != more.end()) {
    if (c == more.end() || (m != model.end() && m->first <= c->first)) {
      if (c != more.end() && c->first == m->first) ++c;
      on_model(*m++);
    } else {
      on_more(*c++);
    }
  }
}

}  // namespace

// ---- the map operations -------------------------------------------------------------------------

struct mrResMapIO {
  // The constants script of `namer`, made and written block by block.
  static long write_script(const mrIDNamer& namer, const std::string& path) {
    NewFile file(path);
    namer.declarations_in_blocks(65536, [&file](std::string_view block) { return file.put(block.data(), block.size()); });
    return file.finish();
  }

  // Reads the stored map of `archive` in its stored form (the folders beside it when both exist,
  // else the archive), the wanted documents in stored order into `docs`. Every bad document is
  // reported by name and counted in `bad`. A failure result when the map cannot be read at all: an
  // archive that is missing or cannot be opened (not reported), or damaged (reported).
  static long read_stored(mrIDNamer& namer, const std::string& archive, const Wanted& wanted, const Telling& telling,
                          std::vector<MapDoc>& docs, size_t& bad) {
    XmlDocument x;
    std::string text, problem;
    auto take = [&](MapDoc&& d, const std::string& name) {
      if (parse_doc(text, x, d, problem)) {
        docs.push_back(std::move(d));
      } else {
        namer.error(vantrel::format("resource map file '%s' %s%s", name.c_str(), problem.c_str(), telling.document));
        ++bad;
      }
    };
    const std::string dir = folder_of(archive);
    const std::string headers_dir = join(dir, "headers");
    const std::string res_dir = join(dir, "res");
    if (folder_exists(headers_dir) && folder_exists(res_dir)) {
      for (const auto& folder : {std::make_pair(std::string("headers"), headers_dir), std::make_pair(std::string("res"), res_dir)}) {
        for (const std::string& file : xml_files(folder.second)) {
          MapDoc d;
          d.folder = folder.first;
          d.base = without_extension(file_name_of(file));
          if (wanted && !wanted(d.folder, d.base)) continue;
          if (!mrIDNamer::read_text_file(file, text)) {
            namer.error(vantrel::format("resource map file '%s' cannot be read%s", file.c_str(), telling.document));
            ++bad;
            continue;
          }
          take(std::move(d), file);
        }
      }
      return 0;
    }
    cmUnZip zip;
    int rc = zip.open(archive);
    if (rc == cmZIP_OK) {
      for (rc = zip.goto_first_file(); rc == cmZIP_OK; rc = zip.goto_next_file()) {
        std::string name, ext;
        MapDoc d;
        zip.get_current_file_info(name);
        // Folder entries ("headers/"), which other zip tools write, name no header or library.
        if (!name.empty() && name.back() == '/') continue;
        cmUnZip::split_path(name, d.folder, d.base, ext);
        if (d.folder != "headers" && d.folder != "res") continue;
        if (wanted && !wanted(d.folder, d.base)) continue;
        rc = zip.unpack_current_file(text);
        if (rc != cmZIP_OK) break;
        take(std::move(d), archive + ":" + name);
      }
    }
    std::string().swap(text);
    if (rc == cmZIP_OK || rc == cmZIP_END) return 0;
    if (rc != cmZIP_ERR_OPEN) {
      namer.error(vantrel::format("resource map '%s' is damaged: %s%s", archive.c_str(), zip.last_error().c_str(), telling.archive));
    }
    return kFail;
  }

  // The documents of the stored map that the model does not write again.
  static void carry_over(mrIDNamer& namer, const std::string& archive, Carried& carried) {
    const Wanted wanted = [&namer](const std::string& folder, const std::string& base) {
      return folder == "headers" ? namer.headers.count(base) == 0 : namer.libraries.count(base) == 0;
    };
    std::vector<MapDoc> docs;
    size_t bad = 0;
    read_stored(namer, archive, wanted, kCarrying, docs, bad);
    for (MapDoc& d : docs) {
      if (d.folder == "headers") {
        auto& constants = carried.headers[d.base];
        for (const auto& c : d.header.constants) constants[c.first] = c.second;
      } else {
        carried.libraries[d.base] = std::move(d.library);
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

  // Every document is read and checked before the model is touched: a damaged map loads nothing.
  static long load(mrIDNamer& namer, const std::string& archive) {
    std::vector<MapDoc> docs;
    size_t bad = 0;
    const long hr = read_stored(namer, archive, nullptr, kLoading, docs, bad);
    if (FAILED(hr)) return hr;
    if (bad != 0) return kFail;
    apply(namer, docs);
    return 0;
  }

  // The two steps that make the model what a load of the archive just built gives, without reading
  // it back or keeping the model's own documents beside it. First every name is registered again
  // in the archive's order (the headers of the model and the carried ones in key order, each
  // one's constants in name order); this reads the headers and changes none, so it may run while
  // the archive is built.
  static void reload_names(mrIDNamer& namer, const Carried& carried) {
    namer.values.clear();
    namer.processed_files.clear();
    namer.indexes_->names.clear();
    namer.indexes_->processed.clear();
    namer.indexes_->drop_pending();
    const mrIDNamer::NameBatch batch(namer);
    auto register_all = [&namer](const std::string& key, const std::map<std::string, int64_t>& constants) {
      for (const auto& c : constants) namer.register_name(c.first, c.second, key);
    };
    in_key_order(
        namer.headers, carried.headers, [&](const auto& h) { register_all(h.first, h.second->constants); },
        [&](const auto& h) { register_all(h.first, h.second); });
  }

  // The carried headers join the model's (a header document holds exactly the constants).
  static void take_carried_headers(mrIDNamer& namer, Carried& carried) {
    for (auto& c : carried.headers) namer.add_header(nullptr, c.first, std::string())->constants = std::move(c.second);
    carried.headers.clear();
  }

  // Then the headers lose their paths and the carried ones join them, and every library is read
  // back from its document, so that its dialogs and controls are found again through its headers
  // as a load finds them.
  static void reload_rest(mrIDNamer& namer, Carried& carried) {
    for (auto& h : namer.headers) h.second->path.clear();
    take_carried_headers(namer, carried);
    for (auto& l : namer.libraries) {
      const LibraryDoc doc = library_doc_of(*l.second);
      apply_library(namer, l.first, doc);  // replaces the library under the same key
    }
    for (const auto& c : carried.libraries) apply_library(namer, c.first, c.second);
  }
};

namespace {

// One document of the new archive: its entry's name and what it is written from.
struct ArchiveDoc {
  std::string entry;
  const mrHeader* header = nullptr;
  const std::map<std::string, int64_t>* carried_header = nullptr;
  const mrLibraryRes* library = nullptr;
  const LibraryDoc* carried_library = nullptr;
};

// The documents of the new archive in its order: one for every header of the model and every one
// carried over, in key order, then the same for the libraries.
std::vector<ArchiveDoc> archive_docs(const mrIDNamer& namer, const Carried& carried) {
  std::vector<ArchiveDoc> docs;
  docs.reserve(namer.headers.size() + carried.headers.size() + namer.libraries.size() + carried.libraries.size());
  in_key_order(
      namer.headers, carried.headers,
      [&docs](const auto& h) { docs.push_back(ArchiveDoc{"headers/" + h.first + ".xml", h.second.get(), nullptr, nullptr, nullptr}); },
      [&docs](const auto& h) { docs.push_back(ArchiveDoc{"headers/" + h.first + ".xml", nullptr, &h.second, nullptr, nullptr}); });
  in_key_order(
      namer.libraries, carried.libraries,
      [&docs](const auto& l) { docs.push_back(ArchiveDoc{"res/" + l.first + ".xml", nullptr, nullptr, l.second.get(), nullptr}); },
      [&docs](const auto& l) { docs.push_back(ArchiveDoc{"res/" + l.first + ".xml", nullptr, nullptr, nullptr, &l.second}); });
  return docs;
}

// The documents written and deflated, each by whichever thread takes it first: several threads
// may work on one list at once. Reads the model and changes nothing, so that it may run beside
// the registration of its names or the writing of the script.
class Packing {
 public:
  explicit Packing(const std::vector<ArchiveDoc>& docs) : docs_(docs), packed_(docs.size()) {}

  void work() noexcept {
    try {
      cmZipPacker packer(7);
      std::string text;
      for (size_t i = next_++; i < docs_.size(); i = next_++) {
        const ArchiveDoc& d = docs_[i];
        if (d.header != nullptr) {
          vantrel::mapdoc::write_header(*d.header, acp_to_utf8, text);
        } else if (d.carried_header != nullptr) {
          vantrel::mapdoc::write_header(*d.carried_header, acp_to_utf8, text);
        } else if (d.library != nullptr) {
          vantrel::mapdoc::write_library(*d.library, acp_to_utf8, text);
        } else {
          vantrel::mapdoc::write_library(*d.carried_library, acp_to_utf8, text);
        }
        if (!packer.pack(text.data(), text.size(), packed_[i])) failed_ = true;
      }
    } catch (...) {
      failed_ = true;  // out of memory
    }
  }

  bool failed() const { return failed_; }
  std::vector<cmZipPacked>& packed() { return packed_; }

 private:
  const std::vector<ArchiveDoc>& docs_;
  std::vector<cmZipPacked> packed_;
  std::atomic<size_t> next_{0};
  std::atomic<bool> failed_{false};
};

cmZipDate now() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  cmZipDate date;
  date.year = t.wYear;
  date.month = t.wMonth;
  date.day = t.wDay;
  date.hour = t.wHour;
  date.minute = t.wMinute;
  date.second = t.wSecond;
  return date;
}

// One save of the map: the new archive written beside the stored one, then put in its place.
class MapSave {
 public:
  explicit MapSave(const std::string& archive) : archive_(archive) {}
  ~MapSave() {
    if (!new_archive_.empty()) DeleteFileA(new_archive_.c_str());
  }
  MapSave(const MapSave&) = delete;
  MapSave& operator=(const MapSave&) = delete;

  // Clears what a killed save left and reads what the save carries over from the stored map.
  long begin(mrIDNamer& namer) {
    const std::string dir = folder_of(archive_);
    headers_dir_ = join(dir, "headers");
    res_dir_ = join(dir, "res");
    if (headers_dir_.empty() || res_dir_.empty() || archive_.size() + 16 >= MAX_PATH) return kFail;
    // Left over from a save that was killed: a new archive, removed folders, and the staging
    // folder that older versions wrote.
    DeleteFileA((archive_ + ".tmp").c_str());
    for (const char* leftover : {".old-headers", ".old-res", ".staging"}) remove_tree(archive_ + leftover);
    unpacked_ = folder_exists(headers_dir_) && folder_exists(res_dir_);
    mrResMapIO::carry_over(namer, archive_, carried_);
    return 0;
  }

  // Builds the new archive of the model and what it carries over and writes it beside the stored
  // one. Its documents are written and deflated by a helper thread, and by this one once
  // `meanwhile` is done (which may change nothing the documents are written from); every entry is
  // dated with the time of the save.
  long write(mrIDNamer& namer, const std::function<void()>& meanwhile) {
    const std::vector<ArchiveDoc> docs = archive_docs(namer, carried_);
    Packing packing(docs);
    {
      std::thread helper;
      try {
        helper = std::thread([&packing] { packing.work(); });
      } catch (...) {
        // No second thread: this one packs everything.
      }
      struct Join {
        std::thread& thread;
        ~Join() {
          if (thread.joinable()) thread.join();
        }
      } join{helper};
      meanwhile();
      packing.work();
    }
    cmZip zip;
    zip.open_in_memory();
    const cmZipDate date = now();
    for (size_t i = 0; i < docs.size() && !packing.failed(); ++i) {
      zip.add_packed_file_in_zip(docs[i].entry, date, packing.packed()[i]);
      std::vector<unsigned char>().swap(packing.packed()[i].data);
    }
    if (packing.failed() || zip.close() != cmZIP_OK) {
      namer.error(vantrel::format("cannot make the resource map: %s",
                                  packing.failed() ? "a document cannot be packed" : zip.last_error().c_str()));
      return kFail;
    }
    new_archive_ = archive_ + ".tmp";
    const long hr = write_whole_file(new_archive_, zip.bytes().data(), zip.bytes().size());
    if (FAILED(hr)) new_archive_.clear();
    return hr;
  }

  // Puts the new archive in place; then the folders of an unpacked map, whose documents it
  // holds, are removed (until then they are still the stored map).
  long commit() {
    long hr = replace_file(new_archive_, archive_);
    new_archive_.clear();
    if (FAILED(hr) || !unpacked_) return hr;
    const std::string old_headers = archive_ + ".old-headers";
    const std::string old_res = archive_ + ".old-res";
    if (!MoveFileA(headers_dir_.c_str(), old_headers.c_str())) return last_error_result();
    if (!MoveFileA(res_dir_.c_str(), old_res.c_str())) {
      hr = last_error_result();
      MoveFileA(old_headers.c_str(), headers_dir_.c_str());
      return hr;
    }
    remove_tree(old_headers);
    remove_tree(old_res);
    return 0;
  }

  Carried& carried() { return carried_; }

 private:
  std::string archive_, new_archive_;
  std::string headers_dir_, res_dir_;
  bool unpacked_ = false;
  Carried carried_;
};

}  // namespace

std::string mrIDNamer::get_res_path() {
  const std::string path = join(main_application_folder(), "..\\..\\file\\ui_recording");
  if (!path.empty() && folder_exists(path)) return path;
  return kFallbackResPath;
}

std::string mrIDNamer::get_res_file() { return join(get_res_path(), "ui_map.rcz"); }

std::string mrIDNamer::get_const_file() { return join(get_res_path(), "ui_consts.js"); }

long mrIDNamer::load_def_map() { return load_res_map(get_res_file()); }

long mrIDNamer::load_res_map(const std::string& archive_path) { return mrResMapIO::load(*this, archive_path); }

long mrIDNamer::save_res_map(const std::string& archive_path) {
  MapSave save(archive_path);
  long hr = save.begin(*this);
  if (SUCCEEDED(hr)) hr = save.write(*this, [] {});
  if (FAILED(hr)) return hr;
  return save.commit();
}

long mrIDNamer::check_res_map(const std::string& archive_path) {
  auto stored = std::make_unique<mrIDNamer>();
  return check_res_map(archive_path, *stored);
}

long mrIDNamer::check_res_map(const std::string& archive_path, mrIDNamer& stored_namer) {
  warning_count = 0;
  std::printf("Loading current resource map...\n");
  mrIDNamer* stored = &stored_namer;
  const bool loaded = SUCCEEDED(stored->load_res_map(archive_path));
  if (!loaded && stored_map_exists(archive_path)) {
    // What it holds is not known, so nothing can be checked against it, and replacing it could
    // lose what the build does not rebuild. A missing map passes.
    std::fflush(stdout);
    return kUnreadableMap;
  }
  if (loaded) {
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

long mrIDNamer::save_def_map() { return save_def_map(AfterSave::kReload); }

// The new archive is written beside the stored one; the model becomes what it holds (while the
// archive is built it registers its names again in the map's order) or, for a caller that is done
// with it, it is released afterwards and the script is written while the archive is built; the
// new script is written beside the stored one; only then are the stored files replaced. A failure
// before that leaves the stored map and script as they were; the model keeps its libraries, and
// may hold its names already in the map's order.
long mrIDNamer::save_def_map(AfterSave after) {
  std::printf("Saving new map...\n");
  const std::string script = get_const_file();
  const std::string new_script = script + ".tmp";
  MapSave save(get_res_file());
  long hr = save.begin(*this);
  if (SUCCEEDED(hr) && after == AfterSave::kReload) {
    std::printf("Reloading map...\n");
    std::fflush(stdout);
    hr = save.write(*this, [this, &save] { mrResMapIO::reload_names(*this, save.carried()); });
    if (SUCCEEDED(hr)) {
      mrResMapIO::reload_rest(*this, save.carried());
      std::printf("Saving constants...\n");
      std::fflush(stdout);
      hr = mrResMapIO::write_script(*this, new_script);
    }
  } else if (SUCCEEDED(hr)) {
    mrResMapIO::take_carried_headers(*this, save.carried());  // the script defines them too
    std::printf("Saving constants...\n");
    std::fflush(stdout);
    long script_hr = 0;
    hr = save.write(*this, [this, &new_script, &script_hr] { script_hr = mrResMapIO::write_script(*this, new_script); });
    if (SUCCEEDED(hr)) hr = script_hr;
    if (FAILED(hr)) DeleteFileA(new_script.c_str());
  }
  std::fflush(stdout);
  if (FAILED(hr)) return hr;
  hr = save.commit();
  if (FAILED(hr)) {
    DeleteFileA(new_script.c_str());
    return hr;
  }
  hr = replace_file(new_script, script);
  if (SUCCEEDED(hr) && after == AfterSave::kRelease) clear_all();
  return hr;
}

long mrIDNamer::update_def_map() { return update_def_map(AfterSave::kReload); }

long mrIDNamer::update_def_map(AfterSave after) {
  long checked = 0;
  {
    mrIDNamer stored;
    checked = check_res_map(get_res_file(), stored);
    if (SUCCEEDED(checked)) keep_untouched(stored);
  }
  if (FAILED(checked)) return checked;
  return save_def_map(after);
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
  if (FAILED(mrResMapIO::write_script(*this, new_script))) return 0;
  return SUCCEEDED(replace_file(new_script, script_path)) ? 1 : 0;
}
