// The end of a recording hosted by a test: waits for the actions, stops, takes the job, runs it under
// the stand-in player (with an empty `demo` constants object) and gives the lines between the job's
// "Script begin" and "Script end" marks.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jscript_run.h"
#include "recorder/mrRecorder.h"
#include "testkit.h"

namespace jobs {

// The lines of the job's body, between its begin and end marks.
inline std::vector<std::string> body_of(const std::string& job) {
  std::vector<std::string> out;
  bool in = false;
  for (const std::string& line : lines_of(job)) {
    if (line.find("// Script end") != std::string::npos) break;
    if (in) out.push_back(line);
    if (line.find("// Script begin") != std::string::npos) in = true;
  }
  return out;
}

// Once `count` actions have arrived (or the wait ran out), stops the recording, fills `job` and
// runs it as `name` under the stand-in player, which must reach the job's last words.
inline std::vector<std::string> finish_recording(mrRecorder& recorder, size_t count, const std::string& name,
                                                 std::string& job, DWORD timeout_ms = 20000) {
  EXPECT_TRUE(testkit::wait_until([&] { return recorder.get_actions().size() >= count; }, timeout_ms));
  testkit::pump_for(200);
  recorder.stop_recording();
  recorder.get_script(job);
  const std::string consts = "var demo = {};\r\n";
  const ScriptRun run = run_job(job, name, &consts);
  EXPECT_TRUE(run.ran) << run.error;
  EXPECT_FALSE(run.lines.empty());
  if (!run.lines.empty()) {
    EXPECT_EQ("Script ended", run.lines.back()) << job;
  }
  return body_of(job);
}

}  // namespace jobs
