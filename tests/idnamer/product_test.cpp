// A generated product of 8 projects (resource scripts, resource headers and a header that all of
// them include, the same ID numbers in every project, projects whose name is another's plus one
// letter): the model the namer builds from it, the stored map and the constants script it saves,
// all byte for byte as golden files, so that a faster namer is known to name and store exactly
// what it did. After the save the model is what the stored map holds: a fresh load gives the same.
// With VANTREL_WRITE_GOLDEN set the test writes the golden files instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "files.h"
#include "namer_access.h"
#include "product.h"
#include "support/handles.h"
#include "support/zip.h"

namespace {

const std::string kRoot = files::binary_path("idnamer\\file");
const std::string kResDir = files::binary_path("idnamer\\file\\ui_recording");

// Every document of the stored map's archive in its order (its entries also carry the date of
// the save), and the constants script; the archive is all there is beside the script.
std::string stored_files() {
  std::string s;
  cmUnZip zip;
  EXPECT_EQ(cmZIP_OK, zip.open(kResDir + "\\ui_map.rcz"));
  for (int rc = zip.goto_first_file(); rc == cmZIP_OK; rc = zip.goto_next_file()) {
    std::string name, bytes;
    zip.get_current_file_info(name);
    EXPECT_EQ(cmZIP_OK, zip.unpack_current_file(bytes)) << name;
    s += "==== " + name + "\n" + bytes;
  }
  EXPECT_EQ("ui_consts.js ui_map.rcz", files::listing(kResDir));
  return s + "==== ui_consts.js\n" + files::read(kResDir + "\\ui_consts.js");
}

void expect_golden(const std::string& name, const std::string& actual) {
  const std::string path = files::source_path("tests/idnamer/data/golden/" + name);
  if (std::getenv("VANTREL_WRITE_GOLDEN")) {
    ASSERT_TRUE(files::write(path, actual)) << path;
    return;
  }
  const std::string expected = files::read(path);
  ASSERT_FALSE(expected.empty()) << path;
  EXPECT_TRUE(expected == actual) << name << " differs from its golden file";
}

TEST(Product, ModelMapAndConstantsScriptAreThoseOfTheGoldenFiles) {
  if (!files::exists("P:\\")) GTEST_SKIP() << "no drive P: in this Wine prefix";
  vantrel::com_apartment com;
  files::remove_tree(kRoot);
  files::make_dirs(kResDir);
  const vantrel_bench::Product product = vantrel_bench::write_product("P:\\vtest\\product8", 8);

  TestNamer n;
  testing::internal::CaptureStdout();
  ASSERT_EQ(0, n.process_all_libs(product.description));
  const std::string build_output = testing::internal::GetCapturedStdout();
  expect_golden("product8_model.txt", build_output + dump_model(n));

  testing::internal::CaptureStdout();
  ASSERT_EQ(0, n.save_def_map());
  EXPECT_EQ("Saving new map...\nReloading map...\nSaving constants...\n", testing::internal::GetCapturedStdout());
  expect_golden("product8_map.txt", stored_files());

  TestNamer loaded;
  ASSERT_EQ(0, loaded.load_def_map());
  EXPECT_EQ(dump_model(loaded), dump_model(n));
  files::remove_tree(kRoot);
}

}  // namespace
