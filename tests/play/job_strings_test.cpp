// Every text a user can type or a control can hold comes back from a job as the same text: the job
// writer's string literals, read by vantrel-play's job reader and by the JScript engine, give the
// exact UTF-16 units of the text (the job echoes each literal's character codes). And the runner
// gives texts beyond ASCII whole: UTF-8 on standard output and in its report page.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "recorder/script_text.h"
#include "run_captured.h"
#include "support/wtf8.h"
#include "testkit.h"

namespace {

std::string play_folder() {
  const std::string d = testkit::bin_dir() + "play_strings\\";
  CreateDirectoryA(d.c_str(), nullptr);
  return d;
}

void write_file(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

testkit::CapturedRun play(const std::string& args) {
  return testkit::run_captured("\"" + testkit::bin_dir() + "vantrel-play.exe\" " + args, 60000);
}

// The UTF-16 units of a UTF-8 text as JScript's charCodeAt gives them, joined by commas.
std::string codes_of(const std::string& utf8) {
  std::string out;
  for (const char16_t unit : vantrel::utf8_to_utf16(utf8)) out += (out.empty() ? "" : ",") + std::to_string(unit);
  return out;
}

}  // namespace

TEST(JobStrings, EveryTextReadsBackAsTheSameUnits) {
  // Texts that end or confuse the markup of the job or its script, and texts beyond ASCII (UTF-8,
  // the module's text form), a lone surrogate among them.
  const std::vector<std::string> texts = {
      "a</script>b",
      "x</job>y",
      "</SCRIPT >",
      "]]>",
      "<!-- c -->",
      "<![CDATA[ x ]]>",
      "&amp; &lt; &#65; &",
      "say \"hi\" 'there'",
      "C:\\dir\\file\\",
      std::string("tab\there\r\nnext\x01\x1F\x7F", 17),
      "Gr\xC3\xBC\xC3\x9F" "e \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xCE\x95\xCE\xBB",
      "\xF0\x9F\x98\x80 face",
      "\xED\xA0\xBD lone",
      "\\u0041 written out",
      "",
  };
  std::string body, expected;
  for (const std::string& text : texts) {
    body += "  WScript.Echo(codes(\"" + vantrel::quote_string(text) + "\"));\r\n";
    expected += codes_of(text) + "\n";
  }
  const std::string declarations =
      "function codes(s)\r\n{\r\n  var out = [];\r\n  for (var i = 0; i < s.length; ++i) out.push(s.charCodeAt(i));\r\n"
      "  return out.join(\",\");\r\n}\r\n";
  const std::string folder = play_folder();
  write_file(folder + "consts.js", "// no constants\r\n");
  const std::string job = vantrel::format_job("consts.js", body, declarations);
  for (const char c : job) {
    const unsigned char b = static_cast<unsigned char>(c);
    ASSERT_TRUE(b == '\r' || b == '\n' || (b >= 0x20 && b < 0x7F)) << "the job is not printable ASCII: " << int(b);
  }
  write_file(folder + "strings.wsf", job);
  const testkit::CapturedRun run = play("\"" + folder + "strings.wsf\"");
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(0u, run.exit_code) << run.err;
  EXPECT_EQ(expected + "Script ended\n", run.out);
  EXPECT_EQ("", run.err);
}

TEST(JobStrings, TheRunnerGivesTextsBeyondAsciiWhole) {
  const std::string folder = play_folder();
  const std::string report = folder + "report";
  // A job's echo, and a step that fails on a window named in Japanese.
  write_file(folder + "echo.js",
             "WScript.Echo(\"\\u65E5\\u672C \\uD83D\\uDE00 Gr\\u00FC\\u00DFe\");\r\n"
             "var p = new ActiveXObject(\"ZaderOruzev.ZaderOruzev\");\r\n"
             "p.FindTimeout = 100;\r\n"
             "p.MainWindow(\"\", \"\\u65E5\\u672C\\u8A9E\", \"NoSuchClass\").Click(1, 1, 1, 0);\r\n");
  const testkit::CapturedRun run = play("--report \"" + report + "\" \"" + folder + "echo.js\"");
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(3u, run.exit_code) << run.err;
  EXPECT_EQ("\xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80 Gr\xC3\xBC\xC3\x9F" "e\n", run.out);
  EXPECT_NE(std::string::npos, run.err.find("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E")) << run.err;
  const std::string page = read_file(report + "\\index.html");
  EXPECT_NE(std::string::npos, page.find("<meta charset=\"utf-8\">"));
  EXPECT_NE(std::string::npos,
            page.find("MainWindow(&quot;&quot;, &quot;\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E&quot;, &quot;NoSuchClass&quot;)"))
      << page;
}
