// A suite's results as JUnit XML, the form CI systems read: one <testsuite> with tests, failures,
// errors, skipped and time; one <testcase> per job (name: its path relative to the suite folder;
// time; file; a property "report" naming its report page). A job that failed (a step, the script,
// a check, its time limit, an interruption) holds a <failure> whose message is FILE(LINE): MESSAGE
// and whose text names the failing step and the windows its finders found; a job that could not
// run at all holds an <error>; a job the suite did not reach holds <skipped>. The job's echo and
// trace are its <system-out>, its errors its <system-err>. Shards' files merge by adding up the
// counts and putting their testcases one after another. Texts are UTF-8; written without windows.h.
#pragma once

#include <string>
#include <vector>

#include "outcome.h"

namespace play {

struct JUnitSuite {
  std::string name;
  std::string timestamp;  // ISO 8601, local time
  std::string hostname;
};

// Jobs still pending are left out. Every text must be UTF-8 already.
std::string junit_xml(const JUnitSuite& suite, const std::vector<JobOutcome>& jobs);

// Text for an XML attribute or element: markup escaped, characters XML cannot hold replaced by U+FFFD.
std::string xml_text(const std::string& utf8);

}  // namespace play
