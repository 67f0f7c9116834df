// The product build's read-ahead over a file system of its own: what it reads, in which order and
// how far ahead, and that it stops when the build ends early.
#include <gtest/gtest.h>
#include <windows.h>
#include <shlwapi.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "idnamer/prefetch.h"

namespace {

// The prefetcher's reading thread and the test both touch the fake disk below, so every access to
// it holds this lock.
std::mutex g_lock;
// Maps each full path to its text. g_reads counts reads per path, and g_read_order lists paths in
// the order they were read.
std::map<std::string, std::string> g_disk;
std::map<std::string, int> g_reads;
std::vector<std::string> g_read_order;

bool fake_exists(const std::string& path) {
  const std::lock_guard<std::mutex> lock(g_lock);
  return g_disk.count(path) != 0;
}

bool fake_read(const std::string& path, std::string& text) {
  const std::lock_guard<std::mutex> lock(g_lock);
  const auto found = g_disk.find(path);
  if (found == g_disk.end()) return false;
  ++g_reads[path];
  g_read_order.push_back(path);
  text = found->second;
  return true;
}

std::string same_path(const std::string& path) { return path; }

// Joins the name onto the file's folder, cut at the last backslash. PathCombineA also resolves
// "..": "..\\..\\include\\shared.h" beside P:\a.dev\aR\a.rc becomes P:\include\shared.h.
std::string fake_beside(const std::string& file, const std::string& name) {
  char joined[MAX_PATH] = {};
  PathCombineA(joined, file.substr(0, file.find_last_of('\\')).c_str(), name.c_str());
  return joined;
}

// Handed to each prefetcher in place of the real file system.
const vantrel::FilePrefetcher::Files kFakeFiles = {&fake_exists, &fake_read, &same_path, &fake_beside};

class Prefetch : public ::testing::Test {
 protected:
  // The fakes are globals that outlive each test, so every test starts from an empty disk and
  // empty counts.
  void SetUp() override {
    const std::lock_guard<std::mutex> lock(g_lock);
    g_disk.clear();
    g_reads.clear();
    g_read_order.clear();
  }
  static int reads_of(const std::string& path) {
    const std::lock_guard<std::mutex> lock(g_lock);
    const auto found = g_reads.find(path);
    return found == g_reads.end() ? 0 : found->second;
  }
  static size_t reads() {
    const std::lock_guard<std::mutex> lock(g_lock);
    return g_read_order.size();
  }
  // Waits until `done` holds (up to 5 s).
  template <typename F>
  static bool wait_for(F done) {
    // Up to 500 tries of 10 ms give the 5 s, and one last check follows the loop.
    for (int i = 0; i < 500; ++i) {
      if (done()) return true;
      Sleep(10);
    }
    return done();
  }
};

// For 'a' this gives P:\a.dev\aR\a.rc. project_source gives P:\a.dev\source\a.rc, which no test
// puts on disk.
std::string project_script(char p) { return std::string("P:\\") + p + ".dev\\" + p + "R\\" + p + ".rc"; }
std::string project_source(char p) { return std::string("P:\\") + p + ".dev\\source\\" + p + ".rc"; }

TEST_F(Prefetch, ReadsEachScriptAndTheHeadersItsQuotedIncludesNameBesideIt) {
  g_disk[project_script('a')] =
      "#include \"resource.h\"\r\n"
      "  #  include \"..\\..\\include\\shared.h\"\r\n"  // blanks around the #
      "#include <afxres.h>\r\n"                          // not a quoted include
      "#include \"bad\\\"name.h\"\r\n"                   // an escaped quote: left to the build
      "IDD_A DIALOGEX 0, 0, 10, 10\r\n";
  g_disk["P:\\a.dev\\aR\\resource.h"] = "#define IDC_A 1000\r\n";
  g_disk["P:\\include\\shared.h"] = "#define IDC_SHARED 900\r\n";
  g_disk[project_script('b')] = "#include \"..\\..\\include\\shared.h\"\r\n#include \"missing.h\"\r\n";
  {
    vantrel::FilePrefetcher ahead({{project_source('a'), project_script('a')}, {project_source('b'), project_script('b')}},
                                  4, kFakeFiles);
    bool found = true;
    // Waits for b's missing header, which the expected order puts after every file of a.
    ASSERT_TRUE(wait_for([&] { return ahead.known("P:\\b.dev\\bR\\missing.h", found); }));
    EXPECT_FALSE(found);
    ASSERT_TRUE(ahead.known(project_source('a'), found));
    EXPECT_FALSE(found) << "a missing place of a script";
    ASSERT_TRUE(ahead.known(project_script('a'), found));
    EXPECT_TRUE(found);
    ASSERT_TRUE(ahead.known("P:\\include\\shared.h", found));
    EXPECT_TRUE(found);
    // The angle-bracket and escaped-quote includes are never looked up, so known returns false
    // instead of reporting them missing.
    EXPECT_FALSE(ahead.known("P:\\a.dev\\aR\\afxres.h", found));
    EXPECT_FALSE(ahead.known("P:\\a.dev\\aR\\bad\\\"name.h", found));

    std::string text;
    ASSERT_TRUE(ahead.take(project_script('a'), text));
    EXPECT_EQ(g_disk[project_script('a')], text);
    EXPECT_FALSE(ahead.take(project_script('a'), text)) << "a text is handed out once";
    ASSERT_TRUE(ahead.take("P:\\a.dev\\aR\\resource.h", text));
    EXPECT_EQ("#define IDC_A 1000\r\n", text);
    EXPECT_FALSE(ahead.take("P:\\nowhere.h", text));
  }
  // shared.h appears once in the order below, even though both scripts include it.
  EXPECT_EQ(1, reads_of("P:\\include\\shared.h")) << "a header two scripts include is read once";
  const std::vector<std::string> order = {project_script('a'), "P:\\a.dev\\aR\\resource.h", "P:\\include\\shared.h",
                                          project_script('b')};
  EXPECT_EQ(order, g_read_order);
}

TEST_F(Prefetch, RunsAtMostTheGivenNumberOfProjectsAheadOfTheBuild) {
  std::vector<std::vector<std::string>> projects;
  for (char p = 'a'; p <= 'f'; ++p) {
    g_disk[project_script(p)] = "// script\r\n";
    projects.push_back({project_script(p)});
  }
  // With a limit of two, reading stops after two scripts until project_done lets one more through.
  vantrel::FilePrefetcher ahead(projects, 2, kFakeFiles);
  ASSERT_TRUE(wait_for([] { return reads() == 2; }));
  // The pause gives a reader that runs too far time to overshoot before the count is checked.
  Sleep(200);
  EXPECT_EQ(2u, reads()) << "read more than two projects ahead";
  ahead.project_done();
  ASSERT_TRUE(wait_for([] { return reads() == 3; }));
  Sleep(200);
  EXPECT_EQ(3u, reads());
  EXPECT_EQ(1, reads_of(project_script('c')));
}

TEST_F(Prefetch, AnEarlyEndOfTheBuildStopsTheReading) {
  std::vector<std::vector<std::string>> projects;
  for (char p = 'a'; p <= 'z'; ++p) {
    g_disk[project_script(p)] = "// script\r\n";
    projects.push_back({project_script(p)});
  }
  const DWORD start = GetTickCount();
  {
    // A limit of one with 26 projects keeps the reader waiting. Leaving the scope must end it well
    // inside the 3 s bound, with no further read.
    vantrel::FilePrefetcher ahead(projects, 1, kFakeFiles);
    ASSERT_TRUE(wait_for([] { return reads() == 1; }));
  }
  EXPECT_LT(GetTickCount() - start, 3000u) << "the reading thread was not stopped";
  EXPECT_EQ(1u, reads());
}

}  // namespace
