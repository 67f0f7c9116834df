// The live view of vantrel-record: after each record it prints the actions that are new or
// changed since the last record (a press that a release turns into a click shows again under its
// number with its new text, an action a record took back shows as removed). A checkpoint shows as
// "check" with its Verify line; one that recorded nothing shows as a note saying why. Records the
// module lost because the recorder did not take them in time show as a numbered line of their own,
// "LOST: ...", where they were lost.
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "recorder/mrRecorder.h"

namespace record {

class LiveView {
 public:
  explicit LiveView(FILE* out) : out_(out) {}
  // Prints what the last record changed in `actions`; nothing when the view has no output.
  void show_changes(const mrRecorder::action_list& actions);
  // Prints a note of the recorder's (a checkpoint that recorded nothing, and why).
  void show_note(const std::string& note);

 private:
  FILE* out_;
  std::vector<std::pair<const mrAction*, std::string>> shown_;
};

}  // namespace record
