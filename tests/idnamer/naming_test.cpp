// The naming model and its queries: registering qualified names, get_definition's library,
// dialog, control and constant lookups, run-time controls and the number reading of to_int.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "namer_access.h"
#include "plain_walk.h"

namespace {

std::string joined(const std::list<std::string>& l) {
  std::string s;
  for (const auto& e : l) s += (s.empty() ? "" : ",") + e;
  return s;
}

// A small product: library "foo" whose header "foo" defines a dialog and two controls, a general
// header with IDOK, and a second library "bar" that has a dialog with the same ID.
void build_product(TestNamer& n) {
  n.add_constant("general", "IDOK", 1);
  n.add_constant("general", "ID_A", 1000);
  n.add_constant("mylib", "IDC_B", 1000);
  n.add_constant("general", "IDM_OPEN", 57601);
  mrLibraryRes* foo = n.add_lib("foo");
  mrHeader* fh = n.add_header(foo, "foo", "c:\\src\\foo\\resource.h");
  n.add_constant("IDD_MAIN", 100, fh);
  n.add_constant("IDC_APPLY", 1001, fh);
  n.add_constant("IDC_NAME", 1002, fh);
  mrDialogRes* d = foo->add_dialog("IDD_MAIN", 100);
  d->add_control("IDC_APPLY");
  d->add_control("IDC_NAME");
  mrLibraryRes* bar = n.add_lib("bar");
  mrHeader* bh = n.add_header(bar, "bar", "");
  n.add_constant("IDD_OTHER", 200, bh);
  n.add_constant("IDC_OWN", 1001, bh);
  bar->add_dialog("IDD_OTHER", 200)->add_control("IDC_OWN");
  foo->add_dialog("IDD_MAIN2", 200);
}

TEST(Naming, GetDefinitionTable) {
  TestNamer n;
  build_product(n);
  struct Case {
    int64_t id;
    const char* prefix;
    uint32_t dialog;
    const char* library;
    const char* expected;
  } cases[] = {
      {1, "IDC_", 0, "", "general.IDOK"},                            // no entry with the prefix: all entries
      {1000, "mylib", 0, "", "mylib.IDC_B"},                         // prefix compared from the first character
      {1000, "IDC_", 0, "", "general.ID_A | mylib.IDC_B"},           // nothing matches: every entry, list order
      {1000, "", 0, "", "general.ID_A | mylib.IDC_B"},               // empty prefix matches all
      {1000, "general.", 0, "", "general.ID_A"},
      {4242, "IDC_", 0, "", "4242"},                                 // unknown: decimal text
      {-5, "IDC_", 0, "", "-5"},
      {0xFFFFFFFFLL, "IDC_", 0, "", "-1"},                           // "%d" of the low 32 bits
      {0x100000005LL, "IDC_", 0, "", "5"},
      {1001, "IDC_", 100, "foo", "foo.IDC_APPLY"},                   // library and dialog found
      {1001, "IDC_", 100, "FOO", "foo.IDC_APPLY"},                   // library name lower-cased
      {1001, "IDC_", 100, "FooR", "foo.IDC_APPLY"},                  // foor unknown, foo without the last character
      {1001, "IDC_", 100, "", "foo.IDC_APPLY"},                      // no library: first one holding the dialog
      {1001, "IDC_", 100, "nosuch", "foo.IDC_APPLY"},                // unknown library: same walk
      {1001, "IDC_", 200, "", "bar.IDC_OWN"},                        // walk in key order: bar before foo
      {1001, "IDC_", 200, "foo", "foo.IDC_APPLY | bar.IDC_OWN"},     // foo's dialog 200 lacks it: constants
      {1001, "IDC_", 300, "foo", "foo.IDC_APPLY | bar.IDC_OWN"},     // foo lacks the dialog: no fall-through to bar
      {1002, "IDC_", 300, "bar", "foo.IDC_NAME"},                    // constant lookup answers
      {1099, "IDC_", 100, "foo", "1099"},                            // dialog without that control
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, n.get_definition(c.id, c.prefix, c.dialog, c.library))
        << "id " << c.id << " prefix '" << c.prefix << "' dialog " << c.dialog << " library '" << c.library << "'";
  }
}

TEST(Naming, ControlNameWithoutHeaderIsBare) {
  TestNamer n;
  mrLibraryRes* lib = n.add_lib("lib");
  mrHeader* h = n.add_header(lib, "lib", "");
  n.add_constant("IDD_X", 10, h);
  n.add_constant("IDC_X", 11, h);
  lib->add_dialog("IDD_X", 10)->add_control("IDC_X");
  lib->headers.clear();  // the header is gone from the library: only the bare control name is known
  EXPECT_EQ("IDC_X", n.get_definition(11, "IDC_", 10, "lib"));
}

// Registering the same constant under keys that differ by one trailing character keeps the shorter.
TEST(Naming, OneCharacterRuleTable) {
  struct Case {
    std::vector<const char*> keys;
    const char* expected;
  } cases[] = {
      {{"mylibd", "mylib"}, "mylib.IDC_X"},
      {{"mylib", "mylibd"}, "mylib.IDC_X"},
      {{"mylib", "mylib"}, "mylib.IDC_X"},
      {{"mylib", "other"}, "mylib.IDC_X,other.IDC_X"},
      {{"mylibd", "mylib", "mylibd"}, "mylib.IDC_X"},
      {{"ab", "abcd"}, "ab.IDC_X,abcd.IDC_X"},  // two characters apart: both stay
      {{"a", ""}, ".IDC_X"},
  };
  for (const Case& c : cases) {
    TestNamer n;
    std::string order;
    for (const char* k : c.keys) {
      n.add_constant(k, "IDC_X", 7);
      order += std::string(k) + " ";
    }
    EXPECT_EQ(c.expected, joined(n.values.at(7))) << "keys " << order;
  }
}

// Keys and constants from small alphabets, so that keys hold constants, constants hold each other
// and keys differ by one letter at either end, in random order: the lists equal the plain walk's.
TEST(Naming, IndexedRegistrationEqualsThePlainWalk) {
  const char* const keys[] = {"ab", "abc", "abcd", "bc", "xabc", "abd", "a", "", "ID_A", "id", "idc", "k.x", "abcde",
                              "xab", "IDC", "b", "ABCD", "idc_abc"};
  const char* const constants[] = {"ID_A", "ID_AB", "ID_ABC", "IDC_A", "IDC_AB", "ab", "abc", "A", "ID", "D_A", "c",
                                   "x.y", "", "IDC_ABD", "bc", "IDC_ABCD", "IDC_ABCDE", "xIDC_ABCDx", "idc_ab"};
  std::mt19937 random(12345);
  for (int trial = 0; trial < 40; ++trial) {
    TestNamer n;
    std::map<int64_t, std::list<std::string>> expected;
    for (int i = 0; i < 400; ++i) {
      const std::string key = keys[random() % (sizeof keys / sizeof keys[0])];
      const std::string constant = constants[random() % (sizeof constants / sizeof constants[0])];
      const int64_t value = static_cast<int64_t>(random() % 3);
      n.add_constant(key, constant, value);
      plain_walk_register(expected[value], constant, key);
      ASSERT_EQ(joined(expected[value]), joined(n.values[value])) << "trial " << trial << " step " << i << " " << key << "." << constant;
    }
  }
}

// Registrations held back by a batch (two nested ones here) are filed when the outer one closes,
// value by value; the lists are those of registering each at once.
TEST(Naming, BatchedRegistrationEqualsImmediate) {
  const char* const keys[] = {"mylib", "mylibd", "other", "otherd", "lib", "x"};
  const char* const constants[] = {"IDC_OK", "IDC_OK_BUTTON", "IDC_APPLY", "ID_A", "IDC_OKX"};
  std::mt19937 random(4242);
  TestNamer now, later;
  {
    const TestNamer::NameBatch outer(later);
    for (int i = 0; i < 600; ++i) {
      const std::string key = keys[random() % (sizeof keys / sizeof keys[0])];
      const std::string constant = constants[random() % (sizeof constants / sizeof constants[0])];
      const int64_t value = static_cast<int64_t>(random() % 4);
      now.register_name(constant, value, key);
      if (i % 2 == 0) {
        const TestNamer::NameBatch inner(later);
        later.register_name(constant, value, key);
      } else {
        later.register_name(constant, value, key);
      }
    }
    EXPECT_TRUE(later.values.empty()) << "filed before the outer batch closed";
  }
  ASSERT_EQ(now.values.size(), later.values.size());
  for (const auto& v : now.values) EXPECT_EQ(joined(v.second), joined(later.values[v.first])) << "value " << v.first;
  // Outside a batch a registration is filed at once again.
  later.register_name("IDC_NEW", 9, "lib");
  EXPECT_EQ("lib.IDC_NEW", joined(later.values.at(9)));
}

// A model cleared while a batch is open drops what the batch held; what comes after is filed.
TEST(Naming, ClearingDuringABatchDropsWhatItHeld) {
  TestNamer n;
  {
    const TestNamer::NameBatch batch(n);
    n.register_name("IDC_A", 1, "first");
    n.register_name("IDC_B", 2, "second");
    n.clear_all();
    EXPECT_NO_THROW(n.register_name("IDC_C", 3, "third"));
  }
  EXPECT_EQ(0u, n.values.count(1));
  EXPECT_EQ(0u, n.values.count(2));
  EXPECT_EQ("third.IDC_C", joined(n.values.at(3)));
}

TEST(Naming, AddConstantOverwritesAndKeepsPathOfExistingHeader) {
  TestNamer n;
  mrHeader* h = n.add_header(nullptr, "k", "c:\\k.h");
  EXPECT_EQ(h, n.add_header(nullptr, "k", "c:\\other.h"));
  EXPECT_EQ("c:\\k.h", h->path);
  n.add_constant("k", "A", 1);
  n.add_constant("k", "A", 2);
  EXPECT_EQ(2, h->constants.at("A"));
  EXPECT_EQ("k.A", joined(n.values.at(1)));  // the old value keeps its registration
  EXPECT_EQ("k.A", joined(n.values.at(2)));
}

TEST(Naming, DynamicControl) {
  TestNamer n;
  build_product(n);
  EXPECT_EQ(0, n.add_dynamic_control("nolib", "IDD_MAIN", "dyn", "IDC_DYN", 1500));
  EXPECT_EQ(0u, n.values.count(1500));
  EXPECT_EQ(0, n.add_dynamic_control("foo", "IDD_NONE", "dyn", "IDC_DYN", 1500));
  EXPECT_EQ("dyn.IDC_DYN", joined(n.values.at(1500)));  // constant stays registered
  n.add_constant("foo", "IDD_NODIALOG", 555);
  EXPECT_EQ(0, n.add_dynamic_control("foo", "IDD_NODIALOG", "dyn", "IDC_DYN2", 1501));
  EXPECT_EQ(1, n.add_dynamic_control("foo", "IDD_MAIN", "dyn", "IDC_DYN3", -2));
  EXPECT_EQ("dyn.IDC_DYN3", n.get_definition(-2, "IDC_", 100, "foo"));
  EXPECT_EQ(1u, n.libraries.at("foo")->headers.count("dyn"));
  EXPECT_EQ(0, n.add_dynamic_control("FOO", "IDD_MAIN", "dyn", "IDC_DYN4", 1502));  // name not lower-cased
}

TEST(Naming, AddControlUnknownNamePrintsUncountedError) {
  TestNamer n;
  mrLibraryRes* lib = n.add_lib("lib");
  mrDialogRes* d = lib->add_dialog("IDD_X", 5);
  testing::internal::CaptureStdout();
  d->add_control("IDC_GONE");
  EXPECT_EQ("Error: dialog (IDD_X), control id 'IDC_GONE' not found\n", testing::internal::GetCapturedStdout());
  EXPECT_TRUE(d->controls.empty());
  EXPECT_EQ(0u, n.error_count);
  testing::internal::CaptureStdout();
  n.warning("w1");
  n.error("e1");
  n.warning("w2");
  EXPECT_EQ("Warning: w1\nError: e1\nWarning: w2\n", testing::internal::GetCapturedStdout());
  EXPECT_EQ(2u, n.warning_count);
  EXPECT_EQ(1u, n.error_count);
}

TEST(Naming, AddDialogAndLibReplace) {
  TestNamer n;
  build_product(n);
  mrLibraryRes* foo = n.libraries.at("foo").get();
  mrDialogRes* d = foo->add_dialog("IDD_NEW", 100);
  EXPECT_TRUE(d->controls.empty());
  EXPECT_EQ("IDD_NEW", foo->dialogs.at(100)->name);
  mrLibraryRes* again = n.add_lib("foo");
  EXPECT_TRUE(again->dialogs.empty());
  EXPECT_TRUE(again->headers.empty());
  EXPECT_EQ(1u, n.headers.count("foo"));  // headers survive their library
}

TEST(Naming, ClearAndClearAll) {
  TestNamer n;
  build_product(n);
  n.include_paths.push_back("c:\\inc");
  n.lib_paths.push_back("c:\\lib");
  n.processed_files.push_back("c:\\x.h");
  n.warning_count = 3;
  const std::string before = dump_model(n);
  n.clear();
  EXPECT_EQ(before, dump_model(n));
  n.clear_all();
  EXPECT_EQ("", dump_model(n));
  EXPECT_TRUE(n.processed_files.empty());
  EXPECT_EQ(2u, n.include_paths.size());
  EXPECT_EQ(1u, n.lib_paths.size());
  EXPECT_EQ(3u, n.warning_count);
  TestNamer fresh;
  ASSERT_EQ(1u, fresh.include_paths.size());
  EXPECT_EQ("", fresh.include_paths.front());
}

TEST(Naming, FindConstantWalksHeadersInKeyOrder) {
  TestNamer n;
  mrLibraryRes* lib = n.add_lib("lib");
  int64_t v = 0;
  EXPECT_FALSE(lib->find_constant("X", v));
  n.add_constant("X", 2, n.add_header(lib, "b", ""));
  n.add_constant("X", 1, n.add_header(lib, "a", ""));
  EXPECT_TRUE(lib->find_constant("X", v));
  EXPECT_EQ(1, v);
}

TEST(Naming, ToIntTable) {
  struct Case {
    const char* text;
    int64_t expected;
  } cases[] = {
      {"0", 0},           {"42", 42},         {"-42", -42},       {"+7", 7},
      {"0x1F", 31},       {"0X1f", 31},       {"-0x10", -16},     {"010", 8},
      {"08", 0},          {"0x", 0},          {"  12", 12},       {"12abc", 12},
      {"", 0},            {"abc", 0},         {"-", 0},           {"4294967296", 4294967296LL},
      {"0xFFFFFFFF", 4294967295LL},           {"9223372036854775807", INT64_MAX},
      {"0xFFFFFFFFFFFFFFFF", -1},             {"-9223372036854775808", INT64_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, TestNamer::to_int(c.text)) << "'" << c.text << "'";
}

TEST(Naming, ConstantsScriptText) {
  TestNamer n;
  n.add_constant("general", "IDOK", 1);
  n.add_constant("general", "IDCANCEL", 2);
  n.add_constant("app", "BIG", 4294967296LL);
  n.add_constant("app", "NEG", -3);
  EXPECT_EQ(
      "var o=null;\r\n"
      "var app=new Object(); o=app;\r\n o.BIG=0;\r\n o.NEG=-3;\r\n"
      "var general=new Object(); o=general;\r\n o.IDCANCEL=2;\r\n o.IDOK=1;\r\n",
      n.declarations_text());
}

}  // namespace
