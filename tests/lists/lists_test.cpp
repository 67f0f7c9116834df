// Real input on the demo's list boxes, list views, tabs and track bars, recorded by meaning: each
// scenario is a table of input steps with the action texts expected after each step, then the
// job's lines exactly, then the job run with the stand-in player.
#include <functional>

#include "lists_fixture.h"

namespace lists_test {
namespace {

struct Step {
  const char* what;
  std::function<void(DemoSession&)> input;
  std::vector<std::string> actions;  // the whole action list after the step
};

struct Scenario {
  const char* name;
  bool in_lists_window;               // input goes to the Lists window, else to the frame
  std::vector<Step> steps;
  std::vector<std::string> job;       // the job's body
  std::vector<std::string> chains;    // what the stand-in player echoes
};

RECT list_box_item(HWND list, int index) {
  RECT r{};
  SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
  return r;
}

POINT list_box_point(HWND list, int index) { return centre(list_box_item(list, index)); }

POINT list_view_point(HWND list, int index) {
  RECT r = remote_rect(list, LVM_GETITEMRECT, static_cast<WPARAM>(index), LVIR_LABEL);
  return POINT{r.left + 6, (r.top + r.bottom) / 2};
}

POINT tab_point(HWND tab, int index) { return centre(remote_rect(tab, TCM_GETITEMRECT, static_cast<WPARAM>(index))); }

void run(const Scenario& s) {
  SCOPED_TRACE(s.name);
  capture_test::RecordingCleanup cleanup;
  DemoSession demo;
  std::string why;
  ASSERT_TRUE(demo.start(why)) << why;
  ASSERT_TRUE(demo.record());
  ASSERT_TRUE(demo.activate(s.in_lists_window ? demo.lists() : demo.frame()));
  for (const Step& step : s.steps) {
    step.input(demo);
    const bool ok = demo.wait_for_actions(step.actions, 8000);
    ASSERT_TRUE(ok) << "after: " << step.what << "\n  got: " << ::testing::PrintToString(demo.actions());
  }
  demo.stop();
  const std::string job = demo.job();
  EXPECT_EQ(s.job, demo.job_body()) << job;
  const jobs::ScriptRun played = jobs::run_job(job, std::string("lists_") + s.name);
  ASSERT_TRUE(played.ran) << played.error;
  EXPECT_EQ(jobs::expect_chains(s.chains), played.lines) << job;
}

const char kMain[] = "MainWindow(\"demo\", \"\", \"VantrelDemoFrame\")";

TEST(ListsRecording, SingleSelectionListBoxByClickAndKeyboard) {
  const auto fruit = [](DemoSession& d) { return d.pane_item(IDC_FRUIT_LIST); };
  run({"single",
       false,
       {
           {"click Banana", [&](DemoSession& d) { click(fruit(d), list_box_point(fruit(d), 1)); },
            {"SelectItemByName(\"Banana\");"}},
           {"Down", [](DemoSession&) { press(VK_DOWN); },
            {"SelectItemByName(\"Banana\");", "SelectItemByName(\"Cherry\");"}},
           {"End", [](DemoSession&) { press(VK_END); },
            {"SelectItemByName(\"Banana\");", "SelectItemByName(\"Cherry\");", "SelectItemByName(\"Plum\");"}},
       },
       {},
       {}});
}

}  // namespace
}  // namespace lists_test
