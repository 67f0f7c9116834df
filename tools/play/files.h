// The runner's files: reading a job or an included script only when it is a regular file (a
// device name such as COM1 or NUL, a folder or a pipe is refused before anything is read, and a
// device is never opened), folders made on demand, and paths.
#pragma once

#include <string>
#include <vector>

namespace play {

// Reads the regular file `path` whole. False with `why` set otherwise: "not found", or what
// follows the file's name in a message ("is a folder, not a file", "is a device, not a file",
// "cannot be opened (error 32: ...)", ...).
bool read_regular_file(const std::string& path, std::string& text, std::string& why);

// True when the last part of `path` names a device of the system (CON, NUL, COM1, LPT1, ...,
// with any extension), or `path` is in the device namespace (\\.\...).
bool names_a_device(const std::string& path);

// Makes `path` and the folders above it; false when it cannot be a folder.
bool make_folders(const std::string& path);

// Writes `text` to `path` (replacing it); false when that fails.
bool write_file(const std::string& path, const std::string& text);

std::string full_path(const std::string& path);
bool is_folder(const std::string& path);

// `path` with a separator at its end: the one the user wrote ("../replay" -> "../replay/").
std::string with_separator(const std::string& path);

}  // namespace play
