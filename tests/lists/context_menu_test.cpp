// The context-menu answers of the list box, list view, tab and track bar recorders, asked directly
// (the context-menu walk that calls them belongs to the menu recorder) against the live demo
// while it is recorded, so the tab's remote send is served by the demo's hook.
#include "capture/factory_table.h"
#include "lists_fixture.h"

namespace lists_test {
namespace {

TEST(ListsContextMenu, AnswersFollowTheItemUnderThePointAndTheSelection) {
  // Declared before demo, so it is destroyed after the demo session ends.
  capture_test::RecordingCleanup cleanup;
  DemoSession demo;
  std::string why;
  ASSERT_TRUE(demo.start(why)) << why;
  ASSERT_TRUE(demo.record());

  // Item rectangles are in the list box's client coordinates, and so are the points handed to the
  // factories.
  HWND fruit = demo.pane_item(IDC_FRUIT_LIST);  // Cherry (2) selected
  RECT cherry{}, banana{}, client{};
  SendMessageA(fruit, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&cherry));
  SendMessageA(fruit, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&banana));
  GetClientRect(fruit, &client);
  RECT last{};
  // Item 8 is the last fruit. The check ensures that a point two pixels above the client bottom
  // lies below every item.
  SendMessageA(fruit, LB_GETITEMRECT, 8, reinterpret_cast<LPARAM>(&last));
  ASSERT_LT(last.bottom + 4, client.bottom) << "no free space below the last fruit";
  HWND quote = demo.lists_item(IDC_QUOTE_TAB);  // tab 0 current
  HWND sheets = demo.lists_item(IDC_SHEETS_TAB);
  // These are tab item rectangles. Empty ones would put the centre points off every tab.
  const RECT quote0 = remote_rect(quote, TCM_GETITEMRECT, 0);
  const RECT quote1 = remote_rect(quote, TCM_GETITEMRECT, 1);
  const RECT sheets0 = remote_rect(sheets, TCM_GETITEMRECT, 0);
  RECT quote_client{};
  GetClientRect(quote, &quote_client);
  ASSERT_FALSE(IsRectEmpty(&quote0));
  ASSERT_FALSE(IsRectEmpty(&sheets0));

  // class_name is passed apart from window, so a case can give a real tab control another class
  // name. result is the expected answer, and text is the action line that must appear.
  struct Case {
    const char* what;
    int slot;
    HWND window;
    const char* class_name;
    POINT point;
    mrContextMenuRes result;
    const char* text;  // the action recorded, when any
  };
  // A factory answers cmNOT_MINE for another recorder's class, and the tab factory rejects a name
  // that merely contains SysTabControl32. The track bar recorder does not claim its context menu
  // here.
  const Case cases[] = {
      {"list box, selected item", ftLIST_BOX, fruit, "ListBox", centre(cherry), cmRECORDED, "ContextMenu(true);"},
      {"list box, unselected item", ftLIST_BOX, fruit, "ListBox", centre(banana), cmRECORDED, "ContextMenu(false);"},
      {"list box, below the last item", ftLIST_BOX, fruit, "ListBox", POINT{10, client.bottom - 2}, cmRECORDED,
       "ContextMenu(false);"},
      {"list box factory, a list view", ftLIST_BOX, demo.pane_item(IDC_FILES_LIST), "SysListView32", POINT{5, 5},
       cmNOT_MINE, nullptr},
      {"list view with a selection", ftLIST_VIEW, demo.pane_item(IDC_FILES_LIST), "SysListView32", POINT{5, 5},
       cmRECORDED, "ContextMenu(true);"},
      {"list view without a selection", ftLIST_VIEW, demo.lists_item(IDC_PARTS_LIST), "SysListView32", POINT{5, 5},
       cmRECORDED, "ContextMenu(false);"},
      {"list view factory, a list box", ftLIST_VIEW, fruit, "ListBox", POINT{5, 5}, cmNOT_MINE, nullptr},
      {"tab control, current tab", ftTAB_CTRL, quote, "SysTabControl32", centre(quote0), cmRECORDED,
       "ContextMenu(true);"},
      {"tab control, another tab", ftTAB_CTRL, quote, "SysTabControl32", centre(quote1), cmRECORDED,
       "ContextMenu(false);"},
      {"tab control, beside the tabs", ftTAB_CTRL, quote, "SysTabControl32", POINT{quote_client.right - 3, 3},
       cmRECORDED, "ContextMenu(false);"},
      {"tab window, current tab", ftTAB_CTRL, sheets, "BCGTabWnd", centre(sheets0), cmRECORDED, "ContextMenu(true);"},
      {"tab factory, a class that only contains the name", ftTAB_CTRL, quote, "MySysTabControl32", centre(quote0),
       cmNOT_MINE, nullptr},
      {"track bar", ftTRACK_BAR, demo.pane_item(IDC_ZOOM_TRACKBAR), "msctls_trackbar32", POINT{5, 5}, cmNOT_MINE,
       nullptr},
  };
  for (const Case& c : cases) {
    mrActionFactory* factory = vantrel::get_factory(c.slot, true);
    ASSERT_NE(nullptr, factory) << c.what;
    const size_t before = demo.actions().size();
    EXPECT_EQ(c.result, factory->context_menu_invoke(c.window, c.class_name, c.point)) << c.what;
    const std::vector<std::string> after = demo.actions();
    // A case without text must leave the action list unchanged; any other case adds exactly one
    // action.
    if (c.text == nullptr) {
      EXPECT_EQ(before, after.size()) << c.what;
    } else {
      ASSERT_EQ(before + 1, after.size()) << c.what;
      EXPECT_EQ(c.text, after.back()) << c.what;
      // The newly recorded action is a window action whose path includes the window that was asked
      // about.
      const auto* action = dynamic_cast<const mrBaseWindow*>(demo.recorder().get_actions().back().get());
      ASSERT_NE(nullptr, action);
      EXPECT_TRUE(action->is_path_window(c.window)) << c.what;
    }
  }
}

}  // namespace
}  // namespace lists_test
