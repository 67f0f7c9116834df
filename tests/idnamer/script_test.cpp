// The resource-script reader: the lexer's readers, the accepted statement forms, dialog blocks,
// includes, and scripts that are messy, damaged or random.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>

#include "files.h"
#include "namer_access.h"

namespace {

// Joins each lexeme as "type:text", and integers also as "=value", separated by spaces. The guard
// caps the loop at 100 lexemes, so a lexer that stops advancing fails the comparison instead of
// hanging the test. Reading stops as soon as next_lexeme returns false.
std::string lexemes(const std::string& text) {
  std::string out;
  int pos = 0;
  mrLexem l;
  for (int guard = 0; guard < 100 && TestNamer::next_lexeme(text, pos, l); ++guard) {
    out += (out.empty() ? "" : " ") + std::to_string(l.type) + ":" + l.text;
    if (l.type == mrLexem::ltINTEGER) out += "=" + std::to_string(l.value);
  }
  return out;
}

// Lexeme types by number, as the cases show: 1 is a name, 2 an integer, 3 a separator run and 4 a
// string. Integer values follow the C prefix. For example, "012" gives 10 and "0x1F" splits into
// the integer "0x1" and the name "F". A string that is never closed stops lexing, and so does a
// two-byte non-ASCII sequence, which returns nothing at all.
TEST(ResScript, LexerTable) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"0x1F", "2:0x1=1 1:F"},  // no hexadecimal letters in an integer lexeme
      {"|-", "3:| 2:-=0"},      // a minus ends a separator run and starts an integer
      {"-1", "2:-1=-1"},
      {"--", "2:-=0 2:-=0"},
      {"\"a\"\"b\"", "4:a\"b"},
      {"\"a\\\"b\"", "4:a\"b"},
      {"\"a\\nb\"", "4:a\\nb"},
      {"\"\"", "4:"},
      {"IDC_X,7", "1:IDC_X 3:, 2:7=7"},
      {",-1", "3:, 2:-1=-1"},
      {"<<= {", "3:<<= 3:{"},
      {"\xB9x", "3:\xB9 1:x"},
      {"_a1 9x9", "1:_a1 2:9x9=9"},
      {" \t\r\n 012 ", "2:012=10"},
      {"\"open", ""},
      {"\xC3\xA9", ""},
      {"a\"b", "1:a"},  // the open string ends the text
  };
  // Each text is lexed from position 0 by a fresh call to the helper, so no case depends on
  // another.
  for (const Case& c : cases) EXPECT_EQ(c.expected, lexemes(c.text)) << "'" << c.text << "'";
}

// next_line returns 1 and leaves pos on the line feed itself (index 2), not past it. A caller must
// step over the feed itself, or it will find the same line again.
TEST(ResScript, PositionReaders) {
  int pos = 0;
  EXPECT_EQ(1, TestNamer::next_line("ab\ncd", pos));
  EXPECT_EQ(2, pos);
  EXPECT_EQ(1, TestNamer::next_line("ab\ncd", pos));  // a line feed at the position is found again
  EXPECT_EQ(2, pos);
  // From position 3 there is no further line feed, so next_line returns 0 and sets pos to -1. The
  // following skip_blanks call starts from that -1 and also returns 0.
  pos = 3;
  EXPECT_EQ(0, TestNamer::next_line("ab\ncd", pos));
  EXPECT_EQ(-1, pos);
  EXPECT_EQ(0, TestNamer::skip_blanks("ab", pos));
  pos = 0;
  // When only blanks remain, skip_blanks returns 0 and leaves pos at the text's end (4 here).
  EXPECT_EQ(0, TestNamer::skip_blanks(" \r\n\t", pos));
  EXPECT_EQ(4, pos);
}

// A library "demo" whose header "demo" defines the names the scripts use.
struct Parsed {
  // Return value of process_resource_text: 1 for a script read through, 0 where a statement could
  // not be read.
  int result;
  // Dialogs flattened as "name: control control;", in the library's map order.
  std::string dialogs;
  // Everything printed to stdout while the script was read, where the error lines for undefined
  // controls appear.
  std::string output;
};

// Each call builds a fresh namer with one library and one header, both "demo", holding the
// constants below. IDC_STATIC is -1, so a literal -1 can resolve to it.
Parsed parse(const std::string& script) {
  TestNamer n;
  mrLibraryRes* lib = n.add_lib("demo");
  mrHeader* h = n.add_header(lib, "demo", "");
  for (const auto& c : std::vector<std::pair<const char*, int64_t>>{
           {"IDD_MAIN", 100}, {"IDD_OTHER", 101}, {"IDOK", 1}, {"IDC_NAME", 1001}, {"IDC_LOGO", 1002},
           {"IDC_STATIC", -1}, {"IDC_CUSTOM", 1005}, {"IDC_CHECK", 1003}}) {
    n.add_constant(c.first, c.second, h);
  }
  Parsed p;
  // Stdout is captured because errors are printed there and the tables compare them exactly.
  testing::internal::CaptureStdout();
  // The script path does not exist, so any quoted #include has no folder of its own to be found
  // in.
  p.result = n.process_resource_text(lib, script, "c:\\nowhere\\demo.rc");
  p.output = testing::internal::GetCapturedStdout();
  // Controls come out ordered by control ID, not by script order. For example, CHECK, OK and NAME
  // in the script are listed as IDOK, IDC_NAME, IDC_CHECK (1, 1001, 1003).
  for (const auto& d : lib->dialogs) {
    p.dialogs += d.second->name + ":";
    for (const auto& c : d.second->controls) p.dialogs += " " + c.second;
    p.dialogs += ";";
  }
  return p;
}

// Puts STYLE, CAPTION and FONT lines between the dialog header and BEGIN in every case, so those
// lines are read and skipped before any control.
std::string in_dialog(const std::string& body) {
  return "IDD_MAIN DIALOGEX 0, 0, 200, 100\nSTYLE DS_SETFONT | WS_POPUP\nCAPTION \"Main\"\n"
         "FONT 8, \"MS Shell Dlg\"\nBEGIN\n" + body + "\nEND\n";
}

// A trailing "|" carries a statement onto the next line. With a -1 ID, LTEXT records no control
// while ICON records IDC_STATIC.
TEST(ResScript, ControlStatementTable) {
  struct Case {
    const char* body;
    const char* dialogs;
  } cases[] = {
      {"    PUSHBUTTON      \"OK\",IDOK,7,7,50,14", "IDD_MAIN: IDOK;"},
      {"    EDITTEXT        IDC_NAME,7,7,50,14", "IDD_MAIN: IDC_NAME;"},
      {"    ICON            IDI_APP,IDC_LOGO,7,7,20,20", "IDD_MAIN: IDC_LOGO;"},
      {"    LTEXT           \"Name:\",-1,7,7,50,8", "IDD_MAIN:;"},
      {"    ICON            IDI_APP,-1,7,7,20,20", "IDD_MAIN: IDC_STATIC;"},
      {"    CONTROL         \"\",IDC_CUSTOM,\"SysListView32\",LVS_REPORT | WS_BORDER,7,7,50,50", "IDD_MAIN: IDC_CUSTOM;"},
      {"    CONTROL         IDB_BMP,IDC_LOGO,\"Static\",SS_BITMAP,7,7,20,20", "IDD_MAIN: IDC_LOGO;"},
      {"    CONTROL         \"Check\",IDC_CHECK,\"Button\",BS_AUTOCHECKBOX |\n                    WS_TABSTOP,7,7,50,10",
       "IDD_MAIN: IDC_CHECK;"},
      {"    EDITTEXT        IDC_NAME,7,7,50,14,ES_AUTOHSCROLL |\n                    NOT WS_BORDER", "IDD_MAIN: IDC_NAME;"},
      {"    EDITTEXT IDC_NAME", "IDD_MAIN: IDC_NAME;"},
      {"    EDITTEXT IDC_NAME |-", "IDD_MAIN: IDC_NAME;"},
      {"    edittext IDC_NAME,7,7,50,14", "IDD_MAIN:;"},  // keywords are case-sensitive
      {"    AUTOCHECKBOX \"A\",IDC_CHECK,1,1,1,1\n    AUTO3STATE \"B\",IDOK,1,1,1,1\n    GROUPBOX \"G\",IDC_NAME,1,1,1,1",
       "IDD_MAIN: IDOK IDC_NAME IDC_CHECK;"},
  };
  // Each case also demands result 1 and no printed output, so no accepted form may print an error.
  for (const Case& c : cases) {
    const Parsed p = parse(in_dialog(c.body));
    EXPECT_EQ(1, p.result) << c.body;
    EXPECT_EQ(c.dialogs, p.dialogs) << c.body;
    EXPECT_EQ("", p.output) << c.body;
  }
}

// Result 0 appears only for the malformed CTEXT and for the text operand without a comma. In the
// second case the EDITTEXT that follows is not recorded, so reading ends at the bad statement. An
// undefined control prints an error, yet the next control is still recorded and the result stays
// 1.
TEST(ResScript, ScriptTable) {
  struct Case {
    const char* what;
    std::string script;
    int result;
    const char* dialogs;
    const char* output;
  } cases[] = {
      {"undefined control", in_dialog("  EDITTEXT IDC_GONE,1,1,1,1\n  EDITTEXT IDC_NAME,1,1,1,1"), 1, "IDD_MAIN: IDC_NAME;",
       "Error: dialog (IDD_MAIN), control id 'IDC_GONE' not found\n"},
      {"undefined dialog", "IDD_NOWHERE DIALOG 0,0,1,1\nBEGIN\n  EDITTEXT IDC_GONE,1,1,1,1\nEND\n", 1, "", ""},
      {"BEGIN on the header line", "IDD_MAIN DIALOGEX 0,0,1,1 BEGIN\n  EDITTEXT IDC_NAME,1,1,1,1\nEND\n", 1, "", ""},
      {"malformed CTEXT at the end", "IDD_MAIN DIALOG 0,0,1,1\nBEGIN\n  EDITTEXT IDC_NAME,1,1,1,1\n  CTEXT \"x\"", 0,
       "IDD_MAIN: IDC_NAME;", ""},
      {"text operand without a comma", in_dialog("  PUSHBUTTON \"OK\" IDOK,7,7,50,14\n  EDITTEXT IDC_NAME,1,1,1,1"), 0,
       "IDD_MAIN:;", ""},
      {"DIALOG and a second dialog",
       "IDD_MAIN DIALOG 0,0,1,1\nBEGIN\n  PUSHBUTTON \"OK\",IDOK,1,1,1,1\nEND\n\n"
       "IDD_OTHER DIALOGEX 0,0,1,1\nBEGIN\n  EDITTEXT IDC_NAME,1,1,1,1\nEND\n",
       1, "IDD_MAIN: IDOK;IDD_OTHER: IDC_NAME;", ""},
      {"not a dialog", "IDD_MAIN MENU\nBEGIN\n  MENUITEM \"x\", IDOK\nEND\nIDD_OTHER dialog 0,0,1,1\nBEGIN\nEND\n", 1, "", ""},
      {"captions hold keywords",
       "IDD_MAIN DIALOG 0,0,1,1\nCAPTION \"EDITTEXT IDC_NAME\"\nEDITTEXT IDC_LOGO\nBEGIN\n  ICON IDI_A,IDC_LOGO,1,1,1,1\nEND\n",
       1, "IDD_MAIN: IDC_LOGO;", ""},
      {"UTF-8 byte-order mark", "\xEF\xBB\xBFIDD_MAIN DIALOG 0,0,1,1\nBEGIN\n  PUSHBUTTON \"OK\",IDOK,1,1,1,1\nEND", 1,
       "IDD_MAIN: IDOK;", ""},
      {"no BEGIN at all", "IDD_MAIN DIALOG 0,0,1,1\nSTYLE WS_POPUP\n", 1, "", ""},
      {"text ends inside the block", "IDD_MAIN DIALOG 0,0,1,1\r\nBEGIN\r\n  PUSHBUTTON \"OK\",IDOK,1,1,1,1", 1,
       "IDD_MAIN: IDOK;", ""},
      {"empty script", "", 1, "", ""},
  };
  // Every case gets its own namer through parse, so dialogs never carry over between cases.
  for (const Case& c : cases) {
    const Parsed p = parse(c.script);
    EXPECT_EQ(c.result, p.result) << c.what;
    EXPECT_EQ(c.dialogs, p.dialogs) << c.what;
    EXPECT_EQ(c.output, p.output) << c.what;
  }
}

// The fixture writes a small winuser.h with IDOK and IDCANCEL and points platform_header_path at
// it, lowercased like the paths the namer records. Scripts then get these names under "general"
// without the machine's own header.
class ResScriptFiles : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = files::fresh_dir("rc_files");
    ASSERT_TRUE(files::write(dir_ + "\\winuser.h", "#define IDOK 1\n#define IDCANCEL 2\n"));
    ASSERT_TRUE(files::write(dir_ + "\\resource.h", "#define IDD_MAIN 100\n#define IDC_NAME 1001\n"));
    n_.platform_header_path = files::to_lower(dir_ + "\\winuser.h");
  }
  std::string dir_;
  TestNamer n_;
};

// Both scripts include resource.h and use the same dialog, so the test checks that each becomes
// its own library while the headers are shared.
TEST_F(ResScriptFiles, ProgressLineLibraryAndSharedHeader) {
  const std::string script = "#include \"resource.h\"\r\n#include <windows.h>\r\n"
                             "IDD_MAIN DIALOGEX 0,0,1,1\r\nBEGIN\r\n  PUSHBUTTON \"OK\",IDOK,1,1,1,1\r\n"
                             "  EDITTEXT IDC_NAME,1,1,1,1\r\nEND\r\n";
  ASSERT_TRUE(files::write(dir_ + "\\MyLib.rc", script));
  ASSERT_TRUE(files::write(dir_ + "\\Other.rc", script));
  testing::internal::CaptureStdout();
  // A progress line is printed only for files that are read, so the missing script returns 0
  // silently.
  EXPECT_EQ(1, n_.process_resource_file(dir_ + "\\MyLib.rc"));
  EXPECT_EQ(1, n_.process_resource_file(dir_ + "\\Other.rc"));
  EXPECT_EQ(0, n_.process_resource_file(dir_ + "\\Missing.rc"));
  EXPECT_EQ("Processing 'MyLib.rc'...\nProcessing 'Other.rc'...\n", testing::internal::GetCapturedStdout());
  EXPECT_EQ(2u, n_.libraries.size());
  // Library names are the script file names without extension, lowercased, so "MyLib.rc" gives
  // "mylib".
  for (const char* name : {"mylib", "other"}) {
    const mrLibraryRes& lib = *n_.libraries.at(name);
    EXPECT_EQ(1u, lib.headers.count("general")) << name;
    ASSERT_EQ(1u, lib.dialogs.count(100)) << name;
    EXPECT_EQ("IDOK", lib.dialogs.at(100)->controls.at(1)) << name;
    EXPECT_EQ("IDC_NAME", lib.dialogs.at(100)->controls.at(1001)) << name;
  }
  EXPECT_EQ(2u, n_.processed_files.size());  // winuser.h and resource.h, read once each
  // The control ID 1001 resolves to its header key and name, "general.IDC_NAME".
  EXPECT_EQ("general.IDC_NAME", n_.get_definition(1001, "IDC_", 100, "MyLibR"));
}

// A script made to look like the real ones: CRLF and LF mixed, #if blocks, line continuations,
// MENU, STRINGTABLE and version sections with their own BEGIN and END, non-ASCII bytes and no
// final line feed.
TEST_F(ResScriptFiles, MessyScript) {
  // Both data files are copied into one folder, so the script's quoted include of messy_res.h
  // resolves beside it.
  const std::string messy = files::read(files::source_path("tests/idnamer/data/scripts/messy.rc"));
  ASSERT_FALSE(messy.empty());
  ASSERT_TRUE(files::write(dir_ + "\\messy.rc", messy));
  ASSERT_TRUE(files::write(dir_ + "\\messy_res.h", files::read(files::source_path("tests/idnamer/data/scripts/messy_res.h"))));
  testing::internal::CaptureStdout();
  EXPECT_EQ(1, n_.process_resource_file(dir_ + "\\messy.rc"));
  const std::string out = testing::internal::GetCapturedStdout();
  // Exactly one error line per undefined control, and reading goes on after each one: both dialogs
  // below are still filled.
  EXPECT_EQ(
      "Processing 'messy.rc'...\n"
      "Error: dialog (IDD_ABOUTBOX), control id 'IDC_STATIC' not found\n"
      "Error: dialog (IDD_OPTIONS), control id 'IDC_UNDEFINED' not found\n",
      out);
  std::string dialogs;
  for (const auto& d : n_.libraries.at("messy")->dialogs) {
    dialogs += d.second->name + ":";
    for (const auto& c : d.second->controls) dialogs += " " + c.second;
    dialogs += ";";
  }
  EXPECT_EQ("IDD_ABOUTBOX: IDOK IDC_VERSION;IDD_OPTIONS: IDOK IDCANCEL IDC_PATH IDC_BROWSE IDC_LEVEL IDC_LIST;", dialogs);
  // A menu ID with dialog 0 and an empty library name still resolves through the "general" header.
  EXPECT_EQ("general.ID_FILE_NEW_DOC", n_.get_definition(32771, "IDM_", 0, ""));
}

// Random bytes and mutations of a real-looking script: the reader always ends, with 0 or 1.
TEST(ResScript, RandomAndMutatedInputEnd) {
  // The same script seeds the third kind of input, the mutated copies.
  const std::string seed = files::read(files::source_path("tests/idnamer/data/scripts/messy.rc"));
  ASSERT_FALSE(seed.empty());
  // A fixed seed makes every run repeatable, so a failing run number can be reproduced.
  std::mt19937 rng(20261212);
  const char alphabet[] = "IDD_ DIALOG BEGIN END EDITTEXT CTEXT \"\\,-1|0x\n\r\t#include ";
  // Runs stop after three seconds or 20000 runs, whichever comes first.
  const auto stop = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  int runs = 0;
  while (std::chrono::steady_clock::now() < stop && runs < 20000) {
    std::string text;
    switch (runs % 3) {
      case 0: {  // random bytes
        // Up to 399 bytes, any value, including zero bytes and bytes above 127.
        text.resize(rng() % 400);
        for (char& c : text) c = static_cast<char>(rng());
        break;
      }
      case 1: {  // random words of the language
        // sizeof minus 1 leaves out the array's terminating zero. Characters are picked one at a
        // time, so keywords appear mostly as fragments.
        for (unsigned i = rng() % 300; i > 0; --i) text += alphabet[rng() % (sizeof alphabet - 1)];
        break;
      }
      default: {  // the messy script with bytes changed, cut or doubled
        text = seed;
        for (unsigned i = rng() % 8; i > 0; --i) {
          // text is never empty here: the seed was checked non-empty, and an emptied text is reset
          // to "x" below. This keeps the modulo away from zero. erase and substr clamp counts that
          // run past the end.
          const size_t at = rng() % text.size();
          switch (rng() % 3) {
            case 0: text[at] = static_cast<char>(rng()); break;
            case 1: text.erase(at, rng() % 40); break;
            default: text.insert(at, text.substr(at, rng() % 40)); break;
          }
          if (text.empty()) text = "x";
        }
      }
    }
    TestNamer n;
    // A path that does not exist, so no real platform header is read during the fuzzing.
    n.platform_header_path = "z:\\nonexistent\\winuser.h";
    mrLibraryRes* lib = n.add_lib("fuzz");
    mrHeader* h = n.add_header(lib, "fuzz", "");
    n.add_constant("IDD_MAIN", 1, h);
    testing::internal::CaptureStdout();
    const int result = n.process_resource_text(lib, text, "z:\\nonexistent\\fuzz.rc");
    size_t start = 0;
    // The same bytes also go through the header rules. The condition start <= size means a segment
    // after a final line feed is processed too, even when it is empty.
    while (start <= text.size()) {  // and the header rules over the same bytes, line by line
      const size_t end = text.find('\n', start);
      n.process_line(text.substr(start, end == std::string::npos ? std::string::npos : end - start), lib, h);
      if (end == std::string::npos) break;
      start = end + 1;
    }
    // The capture is ended on every run, because the next run starts a new one.
    testing::internal::GetCapturedStdout();
    // ASSERT stops at the first bad result, and the run number points to the input kind (runs %
    // 3).
    ASSERT_TRUE(result == 0 || result == 1) << "run " << runs;
    ++runs;
  }
  // Guards against the time limit leaving the test with almost no runs.
  EXPECT_GT(runs, 100);
}

}  // namespace

namespace {

// The platform header found where the namer looks for it (the Wine session puts mingw-w64's
// winuser.h there): every library gets IDOK and its kin under "general".
TEST(ResScript, PlatformHeaderFromItsLocation) {
  TestNamer n;
  // With no path set beforehand, the namer computes the location itself. The test is skipped where
  // nothing exists there.
  n.calculate_platform_header_path();
  if (!files::exists(n.platform_header_path)) GTEST_SKIP() << "no platform header at " << n.platform_header_path;
  EXPECT_EQ(files::to_lower(n.get_platform_sdk_include_dir()),
            files::to_lower(TestNamer::expand_path("%ProgramFiles%\\Windows Kits\\10\\Include\\10.0.17134.0\\um")));
  const std::string dir = files::fresh_dir("platform_header");
  ASSERT_TRUE(files::write(dir + "\\app.h", "#define IDD_ABOUT 100\n"));
  ASSERT_TRUE(files::write(dir + "\\app.rc", "#include \"app.h\"\nIDD_ABOUT DIALOG 0,0,1,1\nBEGIN\n"
                                            "  DEFPUSHBUTTON \"OK\",IDOK,1,1,1,1\n  PUSHBUTTON \"Cancel\",IDCANCEL,1,1,1,1\nEND\n"));
  testing::internal::CaptureStdout();
  // app.rc includes only app.h, yet IDOK and IDCANCEL resolve, which shows that the platform
  // header is attached to the library as "general".
  EXPECT_EQ(1, n.process_resource_file(dir + "\\app.rc"));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(1u, n.libraries.at("app")->headers.count("general"));
  EXPECT_EQ(1, n.headers.at("general")->constants.at("IDOK"));
  EXPECT_EQ("general.IDOK", n.get_definition(1, "IDC_", 100, "app"));
  EXPECT_EQ("general.IDCANCEL", n.get_definition(2, "IDC_", 100, "app"));
}

}  // namespace

namespace {

// A resource script that nobody here wrote, when the build machine has one (the Free Pascal
// documentation ships a small Windows CE sample): menus, accelerators and string tables only.
TEST(ResScript, ThirdPartyScript) {
  // The sample holds no dialogs. Its IDM_ and IDC_ names reach "general", while IDS_ and IDI_
  // names are left out, as in the header rules.
  const std::string script = files::win_path("/usr/share/doc/fp-compiler/3.2.2/wince/SysInfo/sysinfo.rc");
  if (!files::exists(script)) GTEST_SKIP() << "no third-party script on this machine";
  TestNamer n;
  n.platform_header_path = "z:\\nonexistent\\winuser.h";
  testing::internal::CaptureStdout();
  EXPECT_EQ(1, n.process_resource_file(script));
  EXPECT_EQ("Processing 'sysinfo.rc'...\n", testing::internal::GetCapturedStdout());
  const mrLibraryRes& lib = *n.libraries.at("sysinfo");
  EXPECT_TRUE(lib.dialogs.empty());
  const mrHeader& general = *n.headers.at("general");
  EXPECT_EQ(40004, general.constants.at("IDM_QUIT"));
  EXPECT_EQ(101, general.constants.at("IDC_SYSINFO"));
  EXPECT_EQ(0u, general.constants.count("IDS_HELP"));
  EXPECT_EQ(0u, general.constants.count("IDI_SYSINFO"));
  // Menu ID 40003 resolves with dialog 0 and an empty library name.
  EXPECT_EQ("general.IDM_HELP_ABOUT", n.get_definition(40003, "IDM_", 0, ""));
}

}  // namespace
