// The runner's plain-text parts: how a job is split into the scripts it runs (with the file and
// line each starts at), which job line each player step came from, and its command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "job_file.h"
#include "options.h"
#include "report.h"
#include "step_lines.h"

namespace {

using play::ScriptBlock;

// Puts a '\r' before every '\n', even one that already follows a '\r', so "a\nb" becomes "a\r\nb".
// The test jobs then carry the "\r\n" pairs that job files on disk have, and the expected block
// text must keep them.
std::string lf_to_crlf(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

TEST(JobSplit, GeneratedJobGivesTheConstantsThenTheInlineScriptAtItsOwnLine) {
  const std::string job = lf_to_crlf(
      "<job>\n"
      "<reference object=\"ZaderOruzev.ZaderOruzev\"/>\n"
      "<script language=\"JScript\" src=\"C:\\maps\\ui_consts.js\" />\n"
      "<script language=\"JScript\">\n"
      "\n"
      "var mpRECURSIVE_SEARCH = 64;\n"
      "</script>\n"
      "</job>");
  // The job's own path is the file name of its inline blocks. A src block takes its src path
  // instead.
  const play::JobSplit split = play::split_job("jobs\\a.wsf", job);
  ASSERT_EQ("", split.error);
  ASSERT_EQ(2u, split.blocks.size());
  EXPECT_EQ("C:\\maps\\ui_consts.js", split.blocks[0].file);  // absolute: as written
  EXPECT_EQ(3u, split.blocks[0].tag_line);
  EXPECT_EQ("jobs\\a.wsf", split.blocks[1].file);
  EXPECT_EQ(4u, split.blocks[1].first_line);  // the text starts right after the tag, on its line
  // The text is kept as written, leading line breaks included, so counting its lines from
  // first_line reaches the job's own line numbers: the var is 4 + 2 = 6.
  EXPECT_EQ("\r\n\r\nvar mpRECURSIVE_SEARCH = 64;\r\n", split.blocks[1].text);
}

TEST(JobSplit, Table) {
  struct Case {
    const char* job;
    std::vector<std::string> files;  // file:first_line of each block
    std::string error;               // "line: message" when the split fails
  };
  const Case cases[] = {
      // relative src against the job's folder; CDATA wrapper; single quotes; upper-case tags
      {"<job><SCRIPT LANGUAGE='jscript' SRC='lib/c.js'/>\n<script>\n<![CDATA[\nx=1;\n]]>\n</script></job>",
       {"dir\\lib/c.js:1", "dir\\j.wsf:3"}, ""},
      // comments hide scripts; only the first job runs; a package around it is fine
      {"<?xml version=\"1.0\"?>\n<package><job id=\"a\"><!-- <script src=\"x.js\"/> -->\n<script>a()</script></job>"
       "<job id=\"b\"><script>b()</script></job></package>",
       {"dir\\j.wsf:3"}, ""},
      {"<job language=\"x\"><script language=\"JavaScript\">\n</script></job>", {"dir\\j.wsf:1"}, ""},
      {"<jobs></jobs>", {}, "1: not a job: no <job> element"},
      {"<job>\n<script language=\"VBScript\">\nx\n</script></job>", {},
       "2: unsupported script language \"VBScript\" (only JScript runs here)"},
      {"<job>\n\n<script>\nvar a;\n</job>", {}, "3: <script> without </script>"},
      {"<job>\n<script src=\"\"/></job>", {}, "2: empty src attribute"},
      {"<job>\n<script src=\"a.js\"", {}, "2: the <script> tag is not closed"},
      {"<job>\n<!-- open", {}, "2: a comment is not closed"},
      {"<job>\n<script>\n<![CDATA[ x\n</script></job>", {}, "3: CDATA section not closed"},
  };
  // Every case is split as "dir\\j.wsf", so relative src paths resolve against "dir\\".
  for (const Case& c : cases) {
    const play::JobSplit split = play::split_job("dir\\j.wsf", c.job);
    std::vector<std::string> files;
    // Each block is flattened to "file:first_line", so a single comparison checks both the path
    // and the line of every block, in order.
    for (const ScriptBlock& b : split.blocks) files.push_back(b.file + ":" + std::to_string(b.first_line));
    EXPECT_EQ(c.files, files) << c.job;
    // The error line is joined in only when an error exists, so a successful split compares
    // against "".
    EXPECT_EQ(c.error, split.error.empty() ? "" : std::to_string(split.error_line) + ": " + split.error) << c.job;
  }
}

TEST(JobSplit, PlainScriptIsOneBlockFromLineOne) {
  const play::JobSplit split = play::split_job("x\\job.JS", "<job>not a tag</job>");
  ASSERT_EQ(1u, split.blocks.size());
  EXPECT_EQ("<job>not a tag</job>", split.blocks[0].text);
  EXPECT_EQ(1u, split.blocks[0].first_line);
}

TEST(StepLines, StepsFollowTheJobsActionLinesInOrder) {
  ScriptBlock consts{"", "c.js", "var IDOK = 1;\r\n", 1, 1};
  ScriptBlock body{"", "j.wsf",
                   "\r\n"                                      // 4
                   "  // Main().Click(1, 2, 3, 0);\r\n"        // 5: a comment is no call
                   "  Main().SetFocus();\r\n"                  // 6
                   "  Edit_1().Click(1, 2, 3, 0);\r\n"         // 7
                   "  Edit_1().Text = \"a\";\r\n"              // 8
                   "  if (Edit_1().Text == \"a\") x();\r\n"    // 9: a comparison is no assignment
                   "  Edit_1().Click(1, 5, 5, 0);\r\n"         // 10
                   "  Edit_1().ClickTwice(1);\r\n",            // 11: another member
                   4, 3};
  play::StepLines lines({consts, body});
  // Calls are given as the player reports them: only the member and its arguments, without the
  // object path before it.
  const char* calls[] = {"SetFocus()", "Click(1, 2, 3, 0)", "Text = \"a\"", "Click(1, 5, 5, 0)",
                         "Click(1, 2, 3, 0)", "Nowhere()"};
  // Traced: SetFocus is on 6 (the comment on 5 is skipped), then Click on 7, then Text on 8 (not
  // the comparison on 9), then Click(1, 5, 5, 0) on 10 (ClickTwice on 11 does not match). The
  // repeat of Click(1, 2, 3, 0) finds nothing after 10 and wraps to 7. Nowhere() matches no line
  // and gives 0.
  const unsigned expected[] = {6, 7, 8, 10, 7, 0};  // the fifth wraps round, as a loop would
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(expected[i], lines.next(calls[i]).line) << calls[i];
  // The line's text comes back without its indentation and its "\r\n".
  EXPECT_EQ("Edit_1().Text = \"a\";", lines.at("j.wsf", 8).text);
  EXPECT_EQ(10u, lines.next("Click(0)").line);  // the match goes on after the engine's line
}

// Everything the page shows comes from the job or the target: it is escaped, never markup.
TEST(ReportPage, JobTextAndErrorsAreEscaped) {
  play::StepRecord step;
  step.number = 1;
  // This text closes the <code> element the page puts it in and opens a script, so only escaping
  // keeps it as plain text.
  step.line = play::JobLine{"j.wsf", 3, "x.Text = \"</code><script>alert(1)</script>\";"};
  step.call = "Text = \"<b>&\"";
  step.ok = false;
  step.error = "window <i>not</i> found";
  step.no_picture = "no target window found yet";
  play::ReportSummary summary;
  summary.job = "a&b.wsf";
  summary.target = "Frame \"<x>\"";
  summary.failed = true;
  summary.failed_step = 1;
  summary.error_line = step.line;
  summary.job_error = "j.wsf(3): <error>";
  const std::string html = play::report_html(summary, {step});
  // None of the raw tags from the step, the error or the summary may reach the page.
  EXPECT_EQ(std::string::npos, html.find("<script>"));
  EXPECT_EQ(std::string::npos, html.find("<i>"));
  EXPECT_EQ(std::string::npos, html.find("<error>"));
  EXPECT_NE(std::string::npos, html.find("&lt;/code&gt;&lt;script&gt;alert(1)&lt;/script&gt;"));
  // The summary escapes '&' in the job name and both quotes and angle brackets in the target.
  EXPECT_NE(std::string::npos, html.find("Job: <code>a&amp;b.wsf</code> &middot; Target: Frame &quot;&lt;x&gt;&quot;"));
  // The one record has ok = false, so the count reads 0 passed, 1 failed.
  EXPECT_NE(std::string::npos, html.find("Steps: 0 passed, 1 failed"));
  // The failing line's number 3 gets a cell of its own.
  EXPECT_NE(std::string::npos, html.find("<td class=\"line\">3</td>"));
}

// Checks are marked and counted apart from the steps; a failed check shows both values, escaped,
// beside the failure's picture.
TEST(ReportPage, ChecksAreMarkedCountedAndAFailedOneShowsBothValues) {
  play::StepRecord click, passed, failed;
  click.number = 1;
  click.call = "Click()";
  passed.number = 2;
  passed.call = "Verify(\"Pos\", 100)";
  passed.check = true;
  // A passed check carries the same expected and actual value.
  passed.expected = passed.actual = "100";
  failed.number = 3;
  failed.call = "Verify(\"Text\", \"<b>42</b>\")";
  failed.check = true;
  failed.ok = false;
  failed.expected = "\"<b>42</b>\"";
  failed.actual = "\"41 & more\"";
  failed.error = "Verify(\"Text\") on X(): expected \"<b>42</b>\", found \"41 & more\" (after 5000 ms)";
  failed.picture = "step-003.png";
  play::ReportSummary summary;
  summary.job = "j.wsf";
  summary.failed = true;
  summary.failed_step = 3;
  const std::string html = play::report_html(summary, {click, passed, failed});
  // Of the three records, the click and the passed check are ok, so steps read 2 passed, 1 failed.
  // Only the two records with check = true are counted as checks: 1 passed, 1 failed.
  EXPECT_NE(std::string::npos, html.find("Steps: 2 passed, 1 failed &middot; Checks: 1 passed, 1 failed")) << html;
  EXPECT_NE(std::string::npos, html.find("<tr id=\"step-1\" class=\"ok\">")) << html;
  // A check row adds the class "check", and its first cell reads "<number> check".
  EXPECT_NE(std::string::npos, html.find("<tr id=\"step-2\" class=\"ok check\"><td class=\"kind\">2 check</td>")) << html;
  EXPECT_NE(std::string::npos, html.find("check passed: <code>100</code>")) << html;
  EXPECT_NE(std::string::npos, html.find("<tr id=\"step-3\" class=\"failed check\">")) << html;
  const size_t box = html.find("<div class=\"failure\"");
  ASSERT_NE(std::string::npos, box);
  // The failure box runs from its div to the next "<table". The picture and both values must
  // appear inside it, not merely somewhere on the page.
  const std::string failure = html.substr(box, html.find("<table", box) - box);
  EXPECT_NE(std::string::npos, failure.find("<img class=\"large\" src=\"step-003.png\"")) << failure;
  EXPECT_NE(std::string::npos, failure.find("<code class=\"expected\">&quot;&lt;b&gt;42&lt;/b&gt;&quot;</code>")) << failure;
  EXPECT_NE(std::string::npos, failure.find("<code class=\"found\">&quot;41 &amp; more&quot;</code>")) << failure;
  // The raw "<b>42" is found nowhere, neither in the values nor in the error text.
  EXPECT_EQ(std::string::npos, html.find("<b>42"));
}

// A stand-in for the file system: "suite" and "more" are folders.
bool test_folder(const std::string& path) { return path == "suite" || path == "more"; }

// The table shows how options work. Options come before the first job, and "--" ends them. After
// the first job, further .wsf or .js names and folders become jobs, and other words become
// arguments. Several jobs, a folder, --junit or --shard make a suite, whose timeout defaults to
// 600 where a single job's is 0. An explicit "--timeout 0" still holds in a suite.
TEST(PlayOptions, Table) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    std::string expect;  // jobs|args|trace|report|timeout|suite, or the error
  };
  const Case cases[] = {
      {{"j.wsf"}, true, "j.wsf,||||0|single"},
      {{"--trace", "--report", "out", "j.wsf", "a", "--trace"}, true, "j.wsf,|a,--trace,|1|out|0|single"},
      {{"--", "-odd.wsf"}, true, "-odd.wsf,||||0|single"},
      // Several jobs, or a folder, are a suite; its jobs have 600 s unless --timeout says otherwise.
      {{"a.wsf", "B.JS", "first"}, true, "a.wsf,B.JS,|first,|||600|suite"},
      {{"suite"}, true, "suite,||||600|suite"},
      {{"--timeout", "0", "a.wsf", "more", "--", "x.js", "y"}, true, "a.wsf,more,|x.js,y,|||0|suite"},
      {{"--timeout", "42", "j.wsf"}, true, "j.wsf,||||42|single"},
      {{"--junit", "r.xml", "j.wsf"}, true, "j.wsf,||||600|suite"},
      {{"--shard", "2/3", "j.wsf"}, true, "j.wsf,||||600|suite"},
      {{}, false, "no job given"},
      {{"--trace"}, false, "no job given"},
      {{"--report"}, false, "--report needs a folder"},
      {{"--frob", "j.wsf"}, false, "unknown option --frob"},
      {{"--timeout", "ten", "j.wsf"}, false, "--timeout needs a number of seconds (up to 1000000), not \"ten\""},
      {{"--timeout", "-5", "j.wsf"}, false, "--timeout needs a number of seconds (up to 1000000), not \"-5\""},
      {{"--timeout", "1000001", "j.wsf"}, false, "--timeout needs a number of seconds (up to 1000000), not \"1000001\""},
      {{"--launch-timeout", "0", "j.wsf"}, false, "--launch-timeout needs a number of seconds (up to 1000000), not \"0\""},
      {{"--launch"}, false, "--launch needs a command line"},
      {{"--shard", "0/2", "j.wsf"}, false, "--shard needs K/N with 1 <= K <= N, not \"0/2\""},
      {{"--shard", "3/2", "j.wsf"}, false, "--shard needs K/N with 1 <= K <= N, not \"3/2\""},
      {{"--shard", "1", "j.wsf"}, false, "--shard needs K/N with 1 <= K <= N, not \"1\""},
      {{"--shard", "1/2/3", "j.wsf"}, false, "--shard needs K/N with 1 <= K <= N, not \"1/2/3\""},
      {{"--shard", "a/b", "j.wsf"}, false, "--shard needs K/N with 1 <= K <= N, not \"a/b\""},
      {{"--result", "r.txt", "a.wsf", "b.wsf"}, false, "--result is for a single job; a suite writes --junit"},
      {{"--merge", "one", "two"}, false, "--merge needs --report DIR, the folder of the merged report"},
  };
  for (const Case& c : cases) {
    play::Options o;
    std::string error;
    const bool ok = play::parse_options(c.args, o, error, &test_folder);
    EXPECT_EQ(c.ok, ok);
    std::string jobs, args;
    for (const std::string& j : o.jobs) jobs += j + ",";
    for (const std::string& a : o.arguments) args += a + ",";
    // A failed parse is compared by its error text instead of by the fields.
    EXPECT_EQ(c.expect, ok ? jobs + "|" + args + "|" + (o.trace ? "1" : "") + "|" + o.report_dir + "|" +
                                 std::to_string(o.timeout_seconds) + "|" + (o.suite ? "suite" : "single")
                           : error);
  }
  play::Options o;
  std::string error;
  // --help is parsed without a folder check, sets help, and still accepts a job after it.
  EXPECT_TRUE(play::parse_options({"--help", "j.wsf"}, o, error) && o.help);
}

}  // namespace
