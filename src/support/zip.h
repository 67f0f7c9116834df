// A small zip archive layer over zlib: the writer packs files as deflated entries with their
// names and dates, into a file or into memory; the reader lists entries and gives back their
// bytes, checking every length, signature and CRC so that a damaged or cut-short archive is an
// error, never a crash, and refusing an archive whose entries claim more bytes than an archive of
// its size may unpack to, so that a small file cannot make its reader take hundreds of megabytes.
// Only what the resource map needs: no zip64, no encryption, no multi-disk archives; the reader
// accepts stored and deflated entries as written by any standard zip tool.
#pragma once

#include <cstdint>
#include <cstdio>
#include <istream>
#include <string>
#include <vector>

#include "support/platform.h"

// Results of the archive operations.
enum cmZipResult : int {
  cmZIP_OK = 0,
  cmZIP_END = 1,             // no further entry
  cmZIP_ERR_OPEN = -1,       // the archive file cannot be opened or created
  cmZIP_ERR_FORMAT = -2,     // wrong signature or inconsistent structure
  cmZIP_ERR_TRUNCATED = -3,  // the archive ends before its records do
  cmZIP_ERR_CRC = -4,        // an entry's bytes do not match its CRC or size
  cmZIP_ERR_METHOD = -5,     // compression method or flags we do not read
  cmZIP_ERR_DATA = -6,       // compressed data that does not inflate
  cmZIP_ERR_WRITE = -7,      // writing the archive failed
  cmZIP_ERR_STATE = -8,      // call out of order
  cmZIP_ERR_INPUT = -9,      // the input stream of an entry failed
  cmZIP_ERR_SIZE = -10,      // the entries claim more bytes than the archive may unpack to
};

// The local date and time an entry carries (stored at two-second resolution).
struct cmZipDate {
  unsigned year = 1980, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// An entry's bytes deflated ahead of its archive (on any thread), for add_packed_file_in_zip.
struct cmZipPacked {
  std::vector<unsigned char> data;  // the deflated bytes
  uint32_t crc = 0;
  uint64_t size = 0;  // before deflating
};

// Deflates one entry's bytes after another with one zlib stream; one per thread. The bytes are
// those cmZip's own deflating (method 1) writes at the same level.
class VANTREL_API cmZipPacker {
 public:
  explicit cmZipPacker(int level);
  ~cmZipPacker();
  cmZipPacker(const cmZipPacker&) = delete;
  cmZipPacker& operator=(const cmZipPacker&) = delete;
  // False when the bytes cannot be deflated (out of memory, larger than an entry may be).
  bool pack(const char* data, size_t size, cmZipPacked& out);

 private:
  struct Stream;
  Stream* stream_;
};

class VANTREL_API cmZip {
 public:
  cmZip() = default;
  ~cmZip();
  cmZip(const cmZip&) = delete;
  cmZip& operator=(const cmZip&) = delete;

  // Creates (or truncates) the archive file.
  int open(const std::string& path);
  // Writes the archive into memory instead: bytes() holds it, complete once close() succeeded.
  int open_in_memory(size_t expected_size = 0);
  // Starts an entry. method 0 stores, 1 deflates; level 0 to 9.
  int open_new_file_in_zip(const std::string& name, int method, int level, const cmZipDate& date,
                           const std::string& comment);
  // A whole entry from memory in one step (open_new_file_in_zip, its bytes, close_file_in_zip).
  int add_file_in_zip(const std::string& name, int method, int level, const cmZipDate& date, const char* data,
                      size_t size);
  // A whole deflated entry that a cmZipPacker made.
  int add_packed_file_in_zip(const std::string& name, const cmZipDate& date, const cmZipPacked& packed);
  // Packs everything `in` yields, reading `chunk` bytes at a time. A stream that fails before its
  // end marks the archive as failed: close() then reports it.
  int zip_current_file(std::istream& in, size_t chunk);
  int close_file_in_zip();
  // Writes the central directory and closes the file; not 0 when any step of the archive failed.
  int close();

  const std::string& last_error() const { return error_text_; }
  const std::vector<unsigned char>& bytes() const { return memory_; }

 private:
  struct Entry {
    std::string name;
    uint16_t method = 0, time = 0, date = 0;
    uint32_t crc = 0, csize = 0, usize = 0, offset = 0;
  };
  bool write(const void* data, size_t size);
  bool begin_entry(const std::string& name, uint16_t method, const cmZipDate& date);
  // Overwrites bytes already written at `offset`.
  bool patch(uint64_t offset, const std::vector<unsigned char>& bytes);
  int fail(int code, const std::string& text);
  int deflate_block(const unsigned char* data, size_t size, bool finish);

  std::FILE* file_ = nullptr;
  bool in_memory_ = false;
  std::vector<unsigned char> memory_;
  std::vector<Entry> entries_;
  bool in_entry_ = false;
  int failure_ = cmZIP_OK;
  std::string error_text_;
  uint64_t position_ = 0;
  struct Deflater;
  Deflater* deflater_ = nullptr;
  uint64_t entry_usize_ = 0, entry_csize_ = 0;
  uint32_t entry_crc_ = 0;
};

class VANTREL_API cmUnZip {
 public:
  cmUnZip() = default;
  cmUnZip(const cmUnZip&) = delete;
  cmUnZip& operator=(const cmUnZip&) = delete;

  // What the entries of an archive of `archive_size` bytes may claim to unpack to, together: a
  // hundred times its size (real maps pack about seven to one), at least 1 MB, at most 256 MB.
  static uint64_t unpack_limit(uint64_t archive_size);

  // Reads the archive and its central directory; 0 when it is a consistent zip archive whose
  // entries claim no more than unpack_limit of its size (else cmZIP_ERR_SIZE).
  int open(const std::string& path);
  // The same from bytes in memory.
  int open_bytes(std::vector<unsigned char> bytes);
  int goto_first_file();
  int goto_next_file();
  int get_current_file_info(std::string& name) const;
  // "headers/general.xml" gives "headers", "general", "xml".
  static void split_path(const std::string& entry, std::string& folder, std::string& base, std::string& ext);
  // Unpacks the current entry and checks its size and CRC.
  int open_current_file();
  // Unpacks the current entry into `out` (its whole content), checking its size and CRC; no
  // entry needs to be open.
  int unpack_current_file(std::string& out);
  int get_current_file_sizes(uint64_t& compressed, uint64_t& uncompressed) const;
  // Copies up to `size` further bytes of the open entry; the number copied, or a negative result.
  long long read_current_file(void* buffer, size_t size);
  int close_current_file();
  int close();

  size_t entry_count() const { return entries_.size(); }
  // What went wrong in the last failing call, for messages.
  const std::string& last_error() const { return error_text_; }

 private:
  struct Entry {
    std::string name;
    uint16_t flags = 0, method = 0;
    uint32_t crc = 0, csize = 0, usize = 0, offset = 0;
  };
  int fail(int code, const std::string& text);

  std::vector<unsigned char> bytes_;
  std::vector<Entry> entries_;
  size_t directory_offset_ = 0;
  size_t current_ = 0;
  bool opened_ = false;
  bool entry_open_ = false;
  std::string data_;
  size_t read_pos_ = 0;
  std::string error_text_;
};
