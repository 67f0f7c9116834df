// The live view prints, after each record, exactly the actions the record added, amended or took
// back, with their numbers; earlier actions are never printed again. Checkpoints show as checks, and
// the recorder's notes as they come.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "live_view.h"
#include "support/handles.h"
#include "window/mrBaseWindow.h"

namespace {

// What was written to `f` since the last call (`seen` bytes were read before).
std::string read_new(FILE* f, long& seen) {
  std::fflush(f);
  std::fseek(f, seen, SEEK_SET);
  std::string s;
  char buffer[512];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) s.append(buffer, n);
  seen += static_cast<long>(s.size());
  std::fseek(f, 0, SEEK_END);
  return s;
}

TEST(LiveView, PrintsWhatEachRecordChanged) {
  FILE* out = std::tmpfile();
  ASSERT_NE(nullptr, out);
  record::LiveView view(out);
  long seen = 0;
  mrRecorder::action_list actions;
  auto add = [&](const char* text) {
    actions.push_back(std::make_unique<mrBaseWindow>(nullptr, nullptr));
    static_cast<mrBaseWindow*>(actions.back().get())->set_action_string(text);
  };
  auto last = [&]() { return static_cast<mrBaseWindow*>(actions.back().get()); };
  struct Step {
    std::function<void()> change;
    const char* printed;
  } steps[] = {
      {[&] { add("MouseDown(1, 1, 2, 3);"); }, "   1  MouseDown(1, 1, 2, 3);\n"},
      {[&] { last()->set_action_string("Click(1, 2, 3);"); }, "   1  Click(1, 2, 3);\n"},
      {[&] {}, ""},
      {[&] { add("MouseDown(2, 1, 5, 5);"); }, "   2  MouseDown(2, 1, 5, 5);\n"},
      {[&] { actions.pop_back(); }, "   2  (removed)\n"},
      {[&] { add("Close();"); add("Command(7);"); }, "   2  Close();\n   3  Command(7);\n"},
      {[&] { actions.pop_back(); add("Command(8);"); }, "   3  Command(8);\n"},
      // A checkpoint shows as a check; one that recorded nothing leaves a note.
      {[&] {
         actions.push_back(std::make_unique<mrCheckpoint>(nullptr, nullptr, nullptr, true));
         last()->set_action_string("Verify(\"Text\", \"Ready\");");
       },
       "   4  check Verify(\"Text\", \"Ready\");\n"},
      {[&] { view.show_note("checkpoint: nothing recorded: why"); }, "      checkpoint: nothing recorded: why\n"},
  };
  for (size_t i = 0; i < sizeof steps / sizeof steps[0]; ++i) {
    steps[i].change();
    view.show_changes(actions);
    EXPECT_EQ(steps[i].printed, read_new(out, seen)) << "step " << i;
  }
  std::fclose(out);
}

}  // namespace
