// Path and file work of the namer's build: environment expansion and canonical paths, the platform
// and class-library include folders, resolving a quoted include through the include folders,
// reading a source file whole, and the date of a file. Paths are limited to the platform's 260 characters.
#include <windows.h>
#include <shlwapi.h>

#include "idnamer/mrIDNamer.h"
#include "idnamer/name_index.h"
#include "support/handles.h"

namespace {

const char kPlatformHeader1[] = "%ProgramFiles%\\Windows Kits\\10\\Include\\10.0.17134.0\\um\\winuser.h";
const char kPlatformHeader2[] = "%ProgramFiles(x86)%\\Windows Kits\\10\\Include\\10.0.17134.0\\um\\winuser.h";
const char kAtlMfcInclude[] = "%VS150COMNTOOLS%..\\..\\VC\\Tools\\MSVC\\14.16.27023\\atlmfc\\include";

bool file_exists(const std::string& path) {
  const DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string folder_part(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Where an include of that name lies in that folder (the name as it stands when they cannot be joined).
std::string in_folder(const std::string& folder, const std::string& include_name) {
  char joined[MAX_PATH] = {};
  return PathCombineA(joined, folder.empty() ? nullptr : folder.c_str(), include_name.c_str()) != nullptr
             ? std::string(joined)
             : include_name;
}

}  // namespace

std::string mrIDNamer::expand_path(const std::string& path) {
  if (path.empty()) return path;
  char expanded[MAX_PATH] = {};
  const DWORD n = ExpandEnvironmentStringsA(path.c_str(), expanded, MAX_PATH);
  std::string p = (n == 0 || n > MAX_PATH) ? path : std::string(expanded);
  char canonical[MAX_PATH] = {};
  if (p.size() < MAX_PATH && PathCanonicalizeA(canonical, p.c_str())) p = canonical;
  for (char& c : p) {
    if (c == '/') c = '\\';
  }
  return p;
}

bool mrIDNamer::read_text_file(const std::string& path, std::string& text) {
  vantrel::unique_file file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file) return false;
  text.clear();
  // One read of the size the file has, and one byte more: a file that grew meanwhile is read on
  // in blocks, so that the text is always the whole file.
  LARGE_INTEGER size{};
  size_t want = 65536;
  if (GetFileSizeEx(file.get(), &size) && size.QuadPart >= 0 && size.QuadPart < 0x40000000) {
    want = static_cast<size_t>(size.QuadPart) + 1;
  }
  for (;;) {
    const size_t at = text.size();
    text.resize(at + want);
    DWORD got = 0;
    const bool ok = ReadFile(file.get(), &text[at], static_cast<DWORD>(want), &got, nullptr) != FALSE;
    text.resize(at + (ok ? got : 0));
    if (!ok || got < want) break;
    want = 65536;
  }
  const size_t zero = text.find('\0');
  if (zero != std::string::npos) text.resize(zero);
  return true;
}

bool mrIDNamer::source_exists(const std::string& path) {
  bool found = false;
  mrSourceCache* sources = indexes_->sources;
  if (sources != nullptr && sources->known(path, found)) return found;
  return !path.empty() && file_exists(path);
}

void mrIDNamer::calculate_platform_header_path() {
  if (!platform_header_path.empty()) return;
  const std::string first = expand_path(kPlatformHeader1);
  platform_header_path = file_exists(first) ? first : expand_path(kPlatformHeader2);
}

std::string mrIDNamer::get_platform_sdk_include_dir() {
  calculate_platform_header_path();
  return folder_part(platform_header_path);
}

std::string mrIDNamer::get_atlmfc_include_dir() { return expand_path(kAtlMfcInclude); }

std::string mrIDNamer::include_beside(const std::string& including_path, const std::string& include_name) {
  return in_folder(folder_part(including_path), include_name);
}

int mrIDNamer::process_header_in_paths(mrLibraryRes* library, const std::string& include_name,
                                       const std::string& including_path) {
  include_paths.front() = folder_part(including_path);
  std::string chosen;
  for (const std::string& folder : include_paths) {
    chosen = in_folder(folder, include_name);
    if (source_exists(chosen)) break;
  }
  return process_header_file(library, chosen);
}
