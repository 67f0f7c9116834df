// The demo's CAD tree driven with real input: each kind of change a person makes to a part (its
// check, visibility, colour and star, by mouse and by key) gives one ItemByNumPath(...) line,
// never merged; selections in the CAD tree are recorded as in any tree, on the CAD tree.
#include "trees_fixture.h"

using namespace trees_test;

namespace {

const std::string kFocus = "  Main_demo().SetFocus();\r\n";
const std::string kTree = "  CADTree_2401().";
const std::string kMain = "MainWindow(\"demo\", \"\", \"VantrelDemoFrame\")";

class CadTree : public DemoRecording {
 protected:
  void SetUp() override {
    start(true);
    if (!HasFatalFailure()) activate(model_);
  }
};

TEST_F(CadTree, ColourOfTheFirstRootItem) {
  click(cad_tree_, swatch_point(cad_tree_, "1"));
  const std::string expected = kFocus + kTree + "ItemByNumPath(\"1\").Color = 255;\r\n";
  EXPECT_EQ(expected, body_when(expected));
  const std::vector<std::string> echoed = played("trees_cad_colour");
  ASSERT_FALSE(echoed.empty());
  EXPECT_EQ("Script ended", echoed.back());
  expect_round_trip("trees_cad_colour");
}

TEST_F(CadTree, EveryKindOfChangeByMouseAndKey) {
  struct Step {
    const char* what;
    std::function<void()> act;
    std::string line;  // what the step adds to the job
  };
  const Step steps[] = {
      {"icon of Column", [&] { click(cad_tree_, hit_point(cad_tree_, "1|2", TVHT_ONITEMICON)); },
       "ItemByNumPath(\"1|2\").Visible = false;"},
      {"icon of Column again", [&] { click(cad_tree_, hit_point(cad_tree_, "1|2", TVHT_ONITEMICON)); },
       "ItemByNumPath(\"1|2\").Visible = true;"},
      {"check box of Beam", [&] { click(cad_tree_, hit_point(cad_tree_, "1|3", TVHT_ONITEMSTATEICON)); },
       "ItemByNumPath(\"1|3\").Checked = false;"},
      {"check box of Beam again", [&] { click(cad_tree_, hit_point(cad_tree_, "1|3", TVHT_ONITEMSTATEICON)); },
       "ItemByNumPath(\"1|3\").Checked = true;"},
      {"star of Sketches", [&] { click(cad_tree_, star_point(cad_tree_, "2")); },
       "ItemByNumPath(\"2\").Starred = true;"},
      {"label of Outline", [&] { click(cad_tree_, label_point(cad_tree_, "2|1")); }, "SelectItem(\"2|1\");"},
      {"Space", [&] { press(VK_SPACE); }, "ItemByNumPath(\"2|1\").Checked = false;"},
      {"V", [&] { press('V'); }, "ItemByNumPath(\"2|1\").Visible = false;"},
      {"S", [&] { press('S'); }, "ItemByNumPath(\"2|1\").Starred = true;"},
      {"S again", [&] { press('S'); }, "ItemByNumPath(\"2|1\").Starred = false;"},
      {"C", [&] { press('C'); }, "ItemByNumPath(\"2|1\").Color = 255;"},
      {"C again", [&] { press('C'); }, "ItemByNumPath(\"2|1\").Color = 40960;"},
  };
  std::string expected = kFocus;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    expected += kTree + s.line + "\r\n";
    ASSERT_EQ(expected, body_when(expected));
  }
  // The stand-in echoes every line's chain, assignments included.
  std::vector<std::string> chains = {kMain + ".SetFocus()"};
  for (const Step& s : steps) {
    std::string line = s.line;
    if (!line.empty() && line.back() == ';') line.pop_back();
    chains.push_back(kMain + ".WindowByID(\"ModelWindow\").CADTree(2401)." + line);
  }
  EXPECT_EQ(jobs::expect_chains(chains), played("trees_cad_changes"));
  expect_round_trip("trees_cad_changes");
}

}  // namespace
