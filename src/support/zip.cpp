/*
 * Writes and reads zip archives of stored or raw-deflated entries through zlib. cmZip writes each
 * entry's local header with zeroed sizes and streams its data through one reusable deflate stream.
 * It then patches the CRC and sizes into that header, and on close appends the central directory
 * and end record; all output goes through write() or patch(), which keep the first failure and ask
 * the write-fault seam before each file write. cmZipPacker deflates a whole buffer ahead of time
 * so that add_packed_file_in_zip can store it unchanged. cmUnZip holds a whole archive in memory,
 * checks its directory and total claimed size when opening, and unpacks one entry entirely before
 * it is read.
 */
#include "support/zip.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "support/write_fault.h"

namespace {

constexpr uint32_t kLocalSig = 0x04034b50;
constexpr uint32_t kCentralSig = 0x02014b50;
constexpr uint32_t kEndSig = 0x06054b50;
constexpr size_t kLocalSize = 30, kCentralSize = 46, kEndSize = 22;
constexpr uint32_t kMaxEntryBytes = 256u * 1024 * 1024;  // the writer packs no larger entry
// What the reader unpacks at most: all entries of one archive together, as a multiple of the
// archive's size and as a whole.
constexpr uint64_t kUnpackRatio = 100;
constexpr uint64_t kMinUnpackBudget = 1u << 20;
constexpr uint64_t kMaxUnpackBytes = 256u * 1024 * 1024;

// Zip fields are little-endian: put16 appends the low byte first and put32 the low half first;
// get16 and get32 read them back the same way.
void put16(std::vector<unsigned char>& b, uint32_t v) {
  b.push_back(static_cast<unsigned char>(v));
  b.push_back(static_cast<unsigned char>(v >> 8));
}
void put32(std::vector<unsigned char>& b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}
uint16_t get16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t get32(const unsigned char* p) { return get16(p) | (static_cast<uint32_t>(get16(p + 2)) << 16); }

// DOS time keeps seconds in two-second steps: 13:45:31 gives (13<<11)|(45<<5)|15 = 28079, and the
// odd second is lost.
uint16_t dos_time(const cmZipDate& d) {
  return static_cast<uint16_t>((d.hour << 11) | (d.minute << 5) | (d.second / 2));
}
uint16_t dos_date(const cmZipDate& d) {
  // DOS dates count years from 1980 in 7 bits, so earlier years are held to 0 and years past 2107
  // to 127 rather than spilling into the month bits.
  const unsigned year = d.year < 1980 ? 0 : (d.year > 2107 ? 127 : d.year - 1980);
  return static_cast<uint16_t>((year << 9) | (d.month << 5) | d.day);
}

}  // namespace

// ---- writer -------------------------------------------------------------------------------------

// One zlib stream for all entries of an archive, reset between entries of the same level.
struct cmZip::Deflater {
  z_stream z{};
  bool ready = false;    // z is initialised, for `level`
  int level = 0;
  bool deflate = false;  // the open entry is deflated
};

// The zlib stream is ended only if it was initialised; a file still open here is closed without
// any central directory being written.
cmZip::~cmZip() {
  if (deflater_ != nullptr) {
    if (deflater_->ready) deflateEnd(&deflater_->z);
    delete deflater_;
  }
  if (file_ != nullptr) std::fclose(file_);
}

// Only the first failure is kept: later calls return their own code but leave failure_ and
// error_text_ as the first set them, and every write and patch then refuses.
int cmZip::fail(int code, const std::string& text) {
  if (failure_ == cmZIP_OK) {
    failure_ = code;
    error_text_ = text;
  }
  return code;
}

bool cmZip::write(const void* data, size_t size) {
  if (failure_ != cmZIP_OK) return false;
  if (size == 0) return true;
  // Header offsets are 32-bit, so the archive never grows past 0xFFFFFFFF bytes.
  if (position_ + size > 0xFFFFFFFFu) {
    fail(cmZIP_ERR_WRITE, "archive larger than 4 GB");
    return false;
  }
  if (in_memory_) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    memory_.insert(memory_.end(), bytes, bytes + size);
  } else if (!vantrel::write_step_allowed() || std::fwrite(data, 1, size, file_) != size) {
    fail(cmZIP_ERR_WRITE, "cannot write the archive");
    return false;
  }
  position_ += size;
  return true;
}

bool cmZip::patch(uint64_t offset, const std::vector<unsigned char>& bytes) {
  if (failure_ != cmZIP_OK) return false;
  if (in_memory_) {
    std::memcpy(memory_.data() + offset, bytes.data(), bytes.size());
    return true;
  }
  // Seeks back to the header, overwrites it, then returns to the end so the next write() appends
  // there; the patch counts as a write step of its own.
  if (std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0 || !vantrel::write_step_allowed() ||
      std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size() || std::fseek(file_, 0, SEEK_END) != 0) {
    fail(cmZIP_ERR_WRITE, "cannot write the archive");
    return false;
  }
  return true;
}

// A second open of either kind is refused while a file or memory archive is open, with no failure
// recorded.
int cmZip::open(const std::string& path) {
  if (file_ != nullptr || in_memory_) return cmZIP_ERR_STATE;
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ == nullptr) return fail(cmZIP_ERR_OPEN, "cannot create the archive " + path);
  return cmZIP_OK;
}

int cmZip::open_in_memory(size_t expected_size) {
  if (file_ != nullptr || in_memory_) return cmZIP_ERR_STATE;
  in_memory_ = true;
  memory_.clear();
  memory_.reserve(expected_size);
  return cmZIP_OK;
}

// Writes the local header of a new entry (its sizes and CRC are patched in when it is closed).
bool cmZip::begin_entry(const std::string& name, uint16_t method, const cmZipDate& date) {
  // Refuses while an entry is still open, because that entry's header has not yet been patched.
  if ((file_ == nullptr && !in_memory_) || in_entry_) {
    fail(cmZIP_ERR_STATE, "entry out of order");
    return false;
  }
  // The name length is a 16-bit header field, hence the 0xFFFF limit; an empty name is refused
  // too.
  if (name.empty() || name.size() > 0xFFFF) {
    fail(cmZIP_ERR_STATE, "bad entry name");
    return false;
  }
  Entry e;
  e.name = name;
  e.method = method;
  e.time = dos_time(date);
  e.date = dos_date(date);
  // The narrowing loses nothing, since write() never lets position_ pass 0xFFFFFFFF.
  e.offset = static_cast<uint32_t>(position_);
  std::vector<unsigned char> h;
  put32(h, kLocalSig);
  // Version 20 needed and flags 0; the CRC and both sizes go out as zeros and are overwritten by
  // close_file_in_zip at offset 14, just after the date.
  put16(h, 20);
  put16(h, 0);
  put16(h, e.method);
  put16(h, e.time);
  put16(h, e.date);
  put32(h, 0);
  put32(h, 0);
  put32(h, 0);
  put16(h, static_cast<uint32_t>(name.size()));
  put16(h, 0);
  h.insert(h.end(), name.begin(), name.end());
  if (!write(h.data(), h.size())) return false;
  // The entry is listed only after its header is written, so close() never describes an entry that
  // has no header.
  entries_.push_back(e);
  if (deflater_ == nullptr) deflater_ = new Deflater;
  deflater_->deflate = false;
  entry_usize_ = entry_csize_ = 0;
  // crc32(0, nullptr, 0) is zlib's starting value, into which the data is folded chunk by chunk.
  entry_crc_ = static_cast<uint32_t>(crc32(0, nullptr, 0));
  return true;
}

int cmZip::open_new_file_in_zip(const std::string& name, int method, int level, const cmZipDate& date,
                                const std::string&) {
  if ((file_ == nullptr && !in_memory_) || in_entry_) return cmZIP_ERR_STATE;
  // Any nonzero method is written as 8 (deflate); the level matters only then, and a level outside
  // 0 to 9 becomes zlib's default.
  if (!begin_entry(name, method == 0 ? 0 : 8, date)) return failure_;
  if (method != 0) {
    const int z_level = level < 0 || level > 9 ? Z_DEFAULT_COMPRESSION : level;
    // A stream already set up for the same level is reset and reused; otherwise the old one is
    // ended and a new one is started with negative window bits, which give raw deflate data with
    // no zlib header or trailer.
    if (deflater_->ready && deflater_->level == z_level) {
      if (deflateReset(&deflater_->z) != Z_OK) return fail(cmZIP_ERR_DATA, "deflate cannot start");
    } else {
      if (deflater_->ready) deflateEnd(&deflater_->z);
      deflater_->ready = false;
      // Zeroing sets zalloc, zfree and opaque to null, which deflateInit2 takes to mean its
      // default allocator.
      deflater_->z = z_stream{};
      if (deflateInit2(&deflater_->z, z_level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        return fail(cmZIP_ERR_DATA, "deflate cannot start");
      }
      deflater_->ready = true;
      deflater_->level = z_level;
    }
    deflater_->deflate = true;
  }
  in_entry_ = true;
  return cmZIP_OK;
}

// A stored entry's bytes go out unchanged and count as its compressed size as well.
int cmZip::deflate_block(const unsigned char* data, size_t size, bool finish) {
  if (!deflater_->deflate) {
    if (!write(data, size)) return failure_;
    entry_csize_ += size;
    return cmZIP_OK;
  }
  unsigned char out[16384];
  z_stream& z = deflater_->z;
  z.next_in = const_cast<unsigned char*>(data);
  z.avail_in = static_cast<uInt>(size);
  int rc;
  // zlib is drained through a 16 KiB buffer: the loop repeats while a pass fills the buffer, since
  // more output may be waiting, and when finishing it keeps going until deflate reports
  // Z_STREAM_END.
  do {
    z.next_out = out;
    z.avail_out = sizeof out;
    rc = deflate(&z, finish ? Z_FINISH : Z_NO_FLUSH);
    if (rc == Z_STREAM_ERROR) return fail(cmZIP_ERR_DATA, "deflate failed");
    const size_t produced = sizeof out - z.avail_out;
    if (!write(out, produced)) return failure_;
    entry_csize_ += produced;
  } while (z.avail_out == 0 || (finish && rc != Z_STREAM_END));
  return cmZIP_OK;
}

// Leaves the entry open: close_file_in_zip must follow to finish the stream and patch the header.
int cmZip::zip_current_file(std::istream& in, size_t chunk) {
  if (!in_entry_) return cmZIP_ERR_STATE;
  if (!in) return fail(cmZIP_ERR_INPUT, "cannot read the file for entry " + entries_.back().name);
  std::vector<unsigned char> buffer(chunk == 0 ? 65000 : chunk);
  while (failure_ == cmZIP_OK) {
    in.read(reinterpret_cast<char*>(buffer.data()), static_cast<std::streamsize>(buffer.size()));
    const size_t got = static_cast<size_t>(in.gcount());
    if (got > 0) {
      // Checked before the chunk is counted, so the running size never passes kMaxEntryBytes and
      // always fits the 32-bit header fields.
      if (entry_usize_ + got > kMaxEntryBytes) return fail(cmZIP_ERR_INPUT, "file too large for an entry");
      entry_crc_ = static_cast<uint32_t>(crc32(entry_crc_, buffer.data(), static_cast<uInt>(got)));
      entry_usize_ += got;
      if (deflate_block(buffer.data(), got, false) != cmZIP_OK) return failure_;
    }
    // The stream fails at end of file or on a read error; eof() then tells the two apart, since a
    // short last read is normal.
    if (!in) break;
  }
  if (!in.eof()) return fail(cmZIP_ERR_INPUT, "reading the file for entry " + entries_.back().name + " failed");
  return failure_;
}

int cmZip::add_file_in_zip(const std::string& name, int method, int level, const cmZipDate& date, const char* data,
                           size_t size) {
  const int rc = open_new_file_in_zip(name, method, level, date, std::string());
  if (rc != cmZIP_OK) return rc;
  // A buffer that is too large records the failure, but the entry still goes to close_file_in_zip,
  // which returns that failure without patching.
  if (size > kMaxEntryBytes) {
    fail(cmZIP_ERR_INPUT, "file too large for an entry");
  } else if (size > 0) {
    entry_crc_ = static_cast<uint32_t>(crc32(entry_crc_, reinterpret_cast<const unsigned char*>(data), static_cast<uInt>(size)));
    entry_usize_ = size;
    deflate_block(reinterpret_cast<const unsigned char*>(data), size, false);
  }
  return close_file_in_zip();
}

int cmZip::add_packed_file_in_zip(const std::string& name, const cmZipDate& date, const cmZipPacked& packed) {
  if ((file_ == nullptr && !in_memory_) || in_entry_) return cmZIP_ERR_STATE;
  if (packed.size > kMaxEntryBytes) return fail(cmZIP_ERR_INPUT, "file too large for an entry");
  // begin_entry leaves deflater_->deflate false, so the finishing call in close_file_in_zip adds
  // nothing and the pre-deflated bytes stay as given; method 8 is declared because cmZipPacker
  // made them with raw deflate.
  if (!begin_entry(name, 8, date)) return failure_;
  in_entry_ = true;  // the bytes go in as they are
  entry_crc_ = packed.crc;
  entry_usize_ = packed.size;
  // If the write fails, entry_csize_ stays 0, but close_file_in_zip returns the recorded failure
  // before it patches anything.
  if (write(packed.data.data(), packed.data.size())) entry_csize_ = packed.data.size();
  return close_file_in_zip();
}

int cmZip::close_file_in_zip() {
  if (!in_entry_) return cmZIP_ERR_STATE;
  in_entry_ = false;
  // Finishing is skipped after a failure; the deflate flag is cleared either way, so the next
  // entry starts out stored until told otherwise.
  if (failure_ == cmZIP_OK) deflate_block(nullptr, 0, true);
  deflater_->deflate = false;
  if (failure_ != cmZIP_OK) return failure_;
  Entry& e = entries_.back();
  e.crc = entry_crc_;
  e.csize = static_cast<uint32_t>(entry_csize_);
  e.usize = static_cast<uint32_t>(entry_usize_);
  std::vector<unsigned char> sizes;
  put32(sizes, e.crc);
  put32(sizes, e.csize);
  put32(sizes, e.usize);
  // e.offset + 14 is the zeroed CRC field of this entry's local header, followed by the two sizes.
  if (!patch(e.offset + 14, sizes)) return failure_;
  return cmZIP_OK;
}

// ---- packer -------------------------------------------------------------------------------------

struct cmZipPacker::Stream {
  z_stream z{};
  bool ready = false;
};

// A failed init is kept as ready == false, and every later pack() then returns false.
cmZipPacker::cmZipPacker(int level) : stream_(new Stream) {
  stream_->ready = deflateInit2(&stream_->z, level < 0 || level > 9 ? Z_DEFAULT_COMPRESSION : level, Z_DEFLATED,
                                -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
}

cmZipPacker::~cmZipPacker() {
  if (stream_->ready) deflateEnd(&stream_->z);
  delete stream_;
}

bool cmZipPacker::pack(const char* data, size_t size, cmZipPacked& out) {
  // Each call starts over with deflateReset, so one packer can pack many buffers in turn.
  if (!stream_->ready || size > kMaxEntryBytes || deflateReset(&stream_->z) != Z_OK) return false;
  z_stream& z = stream_->z;
  out.size = size;
  out.crc = static_cast<uint32_t>(crc32(crc32(0, nullptr, 0), reinterpret_cast<const unsigned char*>(data), static_cast<uInt>(size)));
  // deflateBound is the most that raw deflate can produce for this size, so one Z_FINISH call has
  // room to end the stream; the vector is then cut to what was written.
  out.data.resize(deflateBound(&z, static_cast<uLong>(size)));
  z.next_in = reinterpret_cast<unsigned char*>(const_cast<char*>(data));
  z.avail_in = static_cast<uInt>(size);
  z.next_out = out.data.data();
  z.avail_out = static_cast<uInt>(out.data.size());
  const int rc = deflate(&z, Z_FINISH);
  out.data.resize(out.data.size() - z.avail_out);
  return rc == Z_STREAM_END;
}

int cmZip::close() {
  if (file_ == nullptr && !in_memory_) return cmZIP_ERR_STATE;
  // An entry still open is closed first, and any failure there stops the directory from being
  // written.
  if (in_entry_) close_file_in_zip();
  if (failure_ == cmZIP_OK) {
    // The directory starts where the last entry's data ended.
    const uint32_t directory = static_cast<uint32_t>(position_);
    std::vector<unsigned char> d;
    for (const Entry& e : entries_) {
      put32(d, kCentralSig);
      put16(d, 20);  // made by: MS-DOS attributes, version 2.0
      put16(d, 20);
      put16(d, 0);
      put16(d, e.method);
      put16(d, e.time);
      put16(d, e.date);
      put32(d, e.crc);
      put32(d, e.csize);
      put32(d, e.usize);
      put16(d, static_cast<uint32_t>(e.name.size()));
      put16(d, 0);
      put16(d, 0);
      put16(d, 0);
      put16(d, 0);
      // 0x20 is the DOS archive bit in the external attributes; the extra and comment lengths, the
      // disk number and the internal attributes are all 0.
      put32(d, 0x20);  // archive attribute
      put32(d, e.offset);
      d.insert(d.end(), e.name.begin(), e.name.end());
    }
    const uint32_t count = static_cast<uint32_t>(entries_.size());
    std::vector<unsigned char> end;
    put32(end, kEndSig);
    put16(end, 0);
    put16(end, 0);
    // The count appears twice, once for entries on this disk and once for the total; they are
    // equal because there is one disk.
    put16(end, count);
    put16(end, count);
    put32(end, static_cast<uint32_t>(d.size()));
    put32(end, directory);
    put16(end, 0);
    // Checked before anything is written: put16 keeps only the low 16 bits, so a larger count
    // would wrap, and the failure makes both writes below do nothing.
    if (count > 0xFFFF) fail(cmZIP_ERR_WRITE, "too many entries");
    write(d.data(), d.size());
    write(end.data(), end.size());
    // fflush brings out buffered write errors here, and the file is closed whether or not the
    // archive was complete.
    if (failure_ == cmZIP_OK && file_ != nullptr && std::fflush(file_) != 0) fail(cmZIP_ERR_WRITE, "cannot write the archive");
  }
  if (file_ != nullptr && std::fclose(file_) != 0) fail(cmZIP_ERR_WRITE, "cannot write the archive");
  file_ = nullptr;
  in_memory_ = false;
  // Returns the first failure of the whole archive, not just one from closing.
  return failure_;
}

// ---- reader -------------------------------------------------------------------------------------

int cmUnZip::fail(int code, const std::string& text) {
  error_text_ = text;
  return code;
}

uint64_t cmUnZip::unpack_limit(uint64_t archive_size) {
  // The product is formed only for archives up to 256 MiB, so it cannot overflow. A 5,000-byte
  // archive gets max(1 MiB, 500,000) = 1,048,576 bytes; a 10 MiB archive would reach 1,000 MiB by
  // ratio and is held to 256 MiB.
  const uint64_t by_ratio = archive_size > kMaxUnpackBytes ? kMaxUnpackBytes : archive_size * kUnpackRatio;
  return std::min(kMaxUnpackBytes, std::max(kMinUnpackBudget, by_ratio));
}

int cmUnZip::open(const std::string& path) {
  // Opening again first drops any archive already held.
  close();
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return fail(cmZIP_ERR_OPEN, "cannot open " + path);
  std::vector<unsigned char> bytes;
  unsigned char block[65536];
  size_t got;
  bool too_large = false;
  while (!too_large && (got = std::fread(block, 1, sizeof block, f)) > 0) {
    bytes.insert(bytes.end(), block, block + got);
    // Reading stops as soon as the buffer passes kMaxUnpackBytes, so at most one 64 KiB block
    // beyond it is ever held.
    too_large = bytes.size() > kMaxUnpackBytes;  // larger than anything it may unpack to
  }
  const bool read_error = std::ferror(f) != 0;
  std::fclose(f);
  if (read_error) return fail(cmZIP_ERR_OPEN, "cannot read " + path);
  if (too_large) {
    return fail(cmZIP_ERR_SIZE, "the archive is larger than " + std::to_string(kMaxUnpackBytes) + " bytes");
  }
  return open_bytes(std::move(bytes));
}

int cmUnZip::open_bytes(std::vector<unsigned char> bytes) {
  close();
  bytes_ = std::move(bytes);
  const size_t size = bytes_.size();
  if (size > 0xFFFFFFFFu) return fail(cmZIP_ERR_FORMAT, "archive larger than 4 GB");
  // An archive with no entries is only an end record, so the file may start with either a local
  // header or an end record.
  if (size < 4 || (get32(bytes_.data()) != kLocalSig && get32(bytes_.data()) != kEndSig)) {
    return fail(cmZIP_ERR_FORMAT, "not a zip archive (wrong signature)");
  }
  // The end record lies at the end, followed only by its comment.
  size_t end = size;
  // Scans backwards from the last place a 22-byte record fits, and accepts a signature only when
  // its comment length brings it exactly to the end of the data. The scan gives up once it is 22 +
  // 65535 bytes from the end, the farthest a record with the longest comment can lie. Data shorter
  // than 22 bytes has no candidate and is reported as cut short.
  for (size_t pos = size >= kEndSize ? size - kEndSize + 1 : 0; pos-- > 0;) {
    if (size - pos > kEndSize + 0xFFFF) break;
    const unsigned char* p = bytes_.data() + pos;
    if (get32(p) == kEndSig && pos + kEndSize + get16(p + 20) == size) {
      end = pos;
      break;
    }
  }
  if (end == size) return fail(cmZIP_ERR_TRUNCATED, "archive cut short: no end-of-directory record");
  const unsigned char* e = bytes_.data() + end;
  // The disk numbers lie at 4 and 6, the entries on this disk at 8 and the total at 10; any
  // nonzero disk number or a differing count means a split archive.
  const uint32_t count = get16(e + 10);
  const uint32_t dir_size = get32(e + 12), dir_offset = get32(e + 16);
  if (get16(e + 4) != 0 || get16(e + 6) != 0 || get16(e + 8) != count) {
    return fail(cmZIP_ERR_FORMAT, "multi-part archives are not read");
  }
  // Widened to 64 bits so that offset plus size cannot wrap past the check.
  if (static_cast<uint64_t>(dir_offset) + dir_size > end) {
    return fail(cmZIP_ERR_TRUNCATED, "archive cut short: the directory lies beyond the end record");
  }
  size_t pos = dir_offset;
  const size_t dir_end = static_cast<size_t>(dir_offset) + dir_size;
  uint64_t claimed = 0;
  for (uint32_t i = 0; i < count; ++i) {
    // Each record is bounds-checked before its fields are read, and again once its name, extra and
    // comment lengths are known.
    if (pos + kCentralSize > dir_end) return fail(cmZIP_ERR_FORMAT, "directory shorter than its entry count");
    const unsigned char* c = bytes_.data() + pos;
    if (get32(c) != kCentralSig) return fail(cmZIP_ERR_FORMAT, "bad directory record signature");
    Entry en;
    en.flags = get16(c + 8);
    en.method = get16(c + 10);
    en.crc = get32(c + 16);
    en.csize = get32(c + 20);
    en.usize = get32(c + 24);
    const size_t name_len = get16(c + 28), extra_len = get16(c + 30), comment_len = get16(c + 32);
    en.offset = get32(c + 42);
    if (pos + kCentralSize + name_len + extra_len + comment_len > dir_end) {
      return fail(cmZIP_ERR_FORMAT, "directory record runs past the directory");
    }
    en.name.assign(reinterpret_cast<const char*>(c + kCentralSize), name_len);
    // Every local header must start before the directory; unpack_current_file checks the header
    // and the data against the same offset.
    if (en.offset >= dir_offset) return fail(cmZIP_ERR_FORMAT, "entry " + en.name + " lies outside the data area");
    claimed += en.usize;
    entries_.push_back(std::move(en));
    pos += kCentralSize + name_len + extra_len + comment_len;
  }
  // Checked before anything is unpacked: unpacking never allocates more than an entry claims.
  const uint64_t limit = unpack_limit(size);
  if (claimed > limit) {
    entries_.clear();
    char text[160];
    std::snprintf(text, sizeof text, "its entries claim %llu bytes unpacked, more than an archive of %llu bytes may unpack to (%llu)",
                  static_cast<unsigned long long>(claimed), static_cast<unsigned long long>(size),
                  static_cast<unsigned long long>(limit));
    return fail(cmZIP_ERR_SIZE, text);
  }
  directory_offset_ = dir_offset;
  opened_ = true;
  return cmZIP_OK;
}

int cmUnZip::goto_first_file() {
  if (!opened_) return cmZIP_ERR_STATE;
  close_current_file();
  // An archive with no entries gives cmZIP_END; current_ is then 0 but past the list, so the info
  // calls report cmZIP_ERR_STATE.
  current_ = 0;
  return entries_.empty() ? cmZIP_END : cmZIP_OK;
}

int cmUnZip::goto_next_file() {
  if (!opened_) return cmZIP_ERR_STATE;
  close_current_file();
  // At the end current_ is moved past the last entry, so further calls keep returning cmZIP_END.
  if (current_ + 1 >= entries_.size()) {
    current_ = entries_.size();
    return cmZIP_END;
  }
  ++current_;
  return cmZIP_OK;
}

int cmUnZip::get_current_file_info(std::string& name) const {
  if (!opened_ || current_ >= entries_.size()) return cmZIP_ERR_STATE;
  name = entries_[current_].name;
  return cmZIP_OK;
}

// Splits at the last slash of either kind and at the last dot of the file part: "maps/town.v2.xml"
// gives folder "maps", base "town.v2" and ext "xml"; a name without a dot has an empty ext.
void cmUnZip::split_path(const std::string& entry, std::string& folder, std::string& base, std::string& ext) {
  const size_t slash = entry.find_last_of("/\\");
  folder = slash == std::string::npos ? std::string() : entry.substr(0, slash);
  const std::string file = slash == std::string::npos ? entry : entry.substr(slash + 1);
  const size_t dot = file.rfind('.');
  base = dot == std::string::npos ? file : file.substr(0, dot);
  ext = dot == std::string::npos ? std::string() : file.substr(dot + 1);
}

int cmUnZip::open_current_file() {
  if (!opened_ || current_ >= entries_.size()) return cmZIP_ERR_STATE;
  close_current_file();
  // The whole entry is unpacked into data_ here; read_current_file only copies out of it
  // afterwards.
  const int rc = unpack_current_file(data_);
  if (rc != cmZIP_OK) return rc;
  read_pos_ = 0;
  entry_open_ = true;
  return cmZIP_OK;
}

int cmUnZip::unpack_current_file(std::string& out) {
  out.clear();
  if (!opened_ || current_ >= entries_.size()) return cmZIP_ERR_STATE;
  const Entry& en = entries_[current_];
  const std::string what = "entry " + en.name + ": ";
  // Bits 0 and 6 of the general purpose flags mark encryption, and such entries are refused before
  // any data is touched.
  if ((en.flags & 0x41) != 0) return fail(cmZIP_ERR_METHOD, what + "encrypted entries are not read");
  if (en.method != 0 && en.method != 8) return fail(cmZIP_ERR_METHOD, what + "unknown compression method");
  // Entry data ends where the directory begins, so the header and the data are both checked
  // against directory_offset_ rather than against the archive size.
  if (static_cast<size_t>(en.offset) + kLocalSize > directory_offset_) {
    return fail(cmZIP_ERR_TRUNCATED, what + "local header cut short");
  }
  const unsigned char* l = bytes_.data() + en.offset;
  if (get32(l) != kLocalSig) return fail(cmZIP_ERR_FORMAT, what + "bad local header signature");
  // The data follows the local header's own name and extra field, whose lengths at 26 and 28 may
  // differ from the directory's; the CRC and sizes used are the directory's.
  const size_t start = en.offset + kLocalSize + get16(l + 26) + get16(l + 28);
  if (start + en.csize > directory_offset_) return fail(cmZIP_ERR_TRUNCATED, what + "data cut short");
  // A failing step leaves `out` empty: nothing half-unpacked is kept.
  if (en.method == 0) {
    if (en.csize != en.usize) return fail(cmZIP_ERR_FORMAT, what + "stored sizes differ");
    out.assign(reinterpret_cast<const char*>(bytes_.data()) + start, en.csize);
  } else {
    // The output is sized by the directory's claim and inflated in one Z_FINISH call, so inflate
    // can write no more than that; the total of all claims was checked at opening.
    out.resize(en.usize);
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) {
      out.clear();
      return fail(cmZIP_ERR_DATA, what + "inflate cannot start");
    }
    z.next_in = bytes_.data() + start;
    z.avail_in = en.csize;
    unsigned char spare[1];
    // A zero-length entry still hands inflate a non-null output pointer.
    z.next_out = out.empty() ? spare : reinterpret_cast<unsigned char*>(&out[0]);
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = inflate(&z, Z_FINISH);
    const uLong produced = z.total_out;
    inflateEnd(&z);
    if (rc != Z_STREAM_END || produced != en.usize) {
      std::string().swap(out);
      // Z_BUF_ERROR means the output room ran out or the input ended before the stream did, and it
      // is reported as a size mismatch, as is a stream that ends short of the claimed size; any
      // other code means damaged data.
      if (rc != Z_STREAM_END && rc != Z_BUF_ERROR) return fail(cmZIP_ERR_DATA, what + "compressed data damaged");
      return fail(cmZIP_ERR_CRC, what + "size does not match");
    }
  }
  // The CRC is checked over exactly the bytes handed back, for stored entries as well as inflated
  // ones.
  const uint32_t crc = static_cast<uint32_t>(
      crc32(crc32(0, nullptr, 0), reinterpret_cast<const unsigned char*>(out.data()), static_cast<uInt>(out.size())));
  if (crc != en.crc) {
    std::string().swap(out);
    return fail(cmZIP_ERR_CRC, what + "bad CRC");
  }
  return cmZIP_OK;
}

int cmUnZip::get_current_file_sizes(uint64_t& compressed, uint64_t& uncompressed) const {
  if (!opened_ || current_ >= entries_.size()) return cmZIP_ERR_STATE;
  compressed = entries_[current_].csize;
  uncompressed = entries_[current_].usize;
  return cmZIP_OK;
}

long long cmUnZip::read_current_file(void* buffer, size_t size) {
  if (!entry_open_) return cmZIP_ERR_STATE;
  // Copies at most what is left after read_pos_, so it returns 0 once the entry has been read
  // through.
  const size_t n = std::min(size, data_.size() - read_pos_);
  if (n > 0) std::memcpy(buffer, data_.data() + read_pos_, n);
  read_pos_ += n;
  return static_cast<long long>(n);
}

int cmUnZip::close_current_file() {
  entry_open_ = false;
  // Swapping with an empty string releases the unpacked entry's memory, which clear() need not do.
  std::string().swap(data_);
  read_pos_ = 0;
  return cmZIP_OK;
}

// Drops the archive bytes and the entry list so that a later open starts empty; error_text_ is
// left as it was.
int cmUnZip::close() {
  close_current_file();
  bytes_.clear();
  entries_.clear();
  opened_ = false;
  current_ = 0;
  directory_offset_ = 0;
  return cmZIP_OK;
}
