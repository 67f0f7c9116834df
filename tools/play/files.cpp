/*
 * Reads a job or script file only after checking, by name and then by attributes and file type,
 * that it is a regular disk file, and offers small helpers for folders, writing and paths.
 * names_a_device is the name-only check that read_regular_file runs first, so a device name is
 * refused before the system is asked about it. The attribute query, the open and the file-type
 * test then refuse folders, devices and pipes in turn. Paths are UTF-8 strings, widened for each
 * wide API call.
 */
#include "files.h"

#include <windows.h>

#include <cctype>
#include <algorithm>
#include <cstring>

#include "support/handles.h"
#include "text.h"

namespace play {

namespace {

// Upper-cases byte by byte. The cast to unsigned char keeps bytes above 0x7F from reaching toupper
// as negative values.
std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

bool names_a_device(const std::string& path) {
  // The "\\.\" namespace, written with either kind of slash, is a device whatever follows it.
  if (path.compare(0, 4, "\\\\.\\") == 0 || path.compare(0, 4, "//./") == 0) return true;
  if (path.compare(0, 4, "\\\\?\\") == 0 || path.compare(0, 4, "//?/") == 0) {
    // \\?\C:\... and \\?\UNC\... are files; anything else there is an object of the system.
    const std::string rest = path.substr(4);
    // "\\?\C:\a.txt" gives rest "C:\a.txt": a drive, so it falls through to the name check on
    // "a.txt". "\\?\GLOBALROOT\x" is neither a drive nor UNC, so it counts as a device.
    const bool drive = rest.size() >= 3 && std::isalpha(static_cast<unsigned char>(rest[0])) && rest[1] == ':';
    if (!drive && upper(rest.substr(0, 4)) != "UNC\\") return true;
  }
  // The last part follows the last slash, backslash or colon, so "C:\dir\COM1.log" gives
  // "COM1.log" and "C:nul" gives "nul".
  const size_t cut = path.find_last_of("\\/:");
  std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
  // The system ignores what follows the first dot, and trailing spaces and dots: "nul.js",
  // "COM1 .txt" and "con." are devices too.
  name = name.substr(0, name.find('.'));
  while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
  // Example: "COM1 .txt" becomes "COM1 " after the dot is cut, "COM1" after trimming, and then
  // matches the COM-plus-digit rule.
  name = upper(name);
  static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$", "CLOCK$"};
  for (const char* d : kDevices)
    if (name == d) return true;
  // Any ASCII digit counts here, "COM0" and "LPT0" included. Names with extra characters, such as
  // "COM10", are not devices.
  if (name.size() == 4 && (name.compare(0, 3, "COM") == 0 || name.compare(0, 3, "LPT") == 0) && name[3] >= '0' &&
      name[3] <= '9')
    return true;
  // COM and LPT with a superscript digit: \u00B9 \u00B2 \u00B3 (names are UTF-8).
  if (name.size() == 5 && (name.compare(0, 3, "COM") == 0 || name.compare(0, 3, "LPT") == 0) && name[3] == '\xC2' &&
      (name[4] == '\xB9' || name[4] == '\xB2' || name[4] == '\xB3'))
    return true;
  return false;
}

// Checks run from cheapest to costliest: name, then attributes, then open, then file type, then
// size. On any failure `text` is left as it was and only `why` is set.
bool read_regular_file(const std::string& path, std::string& text, std::string& why) {
  if (path.empty()) {
    why = "is not named";
    return false;
  }
  if (names_a_device(path)) {
    why = "is a device, not a file";
    return false;
  }
  WIN32_FILE_ATTRIBUTE_DATA data;
  // Only the three not-found errors become "not found". Any other failure of the query, such as
  // access denied, is reported as "not a regular file".
  if (!GetFileAttributesExW(widen(path).c_str(), GetFileExInfoStandard, &data)) {
    const DWORD error = GetLastError();
    why = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME
              ? "not found"
              : "is not a regular file (a device or a pipe?)";
    return false;
  }
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    why = "is a folder, not a file";
    return false;
  }
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) {
    why = "is a device, not a file";
    return false;
  }
  // Sharing read and write lets the file be read while another program still has it open for
  // writing. Only a holder that denies read sharing makes the open fail.
  vantrel::unique_file file(CreateFileW(widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    why = "cannot be opened (error " + std::to_string(GetLastError()) + (GetLastError() == ERROR_SHARING_VIOLATION ? ": another program holds it" : "") + ")";
    return false;
  }
  // A pipe opens at once but its reader waits for a writer: read disk files only.
  if (GetFileType(file.get()) != FILE_TYPE_DISK) {
    why = "is not a regular file (a device or a pipe?)";
    return false;
  }
  LARGE_INTEGER size;
  // The limit is 268,435,456 bytes and is checked before any memory is taken for the text.
  if (!GetFileSizeEx(file.get(), &size) || size.QuadPart > 256LL * 1024 * 1024) {
    why = "is too large for a job (more than 256 MB)";
    return false;
  }
  // The whole size is reserved first and then filled in requests of at most 1 MiB (1,048,576
  // bytes), so each request fits a DWORD.
  text.assign(static_cast<size_t>(size.QuadPart), '\0');
  size_t done = 0;
  while (done < text.size()) {
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(std::min<size_t>(text.size() - done, 1u << 20));
    // A failing read or a zero-byte read ends the loop rather than the call. The resize below then
    // keeps only the bytes read, and the result is still true.
    if (!ReadFile(file.get(), &text[done], want, &got, nullptr) || got == 0) break;
    done += got;
  }
  text.resize(done);
  return true;
}

// A missing or unreadable path gives INVALID_FILE_ATTRIBUTES, and so false.
bool is_folder(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(widen(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Recursive: a path that exists answers by whether it is a folder. Otherwise the parent is made
// first and then this folder.
bool make_folders(const std::string& path) {
  if (path.empty()) return false;
  const DWORD attributes = GetFileAttributesW(widen(path).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  // The search starts one character before the end so a trailing separator is not the cut. For
  // example, "out\rep\" cuts at index 3 and the parent is "out".
  const size_t cut = path.find_last_of("\\/", path.size() - 2);
  // Recursion stops at a leading separator (cut 0) and at a drive root such as "C:\". The parent's
  // own result is ignored; the CreateDirectoryW below decides.
  if (cut != std::string::npos && cut > 0 && path[cut - 1] != ':') make_folders(path.substr(0, cut));
  // ERROR_ALREADY_EXISTS counts as success, for a folder that appeared between the attribute check
  // and the create.
  return CreateDirectoryW(widen(path).c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

// CREATE_ALWAYS truncates or creates the file. The text goes out in one WriteFile, and the result
// is true only when every byte was written.
bool write_file(const std::string& path, const std::string& text) {
  vantrel::unique_file file(
      CreateFileW(widen(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  DWORD written = 0;
  return WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
         written == text.size();
}

std::string full_path(const std::string& path) {
  wchar_t full[MAX_PATH * 4] = {};
  // When the buffer is too small, GetFullPathNameW returns the size it needs, which is at least
  // the buffer length. That case and failure (0) both return the path unchanged.
  const DWORD n = GetFullPathNameW(widen(path).c_str(), MAX_PATH * 4, full, nullptr);
  return n && n < MAX_PATH * 4 ? narrow(full, n) : path;
}

std::string with_separator(const std::string& path) {
  if (path.empty()) return path;
  if (path.back() == '\\' || path.back() == '/') return path;
  // Forward slashes are chosen only when the path has no backslash and at least one '/'. So
  // "../replay" gets '/', and "out" or "a\b/c" get '\'.
  const bool slashes = path.find('\\') == std::string::npos && path.find('/') != std::string::npos;
  return path + (slashes ? '/' : '\\');
}

}  // namespace play
