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
    "td.result{color:#070}"
    "code{font-family:monospace;white-space:pre-wrap}"
    "img.thumb{max-width:160px;max-height:120px;border:1px solid #888}"
    "td code{word-break:break-word}"
    "img.large{max-width:100%;border:1px solid #888}"
    ".none{color:#777;font-style:italic}"
    ".again{color:#a60}";

}  // namespace

std::string step_picture_name(int number) {
  char name[32];
  std::snprintf(name, sizeof name, "step-%03d.png", number);
  return name;
}

std::string report_html(const ReportSummary& s, const std::vector<StepRecord>& steps) {
  int passed = 0, failed = 0;
  for (const StepRecord& step : steps) (step.ok ? passed : failed) += 1;
  std::string h;
  h += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"" + escaped(s.charset) + "\">\n";
  h += "<title>Replay of " + escaped(s.job) + "</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n";
  h += "<h1>Replay of " + escaped(s.job) + "</h1>\n";
  h += "<p class=\"summary\" id=\"summary\">Job: <code>" + escaped(s.job) + "</code> &middot; Target: " +
       escaped(s.target) + " &middot; Steps: " + std::to_string(passed) + " passed, " + std::to_string(failed) +
       " failed &middot; Total time: " + ms_text(s.total_milliseconds) + " &middot; " +
       (s.failed ? "<strong>Failed</strong>" : "Passed") + (s.ended.empty() ? "" : " (" + escaped(s.ended) + ")") +
       "</p>\n";
  if (!s.target_note.empty()) h += "<p class=\"summary\" id=\"target-note\">" + escaped(s.target_note) + "</p>\n";

  if (s.failed) {
    h += "<div class=\"failure\" id=\"failure\">\n<h2>";
    if (s.failed_step > 0)
      h += "Step " + std::to_string(s.failed_step) + " failed at " + escaped(place(s.error_line));
    else
      h += "The job failed at " + escaped(place(s.error_line));
    h += "</h2>\n";
    if (!s.error_line.text.empty()) h += "<p><code>" + escaped(s.error_line.text) + "</code></p>\n";
    h += "<p>" + escaped(s.job_error) + "</p>\n";
    if (s.failed_step > 0) {
      const StepRecord& step = steps[static_cast<size_t>(s.failed_step - 1)];
      h += "<p><a href=\"#step-" + std::to_string(step.number) + "\">the step's row</a></p>\n";
      h += "<p>" + picture_cell(step.picture, step.no_picture, "large") + "</p>\n";
    } else {
      h += "<p>" + picture_cell(s.error_picture, s.error_no_picture, "large") + "</p>\n";
    }
    h += "</div>\n";
  }

  h += "<table id=\"steps\">\n<tr><th>#</th><th>Line</th><th>Job text</th><th>Call</th><th>Windows found"
       "</th><th>Time</th><th>Result</th><th>After the step</th></tr>\n";
  for (const StepRecord& step : steps) {
    h += "<tr id=\"step-" + std::to_string(step.number) + "\" class=\"" + (step.ok ? "ok" : "failed") + "\">";
    h += "<td>" + std::to_string(step.number) + "</td>";
    h += "<td class=\"line\">" + (step.line.line ? std::to_string(step.line.line) : std::string("?")) + "</td>";
    h += "<td><code>" + escaped(step.line.text) + "</code></td>";
    const bool dot = !step.chain.empty() && !step.call.empty();
    h += "<td><code>" + escaped(step.chain) + (dot ? "." : "") + escaped(step.call) + "</code></td>";
    h += "<td>" + escaped_lines(step.found) + "</td>";
    h += "<td>" + ms_text(step.milliseconds) + "</td>";
    h += "<td class=\"result\">" + (step.ok ? std::string("ok") : "failed: " + escaped(step.error)) +
         (step.second_try.empty() ? "" : "<br><span class=\"again\">given again: " + escaped(step.second_try) + "</span>") +
         "</td>";
    h += "<td>" + picture_cell(step.picture, step.no_picture, "thumb") + "</td>";
    h += "</tr>\n";
  }
  h += "</table>\n</body>\n</html>\n";
  return h;
}

}  // namespace play
