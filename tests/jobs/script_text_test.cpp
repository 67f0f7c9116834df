// Identifier forming, string quoting and the job template.
#include <gtest/gtest.h>

#include <string>

#include "jscript_run.h"
#include "recorder/script_text.h"

using vantrel::make_identifier;
using vantrel::quote_string;

TEST(ScriptText, MakeIdentifier) {
  struct Case {
    std::string text, id;
  } cases[] = {
      {"OK", "OK"},
      {"Save As...", "Save_As"},
      {"3D view", "_3D_view"},
      {"", "_"},
      {"...", "_"},
      {"a\tb c", "a_b_c"},
      {"_x9", "_x9"},
      {std::string("caf\xE9 \x80ok", 8), "caf_ok"},
      {"Main_demo", "Main_demo"},
      {"IDC_NAME-2", "IDC_NAME2"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.id, make_identifier(c.text)) << "text: " << c.text;
}

TEST(ScriptText, QuoteString) {
  struct Case {
    std::string text, quoted;
  } cases[] = {
      {"plain", "plain"},
      {"a\tb", "a\\tb"},
      {"say \"hi\"", "say \\\"hi\\\""},
      {std::string("\x01", 1), "\\x01"},
      {std::string("\x1F\x7F", 2), "\\x1F\\x7F"},
      {"\b\n\f\r", "\\b\\n\\f\\r"},
      {"C:\\dir\\", "C:\\\\dir\\\\"},
      {"it's", "it's"},
      {"100%", "100%"},
      {"", ""},
      // Characters beyond ASCII (the module's texts are UTF-8) as UTF-16 escapes: the job is
      // printable ASCII and reads the same on every machine.
      {"Gr\xC3\xBC\xC3\x9F" "e", "Gr\\u00FC\\u00DFe"},
      {"\xE6\x97\xA5\xE6\x9C\xAC", "\\u65E5\\u672C"},
      {"\xF0\x9F\x98\x80!", "\\uD83D\\uDE00!"},
      {"\xED\xA0\xBD", "\\uD83D"},  // a lone surrogate survives
      {"\xC2\xA0", "\\u00A0"},
      {std::string("\xE9\xFF", 2), "\\u00E9\\u00FF"},  // bytes that are no UTF-8: their own numbers
      // What would end or confuse the job's markup: JScript reads "\/" as "/", "\>" as ">".
      {"a</script>b", "a<\\/script>b"},
      {"x</JOB>y", "x<\\/JOB>y"},
      {"]]>", "]]\\>"},
      {"<!-- c -->", "<\\!-- c -->"},
      {"</", "<\\/"},
      {"&amp; <b> & <", "&amp; <b> & <"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.quoted, quote_string(c.text)) << "text: " << c.text;
  EXPECT_EQ("a\\x00b", quote_string(std::string("a\0b", 3)));
}

TEST(ScriptText, CommentText) {
  struct Case {
    std::string text, comment;
  } cases[] = {
      {"P: 00010 WM_CREATE: Text=say \"hi\" C:\\x", "P: 00010 WM_CREATE: Text=say \"hi\" C:\\x"},
      {"tab\there", "tab\there"},
      {"line\r\nmain();", "line\\x0D\\x0Amain();"},
      {"Text=</script>", "Text=<\\/script>"},
      {"Text=\xE6\x97\xA5 \xF0\x9F\x98\x80", "Text=\\u65E5 \\uD83D\\uDE00"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.comment, vantrel::comment_text(c.text)) << "text: " << c.text;
}

TEST(ScriptText, EmptyJobIsTheTemplate) {
  // The template with nothing recorded, byte for byte (the golden job of an empty recording).
  const std::string job = vantrel::format_job("C:\\x\\ui_consts.js", "", "");
  EXPECT_EQ(jobs::golden_job("empty", "C:\\x\\ui_consts.js"), job);
  // The separator lines: 75 and 77 equals signs.
  EXPECT_NE(std::string::npos, job.find("  //" + std::string(75, '=') + "\r\n"));
  EXPECT_NE(std::string::npos, job.find("\n//" + std::string(77, '=') + "\r\n"));
}

TEST(ScriptText, PlacesAreFilledInOrderAndNotRescanned) {
  const std::string job = vantrel::format_job("c%s.js", "  a();\r\n", "function a()\r\n{}\r\n");
  EXPECT_NE(std::string::npos, job.find("src=\"c%s.js\" />"));
  EXPECT_NE(std::string::npos, job.find("// Script begin\r\n  a();\r\n  // Script end\r\n"));
  EXPECT_NE(std::string::npos,
            job.find("// Windows declarations begin\r\nfunction a()\r\n{}\r\n// Windows declarations end"));
}

TEST(ScriptText, EmptyJobRunsInJScript) {
  const jobs::ScriptRun run = jobs::run_job(vantrel::format_job("nothing.js", "", ""), "empty");
  ASSERT_TRUE(run.ran) << run.error;
  EXPECT_EQ(jobs::expect_chains({}), run.lines);
}

TEST(ScriptText, AnUndefinedNameStopsTheRunBeforeItsEnd) {
  // The check every generated job goes through must notice a window function or a constant the
  // job does not define: the run then never reaches "Script ended".
  const jobs::ScriptRun run = jobs::run_job(
      vantrel::format_job("nothing.js", "  Main().Command(IDM_MISSING);\r\n",
                          "function Main()\r\n{\r\n  return macro_player.\r\n    MainWindow(\"a\", \"\", \"b\");\r\n}\r\n\r\n"),
      "undefined");
  ASSERT_TRUE(run.ran) << run.error;
  EXPECT_TRUE(run.lines.empty() || run.lines.back() != "Script ended");
}
