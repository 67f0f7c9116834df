// The namer tool as its users run it: a child process whose output and exit code are checked.
// A small product on drive P: is built into a map, queried, listed, then changed so that an update
// is refused and a save goes through; hostile stored maps are refused without being changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "files.h"
#include "run_captured.h"
#include "support/zip.h"

namespace {

const std::string kTool = files::win_path(VANTREL_NAMER_TOOL);

testkit::CapturedRun tool(const std::string& args, bool measure_peak = false) {
  testkit::CapturedRun run = testkit::run_captured("\"" + kTool + "\" " + args, 60000, measure_peak);
  EXPECT_TRUE(run.started) << kTool;
  EXPECT_TRUE(run.finished) << args;
  return run;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(NamerTool, HelpAndBadArguments) {
  const testkit::CapturedRun help = tool("--help");
  EXPECT_EQ(0u, help.exit_code);
  for (const char* part : {"usage:", "vantrel-namer build PROJECTS.XML [-I FOLDER]... [--save]",
                           "vantrel-namer query ID [--prefix PREFIX] [--dialog DIALOG_ID] [--library LIBRARY]",
                           "vantrel-namer list", "file\\ui_recording", "  2  bad arguments", "  3  input not found",
                           "  4  update refused"}) {
    EXPECT_TRUE(contains(help.out, part)) << part;
  }
  EXPECT_EQ("", help.err);

  const char* const bad[] = {
      "",
      "frobnicate",
      "build",
      "build a.xml b.xml",
      "build a.xml --bogus",
      "build a.xml -I",
      "query",
      "query 12abc",
      "query 0x",
      "query 0x100000000",
      "query 5 6",
      "query 5 --dialog IDD_MAIN",
      "query 5 --dialog -3",
      "query 5 --prefix",
      "query --library demo",
      "list everything",
  };
  for (const char* args : bad) {
    const testkit::CapturedRun run = tool(args);
    EXPECT_EQ(2u, run.exit_code) << args;
    EXPECT_EQ("", run.out) << args;
    EXPECT_TRUE(contains(run.err, "vantrel-namer --help")) << args << ": " << run.err;
  }
}

// A product on drive P: with one project "Shop" whose script sits in its source folder and
// includes its resource header and a header found only through an include folder given with -I.
class NamerToolProduct : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(files::exists("P:\\")) << "the Wine session gives drive P:";
    files::remove_tree(map_dir_);
    files::remove_tree(root_);
    files::make_dirs(root_ + "\\Shop.dev\\source");
    files::make_dirs(root_ + "\\include\\extra");
    write_product(true);
    ASSERT_TRUE(files::write(root_ + "\\include\\extra\\shared_ids.h", "#define IDC_NOTE_EDIT 1003\n"));
    ASSERT_TRUE(files::write(root_ + "\\projects.xml",
                             "<?xml version=\"1.0\"?>\n<projects><dlls>\n"
                             "  <dll name=\"Shop\" type=\"exe\"/>\n  <dll name=\"Skip\" type=\"exe/gui\"/>\n"
                             "</dlls></projects>\n"));
    ASSERT_TRUE(files::write(root_ + "\\broken.xml", "<projects><dlls>"));
  }
  void TearDown() override { files::remove_tree(map_dir_); }

  // The resource header and script; without `quantity` the dialog's IDC_QTY_EDIT and its
  // definition are gone.
  void write_product(bool quantity) {
    ASSERT_TRUE(files::write(root_ + "\\Shop.dev\\source\\resource.h",
                             std::string("#define IDD_ORDER 200\r\n#define IDC_ITEM_EDIT 1001\r\n") +
                                 (quantity ? "#define IDC_QTY_EDIT 1002\r\n" : "#define IDC_SIZE_EDIT 1004\r\n") +
                                 "#define IDM_ORDER_SEND 32771\r\n"));
    ASSERT_TRUE(files::write(root_ + "\\Shop.dev\\source\\Shop.rc",
                             std::string("#include \"resource.h\"\r\n#include \"shared_ids.h\"\r\n\r\n"
                                         "IDD_ORDER DIALOGEX 0, 0, 200, 100\r\nCAPTION \"Order\"\r\nBEGIN\r\n"
                                         "    EDITTEXT        IDC_ITEM_EDIT, 7, 7, 100, 14\r\n") +
                                 (quantity ? "    EDITTEXT        IDC_QTY_EDIT, 7, 27, 100, 14\r\n"
                                           : "    EDITTEXT        IDC_SIZE_EDIT, 7, 27, 100, 14\r\n") +
                                 "    EDITTEXT        IDC_NOTE_EDIT, 7, 47, 100, 14\r\n"
                                 "    PUSHBUTTON      \"Gone\", IDC_UNDEFINED, 7, 67, 50, 14\r\n"
                                 "    DEFPUSHBUTTON   \"OK\", IDOK, 143, 79, 50, 14\r\nEND\r\n"));
  }
  std::string build_args(const char* extra = "") const {
    return "build P:\\namer_tool\\projects.xml -I P:\\namer_tool\\include\\extra" + std::string(extra);
  }
  std::string map_file(const char* name) const { return map_dir_ + "\\" + name; }

  const std::string root_ = "P:\\namer_tool";
  const std::string map_dir_ = files::binary_path("namer_tool/file/ui_recording");
};

TEST_F(NamerToolProduct, InputNotFoundAndUnreadable) {
  struct Case {
    std::string args;
    unsigned code;
    const char* err;
  } cases[] = {
      {"query 1", 3, "no resource map at P:\\devel\\utestsuite\\scriptinclude\\ui_map.rcz"},  // no map folder yet
      {"list", 3, "no resource map at"},
      {"build P:\\namer_tool\\missing.xml", 3, "project description file not found: P:\\namer_tool\\missing.xml"},
      {"build P:\\namer_tool\\projects.xml -I P:\\namer_tool\\nowhere", 3, "include folder not found: P:\\namer_tool\\nowhere"},
      // Nowhere to store a map: neither the folder above the tool nor the fixed one on P: exists.
      {"build P:\\namer_tool\\projects.xml", 1,
       "the folder of the resource map does not exist: P:\\devel\\utestsuite\\scriptinclude"},
  };
  for (const Case& c : cases) {
    const testkit::CapturedRun run = tool(c.args);
    EXPECT_EQ(c.code, run.exit_code) << c.args;
    EXPECT_TRUE(contains(run.err, c.err)) << c.args << ": " << run.err;
  }
  files::make_dirs(map_dir_);  // the map folder exists, the map does not
  testkit::CapturedRun run = tool("query 1");
  EXPECT_EQ(3u, run.exit_code);
  EXPECT_TRUE(contains(run.err, "no resource map at " + map_file("ui_map.rcz"))) << run.err;
  run = tool("build P:\\namer_tool\\broken.xml");
  EXPECT_EQ(1u, run.exit_code);
  EXPECT_TRUE(contains(run.err, "cannot read the project description file P:\\namer_tool\\broken.xml")) << run.err;
  EXPECT_EQ("", files::listing(map_dir_));
}

TEST_F(NamerToolProduct, BuildQueryListRefusedUpdateAndSave) {
  files::make_dirs(map_dir_);
  testkit::CapturedRun run = tool(build_args());
  ASSERT_EQ(0u, run.exit_code) << run.out << run.err;
  EXPECT_EQ("", run.err);
  // Progress and the control name no header defines, as the namer prints them, then the summary,
  // which counts that error line too.
  EXPECT_TRUE(contains(run.out, "Processing 'Shop.rc'...\n"
                                "Error: dialog (IDD_ORDER), control id 'IDC_UNDEFINED' not found\n"
                                "Library shop: 1 dialogs, 4 controls, headers extra, general, shop\n"))
      << run.out;
  EXPECT_TRUE(std::regex_search(run.out, std::regex("\nFound 1 libraries, 1 dialogs, 4 controls, 3 headers, "
                                                    "[0-9]+ constants\\.\n1 errors, 0 warnings\\.\n")))
      << run.out;
  EXPECT_FALSE(contains(run.out, "No platform header")) << run.out;
  EXPECT_TRUE(contains(run.out, "Resource map: " + map_file("ui_map.rcz") + "\nLoading current resource map...\n"));
  EXPECT_TRUE(contains(run.out, "Saving new map...\nSaving constants...\n"));  // the tool reloads no model
  EXPECT_TRUE(contains(run.out, "Saved " + map_file("ui_map.rcz") + " and " + map_file("ui_consts.js") + "\n"));
  const std::string consts = files::read(map_file("ui_consts.js"));
  EXPECT_TRUE(contains(consts, "var extra=new Object(); o=extra;\r\n o.IDC_NOTE_EDIT=1003;\r\n")) << consts;
  EXPECT_TRUE(contains(consts, " o.IDC_QTY_EDIT=1002;\r\n"));
  EXPECT_TRUE(contains(consts, "var general=new Object(); o=general;\r\n"));

  struct Query {
    const char* args;
    const char* name;
  } queries[] = {
      {"query 1001 --prefix IDC_ --dialog 200 --library shop", "shop.IDC_ITEM_EDIT"},
      {"query 1003 --prefix IDC_ --dialog 0xC8 --library ShopG", "extra.IDC_NOTE_EDIT"},  // library as a module names it
      {"query 1 --prefix IDC_ --dialog 200 --library shop", "general.IDOK"},
      {"query 1002 --prefix IDC_", "shop.IDC_QTY_EDIT"},
      {"query 32771 --prefix IDM_", "shop.IDM_ORDER_SEND"},
      {"query 0x8003 --prefix IDM_", "shop.IDM_ORDER_SEND"},
      {"query 200 --prefix IDD_", "shop.IDD_ORDER"},
      {"query 4242 --prefix IDC_ --dialog 200 --library shop", "4242"},
      {"query -7", "-7"},
  };
  for (const Query& q : queries) {
    run = tool(q.args);
    EXPECT_EQ(0u, run.exit_code) << q.args;
    EXPECT_EQ(std::string(q.name) + "\n", run.out) << q.args;
    EXPECT_EQ("", run.err) << q.args;
  }

  run = tool("list");
  EXPECT_EQ(0u, run.exit_code);
  for (const std::string& part : {"Resource map: " + map_file("ui_map.rcz") + "\nHeaders: 3\n",
                                 std::string("  extra: 1 constants\n    IDC_NOTE_EDIT = 1003\n"),
                                 std::string("  shop: 4 constants\n    IDC_ITEM_EDIT = 1001\n"),
                                 std::string("Libraries: 1\n  shop: headers extra, general, shop; 1 dialogs\n"
                                             "    IDD_ORDER = 200: 4 controls\n      IDOK = 1\n"
                                             "      IDC_ITEM_EDIT = 1001\n      IDC_QTY_EDIT = 1002\n"
                                             "      IDC_NOTE_EDIT = 1003\n")}) {
    EXPECT_TRUE(contains(run.out, part)) << part << "\n---\n" << run.out;
  }

  // IDC_QTY_EDIT leaves the dialog and the header: an update is refused and changes nothing.
  write_product(false);
  const std::string archive_before = files::read(map_file("ui_map.rcz"));
  const std::string consts_before = files::read(map_file("ui_consts.js"));
  run = tool(build_args());
  EXPECT_EQ(4u, run.exit_code) << run.out << run.err;
  EXPECT_TRUE(contains(run.out, "Loading current resource map...\nChecking libraries...\n"
                                "Warning: Library 'shop', dialog 'IDD_ORDER': control 'IDC_QTY_EDIT' not found.\n"
                                "Checking headers...\n"
                                "Warning: Header 'shop': constant 'IDC_QTY_EDIT' not found.\n"))
      << run.out;
  EXPECT_FALSE(contains(run.out, "Saving new map"));
  EXPECT_TRUE(contains(run.err, "update refused")) << run.err;
  EXPECT_EQ(archive_before, files::read(map_file("ui_map.rcz")));
  EXPECT_EQ(consts_before, files::read(map_file("ui_consts.js")));
  EXPECT_EQ("shop.IDC_QTY_EDIT\n", tool("query 1002 --prefix IDC_").out);

  // --save replaces the map regardless.
  run = tool(build_args(" --save"));
  EXPECT_EQ(0u, run.exit_code) << run.out << run.err;
  EXPECT_FALSE(contains(run.out, "Checking libraries"));
  EXPECT_EQ("1002\n", tool("query 1002 --prefix IDC_").out);
  EXPECT_EQ("shop.IDC_SIZE_EDIT\n", tool("query 1004 --prefix IDC_ --dialog 200 --library shop").out);
  EXPECT_FALSE(contains(files::read(map_file("ui_consts.js")), "IDC_QTY_EDIT"));

  // Nothing the stored map names is gone now: the update goes through.
  run = tool(build_args());
  EXPECT_EQ(0u, run.exit_code) << run.out << run.err;
  EXPECT_TRUE(contains(run.out, "Checking headers...\nSaving new map...\n")) << run.out;
}

// A project description file that only MSXML reads (it has a document type): the tool, which
// needs COM for nothing else, has it initialised for that read.
TEST_F(NamerToolProduct, DescriptionReadByMsxmlBuilds) {
  files::make_dirs(map_dir_);
  ASSERT_TRUE(files::write(root_ + "\\projects_doctype.xml",
                           "<?xml version=\"1.0\"?>\n<!DOCTYPE projects>\n<projects><dlls>\n"
                           "  <dll name=\"Shop\" type=\"exe\"/>\n</dlls></projects>\n"));
  const testkit::CapturedRun run = tool("build P:\\namer_tool\\projects_doctype.xml -I P:\\namer_tool\\include\\extra --save");
  EXPECT_EQ(0u, run.exit_code) << run.out << run.err;
  EXPECT_TRUE(contains(run.out, "Library shop: 1 dialogs, 4 controls, headers extra, general, shop\n")) << run.out;
  EXPECT_EQ("shop.IDC_ITEM_EDIT\n", tool("query 1001 --prefix IDC_").out);
}

// Zeros, `size` of them, read without holding them: the content of an entry that packs a
// thousand to one.
class Zeros : public std::streambuf {
 public:
  explicit Zeros(size_t size) : left_(size), block_(1 << 20, '\0') {}

 protected:
  int_type underflow() override {
    if (left_ == 0) return traits_type::eof();
    const size_t n = std::min(left_, block_.size());
    left_ -= n;
    setg(&block_[0], &block_[0], &block_[0] + n);
    return traits_type::to_int_type(block_[0]);
  }

 private:
  size_t left_;
  std::string block_;
};

// An archive of the entries; each is either its text or, when the text is empty, `zeros` zeros.
std::string hostile_archive(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries,
                            size_t zeros) {
  cmZip zip;
  EXPECT_EQ(cmZIP_OK, zip.open(path));
  for (const auto& e : entries) {
    zip.open_new_file_in_zip(e.first, 1, 9, cmZipDate(), "");
    Zeros z(zeros);
    std::istream zero_stream(&z);
    std::istringstream text(e.second);
    zip.zip_current_file(e.second.empty() ? zero_stream : static_cast<std::istream&>(text), 1 << 20);
    zip.close_file_in_zip();
  }
  EXPECT_EQ(cmZIP_OK, zip.close());
  return files::read(path);
}

// Stored maps that are not maps: a damaged document, a well-formed page of another kind in place
// of a header map, and an archive of half a megabyte whose two entries unpack to 250 MB each.
// Query, list and an update each say what is wrong and fail, within a bounded time and without
// taking more memory than the archive allows (the tool's own counters, read while it runs); the
// update changes no file. A save then replaces the map.
TEST_F(NamerToolProduct, HostileStoredMapsAreRefusedAndLeftAsTheyAre) {
  files::make_dirs(map_dir_);
  ASSERT_EQ(0u, tool(build_args()).exit_code);
  const std::string archive = map_file("ui_map.rcz");
  std::vector<std::pair<std::string, std::string>> documents;
  {
    cmUnZip zip;
    ASSERT_EQ(cmZIP_OK, zip.open(archive));
    for (int rc = zip.goto_first_file(); rc == cmZIP_OK; rc = zip.goto_next_file()) {
      std::string name, bytes;
      zip.get_current_file_info(name);
      ASSERT_EQ(cmZIP_OK, zip.unpack_current_file(bytes));
      documents.emplace_back(name, bytes);
    }
  }
  auto with = [&](const std::string& entry, const std::string& bytes) {
    auto changed = documents;
    for (auto& d : changed) {
      if (d.first == entry) d.second = bytes;
    }
    return changed;
  };
  const size_t kZeros = 250u << 20;
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> entries;
    std::string message;  // after "Error: resource map ", with "%s" for the archive's size
  } cases[] = {
      {"damaged document", with("res/shop.xml", "<library><headers>"),
       "file '" + archive + ":res/shop.xml' is damaged: line 1, column 19: end tag of 'headers' missing"},
      {"page of another kind", with("headers/general.xml", "<html><body><p>IDOK 1</p></body></html>"),
       "file '" + archive + ":headers/general.xml' is not a header map: the root element is <html>, not <constants>"},
      {"entries of 250 MB each", {{"headers/general.xml", ""}, {"res/shop.xml", ""}},
       "'" + archive + "' is damaged: its entries claim 524288000 bytes unpacked, more than an archive of %s bytes may unpack to"},
  };
  for (const Case& c : cases) {
    const std::string bytes = hostile_archive(archive, c.entries, kZeros);
    const std::string consts = files::read(map_file("ui_consts.js"));
    std::string message = c.message;
    if (message.find("%s") != std::string::npos) {
      ASSERT_GT(bytes.size(), 400000u) << c.what;  // the half megabyte, packed a thousand to one
      ASSERT_LT(bytes.size(), 600000u) << c.what;
      message.replace(message.find("%s"), 2, std::to_string(bytes.size()));
      message += " (" + std::to_string(cmUnZip::unpack_limit(bytes.size())) + ")";
    }
    for (const std::string& args : {std::string("query 1022"), std::string("list"), build_args()}) {
      const testkit::CapturedRun run = tool(args, true);
      const std::string what = std::string(c.what) + ", " + args;
      EXPECT_EQ(1u, run.exit_code) << what << "\n" << run.out << run.err;
      EXPECT_TRUE(contains(run.out + run.err, "Error: resource map " + message + "\n")) << what << "\n" << run.out << run.err;
      EXPECT_TRUE(contains(run.err, args == build_args() ? "update refused: the stored map " + archive + " cannot be read"
                                                         : "cannot read the resource map " + archive))
          << what << "\n" << run.err;
      EXPECT_LT(run.peak_working_set, 64u << 20) << what;
      EXPECT_GT(run.peak_working_set, 0u) << what;  // the counters were read
      EXPECT_TRUE(bytes == files::read(archive)) << what;
      EXPECT_EQ(consts, files::read(map_file("ui_consts.js"))) << what;
      EXPECT_EQ("ui_consts.js ui_map.rcz", files::listing(map_dir_)) << what;
    }
  }
  const testkit::CapturedRun saved = tool(build_args(" --save"));
  EXPECT_EQ(0u, saved.exit_code) << saved.out << saved.err;
  EXPECT_EQ("shop.IDC_ITEM_EDIT\n", tool("query 1001 --prefix IDC_").out);
}

}  // namespace
