// The namer tool as its users run it: a child process whose output and exit code are checked.
// A small product on drive P: is built into a map, queried, listed, then changed so that an update
// is refused and a save goes through.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "files.h"
#include "run_captured.h"

namespace {

const std::string kTool = files::win_path(VANTREL_NAMER_TOOL);

testkit::CapturedRun tool(const std::string& args) {
  testkit::CapturedRun run = testkit::run_captured("\"" + kTool + "\" " + args, 60000);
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
  EXPECT_TRUE(contains(run.out, "Saving new map...\nReloading map...\nSaving constants...\n"));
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

// A stored map one of whose XML files is damaged: query and list name the file and fail.
TEST_F(NamerToolProduct, DamagedMapFileIsNamedAndTheToolsFail) {
  files::make_dirs(map_dir_);
  testkit::CapturedRun run = tool(build_args());
  ASSERT_EQ(0u, run.exit_code) << run.out << run.err;
  ASSERT_TRUE(files::write(map_file("res\\shop.xml"), "<library><headers>"));
  for (const char* args : {"query 1001 --prefix IDC_", "list"}) {
    run = tool(args);
    EXPECT_EQ(1u, run.exit_code) << args;
    EXPECT_TRUE(contains(run.err, "Error: resource map file '" + map_file("res\\shop.xml") + "' is damaged")) << args << ": " << run.err;
    EXPECT_TRUE(contains(run.err, "cannot read the resource map")) << args << ": " << run.err;
  }
}

}  // namespace
