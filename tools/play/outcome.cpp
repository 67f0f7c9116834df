/*
 * Turns a JobOutcome into "name: value" lines, the text of the --result file, and reads such text
 * back into the same fields. Values are escaped so each one stays on a single line. The `output`
 * field is not written. result_word supplies the wording for people, separate from the file words.
 */
#include "outcome.h"

#include <cstdio>
#include <cstdlib>

namespace play {

namespace {

// Only backslash, LF and CR are escaped, so a value can never split a line: a line break becomes a
// backslash and 'n'.
std::string escaped(const std::string& value) {
  std::string out;
  for (const char c : value) {
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out;
}

// Reverses escaped(). Any other escaped character is kept as it is, and a trailing lone backslash
// stays literal.
std::string unescaped(const std::string& value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\' || i + 1 == value.size()) {
      out += value[i];
      continue;
    }
    const char c = value[++i];
    out += c == 'n' ? '\n' : c == 'r' ? '\r' : c;
  }
  return out;
}

// Indexed by JobResult's value, so the list must follow the enum's order of five results.
const char* const kResults[] = {"passed", "failed", "error", "skipped", "pending"};

}  // namespace

// Wording for people, unlike the file words in kResults. An out-of-range value gives "".
const char* result_word(JobResult r) {
  switch (r) {
    case JobResult::Passed: return "passed";
    case JobResult::Failed: return "failed";
    case JobResult::Error: return "could not run";
    case JobResult::Skipped: return "not run";
    case JobResult::Pending: return "waiting";
  }
  return "";
}

std::string outcome_text(const JobOutcome& o) {
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.3f", o.seconds);
  std::string t;
  auto line = [&](const char* name, const std::string& value) { t += std::string(name) + ": " + escaped(value) + "\n"; };
  // Fields are written in a fixed order. "seconds" has three decimals: 1.5 gives "1.500".
  line("result", kResults[static_cast<int>(o.result)]);
  line("exit", std::to_string(o.exit_code));
  line("seconds", seconds);
  line("position", std::to_string(o.position));
  line("name", o.name);
  line("path", o.path);
  line("message", o.message);
  line("kind", o.kind);
  line("step", o.step);
  line("found", o.found);
  line("report", o.report);
  line("errors", o.errors);
  return t;
}

// Splits each line at the first ": ", so a value may itself contain ": ". A CR before LF is
// dropped, so CRLF text reads the same. Lines without the separator are skipped, and unknown names
// are ignored; absent fields and unknown result words leave `o` unchanged. atoi and atof give 0
// for text that is not a number. Returns true if any line had the separator.
bool parse_outcome(const std::string& text, JobOutcome& o) {
  bool any = false;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t colon = line.find(": ");
    if (colon == std::string::npos) continue;
    const std::string name = line.substr(0, colon);
    const std::string value = unescaped(line.substr(colon + 2));
    any = true;
    if (name == "result") {
      for (int r = 0; r < 5; ++r)
        if (value == kResults[r]) o.result = static_cast<JobResult>(r);
    } else if (name == "exit") {
      o.exit_code = std::atoi(value.c_str());
    } else if (name == "seconds") {
      o.seconds = std::atof(value.c_str());
    } else if (name == "position") {
      o.position = std::atoi(value.c_str());
    } else if (name == "name") {
      o.name = value;
    } else if (name == "path") {
      o.path = value;
    } else if (name == "message") {
      o.message = value;
    } else if (name == "kind") {
      o.kind = value;
    } else if (name == "step") {
      o.step = value;
    } else if (name == "found") {
      o.found = value;
    } else if (name == "report") {
      o.report = value;
    } else if (name == "errors") {
      o.errors = value;
    }
  }
  return any;
}

}  // namespace play
