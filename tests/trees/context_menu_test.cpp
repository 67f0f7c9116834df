// The context-menu answers of the tree, CAD tree and CAD view recorders, asked the way the menu
// recorder asks them (with the window, its class and the click point in client coordinates)
// during a recording of the demo; and the CAD view's declarations.
#include "capture/factory_table.h"
#include "trees_fixture.h"

using namespace trees_test;

namespace {

mrContextMenuRes ask(int slot, HWND w, const char* cls, POINT p) {
  mrActionFactory* f = vantrel::get_factory(slot, true);
  return f != nullptr ? f->context_menu_invoke(w, cls, p) : cmNOT_MINE;
}

class TreeContextMenu : public DemoRecording {
 protected:
  void SetUp() override { start(true); }
  // The row of the item at `path`, whole width.
  RECT row(HWND tree, const std::string& path) { return item_rect(tree, item_at(tree, path), false); }
  POINT middle(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
};

TEST_F(TreeContextMenu, OverTheSelectedRowOrElsewhere) {
  const std::string focus = "  Main_demo().SetFocus();\r\n";
  const std::string tree = "  TreeCtrl_1045().";
  SendMessageA(tree_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item_at(tree_, "1|1")));
  ASSERT_TRUE(testkit::wait_until([&] { return !recorder_.get_actions().empty(); }, 5000));
  recorder_.get_actions().clear();  // the selection made for the test

  EXPECT_EQ(cmRECORDED, ask(ftTREE_VIEW, tree_, "SysTreeView32", middle(row(tree_, "1|1"))));
  EXPECT_EQ(cmRECORDED, ask(ftTREE_VIEW, tree_, "SysTreeView32", middle(row(tree_, "1|2"))));
  EXPECT_EQ(focus + tree + "ContextMenu(true);\r\n" + tree + "ContextMenu(false);\r\n", body());

  // No selected item.
  recorder_.get_actions().clear();
  SendMessageA(tree_, TVM_SELECTITEM, TVGN_CARET, 0);
  testkit::pump_for(500);
  recorder_.get_actions().clear();
  ASSERT_EQ(nullptr, next_item(tree_, TVGN_CARET, nullptr));
  EXPECT_EQ(cmRECORDED, ask(ftTREE_VIEW, tree_, "SysTreeView32", POINT{5, 5}));
  EXPECT_EQ(focus + tree + "ContextMenu(false);\r\n", body());

  // The CAD tree is the CAD tree recorder's, whatever its class; other windows are not theirs.
  recorder_.get_actions().clear();
  const POINT on_first = middle(row(cad_tree_, "1"));
  SendMessageA(cad_tree_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item_at(cad_tree_, "1")));
  testkit::pump_for(500);
  recorder_.get_actions().clear();
  EXPECT_EQ(cmNOT_MINE, ask(ftCAD_TREE, tree_, "SysTreeView32", POINT{5, 5}));
  EXPECT_EQ(cmNOT_MINE, ask(ftTREE_VIEW, view_, demo::kCadViewClass, POINT{5, 5}));
  EXPECT_EQ(cmRECORDED, ask(ftCAD_TREE, cad_tree_, "SysTreeView32", on_first));
  EXPECT_EQ(focus + "  CADTree_2401().ContextMenu(true);\r\n", body());
  EXPECT_EQ(cmNOT_MINE, ask(ftCAD_VIEW, cad_tree_, "SysTreeView32", on_first));
}

// A right click on the view opens its menu; the walk's answer replaces the click by the menu.
TEST_F(TreeContextMenu, CadViewMenuReplacesTheRightClick) {
  activate(model_);
  click(view_, POINT{90, 70}, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
  RECT r;
  GetClientRect(view_, &r);
  const std::string size = std::to_string(r.right + 1) + ", " + std::to_string(r.bottom + 1);
  const std::string camera = "  CADView().SetCameraPosition(\"yaw 30 pitch 20 pan 0 0 zoom 100\", " + size + ");\r\n";
  const std::string focus = "  Main_demo().SetFocus();\r\n";
  const std::string clicked = focus + camera + "  CADView().Click(2, 90, 70, " + size + ", 0);\r\n";
  ASSERT_EQ(clicked, body_when(clicked));
  EXPECT_EQ(cmRECORDED, ask(ftCAD_VIEW, view_, demo::kCadViewClass, POINT{90, 70}));
  press(VK_ESCAPE);
  EXPECT_EQ(focus + camera + "  CADView().ContextMenu(90, 70, " + size + ");\r\n", body());
}

TEST(CadViewDeclaration, ByNameOrAsTheView) {
  mrCADViewFactory factory;
  mrWindowInfo w{};
  std::strcpy(w.class_name, "CADViewClass");
  std::string d = "untouched", r = "untouched", v = "untouched";
  EXPECT_EQ(drBY_NAME, factory.get_declaration(&w, d, r, v));
  EXPECT_EQ("CADView()", d);
  EXPECT_EQ("CADView()", r);
  EXPECT_EQ("CADView", v);
  std::strcpy(w.name, "Top \"1\"");
  EXPECT_EQ(drBY_NAME, factory.get_declaration(&w, d, r, v));
  EXPECT_EQ("CADViewByID(\"Top \\\"1\\\"\")", d);
  EXPECT_EQ(d, r);
  EXPECT_EQ("Top \"1\"", v);
  std::strcpy(w.class_name, "CADTreeClass");
  d = r = v = "untouched";
  EXPECT_EQ(drNONE, factory.get_declaration(&w, d, r, v));
  EXPECT_EQ("untouched", d);
  EXPECT_EQ("untouched", r);
  EXPECT_EQ("untouched", v);
}

}  // namespace
