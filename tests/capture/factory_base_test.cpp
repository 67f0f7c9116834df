// The services every factory shares: the ignore list in the shared block, the polled timer
// (with an injected clock, across the wrap of the tick count), class-name filtering and the
// wrapped-type test.
#include "capture_fixture.h"

using namespace capture_test;

namespace {

// Opens the protected services to the tests.
class OpenFactory : public mrBaseWindowFactory {
 public:
  OpenFactory(const char* name, const char* wrapped) : mrBaseWindowFactory(name, wrapped) {}
  mrFactoryType get_factory_type() override { return ftWINDOW; }
  bool handle_message(int, int, WPARAM, LPARAM) override { return false; }
  void copy_data(const void*) override {}
  mrContextMenuRes context_menu_invoke(HWND, const char*, const POINT&) override { return cmNOT_MINE; }

  using mrBaseWindowFactory::add_run_command;
  using mrBaseWindowFactory::filter_class_name;
  using mrBaseWindowFactory::is_ignore;
  using mrBaseWindowFactory::is_timeout;
  using mrBaseWindowFactory::is_timer_set;
  using mrBaseWindowFactory::is_wrapped_type;
  using mrBaseWindowFactory::set_timeout;
  using mrBaseWindowFactory::set_timer;
  using mrBaseWindowFactory::stop_timer;
  // Reads the protected static command stack so a test can check what start_recording leaves in
  // it.
  static size_t stack_size() { return mr_commands_stack.size(); }
};

// Drives the injected clock: each timer case sets it once before set_timer and once before
// is_timeout.
DWORD g_fake_now = 0;
DWORD fake_clock() { return g_fake_now; }

// Twenty ids (100 to 119) are added but only the first sixteen (100 to 115) are kept; after a
// clear, the next id lands at index 0 again.
TEST(FactoryBase, IgnoreListKeepsSixteenAndStartsOverAfterClear) {
  mrBaseWindowFactory::clear_ignore_commands();
  for (int id = 100; id < 120; ++id) mrBaseWindowFactory::add_ignore_command(id);
  EXPECT_EQ(16, vantrel::shared_block().ignore_count);
  EXPECT_TRUE(OpenFactory::is_ignore(100));
  EXPECT_TRUE(OpenFactory::is_ignore(115));
  EXPECT_FALSE(OpenFactory::is_ignore(116)) << "the 17th entry was kept";
  mrBaseWindowFactory::clear_ignore_commands();
  EXPECT_FALSE(OpenFactory::is_ignore(100));
  mrBaseWindowFactory::add_ignore_command(7);
  EXPECT_EQ(7, vantrel::shared_block().ignore_list[0]);
  EXPECT_TRUE(OpenFactory::is_ignore(7));
  mrBaseWindowFactory::clear_ignore_commands();
}

TEST(FactoryBase, TimerIsPolledAcrossTheTickCountWrap) {
  // The previous tick source is kept and restored at the end so later tests run on the real clock.
  const auto previous = mrBaseWindowFactory::set_tick_source(&fake_clock);
  OpenFactory f("Button", "Button");
  f.set_timeout(100);
  // set_timeout only records the length; the timer is not running until set_timer.
  EXPECT_FALSE(f.is_timer_set());
  EXPECT_FALSE(f.is_timeout());
  struct Case {
    DWORD start;
    DWORD later;
    bool timeout;
  };
  // With a 100 ms timeout, a timeout means more than 100 ticks have passed, counted in unsigned
  // 32-bit arithmetic: 0xFFFFFFF0 to 0x54 is 0x10 + 0x54 = 100 ticks (not yet), and to 0x55 it is
  // 101 (timed out).
  const Case cases[] = {
      {1000, 1100, false}, {1000, 1101, true},   {0xFFFFFFF0u, 0x54, false},
      {0xFFFFFFF0u, 0x55, true}, {0xFFFFFFFFu, 99, false}, {0xFFFFFFFFu, 100, true},
  };
  for (const Case& c : cases) {
    g_fake_now = c.start;
    // Each case restarts the timer at its own start tick.
    f.set_timer();
    EXPECT_TRUE(f.is_timer_set());
    g_fake_now = c.later;
    EXPECT_EQ(c.timeout, f.is_timeout()) << std::hex << c.start << " -> " << c.later;
  }
  f.stop_timer();
  // Once stopped, the timer never reports a timeout, whatever the clock says.
  EXPECT_FALSE(f.is_timeout());
  mrBaseWindowFactory::set_tick_source(previous);
}

TEST(FactoryBase, FilterClassName) {
  // Expected results: text from the first colon on is cut, then a trailing d or D and the digits
  // before it. A name made only of digits, or just "D", becomes empty, while "#32770" is kept
  // whole.
  const std::pair<const char*, const char*> cases[] = {
      {"Afx:400000:0", "Afx"}, {"AfxWnd140d", "AfxWnd"}, {"#32770", "#32770"}, {"Edit", "Edit"},
      {"12345", ""},           {"Class42D", "Class"},    {"Afx:00400000:8:00010005", "Afx"},
      {"", ""},                {"D", ""},
  };
  OpenFactory f("Window", "Window");
  for (const auto& c : cases) EXPECT_EQ(c.second, f.filter_class_name(c.first)) << c.first;
}

TEST(FactoryBase, WrappedTypeIsACaseSensitivePrefix) {
  OpenFactory list_view("ListView", "SysListView32");
  // An empty wrapped type falls back to the factory's name, so "ComboBox" becomes the prefix.
  OpenFactory combo("ComboBox", "");
  struct Case {
    const OpenFactory* factory;
    const char* class_name;
    bool wrapped;
  };
  // The class name must start with the wrapped type exactly: a longer name matches, while a
  // shorter or differently cased one does not.
  const Case cases[] = {
      {&list_view, "SysListView32", true}, {&list_view, "SysListView32Ex", true},
      {&list_view, "syslistview32", false}, {&list_view, "SysListView", false},
      {&combo, "ComboBoxEx32", true},     {&combo, "Combo", false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.wrapped, c.factory->is_wrapped_type(c.class_name)) << c.class_name;
  EXPECT_STREQ("ComboBox", combo.get_wrapped_type()) << "an empty wrapped type takes the name";
}

TEST(FactoryBase, StartOfRecordingEmptiesTheCommandStack) {
  // One command is pushed before any recording so the test can see start_recording empty the
  // stack.
  OpenFactory::add_run_command(nullptr, 5);
  ASSERT_EQ(1u, OpenFactory::stack_size());
  RecordingCleanup cleanup;
  mrRecorder recorder;
  RecorderWindow window(&recorder);
  // Records the test's own thread, so no target process is needed.
  ASSERT_TRUE(recorder.start_recording(window.hwnd(), GetCurrentThreadId()));
  recorder.stop_recording();
  EXPECT_EQ(0u, OpenFactory::stack_size());
}

}  // namespace
