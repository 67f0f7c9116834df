// Library processing over a small product tree: project types, the two script locations, and
// project description files that are empty or do not load.
#include <gtest/gtest.h>

#include <string>

#include "files.h"
#include "namer_access.h"
#include "support/handles.h"

namespace {

constexpr long kFail = static_cast<long>(0x80004005UL);

class Libraries : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = files::fresh_dir("libraries");
    ASSERT_TRUE(files::write(dir_ + "\\winuser.h", "#define IDOK 1\n"));
    n_.platform_header_path = files::to_lower(dir_ + "\\winuser.h");
  }
  // A project's script in location 1 (source) or 2 (the R folder), with its own header.
  void script(const std::string& name, int location, const std::string& dialog) {
    const std::string folder = dir_ + "\\" + name + ".dev\\" + (location == 1 ? "source" : name + "R");
    files::make_dirs(folder);
    ASSERT_TRUE(files::write(folder + "\\resource.h", "#define " + dialog + " 100\n#define IDC_" + name + " 1001\n"));
    ASSERT_TRUE(files::write(folder + "\\" + name + ".rc",
                             "#include \"resource.h\"\r\n" + dialog + " DIALOG 0,0,1,1\r\nBEGIN\r\n"
                             "  PUSHBUTTON \"OK\",IDOK,1,1,1,1\r\n  EDITTEXT IDC_" + name + ",1,1,1,1\r\nEND\r\n"));
  }
  std::string dialogs_of(const std::string& library) const {
    std::string s;
    for (const auto& d : n_.libraries.at(library)->dialogs) {
      s += d.second->name + ":";
      for (const auto& c : d.second->controls) s += " " + c.second;
    }
    return s;
  }
  vantrel::com_apartment com_;
  std::string dir_;
  TestNamer n_;
};

TEST_F(Libraries, TypesAndLocations) {
  script("Foo", 1, "IDD_FOO");
  script("Bar", 2, "IDD_BAR");
  script("Gui", 1, "IDD_GUI");
  script("Both", 1, "IDD_FIRST");
  script("Both", 2, "IDD_SECOND");
  ASSERT_TRUE(files::write(dir_ + "\\projects.xml",
                           "<?xml version='1.0'?>\n<projects>\n  <dlls>\n"
                           "    <dll name=\"Foo\" type=\"DLL\"/>\n"        // type compared lower-cased
                           "    <dll name=\"Bar\"/>\n"                     // no type counts as the empty type
                           "    <dll name=\"Gui\" type=\"exe/gui\"/>\n"    // not a processed type
                           "    <dll name=\"Both\" type=\"Exe/Console/MFC\"/>\n"
                           "    <dll name=\"Gone\" type=\"lib\"/>\n"       // no script anywhere
                           "  </dlls>\n  <other><dll name=\"Gui\" type=\"dll\"/></other>\n</projects>\n"));
  testing::internal::CaptureStdout();
  EXPECT_EQ(0, n_.process_all_libs(dir_ + "\\projects.xml"));
  EXPECT_EQ("Processing 'Foo.rc'...\nProcessing 'Bar.rc'...\nProcessing 'Both.rc'...\nProcessing 'Both.rc'...\n",
            testing::internal::GetCapturedStdout());
  EXPECT_EQ(3u, n_.libraries.size());
  EXPECT_EQ("IDD_FOO: IDOK IDC_Foo", dialogs_of("foo"));
  EXPECT_EQ("IDD_BAR: IDOK IDC_Bar", dialogs_of("bar"));
  EXPECT_EQ("IDD_SECOND: IDOK IDC_Both", dialogs_of("both"));  // the second location replaces the first
  EXPECT_EQ("general.IDC_Foo", n_.get_definition(1001, "IDC_", 100, "FooR"));
}

// The description is read the same whatever form it has: plain UTF-8 (read by the map's own
// reader), or with a document type or in UTF-16 (left to MSXML), or with the list further down.
TEST_F(Libraries, DescriptionFormsGiveTheSameProjects) {
  script("Foo", 1, "IDD_FOO");
  script("Bar", 2, "IDD_BAR");
  const std::string list = "<dlls><dll name=\"Foo\" type=\"dll\"/><dll name=\"Bar\" type=\"lib\"/></dlls>";
  std::string utf16 = "\xFF\xFE";
  for (const char c : "<?xml version=\"1.0\" encoding=\"UTF-16\"?><projects>" + list + "</projects>") {
    if (c == '\0') break;
    utf16 += c;
    utf16 += '\0';
  }
  const struct {
    const char* what;
    std::string bytes;
  } forms[] = {
      {"plain", "<?xml version=\"1.0\"?>\r\n<projects>" + list + "</projects>\r\n"},
      {"byte-order mark", "\xEF\xBB\xBF<projects>" + list + "</projects>"},
      {"document type", "<?xml version=\"1.0\"?>\n<!DOCTYPE projects>\n<projects>" + list + "</projects>"},
      {"UTF-16", utf16},
      {"list further down", "<product><projects>" + list + "<dll name=\"Gone\"/></projects></product>"},
  };
  for (const auto& form : forms) {
    ASSERT_TRUE(files::write(dir_ + "\\form.xml", form.bytes)) << form.what;
    TestNamer n;
    n.platform_header_path = n_.platform_header_path;
    testing::internal::CaptureStdout();
    EXPECT_EQ(0, n.process_all_libs(dir_ + "\\form.xml")) << form.what;
    EXPECT_EQ("Processing 'Foo.rc'...\nProcessing 'Bar.rc'...\n", testing::internal::GetCapturedStdout()) << form.what;
    EXPECT_EQ(2u, n.libraries.size()) << form.what;
    EXPECT_EQ(1u, n.libraries.count("foo")) << form.what;
    EXPECT_EQ(1u, n.libraries.count("bar")) << form.what;
  }
}

TEST_F(Libraries, EmptyListAndFilesThatDoNotLoad) {
  ASSERT_TRUE(files::write(dir_ + "\\empty.xml", "<projects><dlls/></projects>"));
  ASSERT_TRUE(files::write(dir_ + "\\broken.xml", "<projects><dlls>"));
  n_.add_constant("general", "IDOK", 1);
  const std::string before = dump_model(n_);
  EXPECT_EQ(0, n_.process_all_libs(dir_ + "\\empty.xml"));
  EXPECT_EQ(kFail, n_.process_all_libs(dir_ + "\\broken.xml"));
  EXPECT_EQ(kFail, n_.process_all_libs(dir_ + "\\missing.xml"));
  EXPECT_EQ(before, dump_model(n_));
}

}  // namespace
