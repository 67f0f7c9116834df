#include "report.h"

#include <cstdio>

namespace play {

namespace {

std::string escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// Line breaks of a multi-line text as <br>.
std::string escaped_lines(const std::string& text) {
  std::string out;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) out += (out.empty() ? "" : "<br>") + escaped(line);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

std::string ms_text(double ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f ms", ms);
  return text;
}

std::string place(const JobLine& line) {
  if (line.line == 0) return "line unknown";
  return line.file + "(" + std::to_string(line.line) + ")";
}

std::string picture_cell(const std::string& picture, const std::string& no_picture, const char* css) {
  if (picture.empty()) return "<span class=\"none\">no picture: " + escaped(no_picture) + "</span>";
  return "<a href=\"" + escaped(picture) + "\"><img class=\"" + css + "\" src=\"" + escaped(picture) +
         "\" alt=\"the target after the step\"></a>";
}

const char kStyle[] =
    "body{font-family:sans-serif;margin:1.5em;color:#222;background:#fff}"
    "h1{font-size:1.3em}"
    ".summary{font-size:1.05em;padding:.5em;background:#eef;border:1px solid #99c}"
    ".failure{margin:1em 0;padding:.7em;background:#fdd;border:2px solid #c00}"
    ".failure h2{margin:0 0 .4em 0;font-size:1.1em;color:#a00}"
    "table{border-collapse:collapse;width:100%}"
    "th,td{border:1px solid #bbb;padding:.3em .5em;vertical-align:top;text-align:left}"
    "th{background:#eee}"
    "tr.failed td{background:#fdd}"
    "tr.failed td.result{color:#a00;font-weight:bold}"
    "tr.running td{background:#ffd}"
    "tr.error td{background:#fec}"
    ".running{padding:.5em;background:#ffd;border:1px solid #cc9}"
    "td.result{color:#070}"
    "code{font-family:monospace;white-space:pre-wrap}"
    "img.thumb{max-width:160px;max-height:120px;border:1px solid #888}"
    "td code{word-break:break-word}"
    "img.large{max-width:100%;border:1px solid #888}"
    "tr.check td.kind{font-weight:bold}"
    ".values{display:inline-block;vertical-align:top;margin-left:1em}"
    ".values dt{font-weight:bold}"
    ".none{color:#777;font-style:italic}"
    ".again{color:#a60}";

}  // namespace

std::string step_picture_name(int number) {
  char name[32];
  std::snprintf(name, sizeof name, "step-%03d.png", number);
  return name;
}

namespace {

// A failed check's two values, to stand beside its picture.
std::string check_values(const StepRecord& step) {
  return "<dl class=\"values\"><dt>Expected</dt><dd><code class=\"expected\">" + escaped(step.expected) +
         "</code></dd><dt>Found</dt><dd><code class=\"found\">" +
         (step.actual.empty() ? std::string("(nothing could be read)") : escaped(step.actual)) + "</code></dd></dl>";
}

std::string summary_html(const ReportSummary& s, const std::vector<StepRecord>& steps, bool running) {
  int passed = 0, failed = 0, checks_passed = 0, checks_failed = 0;
  for (const StepRecord& step : steps) {
    (step.ok ? passed : failed) += 1;
    if (step.check) (step.ok ? checks_passed : checks_failed) += 1;
  }
  std::string h;
  h += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"" + escaped(s.charset) + "\">\n";
  h += "<title>Replay of " + escaped(s.job) + "</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n";
  h += "<h1>Replay of " + escaped(s.job) + "</h1>\n";
  if (running) {
    h += "<p class=\"summary\" id=\"summary\">Job: <code>" + escaped(s.job) + "</code> &middot; <strong>Running</strong></p>\n";
    h += "<p class=\"running\">This page is written step by step while the job runs. If it stays like this, the "
         "runner was stopped from outside: the last row is the step that was running.</p>\n";
  } else {
    h += "<p class=\"summary\" id=\"summary\">Job: <code>" + escaped(s.job) + "</code> &middot; Target: " +
         escaped(s.target) + " &middot; Steps: " + std::to_string(passed) + " passed, " + std::to_string(failed) +
         " failed &middot; Checks: " + std::to_string(checks_passed) + " passed, " + std::to_string(checks_failed) +
         " failed &middot; Total time: " + ms_text(s.total_milliseconds) + " &middot; " +
         (s.failed ? "<strong>Failed</strong>" : "Passed") + (s.ended.empty() ? "" : " (" + escaped(s.ended) + ")") +
         "</p>\n";
  }
  if (!s.target_note.empty()) h += "<p class=\"summary\" id=\"target-note\">" + escaped(s.target_note) + "</p>\n";

  if (s.failed && !running) {
    h += "<div class=\"failure\" id=\"failure\">\n<h2>";
    if (s.failed_step > 0)
      h += "Step " + std::to_string(s.failed_step) + " failed at " + escaped(place(s.error_line));
    else
      h += "The job failed at " + escaped(place(s.error_line));
    h += "</h2>\n";
    if (!s.error_line.text.empty()) h += "<p><code>" + escaped(s.error_line.text) + "</code></p>\n";
    h += "<p>" + escaped(s.job_error) + "</p>\n";
    if (s.failed_step > 0 && static_cast<size_t>(s.failed_step) <= steps.size()) {
      const StepRecord& step = steps[static_cast<size_t>(s.failed_step - 1)];
      h += "<p><a href=\"#step-" + std::to_string(step.number) + "\">the step's row</a></p>\n";
      if (step.check)
        h += "<div>" + picture_cell(step.picture, step.no_picture, "large") + check_values(step) + "</div>\n";
      else
        h += "<p>" + picture_cell(step.picture, step.no_picture, "large") + "</p>\n";
    } else {
      h += "<p>" + picture_cell(s.error_picture, s.error_no_picture, "large") + "</p>\n";
    }
    h += "</div>\n";
  }

  h += "<table id=\"steps\">\n<tr><th>#</th><th>Line</th><th>Job text</th><th>Call</th><th>Windows found"
       "</th><th>Time</th><th>Result</th><th>After the step</th></tr>\n";
  return h;
}

}  // namespace

std::string report_row(const StepRecord& step) {
  std::string h;
  const char* css = step.running ? "running" : step.ok ? "ok" : "failed";
  h += "<tr id=\"step-" + std::to_string(step.number) + "\" class=\"" + css + (step.check ? " check" : "") + "\">";
  h += "<td class=\"kind\">" + std::to_string(step.number) + (step.check ? " check" : "") + "</td>";
  h += "<td class=\"line\">" + (step.line.line ? std::to_string(step.line.line) : std::string("?")) + "</td>";
  h += "<td><code>" + escaped(step.line.text) + "</code></td>";
  const bool dot = !step.chain.empty() && !step.call.empty();
  h += "<td><code>" + escaped(step.chain) + (dot ? "." : "") + escaped(step.call) + "</code></td>";
  h += "<td>" + escaped_lines(step.found) + "</td>";
  if (step.running) {
    h += "<td>-</td><td class=\"result\">running</td><td></td>";
  } else {
    h += "<td>" + ms_text(step.milliseconds) + "</td>";
    {
      std::string result;
      if (step.check && step.ok)
        result = "check passed: <code>" + escaped(step.actual) + "</code>";
      else
        result = step.ok ? std::string("ok") : "failed: " + escaped(step.error);
      if (!step.second_try.empty())
        result += "<br><span class=\"again\">given again: " + escaped(step.second_try) + "</span>";
      h += "<td class=\"result\">" + result + "</td>";
    }
    h += "<td>" + picture_cell(step.picture, step.no_picture, "thumb") + "</td>";
  }
  h += "</tr>\n";
  return h;
}

std::string report_start(const ReportSummary& summary) { return summary_html(summary, {}, true); }

std::string report_end(bool running) {
  return running ? std::string("</table>\n<p class=\"running\" id=\"running\">(the job is running)</p>\n</body>\n</html>\n")
                 : std::string("</table>\n</body>\n</html>\n");
}

std::string report_html(const ReportSummary& s, const std::vector<StepRecord>& steps) {
  std::string h = summary_html(s, steps, false);
  for (const StepRecord& step : steps) h += report_row(step);
  return h + report_end(false);
}

std::string suite_index_html(const SuiteSummary& suite, const std::vector<JobOutcome>& jobs) {
  int passed = 0, failed = 0, errors = 0, waiting = 0;
  double seconds = 0;
  for (const JobOutcome& j : jobs) {
    if (j.result == JobResult::Passed) ++passed;
    else if (j.result == JobResult::Failed) ++failed;
    else if (j.result == JobResult::Error) ++errors;
    else ++waiting;
    seconds += j.seconds;
  }
  std::string h;
  h += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"" + escaped(suite.charset) + "\">\n";
  h += "<title>Replay of " + escaped(suite.name) + "</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n";
  h += "<h1>Replay of " + escaped(suite.name) + "</h1>\n";
  char time[32];
  std::snprintf(time, sizeof time, "%.1f s", seconds);
  h += "<p class=\"summary\" id=\"summary\">Jobs: " + std::to_string(jobs.size()) + " &middot; " + std::to_string(passed) +
       " passed, " + std::to_string(failed) + " failed, " + std::to_string(errors) + " could not run" +
       (waiting ? ", " + std::to_string(waiting) + " not run" : std::string()) + " &middot; Total time: " + time +
       (suite.note.empty() ? std::string() : " &middot; " + escaped(suite.note)) + "</p>\n";
  h += "<table id=\"jobs\">\n<tr><th>#</th><th>Job</th><th>Result</th><th>Time</th><th>First failure</th></tr>\n";
  for (const JobOutcome& j : jobs) {
    const char* css = j.result == JobResult::Passed ? "ok" : j.result == JobResult::Failed ? "failed"
                      : j.result == JobResult::Error ? "error" : "running";
    std::snprintf(time, sizeof time, "%.1f s", j.seconds);
    h += "<tr id=\"job-" + std::to_string(j.position) + "\" class=\"" + css + "\"><td>" + std::to_string(j.position) +
         "</td><td>";
    if (!j.report.empty())
      h += "<a href=\"" + escaped(j.report) + "\"><code>" + escaped(j.name) + "</code></a>";
    else
      h += "<code>" + escaped(j.name) + "</code>";
    h += "</td><td class=\"result\">" + escaped(result_word(j.result)) + "</td><td>" +
         (j.result == JobResult::Pending ? std::string("-") : std::string(time)) + "</td><td>" + escaped(j.message) +
         "</td></tr>\n";
  }
  return h + "</table>\n</body>\n</html>\n";
}

}  // namespace play
