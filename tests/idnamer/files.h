// File helpers of the namer tests: build-tree paths as Wine sees them, scratch folders, whole-file
// reads and writes.
#pragma once

#include <windows.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testkit.h"

namespace files {

// A path of the build machine ("/work/x") as this Windows process sees it ("Z:\work\x").
inline std::string win_path(const std::string& unix_path) { return testkit::wine_path(unix_path); }

inline std::string source_path(const std::string& relative) { return win_path(VANTREL_SOURCE_DIR "/" + relative); }
inline std::string binary_path(const std::string& relative) { return win_path(VANTREL_BINARY_DIR "/" + relative); }

inline std::string to_lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

inline bool exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

inline std::string read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline bool write(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  return static_cast<bool>(out);
}

// Removes a folder tree (files and subfolders).
inline void remove_tree(const std::string& folder) {
  WIN32_FIND_DATAA d;
  HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &d);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = d.cFileName;
      if (name == "." || name == "..") continue;
      const std::string p = folder + "\\" + name;
      if (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        remove_tree(p);
      } else {
        DeleteFileA(p.c_str());
      }
    } while (FindNextFileA(h, &d));
    FindClose(h);
  }
  RemoveDirectoryA(folder.c_str());
}

// Creates every missing folder of `path`.
inline void make_dirs(const std::string& path) {
  for (size_t i = 3; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '\\') CreateDirectoryA(path.substr(0, i).c_str(), nullptr);
  }
}

// A new empty scratch folder under build/idnamer/scratch.
inline std::string fresh_dir(const std::string& name) {
  const std::string dir = binary_path("idnamer/scratch/" + name);
  remove_tree(dir);
  make_dirs(dir);
  return dir;
}

// Names of the files of a folder matching `pattern`, sorted.
inline std::string listing(const std::string& folder, const char* pattern = "*") {
  std::string names;
  WIN32_FIND_DATAA d;
  HANDLE h = FindFirstFileA((folder + "\\" + pattern).c_str(), &d);
  std::vector<std::string> all;
  if (h != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = d.cFileName;
      if (name != "." && name != "..") all.push_back(name);
    } while (FindNextFileA(h, &d));
    FindClose(h);
  }
  std::sort(all.begin(), all.end());
  for (const auto& n : all) names += (names.empty() ? "" : " ") + n;
  return names;
}

}  // namespace files
