// The header scanner: which "#define" lines become constants, header keys from paths, quoted
// includes through the include folders, each header read once per build.
#include <gtest/gtest.h>

#include <string>

#include "files.h"
#include "namer_access.h"

namespace {

std::string constants_of(const mrHeader& h) {
  std::string s;
  for (const auto& c : h.constants) s += c.first + "=" + std::to_string(c.second) + ";";
  return s;
}

// Source files are read whole in one read of their size; the text ends at the first zero byte.
TEST(HeaderScan, ReadTextFileTakesTheWholeFileUpToItsFirstZeroByte) {
  std::string big(200000, 'x');
  for (size_t i = 0; i < big.size(); i += 97) big[i] = static_cast<char>('a' + i % 26);
  struct Case {
    const char* what;
    std::string bytes, expected;
  } cases[] = {
      {"empty", "", ""},
      {"short", "#define IDC_A 1\r\n", "#define IDC_A 1\r\n"},
      {"larger than one block", big, big},
      {"cut at a zero byte", std::string("ab\0cd", 5), "ab"},
  };
  const std::string dir = files::fresh_dir("read_text");
  for (const Case& c : cases) {
    const std::string path = dir + "\\file.h";
    ASSERT_TRUE(files::write(path, c.bytes)) << c.what;
    std::string text = "left over";
    EXPECT_TRUE(TestNamer::read_text_file(path, text)) << c.what;
    EXPECT_EQ(c.expected, text) << c.what;
  }
  std::string text;
  EXPECT_FALSE(TestNamer::read_text_file(dir + "\\missing.h", text));
}

TEST(HeaderScan, DefineLineTable) {
  struct Case {
    const char* line;
    const char* expected;
  } cases[] = {
      {"#define IDC_OK_BUTTON 1001", "IDC_OK_BUTTON=1001;"},
      {"#define IDS_TITLE 200", ""},  // string, bitmap and icon IDs are not resource IDs here
      {"#define IDB_LOGO 201", ""},
      {"#define IDI_APP 202", ""},
      {"#define IDOK 1", "IDOK=1;"},
      {"#define IDIGNORE 5", ""},  // the character after ID is I
      {"#define IDC_X (1000)", ""},
      {"#define IDC_Y -1", ""},
      {"#define IDC_Z 0x10", "IDC_Z=16;"},
      {"#define ID(x) x", ""},
      {"#define ID 5", ""},
      {"#define IDD 5", "IDD=5;"},
      {"#define ID_FILE_OPEN 0xE101", "ID_FILE_OPEN=57601;"},
      {"#define AFX_IDC_TAB 5", "AFX_IDC_TAB=5;"},
      {"#define AFX_IDS_APP 5", ""},
      {"#define AFX_IDB_X 5", ""},
      {"#define AFX_OTHER 5", ""},
      {"  #define\tIDM_EDIT\t\t 32771\r", "IDM_EDIT=32771;"},
      {"#define IDD_A 100L", "IDD_A=100;"},
      {"#define IDD_B 010", "IDD_B=8;"},
      {"#define IDC_C 1 // comment", "IDC_C=1;"},
      {"#define IDR_MAIN", ""},
      {"# define IDC_D 1", ""},
      {"#define idc_lower 5", ""},
      {"#undef IDC_E", ""},
      {"#define IDC_F IDC_G", ""},
      {"", ""},
      {"\r", ""},
  };
  for (const Case& c : cases) {
    TestNamer n;
    mrHeader* h = n.add_header(nullptr, "foo", "");
    n.process_line(c.line, nullptr, h);
    EXPECT_EQ(c.expected, constants_of(*h)) << "'" << c.line << "'";
    EXPECT_EQ(std::string(c.expected).empty() ? 0u : 1u, n.values.size()) << "'" << c.line << "'";
  }
}

TEST(HeaderScan, RedefinitionOverwritesAndKeepsTheOldListing) {
  TestNamer n;
  mrHeader* h = n.add_header(nullptr, "foo", "");
  n.process_line("#define IDC_A 5", nullptr, h);
  n.process_line("#define IDC_A 6", nullptr, h);
  EXPECT_EQ("IDC_A=6;", constants_of(*h));
  EXPECT_EQ("foo.IDC_A", n.values.at(5).front());
  EXPECT_EQ("foo.IDC_A", n.values.at(6).front());
}

TEST(HeaderScan, HeaderKeyTable) {
  struct Case {
    const char* path;
    const char* key;
  } cases[] = {
      {"p:\\devel\\foo.dev\\source\\resource.h", "foo"},
      {"p:\\sdk\\include\\bar\\ids.h", "bar"},
      {"c:\\work\\app\\resource.h", "general"},
      {"p:\\work\\app\\resource.h", "general"},  // drive P: but neither include nor .dev
      {"p:\\a.dev\\include\\b\\c.h", "a"},       // the first match decides
      {"p:\\x\\include", ""},                    // include is the last component
      {"p:\\x\\include\\\\y\\h.h", "y"},        // the next component that is not empty
      {"p:", "general"},
      {"p:\\\\x.dev\\\\r.h", "x"},               // empty components are skipped
      {"p:\\.dev\\r.h", ""},
      {"c:\\include\\bar\\ids.h", "general"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.key, TestNamer::header_key(c.path)) << c.path;
}

TEST(HeaderScan, ExpandPath) {
  SetEnvironmentVariableA("VANTREL_TEST_ROOT", "c:\\root");
  EXPECT_EQ("c:\\root\\b\\x.h", TestNamer::expand_path("%VANTREL_TEST_ROOT%\\a\\..\\b\\.\\x.h"));
  EXPECT_EQ("c:\\a\\b\\x.h", TestNamer::expand_path("c:/a/b/x.h"));
  EXPECT_EQ("%VANTREL_NOT_SET%\\x.h", TestNamer::expand_path("%VANTREL_NOT_SET%\\x.h"));
  EXPECT_EQ("", TestNamer::expand_path(""));
  TestNamer n;
  n.add_include_path("%VANTREL_TEST_ROOT%\\inc");
  n.add_lib_path("%VANTREL_TEST_ROOT%\\lib");
  ASSERT_EQ(2u, n.include_paths.size());
  EXPECT_EQ("c:\\root\\inc", n.include_paths.back());
  EXPECT_EQ("c:\\root\\lib", n.lib_paths.back());
}

TEST(HeaderScan, FilesIncludesAndProcessedOnce) {
  const std::string dir = files::fresh_dir("scan_files");
  files::make_dirs(dir + "\\src\\sub");
  files::make_dirs(dir + "\\inc");
  ASSERT_TRUE(files::write(dir + "\\src\\resource.h",
                           "#include \"sub\\ids.h\"\r\n#include <windows.h>\r\n#include \"common.h\"\r\n"
                           "#include \"only_inc.h\"\r\n#include \"nowhere.h\"\r\n#define IDC_MAIN 10\r\n"));
  ASSERT_TRUE(files::write(dir + "\\src\\sub\\ids.h", "#define IDC_SUB 11\n#include \"resource.h\""));  // a cycle
  ASSERT_TRUE(files::write(dir + "\\src\\common.h", "#define IDC_COMMON 12\n"));
  ASSERT_TRUE(files::write(dir + "\\inc\\common.h", "#define IDC_COMMON 99\n"));
  ASSERT_TRUE(files::write(dir + "\\inc\\only_inc.h", std::string("#define IDC_INC 13\n\0#define IDC_AFTER_ZERO 14\n", 46)));
  TestNamer n;
  n.add_include_path(dir + "\\inc");
  mrLibraryRes* lib = n.add_lib("lib");
  EXPECT_EQ(1, n.process_header_file(lib, dir + "\\src\\resource.h"));
  const mrHeader& h = *n.headers.at("general");
  // The including file's folder comes first; the include folders after it; nothing after a zero byte.
  EXPECT_EQ("IDC_COMMON=12;IDC_INC=13;IDC_MAIN=10;IDC_SUB=11;", constants_of(h));
  EXPECT_EQ(files::to_lower(dir + "\\src\\resource.h"), h.path);
  EXPECT_EQ(1u, lib->headers.count("general"));
  std::string processed;
  for (const auto& f : n.processed_files) processed += f.substr(f.rfind('\\') + 1) + " ";
  EXPECT_EQ("resource.h ids.h common.h only_inc.h nowhere.h ", processed);  // windows.h not followed

  // Read once per build: a second library gets the key attached without reading the file again.
  ASSERT_TRUE(files::write(dir + "\\src\\resource.h", "#define IDC_MAIN 77\n"));
  mrLibraryRes* other = n.add_lib("other");
  EXPECT_EQ(1, n.process_header_file(other, dir + "\\SRC\\Resource.h"));
  EXPECT_EQ(10, n.headers.at("general")->constants.at("IDC_MAIN"));
  EXPECT_EQ(1u, other->headers.count("general"));

  mrLibraryRes* third = n.add_lib("third");
  EXPECT_EQ(0, n.process_header_file(third, dir + "\\missing.h"));
  EXPECT_EQ(1u, third->headers.count("general"));  // the key is attached even so
}

TEST(HeaderScan, PlatformHeaderLocation) {
  TestNamer n;
  n.platform_header_path = "c:\\fixed\\winuser.h";
  n.calculate_platform_header_path();
  EXPECT_EQ("c:\\fixed\\winuser.h", n.platform_header_path);
  EXPECT_EQ("c:\\fixed", n.get_platform_sdk_include_dir());
  // Other tests look for the real platform header: the variables are put back afterwards.
  struct SavedVariable {
    std::string name, value;
    bool set;
    explicit SavedVariable(const char* n) : name(n), value(32767, '\0') {
      const DWORD len = GetEnvironmentVariableA(n, &value[0], static_cast<DWORD>(value.size()));
      set = len != 0;
      value.resize(len);
    }
    ~SavedVariable() { SetEnvironmentVariableA(name.c_str(), set ? value.c_str() : nullptr); }
  } saved[] = {SavedVariable("ProgramFiles"), SavedVariable("ProgramFiles(x86)"), SavedVariable("VS150COMNTOOLS")};
  SetEnvironmentVariableA("ProgramFiles", "c:\\pf");
  SetEnvironmentVariableA("ProgramFiles(x86)", "c:\\pf86");
  TestNamer fresh;
  fresh.calculate_platform_header_path();  // the first choice does not exist: the second, existing or not
  EXPECT_EQ("c:\\pf86\\Windows Kits\\10\\Include\\10.0.17134.0\\um\\winuser.h", fresh.platform_header_path);
  SetEnvironmentVariableA("VS150COMNTOOLS", "c:\\vs\\Common7\\Tools\\");
  EXPECT_EQ("c:\\vs\\VC\\Tools\\MSVC\\14.16.27023\\atlmfc\\include", TestNamer::get_atlmfc_include_dir());
}

// Real headers nobody here wrote: every header that mingw-w64 ships on the build machine.
TEST(HeaderScan, ReadsTheMingwHeaders) {
  const std::string folder = files::win_path("/usr/share/mingw-w64/include");
  TestNamer n;
  n.add_include_path(folder);
  WIN32_FIND_DATAA d;
  HANDLE find = FindFirstFileA((folder + "\\*.h").c_str(), &d);
  ASSERT_NE(INVALID_HANDLE_VALUE, find);
  int count = 0;
  do {
    EXPECT_EQ(1, n.process_header_file(nullptr, folder + "\\" + d.cFileName)) << d.cFileName;
    ++count;
  } while (FindNextFileA(find, &d));
  FindClose(find);
  EXPECT_GT(count, 500);
  const mrHeader& general = *n.headers.at("general");
  EXPECT_EQ(1, general.constants.at("IDOK"));
  EXPECT_EQ(2, general.constants.at("IDCANCEL"));
  EXPECT_EQ(0u, general.constants.count("IDI_APPLICATION"));
}

}  // namespace

namespace {

// Header keys as on the product's machines, where the sources lie on drive P:. The Wine session
// gives every test that drive: a link in the prefix's dosdevices to build/pdrive.
TEST(HeaderScan, KeysFromDriveP) {
  if (!files::exists("P:\\")) GTEST_SKIP() << "no drive P: in this Wine prefix";
  const std::string root = "P:";
  files::make_dirs(root + "\\devel\\foo.dev\\source");
  files::make_dirs(root + "\\sdk\\include\\bar");
  ASSERT_TRUE(files::write(root + "\\devel\\foo.dev\\source\\resource.h",
                           "#define IDC_OK_BUTTON 1001\n#include \"..\\..\\..\\sdk\\include\\bar\\ids.h\"\n"));
  ASSERT_TRUE(files::write(root + "\\sdk\\include\\bar\\ids.h", "#define IDC_BAR 7\n"));
  TestNamer n;
  mrLibraryRes* lib = n.add_lib("foo");
  ASSERT_EQ(1, n.process_header_file(lib, "P:\\Devel\\Foo.dev\\Source\\Resource.h"));
  ASSERT_EQ(1u, n.headers.count("foo"));
  EXPECT_EQ("p:\\devel\\foo.dev\\source\\resource.h", n.headers.at("foo")->path);
  EXPECT_EQ("foo.IDC_OK_BUTTON", n.values.at(1001).front());
  EXPECT_EQ("bar.IDC_BAR", n.values.at(7).front());
  EXPECT_EQ(2u, lib->headers.size());
}

}  // namespace
