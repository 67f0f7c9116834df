// Real input on the demo's list boxes, list views, tabs and track bars, recorded by meaning: each
// scenario is a table of input steps with the action texts expected after each step, then the
// job's lines exactly, then the job run with the stand-in player.
#include <functional>

#include "lists_fixture.h"

namespace lists_test {
namespace {

// One row of a scenario: the input to send, and the full action list the recorder must hold after
// it, not only the actions it adds.
struct Step {
  const char* what;
  // The input gets the session so that it looks control handles up at the time of the step.
  std::function<void(DemoSession&)> input;
  std::vector<std::string> actions;  // the whole action list after the step
};

// `job` and `chains` exclude the SetFocus line that run() puts in front of both.
struct Scenario {
  const char* name;
  bool in_lists_window;               // input goes to the Lists window, else to the frame
  std::vector<Step> steps;
  std::vector<std::string> job;       // the job's body
  std::vector<std::string> chains;    // what the stand-in player echoes
};

RECT list_box_item(HWND list, int index) {
  RECT r{};
  // Sent with a rectangle in this process, whereas the list view and tab queries go through
  // remote_rect.
  SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
  return r;
}

POINT list_box_point(HWND list, int index) { return centre(list_box_item(list, index)); }

POINT list_view_point(HWND list, int index) {
  // With LVIR_LABEL as the seed the rectangle is the item's label. The point lies 6 pixels inside
  // the label, on its vertical middle: a label from (20, 40) to (90, 56) gives (26, 48).
  RECT r = remote_rect(list, LVM_GETITEMRECT, static_cast<WPARAM>(index), LVIR_LABEL);
  return POINT{r.left + 6, (r.top + r.bottom) / 2};
}

POINT tab_point(HWND tab, int index) { return centre(remote_rect(tab, TCM_GETITEMRECT, static_cast<WPARAM>(index))); }

// A list of lines as C++ string literals, to read a failure against the table.
std::string literal_lines(const std::vector<std::string>& lines) {
  // Each line becomes an indented, quoted literal ending in a comma, on its own line, with quotes
  // and backslashes escaped: Say "hi" gives "Say \"hi\"",.
  std::string out;
  for (const std::string& line : lines) {
    out += "\n  \"";
    for (char c : line) {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
    out += "\",";
  }
  return out;
}

// The player echoes chains that start from these: the main window, the controls pane under it by
// ID, and the Lists window as its child dialog.
const std::string kMain = "MainWindow(\"demo\", \"\", \"VantrelDemoFrame\")";
const std::string kPane = kMain + ".WindowByID(\"ControlsPane\")";
const std::string kLists = kMain + ".ChildDialog(\"Lists\")";

// The recorded line of each action on the window whose function is `window` ("ListBox_1041").
std::vector<std::string> lines(const std::string& window, const std::vector<std::string>& actions) {
  std::vector<std::string> out;
  // For example, ListBox_1041 and SelectItemByName("Banana"); give "
  // ListBox_1041().SelectItemByName("Banana");".
  for (const std::string& a : actions) out.push_back("  " + window + "()." + a);
  return out;
}

// What the stand-in player echoes for each action on the window that `chain` finds.
std::vector<std::string> calls(const std::string& chain, const std::vector<std::string>& actions) {
  std::vector<std::string> out;
  for (const std::string& a : actions) {
    // A trailing semicolon marks a statement and is dropped, so Select(); gives chain.Select().
    // Texts without a semicolon, and empty ones, are kept as they are.
    const bool statement = !a.empty() && a.back() == ';';
    out.push_back(chain + "." + (statement ? a.substr(0, a.size() - 1) : a));
  }
  return out;
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  // `a` is taken by value, so the result is a new vector and neither argument changes.
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

void run(const Scenario& s) {
  SCOPED_TRACE(s.name);
  capture_test::RecordingCleanup cleanup;
  DemoSession demo;
  std::string why;
  ASSERT_TRUE(demo.start(why)) << why;
  // Recording starts before the window is activated, so the activation happens while the hooks are
  // in place.
  ASSERT_TRUE(demo.record());
  ASSERT_TRUE(demo.activate(s.in_lists_window ? demo.lists() : demo.frame()));
  for (const Step& step : s.steps) {
    step.input(demo);
    // Each step gets 8000 ms for its actions to arrive.
    const bool ok = demo.wait_for_actions(step.actions, 8000);
    // The scenario stops at the first step whose list does not match, printing what the recorder
    // does hold.
    ASSERT_TRUE(ok) << "after: " << step.what << "\n  got: " << ::testing::PrintToString(demo.actions());
  }
  // Recording stops before the state and the job are read.
  demo.stop();
  const std::string recorded = demo.state();
  const std::string job = demo.job();
  // Every job starts by bringing the main window to the front.
  EXPECT_EQ(std::vector<std::string>{"  Main_demo().SetFocus();"} + s.job, demo.job_body())
      << literal_lines(demo.job_body()) << "\n" << job;
  const jobs::ScriptRun played = jobs::run_job(job, std::string("lists_") + s.name);
  ASSERT_TRUE(played.ran) << played.error;
  EXPECT_EQ(jobs::expect_chains(std::vector<std::string>{kMain + ".SetFocus()"} + s.chains), played.lines)
      << literal_lines(played.lines);
  // The recorded demo is ended before replay_differs starts a fresh one.
  demo.quit();
  EXPECT_EQ("", replay_differs(job, recorded, std::string("lists_") + s.name)) << job;
}


// Index 1 of the fruit list is Banana. Down and End then move the single selection to Cherry and
// to Plum, and each move adds its own SelectItemByName line.
TEST(ListsRecording, SingleSelectionListBoxByClickAndKeyboard) {
  const auto fruit = [](DemoSession& d) { return d.pane_item(IDC_FRUIT_LIST); };
  const std::vector<Step> steps = {
    {"click Banana", [&](DemoSession& d) { click(fruit(d), list_box_point(fruit(d), 1)); },
      {"SelectItemByName(\"Banana\");"}},
    {"Down", [](DemoSession&) { press(VK_DOWN); },
      {"SelectItemByName(\"Banana\");", "SelectItemByName(\"Cherry\");"}},
    {"End", [](DemoSession&) { press(VK_END); },
      {"SelectItemByName(\"Banana\");", "SelectItemByName(\"Cherry\");", "SelectItemByName(\"Plum\");"}},
  };
  // The last step's list holds every action in order, so it yields both the job lines and the
  // echoed chains.
  const std::vector<std::string>& final = steps.back().actions;
  // false sends input to the frame, where the fruit list sits in the controls pane. The job names
  // it ListBox_1041, and the chain reaches it as ListBox(1041) under the pane.
  run({"single", false, steps,
       lines("ListBox_1041", final), calls(kPane + ".ListBox(1041)", final)});
}

// A double click on an item is its selection and then its activation, Select(), which the replay
// gives as a double click (the demo opens the fruit); the selection the second click repeats is
// not written again.
TEST(ListsRecording, ListBoxItemActivatedByDoubleClick) {
  const auto fruit = [](DemoSession& d) { return d.pane_item(IDC_FRUIT_LIST); };
  const std::vector<Step> steps = {
    {"click Banana", [&](DemoSession& d) { click(fruit(d), list_box_point(fruit(d), 1)); },
      {"SelectItemByName(\"Banana\");"}},
    {"double click Mango", [&](DemoSession& d) { click(fruit(d), list_box_point(fruit(d), 5), 0, true); },
      {"SelectItemByName(\"Banana\");", "SelectItemByName(\"Mango\");", "Select();"}},
  };
  const std::vector<std::string>& final = steps.back().actions;
  run({"activation", false, steps,
       lines("ListBox_1041", final), calls(kPane + ".ListBox(1041)", final)});
}

// In the sizes list a click toggles the item it hits, so the click on Medium records
// UnselectItemByName. Down only moves the focus to Large, and Space toggles it on. Item texts with
// quotes and backslashes reach the action texts escaped, and the last Space toggles the path item
// off again.
TEST(ListsRecording, MultipleSelectionListBoxKeepsASnapshot) {
  const auto sizes = [](DemoSession& d) { return d.lists_item(IDC_SIZES_LIST); };
  // Builds the input for item `i`; the inner lambda copies `i`, so each step keeps its own index.
  const auto click_item = [&](int i) { return [=](DemoSession& d) { click(sizes(d), list_box_point(sizes(d), i)); }; };
  const std::vector<Step> steps = {
    {"click Small", click_item(0), {"SelectItemByName(\"Small\");"}},
    {"click Medium", click_item(1), {"SelectItemByName(\"Small\");", "UnselectItemByName(\"Medium\");"}},
    {"Down, Space", [](DemoSession&) { press(VK_DOWN); press(VK_SPACE); },
      {"SelectItemByName(\"Small\");", "UnselectItemByName(\"Medium\");", "SelectItemByName(\"Large\");"}},
    {"click the quoted item", click_item(3),
      {"SelectItemByName(\"Small\");", "UnselectItemByName(\"Medium\");", "SelectItemByName(\"Large\");",
       "SelectItemByName(\"Say \\\"cheese\\\"\");"}},
    {"click the path item", click_item(4),
      {"SelectItemByName(\"Small\");", "UnselectItemByName(\"Medium\");", "SelectItemByName(\"Large\");",
       "SelectItemByName(\"Say \\\"cheese\\\"\");", "SelectItemByName(\"C:\\\\temp\\\\plans\");"}},
    {"Space", [](DemoSession&) { press(VK_SPACE); },
      {"SelectItemByName(\"Small\");", "UnselectItemByName(\"Medium\");", "SelectItemByName(\"Large\");",
       "SelectItemByName(\"Say \\\"cheese\\\"\");", "SelectItemByName(\"C:\\\\temp\\\\plans\");",
       "UnselectItemByName(\"C:\\\\temp\\\\plans\");"}},
  };
  const std::vector<std::string>& final = steps.back().actions;
  // true brings the Lists window to the front, since the sizes list lives there rather than in the
  // pane.
  run({"multiple", true, steps,
       lines("ListBox_2201", final), calls(kLists + ".ListBox(2201)", final)});
}

// The plain click leaves Chocolate as the only selection, so Cream and Nuts are recorded as
// unselected, and the ctrl-click adds Sprinkles. The shift-click selects the range from Sprinkles
// (index 3) to Honey (index 5): Caramel and Honey are added, and Chocolate, outside the range, is
// unselected. Sprinkles stays selected and gets no line.
TEST(ListsRecording, ExtendedSelectionListBoxByCtrlAndShiftClicks) {
  const auto toppings = [](DemoSession& d) { return d.pane_item(IDC_TOPPING_LIST); };
  const auto click_item = [&](int i, WORD modifier) {
    // `modifier` is 0 for a plain click, or the virtual key held during the click.
    return [=](DemoSession& d) { click(toppings(d), list_box_point(toppings(d), i), modifier); };
  };
  const std::vector<Step> steps = {
    {"click Chocolate", click_item(1, 0),
      {"SelectItemByName(\"Chocolate\");", "UnselectItemByName(\"Cream\");", "UnselectItemByName(\"Nuts\");"}},
    {"ctrl-click Sprinkles", click_item(3, VK_CONTROL),
      {"SelectItemByName(\"Chocolate\");", "UnselectItemByName(\"Cream\");", "UnselectItemByName(\"Nuts\");",
       "SelectItemByName(\"Sprinkles\");"}},
    {"shift-click Honey", click_item(5, VK_SHIFT),
      {"SelectItemByName(\"Chocolate\");", "UnselectItemByName(\"Cream\");", "UnselectItemByName(\"Nuts\");",
       "SelectItemByName(\"Sprinkles\");", "SelectItemByName(\"Caramel\");", "SelectItemByName(\"Honey\");",
       "UnselectItemByName(\"Chocolate\");"}},
  };
  const std::vector<std::string>& final = steps.back().actions;
  run({"extended", false, steps,
       lines("ListBox_1043", final), calls(kPane + ".ListBox(1043)", final)});
}

// In the list view a plain selection replaces the whole expected list rather than appending to it.
// After the double click on elevation.drw only its selection and Select() remain, and the click on
// site.drw (index 3) and the Down key to roof.drw (index 4) leave one line each. A ctrl-click
// appends AddToSelectionByName instead.
TEST(ListsRecording, ListViewSelectionsAreReplacedByTheNextOne) {
  const auto files = [](DemoSession& d) { return d.pane_item(IDC_FILES_LIST); };
  const auto click_item = [&](int i, WORD modifier, bool twice) {
    return [=](DemoSession& d) { click(files(d), list_view_point(files(d), i), modifier, twice); };
  };
  const std::vector<Step> steps = {
    {"click section.drw", click_item(2, 0, false), {"SelectItemByName(\"section.drw\");"}},
    {"ctrl-click roof.drw", click_item(4, VK_CONTROL, false),
      {"SelectItemByName(\"section.drw\");", "AddToSelectionByName(\"roof.drw\");"}},
    {"double click elevation.drw", click_item(1, 0, true),
      {"SelectItemByName(\"elevation.drw\");", "Select();"}},
    {"click site.drw", click_item(3, 0, false), {"SelectItemByName(\"site.drw\");"}},
    {"Down", [](DemoSession&) { press(VK_DOWN); }, {"SelectItemByName(\"roof.drw\");"}},
  };
  const std::vector<std::string>& final = steps.back().actions;
  // Only the last step's single line ends up in the job and in the echoed chains.
  run({"list_view", false, steps,
       lines("ListView_1053", final), calls(kPane + ".ListView(1053)", final)});
}

// Items 0 and 1 carry a quote and a backslash, which must come out escaped both in the action
// texts and in the job.
TEST(ListsRecording, ListViewItemsWithQuotesAndBackslashes) {
  const auto parts = [](DemoSession& d) { return d.lists_item(IDC_PARTS_LIST); };
  const auto click_item = [&](int i, WORD modifier) {
    return [=](DemoSession& d) { click(parts(d), list_view_point(parts(d), i), modifier); };
  };
  const std::vector<Step> steps = {
    {"click the bolt", click_item(0, 0), {"SelectItemByName(\"Bolt \\\"M6\\\"\");"}},
    {"ctrl-click the nut", click_item(1, VK_CONTROL),
      {"SelectItemByName(\"Bolt \\\"M6\\\"\");", "AddToSelectionByName(\"Nut\\\\Washer\");"}},
  };
  const std::vector<std::string>& final = steps.back().actions;
  // true targets the Lists window, where this list view lives.
  run({"list_view_quotes", true, steps,
       lines("ListView_2205", final), calls(kLists + ".ListView(2205)", final)});
}

// Three tab controls in the Lists window. Right moves to the next tab, and a tab without text is
// recorded by its index as SelectItem(3). On the sheets and pages tabs a click and a key also give
// SelectItemByName, as on the first tab.
TEST(ListsRecording, TabChangesByMouseAndKeyboard) {
  const auto quote = [](DemoSession& d) { return d.lists_item(IDC_QUOTE_TAB); };
  const auto sheets = [](DemoSession& d) { return d.lists_item(IDC_SHEETS_TAB); };
  const auto pages = [](DemoSession& d) { return d.lists_item(IDC_PAGES_TAB); };
  const std::vector<Step> steps = {
    {"click the quoted tab", [&](DemoSession& d) { click(quote(d), tab_point(quote(d), 1)); },
      {"SelectItemByName(\"Say \\\"hi\\\"\");"}},
    {"Right", [](DemoSession&) { press(VK_RIGHT); },
      {"SelectItemByName(\"Say \\\"hi\\\"\");", "SelectItemByName(\"C:\\\\data\");"}},
    {"Right to the tab without text", [](DemoSession&) { press(VK_RIGHT); },
      {"SelectItemByName(\"Say \\\"hi\\\"\");", "SelectItemByName(\"C:\\\\data\");", "SelectItem(3);"}},
    {"click a sheet (registered message)", [&](DemoSession& d) { click(sheets(d), tab_point(sheets(d), 1)); },
      {"SelectItemByName(\"Say \\\"hi\\\"\");", "SelectItemByName(\"C:\\\\data\");", "SelectItem(3);",
       "SelectItemByName(\"Layout 1\");"}},
    {"Right on the sheets", [](DemoSession&) { press(VK_RIGHT); },
      {"SelectItemByName(\"Say \\\"hi\\\"\");", "SelectItemByName(\"C:\\\\data\");", "SelectItem(3);",
       "SelectItemByName(\"Layout 1\");", "SelectItemByName(\"Layout \\\"A\\\"\");"}},
    {"click a page (posted 0x785)", [&](DemoSession& d) { click(pages(d), tab_point(pages(d), 1)); },
      {"SelectItemByName(\"Say \\\"hi\\\"\");", "SelectItemByName(\"C:\\\\data\");", "SelectItem(3);",
       "SelectItemByName(\"Layout 1\");", "SelectItemByName(\"Layout \\\"A\\\"\");",
       "SelectItemByName(\"Back\\\\Side\");"}},
    {"Left on the pages", [](DemoSession&) { press(VK_LEFT); },
      {"SelectItemByName(\"Say \\\"hi\\\"\");", "SelectItemByName(\"C:\\\\data\");", "SelectItem(3);",
       "SelectItemByName(\"Layout 1\");", "SelectItemByName(\"Layout \\\"A\\\"\");",
       "SelectItemByName(\"Back\\\\Side\");", "SelectItemByName(\"Front\");"}},
  };
  const std::vector<std::string>& final = steps.back().actions;
  // The job groups lines per control in recorded order: actions 0 to 2 on TabCtrl 2202, 3 and 4 on
  // 2203, and 5 and 6 on 2204. The chains use the same split.
  run({"tabs", true, steps,
       lines("TabCtrl_2202", {final[0], final[1], final[2]}) + lines("TabCtrl_2203", {final[3], final[4]}) +
           lines("TabCtrl_2204", {final[5], final[6]}),
       calls(kLists + ".TabCtrl(2202)", {final[0], final[1], final[2]}) +
           calls(kLists + ".TabCtrl(2203)", {final[3], final[4]}) + calls(kLists + ".TabCtrl(2204)", {final[5], final[6]})});
}

// The demo selects plan.drw in the file list when the Drawings tab is chosen: the program's own
// selection, which the replayed tab makes again, is no line of the user's.
TEST(ListsRecording, FileTabOfTheControlsPane) {
  const auto tab = [](DemoSession& d) { return d.pane_item(IDC_VIEW_TAB); };
  const std::vector<Step> steps = {
    {"click Drawings", [&](DemoSession& d) { click(tab(d), tab_point(tab(d), 1)); },
      {"SelectItemByName(\"Drawings\");"}},
  };
  const std::vector<std::string>& final = steps.back().actions;
  // The expected job and chains hold only the tab's line.
  run({"file_tab", false, steps, lines("TabCtrl_1050", final), calls(kPane + ".TabCtrl(1050)", final)});
}

// Positions depend on where the drag ends, so this scenario reads them from the track bars.
TEST(ListsRecording, TrackBarsRecordTheEndOfEachScroll) {
  // This test does not go through run(), because the expected positions are read back from the
  // track bars after the input.
  capture_test::RecordingCleanup cleanup;
  DemoSession demo;
  std::string why;
  ASSERT_TRUE(demo.start(why)) << why;
  ASSERT_TRUE(demo.record());
  ASSERT_TRUE(demo.activate(demo.frame()));
  HWND zoom = demo.pane_item(IDC_ZOOM_TRACKBAR);
  const auto position = [](HWND bar) { return static_cast<int>(SendMessageA(bar, TBM_GETPOS, 0, 0)); };
  const auto pos = [](int p) { return "Pos = " + std::to_string(p) + ";"; };

  // The thumb rectangle is filled inside the demo. The drag starts at the thumb's centre and ends
  // 40 pixels to its right.
  const POINT thumb = centre(remote_rect(zoom, TBM_GETTHUMBRECT, 0));
  drag(zoom, thumb, POINT{thumb.x + 40, thumb.y});
  const int dragged = position(zoom);
  // The check treats 100 as the position before the drag, so a drag that leaves the thumb there
  // fails here.
  ASSERT_NE(100, dragged) << "the drag did not move the thumb";
  // The whole drag is expected to leave one Pos line, with the position where it ended.
  std::vector<std::string> expected{pos(dragged)};
  ASSERT_TRUE(demo.wait_for_actions(expected)) << ::testing::PrintToString(demo.actions());

  press(VK_RIGHT);
  // Right moves the zoom bar by one, from `dragged` to `dragged` + 1, and that adds the second Pos
  // line.
  ASSERT_EQ(dragged + 1, position(zoom));
  expected.push_back(pos(dragged + 1));
  ASSERT_TRUE(demo.wait_for_actions(expected)) << ::testing::PrintToString(demo.actions());

  // The vertical one reports through WM_VSCROLL: a click on its thumb, then Down.
  ASSERT_TRUE(demo.activate(demo.lists()));
  HWND level = demo.lists_item(IDC_LEVEL_TRACKBAR);
  // The click on the thumb does not change the position, yet it records the starting position
  // demo::kLevelStart.
  click(level, centre(remote_rect(level, TBM_GETTHUMBRECT, 0)));
  expected.push_back(pos(demo::kLevelStart));
  ASSERT_TRUE(demo.wait_for_actions(expected)) << ::testing::PrintToString(demo.actions());
  press(VK_DOWN);
  expected.push_back(pos(demo::kLevelStart + 1));
  ASSERT_TRUE(demo.wait_for_actions(expected)) << ::testing::PrintToString(demo.actions());
  // The bar's own position is checked too, so the recorded Pos line matches what the control
  // holds.
  EXPECT_EQ(demo::kLevelStart + 1, position(level));

  demo.stop();
  const std::string recorded = demo.state();
  const std::string job = demo.job();
  // `expected` holds the two zoom moves, then the two level moves.
  const std::vector<std::string> zoom_moves{expected[0], expected[1]};
  const std::vector<std::string> level_moves{expected[2], expected[3]};
  EXPECT_EQ(std::vector<std::string>{"  Main_demo().SetFocus();"} + lines("TrackBar_1055", zoom_moves) +
                lines("TrackBar_2207", level_moves),
            demo.job_body())
      << job;
  const jobs::ScriptRun played = jobs::run_job(job, "lists_track_bars");
  ASSERT_TRUE(played.ran) << played.error;
  // The stand-in player echoes each assignment with its chain.
  std::vector<std::string> chains{kMain + ".SetFocus()"};
  // Each Pos line loses its semicolon: Pos = 5; under TrackBar(1055) becomes ...TrackBar(1055).Pos
  // = 5.
  for (const std::string& move : zoom_moves)
    chains.push_back(kMain + ".WindowByID(\"ControlsPane\").TrackBar(1055)." + move.substr(0, move.size() - 1));
  for (const std::string& move : level_moves)
    chains.push_back(kMain + ".ChildDialog(\"Lists\").TrackBar(2207)." + move.substr(0, move.size() - 1));
  EXPECT_EQ(jobs::expect_chains(chains), played.lines) << literal_lines(played.lines);
  demo.quit();
  EXPECT_EQ("", replay_differs(job, recorded, "lists_track_bars")) << job;
}

}  // namespace
}  // namespace lists_test
