/*
 * Builds the JUnit XML as one string: it first counts every outcome that is not pending into the
 * testsuite's attributes, then writes one testcase per such job in input order. Every text passes
 * through xml_text. details assembles a failure's text and seconds formats the times.
 */
#include "junit.h"

#include <cstdio>

namespace play {

// The five markup characters become entities, and control bytes below 0x20 other than tab, LF and
// CR become the replacement character. Bytes from 0x80 up are copied, so UTF-8 sequences pass
// whole: "a<b\x01" becomes "a&lt;b" plus one replacement character.
std::string xml_text(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (const char c : s) {
    const unsigned char u = static_cast<unsigned char>(c);
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default:
        if (u < 0x20 && c != '\t' && c != '\n' && c != '\r') out += "\xEF\xBF\xBD";
        else out += c;
    }
  }
  return out;
}

namespace {

std::string seconds(double s) {
  char text[32];
  // Three decimals, so 1.23456 becomes "1.235".
  std::snprintf(text, sizeof text, "%.3f", s);
  return text;
}

// The failure's text: the failing step and what its finders found.
std::string details(const JobOutcome& j) {
  // The step and the found windows follow the message on lines of their own, each only when
  // non-empty.
  std::string text = j.message;
  if (!j.step.empty()) text += "\n" + j.step;
  if (!j.found.empty()) text += "\nwindows found:\n" + j.found;
  return text;
}

}  // namespace

std::string junit_xml(const JUnitSuite& suite, const std::vector<JobOutcome>& jobs) {
  int tests = 0, failures = 0, errors = 0, skipped = 0;
  double total = 0;
  for (const JobOutcome& j : jobs) {
    if (j.result == JobResult::Pending) continue;
    // Skipped jobs count as tests too. Each comparison adds 1 when true and 0 when false.
    ++tests;
    failures += j.result == JobResult::Failed;
    errors += j.result == JobResult::Error;
    skipped += j.result == JobResult::Skipped;
    total += j.seconds;
  }
  std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  x += "<testsuite name=\"" + xml_text(suite.name) + "\" tests=\"" + std::to_string(tests) + "\" failures=\"" +
       std::to_string(failures) + "\" errors=\"" + std::to_string(errors) + "\" skipped=\"" + std::to_string(skipped) +
       "\" time=\"" + seconds(total) + "\" timestamp=\"" + xml_text(suite.timestamp) + "\" hostname=\"" +
       xml_text(suite.hostname) + "\">\n";
  for (const JobOutcome& j : jobs) {
    if (j.result == JobResult::Pending) continue;
    x += "  <testcase name=\"" + xml_text(j.name) + "\" classname=\"" + xml_text(suite.name) + "\" time=\"" +
         seconds(j.seconds) + "\" file=\"" + xml_text(j.path) + "\">\n";
    if (!j.report.empty())
      x += "    <properties>\n      <property name=\"report\" value=\"" + xml_text(j.report) + "\"/>\n    </properties>\n";
    // An empty kind falls back to "error" or "failure". The type is written only for those two
    // results.
    const std::string type = j.kind.empty() ? std::string(j.result == JobResult::Error ? "error" : "failure") : j.kind;
    if (j.result == JobResult::Failed)
      x += "    <failure message=\"" + xml_text(j.message) + "\" type=\"" + xml_text(type) + "\">" + xml_text(details(j)) +
           "</failure>\n";
    else if (j.result == JobResult::Error)
      x += "    <error message=\"" + xml_text(j.message) + "\" type=\"" + xml_text(type) + "\">" + xml_text(details(j)) +
           "</error>\n";
    else if (j.result == JobResult::Skipped)
      x += "    <skipped message=\"" + xml_text(j.message) + "\"/>\n";
    std::string out = j.output;
    // The report line is appended to the output after a newline when the output does not end with
    // one: "done" becomes "done\nreport: r.html\n".
    if (!j.report.empty()) out += (out.empty() || out.back() == '\n' ? "" : "\n") + std::string("report: ") + j.report + "\n";
    if (!out.empty()) x += "    <system-out>" + xml_text(out) + "</system-out>\n";
    if (!j.errors.empty()) x += "    <system-err>" + xml_text(j.errors) + "</system-err>\n";
    x += "  </testcase>\n";
  }
  return x + "</testsuite>\n";
}

}  // namespace play
