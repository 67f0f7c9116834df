// The command line of vantrel-record: what it accepts and the exact complaint for what it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "options.h"

using record::Options;
using record::parse_options;

TEST(RecordOptions, Accepted) {
  Options o;
  std::string error;
  ASSERT_TRUE(parse_options({"--pid", "0x1F", "-o", "job.wsf", "--duration", "2.5", "--raw",
                             "--ignore", "57600", "--ignore", "0xE140", "--quiet", "--wait", "3"},
                            o, error))
      << error;
  EXPECT_EQ(31u, o.pid);
  EXPECT_EQ("job.wsf", o.output);
  EXPECT_DOUBLE_EQ(2.5, o.duration);
  EXPECT_DOUBLE_EQ(3, o.wait);
  EXPECT_TRUE(o.raw);
  EXPECT_TRUE(o.quiet);
  EXPECT_EQ((std::vector<int>{57600, 0xE140}), o.ignore);

  Options t;
  ASSERT_TRUE(parse_options({"--title", "Demo", "--class", "DemoFrame"}, t, error)) << error;
  EXPECT_EQ("Demo", t.title);
  EXPECT_EQ("DemoFrame", t.class_name);
  EXPECT_TRUE(t.output.empty());

  Options l;
  ASSERT_TRUE(parse_options({"--launch", "demo.exe --flag"}, l, error)) << error;
  EXPECT_EQ("demo.exe --flag", l.launch);

  Options d;
  ASSERT_TRUE(parse_options({"--pid", "7", "--log-messages"}, d, error)) << error;
  EXPECT_TRUE(d.log_messages);
  EXPECT_FALSE(d.raw);

  Options h;
  ASSERT_TRUE(parse_options({"--help"}, h, error));
  EXPECT_TRUE(h.help);
}

// The checkpoint key as the user writes it: modifiers in any order and case, then one key.
TEST(RecordOptions, CheckpointKey) {
  struct Case {
    const char* text;
    unsigned key, modifiers;
  } cases[] = {
      {"Ctrl+Shift+F11", 0x7A, record::kModControl | record::kModShift},
      {"shift+ctrl+f11", 0x7A, record::kModControl | record::kModShift},
      {"Alt+K", 'K', record::kModAlt},
      {"Ctrl+Alt+7", '7', record::kModControl | record::kModAlt},
      {"F9", 0x78, 0},
      {"F24", 0x87, 0},
      {"Shift+PageDown", 0x22, record::kModShift},
      {"Pause", 0x13, 0},
  };
  for (const Case& c : cases) {
    Options o;
    std::string error;
    ASSERT_TRUE(parse_options({"--pid", "1", "--checkpoint-key", c.text}, o, error)) << c.text << ": " << error;
    EXPECT_EQ(c.key, o.checkpoint_key) << c.text;
    EXPECT_EQ(c.modifiers, o.checkpoint_modifiers) << c.text;
    EXPECT_EQ(c.text, o.checkpoint_key_text);
  }
  Options d;
  std::string error;
  ASSERT_TRUE(parse_options({"--pid", "1"}, d, error));
  EXPECT_EQ(0x7Au, d.checkpoint_key);
  EXPECT_EQ(record::kModControl | record::kModShift, d.checkpoint_modifiers);
}

TEST(RecordOptions, Refused) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{}, "no target: give --pid, --title, --class or --launch"},
      {{"--pid", "12", "--title", "x"}, "give one target only: --pid, --title/--class or --launch"},
      {{"--launch", "a", "--class", "x"}, "give one target only: --pid, --title/--class or --launch"},
      {{"--pid"}, "--pid needs a value"},
      {{"--pid", "abc"}, "--pid needs a process id, not \"abc\""},
      {{"--pid", "0"}, "--pid needs a process id, not \"0\""},
      {{"--pid", "1", "--duration", "-1"}, "--duration needs a number of seconds, not \"-1\""},
      {{"--pid", "1", "--wait", "soon"}, "--wait needs a number of seconds, not \"soon\""},
      {{"--pid", "1", "--ignore", "70000"}, "--ignore needs a command id from 0 to 65535, not \"70000\""},
      {{"--pid", "1", "-o", ""}, "-o needs a file name"},
      {{"--launch", ""}, "--launch needs a command line"},
      {{"--pid", "1", "--verbose"}, "unknown argument \"--verbose\""},
      {{"--pid", "1", "--raw", "--log-messages"}, "--raw and --log-messages exclude each other"},
      {{"--pid", "1", "--checkpoint-key"}, "--checkpoint-key needs a value"},
      {{"--pid", "1", "--checkpoint-key", "Ctrl+Shift"}, "--checkpoint-key needs a key like Ctrl+Shift+F11, not \"Ctrl+Shift\""},
      {{"--pid", "1", "--checkpoint-key", "Ctrl+Ctrl+K"}, "--checkpoint-key needs a key like Ctrl+Shift+F11, not \"Ctrl+Ctrl+K\""},
      {{"--pid", "1", "--checkpoint-key", "Hyper+K"}, "--checkpoint-key needs a key like Ctrl+Shift+F11, not \"Hyper+K\""},
      {{"--pid", "1", "--checkpoint-key", "F25"}, "--checkpoint-key needs a key like Ctrl+Shift+F11, not \"F25\""},
      {{"--pid", "1", "--checkpoint-key", "Ctrl+Pause"}, "--checkpoint-key needs a key like Ctrl+Shift+F11, not \"Ctrl+Pause\""},
  };
  for (const Case& c : cases) {
    Options o;
    std::string error;
    EXPECT_FALSE(parse_options(c.args, o, error)) << c.error;
    EXPECT_EQ(c.error, error);
  }
  // Sixteen IDs fit in the shared ignore list; a seventeenth is refused rather than dropped.
  std::vector<std::string> args = {"--pid", "1"};
  for (int i = 0; i < 17; ++i) {
    args.push_back("--ignore");
    args.push_back(std::to_string(100 + i));
  }
  Options o;
  std::string error;
  EXPECT_FALSE(parse_options(args, o, error));
  EXPECT_EQ("at most 16 command ids can be ignored", error);
}
