// The zip layer: what it writes reads back byte for byte, it reads what the build machine's zip
// tool wrote, and a damaged archive gives the exact rejection instead of a crash.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "files.h"
#include "support/write_fault.h"
#include "support/zip.h"

namespace {

// One entry to write: its name in the archive, its content, and the method passed to cmZip, which
// is 1 for the deflated entries below and 0 for the stored one.
struct Item {
  std::string name, bytes;
  int method;
};

// The date the tests' entries carry: a leap day, an odd second (stored at two-second resolution).
cmZipDate leap_day() {
  cmZipDate date;
  date.year = 2024;
  date.month = 2;
  date.day = 29;
  date.hour = 13;
  date.minute = 45;
  date.second = 58;
  return date;
}

// Writes the items to a file at path in order, each one read from a stream in chunks of 65000
// bytes, and returns the file's bytes so tests can compare or patch them.
std::string make_archive(const std::string& path, const std::vector<Item>& items) {
  cmZip zip;
  EXPECT_EQ(cmZIP_OK, zip.open(path));
  for (const Item& it : items) {
    EXPECT_EQ(cmZIP_OK, zip.open_new_file_in_zip(it.name, it.method, 7, leap_day(), ""));
    std::istringstream in(it.bytes);
    EXPECT_EQ(cmZIP_OK, zip.zip_current_file(in, 65000));
    EXPECT_EQ(cmZIP_OK, zip.close_file_in_zip());
  }
  EXPECT_EQ(cmZIP_OK, zip.close());
  return files::read(path);
}

// Reads every entry: name -> bytes; the first failing result in `rc`.
std::vector<std::pair<std::string, std::string>> read_all(cmUnZip& unzip, int& rc) {
  // Walks the entries in directory order. After a full walk, rc holds cmZIP_END from
  // goto_next_file; a failing open_current_file returns at once with its code and the entries read
  // so far.
  std::vector<std::pair<std::string, std::string>> out;
  for (rc = unzip.goto_first_file(); rc == cmZIP_OK; rc = unzip.goto_next_file()) {
    std::string name;
    unzip.get_current_file_info(name);
    rc = unzip.open_current_file();
    if (rc != cmZIP_OK) return out;
    uint64_t packed = 0, size = 0;
    unzip.get_current_file_sizes(packed, size);
    // The buffer is sized from the unpacked size the entry states, and a single read must return
    // exactly that many bytes.
    std::string bytes(size, '\0');
    EXPECT_EQ(static_cast<long long>(size), unzip.read_current_file(&bytes[0], bytes.size()));
    unzip.close_current_file();
    out.emplace_back(name, bytes);
  }
  return out;
}

// Makes 150000 bytes from a fixed seed, identical on every call. Every third byte can be any byte
// value and the others are lowercase letters; the content spans three 65000-byte chunks.
std::string big_text() {
  std::string s;
  uint32_t x = 12345;
  for (int i = 0; i < 150000; ++i) {
    x = x * 1103515245 + 12345;
    s += (i % 3 == 0) ? static_cast<char>(x >> 24) : static_cast<char>('a' + (x >> 16) % 26);
  }
  return s;
}

TEST(Zip, WritesAndReadsBackEveryByte) {
  const std::string dir = files::fresh_dir("zip_roundtrip");
  const std::vector<Item> items = {
      {"headers/general.xml", "<?xml version='1.0'?>\n<constants/>\n", 1},
      {"res/empty.xml", "", 1},
      {"res/big.bin", big_text(), 1},  // several 65000-byte chunks
      {"stored.txt", "stored as is\r\n", 0},
  };
  make_archive(dir + "\\a.zip", items);
  cmUnZip unzip;
  ASSERT_EQ(cmZIP_OK, unzip.open(dir + "\\a.zip"));
  int rc = 0;
  const auto got = read_all(unzip, rc);
  EXPECT_EQ(cmZIP_END, rc);
  ASSERT_EQ(items.size(), got.size());
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].name, got[i].first);
    // EXPECT_TRUE on == rather than EXPECT_EQ keeps the 150000-byte content out of the failure
    // message.
    EXPECT_TRUE(items[i].bytes == got[i].second) << items[i].name;
  }
}

// The archive built in memory, entry by entry from memory or deflated ahead, is byte for byte the
// one written to a file from streams.
TEST(Zip, ArchiveInMemoryIsTheArchiveOfTheFileWriter) {
  const std::string dir = files::fresh_dir("zip_memory");
  const std::vector<Item> items = {
      {"headers/general.xml", "<?xml version='1.0'?>\n<constants/>\n", 1},
      {"res/empty.xml", "", 1},
      {"res/big.bin", big_text(), 1},
      {"stored.txt", "stored as is\r\n", 0},
  };
  const std::string from_file = make_archive(dir + "\\a.zip", items);
  const cmZipDate date = leap_day();
  // Each entry added from memory, or deflated ahead by a packer (the stored one added as it is).
  for (const bool packed : {false, true}) {
    cmZip zip;
    ASSERT_EQ(cmZIP_OK, zip.open_in_memory());
    cmZipPacker packer(7);
    for (const Item& it : items) {
      if (packed && it.method != 0) {
        cmZipPacked p;
        ASSERT_TRUE(packer.pack(it.bytes.data(), it.bytes.size(), p)) << it.name;
        EXPECT_EQ(cmZIP_OK, zip.add_packed_file_in_zip(it.name, date, p)) << it.name;
      } else {
        EXPECT_EQ(cmZIP_OK, zip.add_file_in_zip(it.name, it.method, 7, date, it.bytes.data(), it.bytes.size()));
      }
    }
    ASSERT_EQ(cmZIP_OK, zip.close());
    EXPECT_TRUE(from_file == std::string(zip.bytes().begin(), zip.bytes().end())) << packed;
    // A closed archive takes no more entries: adding one after close gives cmZIP_ERR_STATE.
    EXPECT_EQ(cmZIP_ERR_STATE, zip.add_file_in_zip("late.txt", 1, 7, cmZipDate(), "x", 1));
  }
}

TEST(Zip, EmptyArchive) {
  const std::string dir = files::fresh_dir("zip_empty");
  // An archive without entries is 22 bytes, only its end-of-directory record with no comment.
  EXPECT_EQ(22u, make_archive(dir + "\\e.zip", {}).size());
  cmUnZip unzip;
  ASSERT_EQ(cmZIP_OK, unzip.open(dir + "\\e.zip"));
  EXPECT_EQ(cmZIP_END, unzip.goto_first_file());
}

// Archives that the build machine's zip tool made from the map fixtures, deflated and stored.
TEST(Zip, ReadsArchivesOfTheZipTool) {
  for (const char* name : {"zip_deflated.rcz", "zip_stored.rcz", "zip_streamed.rcz"}) {
    cmUnZip unzip;
    ASSERT_EQ(cmZIP_OK, unzip.open(files::win_path(VANTREL_IDNAMER_FIXTURES "/") + name)) << name;
    int rc = 0;
    const auto got = read_all(unzip, rc);
    EXPECT_EQ(cmZIP_END, rc) << name << ": " << unzip.last_error();
    size_t files_seen = 0;
    for (const auto& e : got) {
      if (e.first.back() == '/') continue;  // folder entries
      ++files_seen;
      EXPECT_EQ(files::read(files::source_path("tests/idnamer/data/map/" + e.first)), e.second) << e.first;
    }
    EXPECT_EQ(4u, files_seen) << name;
  }
}

// Reads a little-endian 32-bit field. The top byte is widened to uint32_t before the shift,
// because a byte promoted to int and shifted by 24 could overflow int.
uint32_t get32(const std::string& b, size_t at) {
  return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 | static_cast<uint8_t>(b[at + 2]) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}

TEST(Zip, DamagedArchivesTable) {
  const std::string dir = files::fresh_dir("zip_damage");
  const std::string good = make_archive(dir + "\\good.zip", {{"headers/a.xml", "<constants/>\n", 1},
                                                               {"res/b.xml", std::string(3000, 'x') + "end", 1}});
  // Its field at offset 16 gives where the central directory starts.
  const size_t end = good.size() - 22;  // end-of-directory record, no comment
  const size_t directory = get32(good, end + 16);
  // The first directory record is taken as 46 fixed bytes plus its 13-byte name "headers/a.xml"
  // with nothing after it. The second record therefore begins at directory + 59, and its field at
  // 42 holds where that entry's local header starts.
  const size_t second_local = get32(good, directory + 46 + 13 + 42);  // second directory record's offset
  struct Case {
    const char* what;
    std::string bytes;
    int open_rc;
    int read_rc;
    const char* message;
  };
  std::vector<Case> cases;
  auto patched = [&](size_t at, char c) {
    std::string b = good;
    b[at] = c;
    return b;
  };
  // open_rc is what open must return; read_rc is checked only when open succeeds, so it is 0 for
  // the cases refused at open.
  cases.push_back({"empty file", "", cmZIP_ERR_FORMAT, 0, "wrong signature"});
  cases.push_back({"wrong signature", patched(0, 'X'), cmZIP_ERR_FORMAT, 0, "wrong signature"});
  cases.push_back({"cut to 10 bytes", good.substr(0, 10), cmZIP_ERR_TRUNCATED, 0, "cut short"});
  cases.push_back({"cut in half", good.substr(0, good.size() / 2), cmZIP_ERR_TRUNCATED, 0, "cut short"});
  cases.push_back({"last byte missing", good.substr(0, good.size() - 1), cmZIP_ERR_TRUNCATED, 0, "cut short"});
  cases.push_back({"data cut out", good.substr(0, second_local) + good.substr(second_local + 40), cmZIP_ERR_TRUNCATED, 0,
                   "cut short"});
  cases.push_back({"bad directory signature", patched(directory, 'Q'), cmZIP_ERR_FORMAT, 0, "directory record"});
  // Offsets 16, 10 and 8 of the first directory record are its CRC, method and flags fields.
  // Flipping the CRC's low bit still lets the archive open, and only reading the content finds the
  // mismatch.
  cases.push_back({"bad CRC", patched(directory + 16, static_cast<char>(good[directory + 16] ^ 1)), cmZIP_OK,
                   cmZIP_ERR_CRC, "bad CRC"});
  cases.push_back({"bad local signature", patched(second_local, 'Q'), cmZIP_OK, cmZIP_ERR_FORMAT, "local header"});
  cases.push_back({"unknown method", patched(directory + 10, 9), cmZIP_OK, cmZIP_ERR_METHOD, "method"});
  cases.push_back({"encrypted", patched(directory + 8, 1), cmZIP_OK, cmZIP_ERR_METHOD, "encrypted"});
  // Sets the low byte of the second record's unpacked-size field to 5.
  cases.push_back({"size too small", patched(directory + 46 + 13 + 24, 5), cmZIP_OK, cmZIP_ERR_CRC, "size"});
  {
    std::string b = good;
    // The second entry's data begins after its 30-byte local header and its 9-byte name
    // "res/b.xml", so these six 0xFF bytes damage the deflated data itself.
    for (size_t i = second_local + 30 + 9; i < second_local + 30 + 9 + 6; ++i) b[i] = static_cast<char>(0xFF);
    cases.push_back({"garbled data", b, cmZIP_OK, cmZIP_ERR_DATA, "damaged"});
  }
  for (const Case& c : cases) {
    cmUnZip unzip;
    const std::string path = dir + "\\case.zip";
    ASSERT_TRUE(files::write(path, c.bytes));
    const int open_rc = unzip.open(path);
    EXPECT_EQ(c.open_rc, open_rc) << c.what << ": " << unzip.last_error();
    if (open_rc == cmZIP_OK) {
      int rc = 0;
      read_all(unzip, rc);
      EXPECT_EQ(c.read_rc, rc) << c.what << ": " << unzip.last_error();
    }
    // Messages are matched by substring, so each case names only a key phrase of the full message.
    EXPECT_NE(std::string::npos, unzip.last_error().find(c.message)) << c.what << ": " << unzip.last_error();
  }
}

// The entries of an archive may claim together a hundred times its size, at least 1 MB, at most
// 256 MB; an archive whose entries claim more is refused when it is opened, before anything is
// unpacked, so that a small file cannot make its reader allocate hundreds of megabytes.
TEST(Zip, EntriesClaimingMoreThanTheArchiveMayUnpackToAreRefused) {
  // unpack_limit is 100 times the archive size, held between 1 MB and 256 MB. 10485 times 100 is
  // 1048500, under 1048576, so the limit is 1 MB; 10486 gives 1048600; 2684355 gives 268435500,
  // over 256 MB, so it is capped.
  const uint64_t MB = 1 << 20;
  const struct {
    uint64_t archive, limit;
  } limits[] = {{0, MB}, {10485, MB}, {10486, 1048600}, {2684354, 268435400}, {2684355, 256 * MB}, {1ull << 40, 256 * MB}};
  for (const auto& l : limits) EXPECT_EQ(l.limit, cmUnZip::unpack_limit(l.archive)) << l.archive;

  const std::string dir = files::fresh_dir("zip_claims");
  std::string noise;  // does not pack smaller: the archive is as large as its content
  uint32_t x = 7;
  for (int i = 0; i < 3 * 1024 * 1024; ++i) {
    x = x * 1103515245 + 12345;
    noise += static_cast<char>(x >> 24);
  }
  struct Case {
    const char* what;
    size_t content;  // bytes of stored content of the first entry; the second holds 5
    uint64_t claim;  // what the first entry's directory record is made to claim
    bool refused;
  } cases[] = {
      {"small archive, claims at 1 MB", 100, MB - 5, false},
      {"small archive, claims one byte beyond 1 MB", 100, MB - 4, true},
      {"20,000-byte content, claims at 100 times the archive", 20000, 0, false},
      {"20,000-byte content, claims one byte beyond", 20000, 1, true},
      {"3 MB content, claims at 256 MB", 3 * 1024 * 1024, 256 * MB - 5, false},
      {"3 MB content, claims one byte beyond 256 MB", 3 * 1024 * 1024, 256 * MB - 4, true},
      {"two entries that claim 4 GB together", 100, 0xFFFFFFFFu, true},
  };
  for (const Case& c : cases) {
    // The second entry always stores 5 bytes, so the total claimed is claim + 5. MB - 5 totals
    // exactly 1 MB and is taken, while MB - 4 is one byte over and is refused.
    std::string bytes = make_archive(dir + "\\c.zip", {{"res/a.xml", noise.substr(0, c.content), 0}, {"res/b.xml", "12345", 0}});
    const size_t end = bytes.size() - 22;
    const size_t directory = get32(bytes, end + 16);
    uint64_t claim = c.claim;
    // For the 20000-byte cases, the claim comes from the real archive size: unpack_limit - 5 makes
    // the total equal the limit, and c.claim adds 0 or 1 on top.
    if (c.content == 20000) claim = cmUnZip::unpack_limit(bytes.size()) - 5 + c.claim;
    // Writes the claim little-endian into offset 24, the unpacked size, of the first directory
    // record; only its low 32 bits fit there.
    for (int i = 0; i < 4; ++i) bytes[directory + 24 + i] = static_cast<char>(claim >> (8 * i));
    cmUnZip unzip;
    const int rc = unzip.open_bytes(std::vector<unsigned char>(bytes.begin(), bytes.end()));
    if (!c.refused) {
      EXPECT_EQ(cmZIP_OK, rc) << c.what << ": " << unzip.last_error();
      continue;
    }
    EXPECT_EQ(cmZIP_ERR_SIZE, rc) << c.what;
    // The total is built in 64 bits, so the 4 GB case reports 4294967300.
    EXPECT_EQ("its entries claim " + std::to_string(claim + 5) + " bytes unpacked, more than an archive of " +
                  std::to_string(bytes.size()) + " bytes may unpack to (" +
                  std::to_string(cmUnZip::unpack_limit(bytes.size())) + ")",
              unzip.last_error())
        << c.what;
    EXPECT_EQ(cmZIP_ERR_STATE, unzip.goto_first_file()) << c.what;
  }
}

TEST(Zip, FailedInputOrWriteFailsTheArchive) {
  const std::string dir = files::fresh_dir("zip_fail");
  {
    cmZip zip;
    ASSERT_EQ(cmZIP_OK, zip.open(dir + "\\a.zip"));
    zip.open_new_file_in_zip("x.xml", 1, 7, cmZipDate(), "");
    std::ifstream missing(dir + "\\no such file.xml", std::ios::binary);
    // The stream for a missing file fails on its first read, and close still reports
    // cmZIP_ERR_INPUT after the entry is closed.
    EXPECT_EQ(cmZIP_ERR_INPUT, zip.zip_current_file(missing, 65000));
    zip.close_file_in_zip();
    EXPECT_EQ(cmZIP_ERR_INPUT, zip.close());
  }
  // With the write fault set to each step from 1 to 4 in turn, close must end with
  // cmZIP_ERR_WRITE; the fault is set back to 0 before the next step.
  for (unsigned step = 1; step <= 4; ++step) {
    cmZip zip;
    ASSERT_EQ(cmZIP_OK, zip.open(dir + "\\b.zip"));
    vantrel::set_write_fault(step);
    zip.open_new_file_in_zip("x.xml", 1, 7, cmZipDate(), "");
    std::istringstream in("some text");
    zip.zip_current_file(in, 65000);
    zip.close_file_in_zip();
    EXPECT_EQ(cmZIP_ERR_WRITE, zip.close()) << "failing write " << step;
    vantrel::set_write_fault(0);
  }
  EXPECT_EQ(cmZIP_ERR_OPEN, cmZip().open(dir + "\\no\\such\\folder\\c.zip"));
}

// "res/a.b.xml" keeps "a.b" as the base, a name without '/' has an empty folder, and "res/" gives
// an empty base and extension.
TEST(Zip, SplitPathTable) {
  struct Case {
    const char *entry, *folder, *base, *ext;
  } cases[] = {
      {"headers/general.xml", "headers", "general", "xml"},
      {"res/a.b.xml", "res", "a.b", "xml"},
      {"plain", "", "plain", ""},
      {"a/b/c.txt", "a/b", "c", "txt"},
      {"res/", "res", "", ""},
  };
  for (const Case& c : cases) {
    std::string folder, base, ext;
    cmUnZip::split_path(c.entry, folder, base, ext);
    EXPECT_EQ(c.folder, folder) << c.entry;
    EXPECT_EQ(c.base, base) << c.entry;
    EXPECT_EQ(c.ext, ext) << c.entry;
  }
}

}  // namespace
