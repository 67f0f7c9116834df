// The stored resource map: exact documents (golden), save/reload round trips in the unpacked and
// the archive form, the reading rules (headers first, unknown dialogs dropped), documents of
// another kind, the check against a newer model, what a save carries over from the stored map,
// saves that fail half-way, and damaged archives.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "files.h"
#include "namer_access.h"
#include "recorder/mrRecorder.h"
#include "support/handles.h"
#include "support/write_fault.h"
#include "support/zip.h"

namespace {

constexpr long kFail = static_cast<long>(0x80004005UL);
constexpr long kUnreadableMap = static_cast<long>(0x80070570UL);  // HRESULT of ERROR_FILE_CORRUPT

// Header "demo" (dialogs, controls, a value beyond 32 bits) and "general"; library "demo" with two
// dialogs, one without controls; library "empty" with nothing.
void build_demo(TestNamer& n) {
  mrLibraryRes* demo = n.add_lib("demo");
  mrHeader* dh = n.add_header(demo, "demo", "");
  n.add_constant("IDD_MAIN", 100, dh);
  n.add_constant("IDD_ABOUT", 101, dh);
  n.add_constant("IDC_APPLY", 1001, dh);
  n.add_constant("IDC_NAME", 1002, dh);
  n.add_constant("BIG", 4294967296LL, dh);
  n.add_constant("NEGATIVE", -7, dh);
  mrHeader* gh = n.add_header(demo, "general", "");
  n.add_constant("IDOK", 1, gh);
  n.add_constant("IDCANCEL", 2, gh);
  mrDialogRes* main = demo->add_dialog("IDD_MAIN", 100);
  main->add_control("IDC_APPLY");
  main->add_control("IDC_NAME");
  main->add_control("IDOK");
  demo->add_dialog("IDD_ABOUT", 101);
  n.add_lib("empty");
}

class ResMap : public testing::Test {
 protected:
  vantrel::com_apartment com_;
};

using Entries = std::vector<std::pair<std::string, std::string>>;

// An archive with the given entries, written by our zip layer from text.
void write_archive(const std::string& path, const Entries& entries) {
  cmZip zip;
  ASSERT_EQ(cmZIP_OK, zip.open(path));
  for (const auto& e : entries) {
    zip.open_new_file_in_zip(e.first, 1, 7, cmZipDate(), "");
    std::istringstream in(e.second);
    zip.zip_current_file(in, 65000);
    zip.close_file_in_zip();
  }
  ASSERT_EQ(cmZIP_OK, zip.close());
}

// The entries of an archive, in its order.
Entries archive_entries(const std::string& path) {
  Entries entries;
  cmUnZip zip;
  EXPECT_EQ(cmZIP_OK, zip.open(path)) << path << ": " << zip.last_error();
  for (int rc = zip.goto_first_file(); rc == cmZIP_OK; rc = zip.goto_next_file()) {
    std::string name, bytes;
    zip.get_current_file_info(name);
    EXPECT_EQ(cmZIP_OK, zip.unpack_current_file(bytes)) << name;
    entries.emplace_back(name, bytes);
  }
  return entries;
}

std::string entry_names(const Entries& entries) {
  std::string names;
  for (const auto& e : entries) names += (names.empty() ? "" : " ") + e.first;
  return names;
}

// The unpacked form of the map in `dir`, as older versions left it beside the archive: the
// folders "headers" and "res" holding the archive's documents.
void unpack_to_folders(const std::string& dir) {
  for (const auto& e : archive_entries(dir + "\\ui_map.rcz")) {
    std::string folder, base, ext;
    cmUnZip::split_path(e.first, folder, base, ext);
    files::make_dirs(dir + "\\" + folder);
    ASSERT_TRUE(files::write(dir + "\\" + folder + "\\" + base + "." + ext, e.second)) << e.first;
  }
}

const char kHeaderDoc[] =
    "<?xml version='1.0'?>\n<constants>\n  <constant name=\"IDD_A\" value=\"10\"/>\n"
    "  <constant name=\"IDC_X\" value=\"11\"/>\n</constants>\n";

// A save writes the archive and nothing else: no folder of documents beside it.
TEST_F(ResMap, GoldenDocumentsAndArchiveForUnzip) {
  TestNamer n;
  build_demo(n);
  // build/idnamer/out is checked by the build machine's unzip after this test.
  const std::string out = files::fresh_dir("../out");
  ASSERT_EQ(0, n.save_res_map(out + "\\ui_map.rcz"));
  ASSERT_EQ(1, n.save_all_declarations(out + "\\ui_consts.js"));
  EXPECT_EQ("ui_consts.js ui_map.rcz", files::listing(out));
  const std::string golden = files::source_path("tests/idnamer/data/map/");
  const Entries entries = archive_entries(out + "\\ui_map.rcz");
  EXPECT_EQ("headers/demo.xml headers/general.xml res/demo.xml res/empty.xml", entry_names(entries));
  for (const auto& e : entries) EXPECT_EQ(files::read(golden + e.first), e.second) << e.first;
  EXPECT_EQ(files::read(golden + "ui_consts.js"), files::read(out + "\\ui_consts.js"));
}

// Names with every byte and every character XML escapes are written exactly as the map has
// always been written (the golden files are what the platform's XML DOM wrote for this model).
TEST_F(ResMap, DocumentsEscapeAsTheyAlwaysHave) {
  TestNamer n;
  mrLibraryRes* lib = n.add_lib("lib");
  mrHeader* h = n.add_header(lib, "k", "");
  for (int b = 1; b < 256; ++b) {
    char name[16];
    std::snprintf(name, sizeof name, "N%02X_", b);
    n.add_constant(std::string(name) + static_cast<char>(b) + "_", b, h);
  }
  n.add_constant("ALL&<>\"'\t\n\r ]]> end", 1000, h);
  n.add_constant("  lead  and  trail  ", 1001, h);
  lib->add_dialog("D&<>\"", 5)->add_control("N26_&_");
  const std::string dir = files::fresh_dir("escapes");
  ASSERT_EQ(0, n.save_res_map(dir + "\\ui_map.rcz"));
  const Entries entries = archive_entries(dir + "\\ui_map.rcz");
  ASSERT_EQ("headers/k.xml res/lib.xml", entry_names(entries));
  EXPECT_TRUE(files::read(files::source_path("tests/idnamer/data/golden/escapes_header.xml")) == entries[0].second);
  EXPECT_EQ(files::read(files::source_path("tests/idnamer/data/golden/escapes_library.xml")), entries[1].second);
}

TEST_F(ResMap, RoundTripInBothForms) {
  TestNamer n;
  build_demo(n);
  const std::string before = dump_model(n);
  const std::string dir = files::fresh_dir("roundtrip");
  const std::string archive = dir + "\\ui_map.rcz";
  ASSERT_EQ(0, n.save_res_map(archive));
  EXPECT_EQ("ui_map.rcz", files::listing(dir));  // nothing staged is left behind

  n.clear_all();
  ASSERT_EQ(0, n.load_res_map(archive));
  EXPECT_EQ(before, dump_model(n));
  EXPECT_EQ(4294967296LL, n.headers.at("demo")->constants.at("BIG"));
  EXPECT_EQ("demo.IDC_APPLY", n.get_definition(1001, "IDC_", 100, "demo"));

  unpack_to_folders(dir);  // unpacked form: both folders exist
  n.clear_all();
  ASSERT_EQ(0, n.load_res_map(archive));
  EXPECT_EQ(before, dump_model(n));
}

// Names in the program's code page beyond ASCII are stored as UTF-8 and read back unchanged in
// both forms (the archive form once read them as code-page bytes and changed them).
TEST_F(ResMap, NonAsciiNamesRoundTripInBothForms) {
  TestNamer n;
  build_demo(n);
  n.add_constant("IDC_CAF\xC9", 1003, n.headers.at("demo").get());
  n.libraries.at("demo")->dialogs.at(100)->add_control("IDC_CAF\xC9");
  const std::string before = dump_model(n);
  const std::string dir = files::fresh_dir("non_ascii");
  const std::string archive = dir + "\\ui_map.rcz";
  ASSERT_EQ(0, n.save_res_map(archive));
  EXPECT_NE(std::string::npos, archive_entries(archive).at(0).second.find("name=\"IDC_CAF\xC3\x89\""));
  for (const bool archive_only : {true, false}) {
    if (!archive_only) unpack_to_folders(dir);
    TestNamer loaded;
    ASSERT_EQ(0, loaded.load_res_map(archive)) << archive_only;
    EXPECT_EQ(before, dump_model(loaded)) << archive_only;
    EXPECT_EQ("demo.IDC_CAF\xC9", loaded.get_definition(1003, "IDC_", 100, "demo")) << archive_only;
  }
}

TEST_F(ResMap, MissingArchiveFailsWithoutMessage) {
  TestNamer n;
  const std::string dir = files::fresh_dir("missing");
  testing::internal::CaptureStdout();
  EXPECT_EQ(kFail, n.load_res_map(dir + "\\ui_map.rcz"));
  EXPECT_EQ("", testing::internal::GetCapturedStdout());
  EXPECT_EQ("", dump_model(n));
}

// Library entries ahead of header entries in the archive still resolve: headers are read first.
// A dialog whose name no header defines is dropped without a word; an undefined control is not.
TEST_F(ResMap, ArchiveReadsHeadersFirstAndDropsUnknownDialogs) {
  const std::string dir = files::fresh_dir("order");
  const std::string library =
      "<?xml version='1.0'?>\n<library>\n  <headers>\n    <header name=\"app\"/>\n    <header name=\"nosuch\"/>\n"
      "  </headers>\n  <dialogs>\n    <dialog name=\"IDD_GONE\">\n      <control name=\"IDC_X\"/>\n    </dialog>\n"
      "    <dialog name=\"IDD_A\">\n      <control name=\"IDC_X\"/>\n      <control name=\"IDC_LOST\"/>\n"
      "    </dialog>\n  </dialogs>\n</library>\n";
  write_archive(dir + "\\ui_map.rcz", {{"res/applib.xml", library},
                                       {"headers/app.xml", kHeaderDoc},
                                       {"other/app.xml", kHeaderDoc}});
  TestNamer n;
  testing::internal::CaptureStdout();
  ASSERT_EQ(0, n.load_res_map(dir + "\\ui_map.rcz"));
  EXPECT_EQ("Error: dialog (IDD_A), control id 'IDC_LOST' not found\n", testing::internal::GetCapturedStdout());
  EXPECT_EQ(
      "header app name=app path=\n  IDC_X=11\n  IDD_A=10\n"
      "value 10: app.IDD_A\nvalue 11: app.IDC_X\n"
      "library applib name=applib headers: app\n  dialog 10 IDD_A\n    11 IDC_X\n",
      dump_model(n));
}

// Documents of the stored map that a save does not write again are carried into the new archive,
// from either form; a map kept unpacked (folders, which win over the archive) is packed into the
// new archive and its folders removed.
TEST_F(ResMap, FoldersWinOverArchiveAndSavesCarryWhatTheyDoNotWrite) {
  for (const bool unpacked : {false, true}) {
    const std::string dir = files::fresh_dir("folders");
    const std::string archive = dir + "\\ui_map.rcz";
    TestNamer n;
    build_demo(n);
    ASSERT_EQ(0, n.save_res_map(archive));
    if (unpacked) {
      unpack_to_folders(dir);
      // A newer archive with other content is ignored while both folders exist.
      write_archive(archive, {{"headers/zzz.xml", kHeaderDoc}});
      TestNamer loaded;
      ASSERT_EQ(0, loaded.load_res_map(archive));
      EXPECT_EQ(0u, loaded.headers.count("zzz"));
      EXPECT_EQ(1u, loaded.libraries.count("empty"));
    }

    // A model with "general" alone writes that one and carries every other document.
    TestNamer smaller;
    smaller.add_constant("general", "IDOK", 1);
    testing::internal::CaptureStdout();
    ASSERT_EQ(0, smaller.save_res_map(archive)) << unpacked;
    EXPECT_EQ("", testing::internal::GetCapturedStdout()) << unpacked;
    EXPECT_EQ("ui_map.rcz", files::listing(dir)) << unpacked;  // the folders are packed and gone
    EXPECT_EQ("headers/demo.xml headers/general.xml res/demo.xml res/empty.xml", entry_names(archive_entries(archive)))
        << unpacked;
    TestNamer again;
    ASSERT_EQ(0, again.load_res_map(archive));
    EXPECT_EQ(1u, again.libraries.count("empty")) << unpacked;
    EXPECT_EQ("demo.IDC_APPLY", again.get_definition(1001, "IDC_", 100, "demo")) << unpacked;
    EXPECT_EQ(1u, again.headers.at("general")->constants.size()) << unpacked;  // written anew
  }
}

TEST_F(ResMap, DamagedArchiveLoadsNothing) {
  TestNamer source;
  build_demo(source);
  const std::string dir = files::fresh_dir("damaged");
  const std::string made = files::fresh_dir("damaged_source");
  ASSERT_EQ(0, source.save_res_map(made + "\\ui_map.rcz"));
  const std::string good = files::read(made + "\\ui_map.rcz");
  const size_t end = good.size() - 22;
  const size_t directory = static_cast<uint8_t>(good[end + 16]) | static_cast<uint8_t>(good[end + 17]) << 8;
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  };
  std::string bad_crc = good;
  bad_crc[directory + 16] = static_cast<char>(bad_crc[directory + 16] ^ 0x40);
  std::string bad_signature = good;
  bad_signature[1] = 'Z';
  const Case cases[] = {
      {"cut short", good.substr(0, good.size() * 2 / 3), "archive cut short: no end-of-directory record"},
      {"bad CRC", bad_crc, "entry headers/demo.xml: bad CRC"},
      {"wrong signature", bad_signature, "not a zip archive (wrong signature)"},
  };
  for (const Case& c : cases) {
    const std::string path = dir + "\\ui_map.rcz";
    ASSERT_TRUE(files::write(path, c.bytes));
    TestNamer n;
    testing::internal::CaptureStdout();
    EXPECT_EQ(kFail, n.load_res_map(path)) << c.what;
    EXPECT_EQ("Error: resource map '" + path + "' is damaged: " + c.reason + "\n", testing::internal::GetCapturedStdout())
        << c.what;
    EXPECT_EQ("", dump_model(n)) << c.what;
    EXPECT_EQ(1u, n.error_count) << c.what;
  }
}

// The demo map's documents (the golden files), optionally with one entry replaced or added.
Entries demo_entries(const std::string& entry = "", const std::string& bytes = "") {
  Entries entries;
  for (const char* name : {"headers/demo.xml", "headers/general.xml", "res/demo.xml", "res/empty.xml"}) {
    entries.emplace_back(name, files::read(files::source_path("tests/idnamer/data/map/") + name));
  }
  if (entry.empty()) return entries;
  for (auto& e : entries) {
    if (e.first == entry) {
      e.second = bytes;
      return entries;
    }
  }
  entries.emplace_back(entry, bytes);
  return entries;
}

// A well-formed XML document that is not a map of the kind its entry names (an HTML page put in
// as a header map) loads nothing, and the message names the entry and what is wrong with it.
TEST_F(ResMap, DocumentsOfAnotherKindAreRefusedByName) {
  const std::string long_name(50, 'a');
  struct Case {
    const char* entry;
    std::string doc;
    std::string problem;
  } cases[] = {
      {"headers/general.xml", "<html><head><title>Map</title></head><body><p>IDOK 1022</p></body></html>",
       "is not a header map: the root element is <html>, not <constants>"},
      {"headers/general.xml", files::read(files::source_path("tests/idnamer/data/map/res/demo.xml")),
       "is not a header map: the root element is <library>, not <constants>"},
      {"headers/general.xml", "<constants><constant name=\"IDOK\" value=\"1\"/><define name=\"X\"/></constants>",
       "is not a header map: <constants> holds an element <define>, not <constant>"},
      {"headers/general.xml", "<constants><constant value=\"1\"/></constants>", "is not a header map: a <constant> has no name"},
      {"headers/general.xml", "<constants><constant name=\"IDOK\"/></constants>",
       "is not a header map: <constant name=\"IDOK\"> has no value"},
      {"headers/general.xml", "<constants><constant name=\"IDOK\" value=\"one\"/></constants>",
       "is not a header map: <constant name=\"IDOK\"> has the value \"one\", not a whole number"},
      {"headers/general.xml", "<constants><constant name=\"IDOK\" value=\"9223372036854775808\"/></constants>",
       "is not a header map: <constant name=\"IDOK\"> has the value \"9223372036854775808\", not a whole number"},
      {"headers/general.xml", "<constants><constant name=\"IDOK\" value=\" 1\"/></constants>",
       "is not a header map: <constant name=\"IDOK\"> has the value \" 1\", not a whole number"},
      {"headers/general.xml", "<constants><constant name=\"IDOK\" value=\"1\"><constant name=\"X\" value=\"2\"/></constant></constants>",
       "is not a header map: <constant name=\"IDOK\"> holds an element <constant>"},
      {"res/demo.xml", "<constants/>", "is not a library map: the root element is <constants>, not <library>"},
      {"res/demo.xml", "<library><headers/></library>", "is not a library map: <library> has no <dialogs>"},
      {"res/demo.xml", "<library><dialogs/></library>", "is not a library map: <library> has no <headers>"},
      {"res/demo.xml", "<library><headers/><dialogs/><headers/></library>", "is not a library map: <library> holds <headers> twice"},
      {"res/demo.xml", "<library><headers/><dialogs/><" + long_name + "/></library>",
       "is not a library map: <library> holds an element <" + long_name.substr(0, 40) + "...>, not <headers> or <dialogs>"},
      {"res/demo.xml", "<library><headers><dialog name=\"IDD_MAIN\"/></headers><dialogs/></library>",
       "is not a library map: <headers> holds an element <dialog>, not <header>"},
      {"res/demo.xml", "<library><headers><header/></headers><dialogs/></library>", "is not a library map: a <header> has no name"},
      {"res/demo.xml", "<library><headers><header name=\"demo\"><x/></header></headers><dialogs/></library>",
       "is not a library map: <header name=\"demo\"> holds an element <x>"},
      {"res/demo.xml", "<library><headers/><dialogs><control name=\"IDOK\"/></dialogs></library>",
       "is not a library map: <dialogs> holds an element <control>, not <dialog>"},
      {"res/demo.xml", "<library><headers/><dialogs><dialog/></dialogs></library>", "is not a library map: a <dialog> has no name"},
      {"res/demo.xml", "<library><headers/><dialogs><dialog name=\"IDD_MAIN\"><button name=\"IDOK\"/></dialog></dialogs></library>",
       "is not a library map: <dialog name=\"IDD_MAIN\"> holds an element <button>, not <control>"},
      {"res/demo.xml", "<library><headers/><dialogs><dialog name=\"IDD_MAIN\"><control/></dialog></dialogs></library>",
       "is not a library map: a <control> has no name"},
      {"res/demo.xml", "<library><headers/><dialogs><dialog name=\"IDD_MAIN\"><control name=\"IDOK\"><x/></control></dialog></dialogs></library>",
       "is not a library map: <control name=\"IDOK\"> holds an element <x>"},
  };
  const std::string dir = files::fresh_dir("another_kind");
  const std::string archive = dir + "\\ui_map.rcz";
  for (const Case& c : cases) {
    write_archive(archive, demo_entries(c.entry, c.doc));
    TestNamer n;
    testing::internal::CaptureStdout();
    EXPECT_EQ(kFail, n.load_res_map(archive)) << c.problem;
    EXPECT_EQ("Error: resource map file '" + archive + ":" + c.entry + "' " + c.problem + "\n",
              testing::internal::GetCapturedStdout());
    EXPECT_EQ("", dump_model(n)) << c.problem;
  }
  // What the map's own documents may hold beside their elements still loads: comments, white
  // space, attributes of no meaning here, the two lists of a library in either order.
  write_archive(archive, demo_entries("res/empty.xml", "<!-- kept by hand -->\n<library note=\"x\"><dialogs/>\n<headers/></library>"));
  TestNamer n;
  ASSERT_EQ(0, n.load_res_map(archive));
  EXPECT_EQ(1u, n.libraries.count("empty"));
}

// Maps written by the build machine's zip tool from our XML files load like our own.
TEST_F(ResMap, LoadsArchivesOfTheZipTool) {
  TestNamer expected;
  ASSERT_EQ(0, expected.load_res_map(files::source_path("tests/idnamer/data/map/ui_map.rcz")));  // the folders
  ASSERT_FALSE(expected.headers.empty());
  for (const char* name : {"zip_deflated.rcz", "zip_stored.rcz", "zip_streamed.rcz"}) {
    TestNamer n;
    ASSERT_EQ(0, n.load_res_map(files::win_path(VANTREL_IDNAMER_FIXTURES "/") + name)) << name;
    EXPECT_EQ(dump_model(expected), dump_model(n)) << name;
  }
}

// ---- the stored map of the application: update_def_map, save_def_map, interrupted saves ------

class StoredMap : public ResMap {
 protected:
  void SetUp() override {
    files::remove_tree(root_);
    files::make_dirs(res_dir_);
  }
  void TearDown() override {
    vantrel::set_write_fault(0);
    files::remove_tree(root_);
  }
  // Bytes of every file of the stored map.
  std::string snapshot() const {
    std::string s = files::listing(res_dir_) + "\n";
    for (const char* sub : {"headers", "res"}) {
      std::istringstream names(files::listing(res_dir_ + "\\" + sub));
      std::string name;
      while (names >> name) s += std::string(sub) + "/" + name + ":" + files::read(res_dir_ + "\\" + sub + "\\" + name) + "\n";
    }
    for (const char* f : {"ui_map.rcz", "ui_consts.js"}) s += std::string(f) + ":" + files::read(res_dir_ + "\\" + f) + "\n";
    return s;
  }
  const std::string root_ = files::binary_path("idnamer\\file");
  const std::string res_dir_ = files::binary_path("idnamer\\file\\ui_recording");
};

TEST_F(StoredMap, ResPathFollowsTheApplicationFolder) {
  EXPECT_EQ(res_dir_, mrIDNamer::get_res_path());
  EXPECT_EQ(res_dir_ + "\\ui_map.rcz", mrIDNamer::get_res_file());
  EXPECT_EQ(res_dir_ + "\\ui_consts.js", mrIDNamer::get_const_file());
  files::remove_tree(root_);
  EXPECT_EQ("P:\\devel\\utestsuite\\scriptinclude", mrIDNamer::get_res_path());
  EXPECT_EQ("P:\\devel\\utestsuite\\scriptinclude\\ui_map.rcz", mrIDNamer::get_res_file());
}

TEST_F(StoredMap, UpdateSavesWhenNoMapIsStoredAndModelEqualsTheReloadedMap) {
  TestNamer n;
  build_demo(n);
  n.processed_files.push_back("c:\\demo\\resource.h");
  testing::internal::CaptureStdout();
  EXPECT_EQ(0, n.update_def_map());
  EXPECT_EQ(
      "Loading current resource map...\nSaving new map...\nReloading map...\nSaving constants...\n",
      testing::internal::GetCapturedStdout());
  EXPECT_EQ(files::read(files::source_path("tests/idnamer/data/map/ui_consts.js")),
            files::read(res_dir_ + "\\ui_consts.js"));
  EXPECT_TRUE(n.processed_files.empty());  // the model is what the map holds
  TestNamer reloaded;
  ASSERT_EQ(0, reloaded.load_def_map());
  EXPECT_EQ(dump_model(reloaded), dump_model(n));
  EXPECT_EQ("ui_consts.js ui_map.rcz", files::listing(res_dir_));
}

// After a save the model is what a load of the new map gives, also where that differs from the
// model that was saved: the names of each value in the map's order, header paths gone, a dialog
// whose name no header of its library defines dropped, a control found again by its name.
TEST_F(StoredMap, SaveLeavesTheModelALoadOfTheNewMapGives) {
  TestNamer n;
  mrLibraryRes* app = n.add_lib("app");
  mrHeader* zeta = n.add_header(app, "zeta", "p:\\zeta.dev\\res.h");
  mrHeader* alpha = n.add_header(app, "alpha", "p:\\alpha.dev\\res.h");
  n.add_constant("IDC_Z", 7, zeta);  // registered before alpha's name of the same value
  n.add_constant("IDC_A", 7, alpha);
  n.add_constant("IDD_MAIN", 100, zeta);
  n.add_constant("IDC_TWICE", 8, zeta);
  n.add_constant("IDC_TWICE", 9, alpha);  // found in alpha first (key order) when read back
  mrDialogRes* main = app->add_dialog("IDD_MAIN", 100);
  main->add_control("IDC_Z");
  main->add_control("IDC_TWICE");  // under 8: zeta's value, found while alpha lacked the name
  app->add_dialog("IDD_GHOST", 300);  // no header defines it
  n.processed_files.push_back("p:\\zeta.dev\\res.h");
  const std::string before = dump_model(n);
  testing::internal::CaptureStdout();
  ASSERT_EQ(0, n.save_def_map());
  testing::internal::GetCapturedStdout();
  TestNamer loaded;
  ASSERT_EQ(0, loaded.load_def_map());
  EXPECT_EQ(dump_model(loaded), dump_model(n));
  EXPECT_NE(before, dump_model(n));
  EXPECT_EQ("alpha.IDC_A | zeta.IDC_Z", n.get_definition(7, "IDC_", 0, ""));
  EXPECT_EQ(0u, n.libraries.at("app")->dialogs.count(300));
  EXPECT_EQ("IDC_TWICE", n.libraries.at("app")->dialogs.at(100)->controls.at(9));
  EXPECT_TRUE(n.processed_files.empty());
  EXPECT_EQ("", n.headers.at("zeta")->path);
}

TEST_F(StoredMap, UpdateRefusesWhenSomethingNamedHasDisappeared) {
  struct Case {
    const char* what;
    void (*change)(TestNamer&);
    const char* library_warnings;  // both empty: the update saves
    const char* header_warnings;
  } cases[] = {
      {"nothing missing, one constant more", [](TestNamer& n) { n.add_constant("general", "IDYES", 6); }, "", ""},
      {"dialog under another ID", [](TestNamer& n) {
         auto& d = n.libraries.at("demo")->dialogs;
         d[300] = std::move(d.at(101));
         d.erase(101);
       }, "", ""},
      {"library only in the new model", [](TestNamer& n) { n.add_lib("newlib"); }, "", ""},
      {"dialog renamed", [](TestNamer& n) { n.libraries.at("demo")->dialogs.at(101)->name = "IDD_ABOUT2"; },
       "Warning: Library 'demo': dialog 'IDD_ABOUT' not found.\n", ""},
      {"control gone", [](TestNamer& n) { n.libraries.at("demo")->dialogs.at(100)->controls.erase(1002); },
       "Warning: Library 'demo', dialog 'IDD_MAIN': control 'IDC_NAME' not found.\n", ""},
      {"constant gone", [](TestNamer& n) { n.headers.at("general")->constants.erase("IDCANCEL"); }, "",
       "Warning: Header 'general': constant 'IDCANCEL' not found.\n"},
      {"two things gone", [](TestNamer& n) {
         n.libraries.at("demo")->dialogs.erase(100);
         n.headers.at("demo")->constants.erase("BIG");
       }, "Warning: Library 'demo': dialog 'IDD_MAIN' not found.\n", "Warning: Header 'demo': constant 'BIG' not found.\n"},
  };
  for (const Case& c : cases) {
    SetUp();  // a stored map of the demo model
    {
      TestNamer stored;
      build_demo(stored);
      testing::internal::CaptureStdout();
      ASSERT_EQ(0, stored.save_def_map());
      testing::internal::GetCapturedStdout();
    }
    const std::string before = snapshot();
    TestNamer n;
    build_demo(n);
    c.change(n);
    testing::internal::CaptureStdout();
    const long hr = n.update_def_map();
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string warnings = std::string(c.library_warnings) + c.header_warnings;
    if (warnings.empty()) {
      EXPECT_EQ(0, hr) << c.what;
      EXPECT_EQ(std::string::npos, out.find("Warning")) << c.what << "\n" << out;
      EXPECT_NE(std::string::npos, out.find("Saving constants...\n")) << c.what << "\n" << out;
    } else {
      EXPECT_EQ(kFail, hr) << c.what;
      EXPECT_EQ(std::string("Loading current resource map...\nChecking libraries...\n") + c.library_warnings +
                    "Checking headers...\n" + c.header_warnings,
                out)
          << c.what;
      EXPECT_EQ(before, snapshot()) << c.what;  // the stored map is untouched
    }
  }
}

// A save that fails at any write leaves the stored map and the script byte for byte as they were,
// leaves nothing staged behind, and keeps the model it was asked to save.
TEST_F(StoredMap, InterruptedSaveKeepsThePreviousFiles) {
  {
    TestNamer stored;
    build_demo(stored);
    ASSERT_EQ(0, stored.save_def_map());
  }
  const std::string before = snapshot();
  auto newer = [](TestNamer& n) {
    build_demo(n);
    n.add_constant("general", "IDYES", 6);
    n.add_lib("newlib");
  };
  unsigned failed_saves = 0;
  for (unsigned step = 1; step < 200; ++step) {
    TestNamer n;
    newer(n);
    const std::string model = dump_model(n);
    vantrel::set_write_fault(step);
    testing::internal::CaptureStdout();
    const long hr = n.save_def_map();
    testing::internal::GetCapturedStdout();
    const unsigned steps = vantrel::write_steps_taken();
    vantrel::set_write_fault(0);
    if (steps < step) {  // the save did not reach this step: it went through
      EXPECT_EQ(0, hr);
      break;
    }
    ++failed_saves;
    EXPECT_NE(0, hr) << "failing write " << step;
    EXPECT_EQ(before, snapshot()) << "failing write " << step;
    EXPECT_EQ(model, dump_model(n)) << "failing write " << step;
  }
  EXPECT_GE(failed_saves, 2u);  // the archive and the script were both interrupted
  TestNamer expected;
  newer(expected);
  TestNamer reloaded;
  ASSERT_EQ(0, reloaded.load_def_map());
  EXPECT_EQ(1u, reloaded.libraries.count("newlib"));
  EXPECT_EQ(6, reloaded.headers.at("general")->constants.at("IDYES"));
  EXPECT_NE(std::string::npos, files::read(res_dir_ + "\\ui_consts.js").find(" o.IDYES=6;\r\n"));
}

// What a killed save leaves (of this version: a new archive or script, folders being removed; of
// older versions: a staging folder) is removed by the next save.
TEST_F(StoredMap, LeftoversOfAKilledSaveAreCleanedUp) {
  for (const char* folder : {"ui_map.rcz.staging\\headers", "ui_map.rcz.old-headers", "ui_map.rcz.old-res"}) {
    files::make_dirs(res_dir_ + "\\" + folder);
    ASSERT_TRUE(files::write(res_dir_ + "\\" + folder + "\\half.xml", "<const"));
  }
  ASSERT_TRUE(files::write(res_dir_ + "\\ui_map.rcz.tmp", "PK\3\4half"));
  ASSERT_TRUE(files::write(res_dir_ + "\\ui_consts.js.tmp", "var o"));
  TestNamer n;
  build_demo(n);
  testing::internal::CaptureStdout();
  EXPECT_EQ(0, n.save_def_map());
  testing::internal::GetCapturedStdout();
  EXPECT_EQ("ui_consts.js ui_map.rcz", files::listing(res_dir_));
}

// A save reads the stored map only for what it does not write again: a document of that kind
// which is damaged is left out with a word; one the save writes anew is not even read.
TEST_F(StoredMap, SaveCarriesSoundDocumentsAndNamesTheOthers) {
  const std::string archive = res_dir_ + "\\ui_map.rcz";
  Entries stored = demo_entries("res/other.xml", "<html/>");
  stored.emplace_back("res/more.xml", "<library><headers><header name=\"general\"/></headers><dialogs/></library>");
  stored[0].second = "not XML at all";  // headers/demo.xml, which the save writes anew
  write_archive(archive, stored);
  TestNamer n;
  build_demo(n);
  testing::internal::CaptureStdout();
  ASSERT_EQ(0, n.save_def_map());
  EXPECT_EQ("Saving new map...\nError: resource map file '" + archive +
                ":res/other.xml' is not a library map: the root element is <html>, not <library>; the new map is "
                "saved without it\nReloading map...\nSaving constants...\n",
            testing::internal::GetCapturedStdout());
  EXPECT_EQ("headers/demo.xml headers/general.xml res/demo.xml res/empty.xml res/more.xml",
            entry_names(archive_entries(archive)));
  EXPECT_EQ(1u, n.libraries.count("more"));
  TestNamer loaded;
  ASSERT_EQ(0, loaded.load_def_map());
  EXPECT_EQ(dump_model(loaded), dump_model(n));
}

// A save for a caller done with the model (the namer tool) writes the same map and script as one
// that reloads the model, carried documents included, and leaves no model behind.
TEST_F(StoredMap, SaveThatReleasesTheModelWritesTheSameMap) {
  const std::string archive = res_dir_ + "\\ui_map.rcz";
  const Entries stored = demo_entries("res/more.xml", "<library><headers><header name=\"general\"/></headers><dialogs/></library>");
  std::string written[2];
  for (const auto after : {mrIDNamer::AfterSave::kReload, mrIDNamer::AfterSave::kRelease}) {
    SetUp();
    write_archive(archive, stored);
    TestNamer n;
    n.add_constant("general", "IDOK", 1);  // the carried res/demo.xml names it
    n.add_constant("general", "IDYES", 6);
    n.add_constant("extra", "IDC_MORE", 1500);
    testing::internal::CaptureStdout();
    ASSERT_EQ(0, n.save_def_map(after));
    const std::string out = testing::internal::GetCapturedStdout();
    const bool released = after == mrIDNamer::AfterSave::kRelease;
    EXPECT_EQ(released ? "Saving new map...\nSaving constants...\n" : "Saving new map...\nReloading map...\nSaving constants...\n", out);
    EXPECT_EQ(released, dump_model(n).empty());
    for (const auto& e : archive_entries(archive)) written[released] += e.first + "\n" + e.second;
    written[released] += files::read(res_dir_ + "\\ui_consts.js");
  }
  EXPECT_EQ(written[0], written[1]);
  EXPECT_NE(std::string::npos, written[1].find("res/more.xml\n"));
  EXPECT_NE(std::string::npos, written[1].find("var demo=new Object(); o=demo;\r\n"));  // a carried header
}

// An update over a stored map that cannot be read is refused and changes no file: it would
// otherwise replace the map without what the build does not rebuild. A save replaces it.
TEST_F(StoredMap, UpdateOverAnUnreadableMapIsRefusedAndChangesNothing) {
  struct Case {
    const char* what;
    Entries entries;
    std::string message;
  } cases[] = {
      {"damaged document", demo_entries("res/empty.xml", "<library>"),
       "resource map file '" + res_dir_ + "\\ui_map.rcz:res/empty.xml' is damaged: line 1, column 10: end tag of 'library' missing"},
      {"another kind", demo_entries("headers/general.xml", "<html/>"),
       "resource map file '" + res_dir_ + "\\ui_map.rcz:headers/general.xml' is not a header map: the root element is <html>, not <constants>"},
  };
  for (const Case& c : cases) {
    SetUp();
    write_archive(res_dir_ + "\\ui_map.rcz", c.entries);
    const std::string before = snapshot();
    TestNamer n;
    build_demo(n);
    testing::internal::CaptureStdout();
    EXPECT_EQ(kUnreadableMap, n.update_def_map()) << c.what;
    EXPECT_EQ("Loading current resource map...\nError: " + c.message + "\n", testing::internal::GetCapturedStdout()) << c.what;
    EXPECT_EQ(before, snapshot()) << c.what;
    testing::internal::CaptureStdout();
    EXPECT_EQ(0, n.save_def_map()) << c.what;
    testing::internal::GetCapturedStdout();
    TestNamer loaded;
    EXPECT_EQ(0, loaded.load_def_map()) << c.what;
  }
}

TEST_F(StoredMap, ConstantsScriptWriteFailureKeepsTheOldScript) {
  const std::string script = res_dir_ + "\\ui_consts.js";
  ASSERT_TRUE(files::write(script, "old script\r\n"));
  TestNamer n;
  build_demo(n);
  vantrel::set_write_fault(1);
  EXPECT_EQ(0, n.save_all_declarations(script));
  vantrel::set_write_fault(0);
  EXPECT_EQ("old script\r\n", files::read(script));
  EXPECT_EQ("ui_consts.js", files::listing(res_dir_));
  EXPECT_EQ(0, n.save_all_declarations(res_dir_ + "\\no\\such\\folder\\ui_consts.js"));
  EXPECT_EQ(1, n.save_all_declarations(script));
  EXPECT_EQ(n.declarations_text(), files::read(script));
}

}  // namespace

// ---- damaged map files and libraries an update does not rebuild ----------------------------------

namespace {

// Writes `bytes` in place of one document of the stored map's archive.
void damage_map(const std::string& dir, const std::string& entry, const std::string& bytes) {
  Entries entries = archive_entries(dir + "\\ui_map.rcz");
  for (auto& e : entries) {
    if (e.first == entry) e.second = bytes;
  }
  write_archive(dir + "\\ui_map.rcz", entries);
}

}  // namespace

// A map whose archive is sound but one of whose XML files is not is reported by that file's name,
// in both forms, and loads nothing, so that IDs stay numbers rather than half of them named.
TEST_F(StoredMap, DamagedXmlIsReportedByNameAndLoadsNothing) {
  struct Case {
    const char* entry;
    std::string bytes;
  } cases[] = {
      {"headers/demo.xml", "<?xml version='1.0'?>\n<constants>\n  <constant name=\"IDD_MAIN\" value=\"100\"/>\n"},
      {"res/demo.xml", "<library><headers><header name=\"demo\"></headers></library>"},
      {"headers/general.xml", ""},
  };
  for (const Case& c : cases) {
    for (const bool archive_only : {false, true}) {
      files::remove_tree(root_);
      files::make_dirs(res_dir_);
      TestNamer source;
      build_demo(source);
      testing::internal::CaptureStdout();
      ASSERT_EQ(0, source.save_def_map());
      testing::internal::GetCapturedStdout();
      damage_map(res_dir_, c.entry, c.bytes);
      if (!archive_only) unpack_to_folders(res_dir_);
      const std::string what = std::string(c.entry) + (archive_only ? " in the archive" : " in the folders");
      std::string name = c.entry;
      if (archive_only) {
        name = res_dir_ + "\\ui_map.rcz:" + name;
      } else {
        name = res_dir_ + "\\" + name;
        name[name.find('/')] = '\\';
      }
      TestNamer n;
      testing::internal::CaptureStdout();
      EXPECT_EQ(kFail, n.load_def_map()) << what;
      const std::string out = testing::internal::GetCapturedStdout();
      EXPECT_EQ(0u, out.find("Error: resource map file '" + name + "' is damaged: ")) << what << ": " << out;
      EXPECT_EQ(1u, n.error_count) << what << ": " << out;
      EXPECT_EQ("", dump_model(n)) << what;

      // A recorder says so once and names nothing.
      testing::internal::CaptureStdout();
      {
        mrRecorder recorder;
        EXPECT_EQ("1001", recorder.get_namer().get_definition(1001, "IDC_", 100, "demo")) << what;
      }
      const std::string said = testing::internal::GetCapturedStdout();
      EXPECT_EQ(out, said) << what;
    }
  }
}

// An update over a stored map that also holds a library the build does not touch keeps that
// library (with its headers, dialogs and controls), whether the map is unpacked (as older versions
// left it: then it is packed into the archive and the folders go) or only its archive.
TEST_F(StoredMap, UpdateKeepsLibrariesItDoesNotRebuild) {
  for (const bool archive_only : {false, true}) {
    files::remove_tree(root_);
    files::make_dirs(res_dir_);
    TestNamer first;
    build_demo(first);
    mrLibraryRes* other = first.add_lib("other");
    mrHeader* oh = first.add_header(other, "other", "");
    first.add_constant("IDD_OTHER", 300, oh);
    first.add_constant("IDC_OTHER_FIELD", 3001, oh);
    other->add_dialog("IDD_OTHER", 300)->add_control("IDC_OTHER_FIELD");
    testing::internal::CaptureStdout();
    ASSERT_EQ(0, first.save_def_map());
    testing::internal::GetCapturedStdout();
    if (!archive_only) unpack_to_folders(res_dir_);

    TestNamer rebuilt;  // the build of the demo project alone
    build_demo(rebuilt);
    testing::internal::CaptureStdout();
    EXPECT_EQ(0, rebuilt.update_def_map());
    testing::internal::GetCapturedStdout();
    TestNamer stored;
    ASSERT_EQ(0, stored.load_def_map());
    const char* what = archive_only ? "archive only" : "unpacked";
    EXPECT_EQ(3u, stored.libraries.size()) << what;
    EXPECT_EQ("other.IDC_OTHER_FIELD", stored.get_definition(3001, "IDC_", 300, "other")) << what;
    EXPECT_EQ("demo.IDC_APPLY", stored.get_definition(1001, "IDC_", 100, "demo")) << what;
    EXPECT_EQ(dump_model(stored), dump_model(rebuilt)) << what;
    EXPECT_NE(std::string::npos, files::read(res_dir_ + "\\ui_consts.js").find(" o.IDC_OTHER_FIELD=3001;\r\n")) << what;
    EXPECT_EQ("ui_consts.js ui_map.rcz", files::listing(res_dir_)) << what;
  }
}
