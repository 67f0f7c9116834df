// The toolbar and menu recorder on windows and menus of this test: how it reads items, its chain
// tracking for the cases real input cannot time (the one-second limit, commands that do not
// match), the action and path it builds from a chain record, its declarations, and the
// context-menu walk over the factories on the recorder side.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "capture/factory_table.h"
#include "capture/protocol.h"
#include "controls/mrToolBarFactory.h"
#include "recorder/mrRecorder.h"
#include "testkit.h"

namespace {

using vantrel::mrToolbarRec;

// ---- Class tests and declarations -----------------------------------------------------------------

TEST(ToolbarClasses, PrefixesOfTheToolbarLibrary) {
  // Each case gives a class name and whether it counts as the old prefix, the new one, or neither;
  // is_bcg_toolbar_class must be the union of the two.
  struct Case {
    const char* name;
    bool old_class, new_class;
  };
  // The checks are by prefix and case sensitive. Suffixes such as :400000:8 or Popup still match,
  // while the lower-case name, the prefix one letter short, the common-controls class and the
  // empty string do not.
  const Case cases[] = {{"BCGToolBar", true, false},         {"BCGToolBar:400000:8", true, false},
                        {"BCGPToolBar", false, true},        {"BCGPToolBarPopup", false, true},
                        {"bcgptoolbar", false, false},       {"BCGPToolBa", false, false},
                        {"ToolbarWindow32", false, false},   {"", false, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.old_class, mrToolBarFactory::is_old_bcg_toolbar_class(c.name)) << c.name;
    EXPECT_EQ(c.new_class, mrToolBarFactory::is_new_bcg_toolbar_class(c.name)) << c.name;
    EXPECT_EQ(c.old_class || c.new_class, mrToolBarFactory::is_bcg_toolbar_class(c.name)) << c.name;
  }
}

// The entry is zeroed, then filled in; strcpy needs both texts to fit the fixed arrays of
// mrWindowInfo.
mrWindowInfo entry(const char* class_name, const char* text, int64_t id, uint32_t flags = 0) {
  mrWindowInfo w{};
  std::strcpy(w.class_name, class_name);
  std::strcpy(w.text, text);
  w.id = id;
  w.flags = flags;
  return w;
}

// Without a recorder the factory writes IDs as numbers, which keeps the expected texts plain.
TEST(ToolbarDeclarations, EachKindOfChainEntry) {
  struct Case {
    mrWindowInfo window;
    mrDeclarationRes result;
    const char* declaration;
    const char* recursive;
    const char* variable;
  };
  // Toolbars, whether the common class or a BCGP prefix, declare as children by text and id, with
  // a recursive form, and a non-empty text is the variable name itself. Both menus are
  // drACTIVE_DIALOG. A button with flag 0x10 is declared by position, GetItem(3); without it, by
  // text and id, with the variable TBB_ plus text, or ToolbarButton_ plus id. Both popup entries
  // declare Expand().
  const Case cases[] = {
      {entry("ToolbarWindow32", "", 1001), drCHILD, "Toolbar(\"\", 1001)", "Toolbar(\"\", 1001, mpRECURSIVE_SEARCH)",
       "Toolbar_1001"},
      {entry("BCGPToolBar:x", "Draw \"it\"", 5), drCHILD, "Toolbar(\"Draw \\\"it\\\"\", 5)",
       "Toolbar(\"Draw \\\"it\\\"\", 5, mpRECURSIVE_SEARCH)", "Draw \"it\""},
      {entry("mrMainMenuClass", "", 0), drACTIVE_DIALOG, "MainMenu()", "MainMenu()", "MainMenu"},
      {entry("mrContextMenuClass", "", 0), drACTIVE_DIALOG, "CurrentContextMenu()", "CurrentContextMenu()",
       "CurrentContextMenu"},
      {entry("mrToolbarButtonClass", "", 3, 0x10), drCHILD, "GetItem(3)", "GetItem(3)", "ToolbarButton_3"},
      {entry("mrToolbarButtonClass", "&New", 40001), drCHILD, "GetItemByID(\"&New\", 40001)",
       "GetItemByID(\"&New\", 40001)", "TBB_&New"},
      {entry("mrToolbarButtonClass", "", 40001), drCHILD, "GetItemByID(\"\", 40001)", "GetItemByID(\"\", 40001)",
       "ToolbarButton_40001"},
      {entry("mrPopupToolbarClass", "", 2, 0x10), drCHILD, "Expand()", "Expand()", "PopupToolbar_2"},
      {entry("mrPopupToolbarClass", "&File", 0), drCHILD, "Expand()", "Expand()", "PT_&File"},
  };
  mrToolBarFactory factory;
  for (const Case& c : cases) {
    std::string d, r, v;
    EXPECT_EQ(c.result, factory.get_declaration(&c.window, d, r, v)) << c.window.class_name;
    EXPECT_EQ(c.declaration, d) << c.window.class_name;
    EXPECT_EQ(c.recursive, r) << c.window.class_name;
    EXPECT_EQ(c.variable, v) << c.window.class_name;
  }
  // A class no case covers gives drNONE and leaves all three strings as they were.
  const mrWindowInfo other = entry("Button", "OK", 1);
  std::string d = "x", r = "y", v = "z";
  EXPECT_EQ(drNONE, factory.get_declaration(&other, d, r, v));
  EXPECT_EQ("x", d);
  EXPECT_EQ("y", r);
  EXPECT_EQ("z", v);
}

// ---- Windows of the test ---------------------------------------------------------------------------

struct TestWindows {
  // A frame without WS_VISIBLE, holding a static child with id 77 and a toolbar with id 1001. The
  // toolbar holds button 501, a separator and a checked check button 502, at indexes 0, 1 and 2.
  HWND frame = nullptr;
  HWND child = nullptr;
  HWND toolbar = nullptr;
  TestWindows() {
    // ICC_BAR_CLASSES registers the toolbar class before the toolbar is created.
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_BAR_CLASSES};
    InitCommonControlsEx(&icc);
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "MenusTestFrame";
    // A second registration in the same process fails, and later frames use the class registered
    // the first time.
    RegisterClassA(&wc);
    frame = CreateWindowExA(0, wc.lpszClassName, "Menus frame", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr,
                            nullptr, wc.hInstance, nullptr);
    child = CreateWindowExA(0, "Static", "pane", WS_CHILD | WS_VISIBLE, 10, 40, 100, 100, frame,
                            reinterpret_cast<HMENU>(77), wc.hInstance, nullptr);
    toolbar = CreateWindowExA(0, TOOLBARCLASSNAMEA, nullptr, WS_CHILD | WS_VISIBLE | CCS_TOP, 0, 0, 0, 0, frame,
                              reinterpret_cast<HMENU>(1001), wc.hInstance, nullptr);
    // The structure size has to be set before any button is added.
    SendMessageA(toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    TBBUTTON buttons[] = {{0, 501, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, -1},
                          {0, 0, 0, BTNS_SEP, {}, 0, -1},
                          {0, 502, TBSTATE_ENABLED | TBSTATE_CHECKED, BTNS_CHECK, {}, 0, -1}};
    SendMessageA(toolbar, TB_ADDBUTTONSA, 3, reinterpret_cast<LPARAM>(buttons));
    // The toolbar was created 0 by 0, and TB_AUTOSIZE sizes it so that the buttons get real
    // rectangles.
    SendMessageA(toolbar, TB_AUTOSIZE, 0, 0);
  }
  // Destroying the frame also destroys its children.
  ~TestWindows() { DestroyWindow(frame); }
  POINT button_centre(int index) const {
    RECT r{};
    // `index` counts the separator, so index 2 is the check button.
    SendMessageA(toolbar, TB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r));
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
};

TEST(ToolbarItems, MenuItemsByPositionAndFromMenuSelect) {
  TestWindows w;
  HMENU menu = CreatePopupMenu();
  HMENU sub = CreatePopupMenu();
  // Positions are 0 &First (10), 1 the separator, 2 &Sub (a popup), 3 &Checked (11, checked) and 4
  // No command (id 0).
  AppendMenuA(sub, MF_STRING, 12, "Inner");
  AppendMenuA(menu, MF_STRING, 10, "&First");
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(menu, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(sub), "&Sub");
  AppendMenuA(menu, MF_STRING | MF_CHECKED, 11, "&Checked");
  AppendMenuA(menu, MF_STRING, 0, "No command");

  // The record starts with no item, index -1, and takes its window text from the frame.
  mrToolbarRec rec = mrToolBarFactory::new_record(w.frame, menu);
  EXPECT_EQ(-1, rec.item_index);
  EXPECT_STREQ("Menus frame", rec.window_text);
  EXPECT_FALSE(mrToolBarFactory::read_item(rec, 1)) << "a separator is never picked";
  // read_menu_select takes WM_MENUSELECT's wParam: the low word is the id, here 11, and the high
  // word the flags. It finds position 3 and copies the item's command, text and state.
  ASSERT_TRUE(mrToolBarFactory::read_menu_select(rec, MAKEWPARAM(11, MF_CHECKED)));
  EXPECT_EQ(3, rec.item_index);
  EXPECT_EQ(11u, rec.item_command);
  EXPECT_STREQ("&Checked", rec.item_text);
  EXPECT_NE(0u, rec.item_state & MFS_CHECKED);
  // A submenu's item is named by its position; its identifier is the submenu's handle, not a command.
  ASSERT_TRUE(mrToolBarFactory::read_menu_select(rec, MAKEWPARAM(2, MF_POPUP)));
  EXPECT_EQ(2, rec.item_index);
  EXPECT_EQ(0u, rec.item_command);
  EXPECT_STREQ("&Sub", rec.item_text);
  // An id that no item has, 99, finds nothing.
  EXPECT_FALSE(mrToolBarFactory::read_menu_select(rec, MAKEWPARAM(99, 0)));
  // Identifier 0 is the separator's too: the item is the first one that can be picked, or the
  // highlighted one.
  ASSERT_TRUE(mrToolBarFactory::read_menu_select(rec, MAKEWPARAM(0, 0)));
  // Position 4, "No command", and not the separator at position 1, even though the separator's id
  // is 0 too.
  EXPECT_EQ(4, rec.item_index);
  // "Another" takes position 5 with id 0; once it is highlighted, it wins over position 4.
  AppendMenuA(menu, MF_STRING, 0, "Another");
  MENUITEMINFOA hilite{};
  hilite.cbSize = sizeof hilite;
  hilite.fMask = MIIM_STATE;
  hilite.fState = MFS_HILITE;
  SetMenuItemInfoA(menu, 5, TRUE, &hilite);
  ASSERT_TRUE(mrToolBarFactory::read_menu_select(rec, MAKEWPARAM(0, 0)));
  EXPECT_EQ(5, rec.item_index);
  // Destroying the top menu also destroys the submenu attached to it.
  DestroyMenu(menu);
}

TEST(ToolbarItems, ToolbarButtonsByHitTest) {
  TestWindows w;
  // A null menu makes this a toolbar record, and the control id comes from the toolbar window.
  mrToolbarRec rec = mrToolBarFactory::new_record(w.toolbar, nullptr);
  EXPECT_EQ(1001, rec.control_id);
  // The hit test at button 2's centre copies its index, command, type and state, and keeps the
  // point in the record.
  ASSERT_TRUE(mrToolBarFactory::hit_test(rec, w.button_centre(2)));
  EXPECT_EQ(2, rec.item_index);
  EXPECT_EQ(502u, rec.item_command);
  EXPECT_EQ(static_cast<uint32_t>(BTNS_CHECK), rec.item_type);
  EXPECT_NE(0u, rec.item_state & TBSTATE_CHECKED);
  EXPECT_EQ(w.button_centre(2).x, rec.x);
  EXPECT_FALSE(mrToolBarFactory::hit_test(rec, w.button_centre(1))) << "the separator";
  // A point that hits no button also resets item_index to -1.
  EXPECT_FALSE(mrToolBarFactory::hit_test(rec, POINT{3000, 5}));
  EXPECT_EQ(-1, rec.item_index);
  // Any non-null menu handle, here 1, makes a menu record, which hit_test refuses.
  mrToolbarRec menu_rec = mrToolBarFactory::new_record(w.frame, reinterpret_cast<HMENU>(1));
  EXPECT_FALSE(mrToolBarFactory::hit_test(menu_rec, w.button_centre(0))) << "menus are not hit-tested";
}

// ---- Chain tracking with a clock of the test's own ---------------------------------------------------

DWORD g_now = 100000;
// Returns g_now, which the tests advance to step across the one-second limit. g_now is never
// reset, so each test moves it by relative amounts only.
DWORD fake_clock() { return g_now; }

struct FakeClock {
  mrBaseWindowFactory::tick_source previous;
  // The previous tick source is kept and put back when the clock leaves scope, so later tests see
  // the real clock again.
  FakeClock() : previous(mrBaseWindowFactory::set_tick_source(fake_clock)) {}
  ~FakeClock() { mrBaseWindowFactory::set_tick_source(previous); }
};

bool offer(mrToolBarFactory& f, HWND w, UINT message, WPARAM wp, LPARAM lp) {
  // Builds the CWPSTRUCT a call-window hook delivers; aggregate order is lParam, wParam, message,
  // hwnd. A true result means the factory swallowed the message.
  CWPSTRUCT cwp{lp, wp, message, w};
  return f.handle_message(vantrel::hkCALL_WINDOW, 0, 0, reinterpret_cast<LPARAM>(&cwp));
}

// Packs client coordinates the way mouse messages carry them.
LPARAM at(POINT p) { return MAKELPARAM(p.x, p.y); }

TEST(ToolbarTracking, ButtonPressStartsAChainTheMatchingCommandEnds) {
  TestWindows w;
  FakeClock clock;
  mrToolBarFactory f;
  // The press on button 0 starts a toolbar chain, and the snapshot holds one record with command
  // 501.
  EXPECT_TRUE(offer(f, w.toolbar, WM_LBUTTONDOWN, MK_LBUTTON, at(w.button_centre(0))));
  ASSERT_EQ(vantrel::ttTOOLBAR, f.get_tracking());
  ASSERT_EQ(1u, f.get_snapshot().size());
  EXPECT_EQ(501u, f.get_snapshot().back().item_command);
  // 200 ms later, well inside the limit, the release still belongs to the chain.
  g_now += 200;
  EXPECT_TRUE(offer(f, w.toolbar, WM_LBUTTONUP, 0, at(w.button_centre(0))));
  // An accelerator's command (high word 1) and another command are not this chain's.
  EXPECT_FALSE(offer(f, w.frame, WM_COMMAND, MAKEWPARAM(501, 1), 0));
  EXPECT_FALSE(offer(f, w.frame, WM_COMMAND, MAKEWPARAM(502, 0), 0));
  EXPECT_EQ(vantrel::ttTOOLBAR, f.get_tracking());
  // A WM_COMMAND with id 501, notification 0 and the toolbar as lParam matches and ends the chain,
  // which empties the stack.
  EXPECT_TRUE(offer(f, w.frame, WM_COMMAND, MAKEWPARAM(501, 0), reinterpret_cast<LPARAM>(w.toolbar)));
  EXPECT_EQ(vantrel::ttNONE, f.get_tracking());
  EXPECT_TRUE(f.get_stack().empty());
  EXPECT_EQ(1u, f.get_snapshot().size()) << "the snapshot stays after the chain";
}

// At exactly 1000 ms after the press (101000 against 100000 on the fake clock) the chain is still
// open. One millisecond more, and the release ends it without being swallowed.
TEST(ToolbarTracking, ButtonHeldLongerThanTheTimeoutEndsTheChain) {
  TestWindows w;
  FakeClock clock;
  mrToolBarFactory f;
  offer(f, w.toolbar, WM_LBUTTONDOWN, MK_LBUTTON, at(w.button_centre(0)));
  g_now += 1000;  // not yet run out: the release still belongs to the chain
  EXPECT_TRUE(offer(f, w.toolbar, WM_MOUSEMOVE, MK_LBUTTON, at(w.button_centre(0))));
  EXPECT_EQ(vantrel::ttTOOLBAR, f.get_tracking());
  g_now += 1;
  EXPECT_FALSE(offer(f, w.toolbar, WM_LBUTTONUP, 0, at(w.button_centre(0))));
  EXPECT_EQ(vantrel::ttNONE, f.get_tracking());
  // Nothing is tracked now: the command goes to the recorders after this one.
  EXPECT_FALSE(offer(f, w.frame, WM_COMMAND, MAKEWPARAM(501, 0), reinterpret_cast<LPARAM>(w.toolbar)));
  // The next press is a click of its own.
  EXPECT_TRUE(offer(f, w.toolbar, WM_LBUTTONDOWN, MK_LBUTTON, at(w.button_centre(0))));
  EXPECT_EQ(vantrel::ttTOOLBAR, f.get_tracking());
}

// Under real input some other message (a caret's timer) comes first after the timeout: the release
// that follows belongs to the held press and starts nothing, and no click is recorded.
TEST(ToolbarTracking, ReleaseOfAButtonHeldPastTheTimeoutStartsNothing) {
  TestWindows w;
  FakeClock clock;
  mrToolBarFactory f;
  offer(f, w.toolbar, WM_LBUTTONDOWN, MK_LBUTTON, at(w.button_centre(0)));
  // 1500 ms past the press the limit has run out, so the first message to arrive, a timer on
  // another window, ends the chain and is not swallowed.
  g_now += 1500;
  EXPECT_FALSE(offer(f, w.child, WM_TIMER, 1, 0));
  EXPECT_EQ(vantrel::ttNONE, f.get_tracking());
  EXPECT_TRUE(offer(f, w.toolbar, WM_LBUTTONUP, 0, at(w.button_centre(0)))) << "swallowed";
  EXPECT_EQ(vantrel::ttNONE, f.get_tracking());
  EXPECT_FALSE(offer(f, w.frame, WM_COMMAND, MAKEWPARAM(501, 0), reinterpret_cast<LPARAM>(w.toolbar)));
  // A release after a quick press still belongs to its click.
  EXPECT_TRUE(offer(f, w.toolbar, WM_LBUTTONDOWN, MK_LBUTTON, at(w.button_centre(0))));
  // A release 100 ms after its press keeps the chain open until the matching command.
  g_now += 100;
  EXPECT_TRUE(offer(f, w.toolbar, WM_LBUTTONUP, 0, at(w.button_centre(0))));
  EXPECT_EQ(vantrel::ttTOOLBAR, f.get_tracking());
  EXPECT_TRUE(offer(f, w.frame, WM_COMMAND, MAKEWPARAM(501, 0), reinterpret_cast<LPARAM>(w.toolbar)));
}

// This test runs on the real tick source, with no FakeClock.
TEST(ToolbarTracking, PressAwayFromButtonsAndOtherClassesStartNothing) {
  TestWindows w;
  mrToolBarFactory f;
  // The press at (3000, 5) hits no button. It is swallowed but starts no chain.
  EXPECT_TRUE(offer(f, w.toolbar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3000, 5))) << "swallowed";
  EXPECT_EQ(vantrel::ttNONE, f.get_tracking());
  // A left press on the static child does not belong to the toolbar recorder at all.
  EXPECT_FALSE(offer(f, w.child, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5)));
  // A right press starts a context-menu chain but leaves the press to the other recorders.
  EXPECT_FALSE(offer(f, w.child, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 6)));
  EXPECT_EQ(vantrel::ttCONTEXT_MENU, f.get_tracking());
  // A call-window-return notice with lParam 0 is not handled.
  EXPECT_FALSE(f.handle_message(vantrel::hkCALL_WINDOW_RETURN, 0, 0, 0));
  // The release of a right drag still reaches the other recorders; other messages to the window
  // the menu was asked on belong to the chain.
  EXPECT_FALSE(offer(f, w.child, WM_RBUTTONUP, 0, MAKELPARAM(30, 6)));
  EXPECT_EQ(vantrel::ttCONTEXT_MENU, f.get_tracking());
  EXPECT_TRUE(offer(f, w.child, WM_MOUSEMOVE, 0, MAKELPARAM(30, 6)));
}

// ---- The action and its path ------------------------------------------------------------------------

std::vector<unsigned char> chain(int32_t tracking, HWND start, POINT point, const std::vector<mrToolbarRec>& recs) {
  // Lays out a chain as copy_data receives it: a head, then `count` items. The head is copied as
  // sizeof head bytes and the items right after them, so the layout holds where that size equals
  // kToolbarChainHeadSize. Two items take kToolbarChainHeadSize + 2 * kToolbarItemSize bytes.
  std::vector<unsigned char> data(vantrel::kToolbarChainHeadSize + vantrel::kToolbarItemSize * recs.size());
  vantrel::mrToolbarChainRec head{};
  head.tracking = tracking;
  head.start_hwnd = reinterpret_cast<uint64_t>(start);
  head.start_x = point.x;
  head.start_y = point.y;
  head.count = recs.size();
  std::memcpy(data.data(), &head, sizeof head);
  // With no items only the head is written.
  if (!recs.empty()) std::memcpy(data.data() + sizeof head, recs.data(), vantrel::kToolbarItemSize * recs.size());
  return data;
}

mrToolbarRec item(HWND w, uint64_t menu, int index, uint32_t command, const char* text, uint32_t type = 0,
                  uint32_t state = 0) {
  // new_record fills the window part of the record; the item fields are then overwritten with the
  // given values.
  mrToolbarRec rec = mrToolBarFactory::new_record(w, reinterpret_cast<HMENU>(menu));
  rec.item_index = index;
  rec.item_command = command;
  std::strcpy(rec.item_text, text);
  rec.item_type = type;
  rec.item_state = state;
  return rec;
}

std::vector<std::string> classes_of(const mrWindowPath& path) {
  std::vector<std::string> out;
  for (const mrWindowInfo& e : path) out.push_back(e.class_name);
  return out;
}

TEST(ToolbarAction, MainMenuChainRunsFromThePickedItemOutwards) {
  TestWindows w;
  mrToolBarFactory f;
  HWND popup = w.child;  // stands for the popup menu window
  const auto data = chain(vantrel::ttMAIN_MENU, w.frame, POINT{0, 0},
                          {item(w.frame, 0x1234, 4, 0, "&Tools"), item(popup, 0x5678, 0, 41300, "Show &Grid", 0, MFS_CHECKED)});
  mrToolBar action(data.data(), &f);
  const mrWindowPath& path = action.get_path();
  // The path runs from the picked item outwards: the item, the popup entry for &Tools, the &Tools
  // button on the main menu, the main menu, and the frame.
  EXPECT_EQ((std::vector<std::string>{"mrToolbarButtonClass", "mrPopupToolbarClass", "mrToolbarButtonClass",
                                      "mrMainMenuClass", "MenusTestFrame"}),
            classes_of(path));
  EXPECT_STREQ("Show &Grid", path[0].text);
  EXPECT_EQ(41300, path[0].id);
  EXPECT_EQ(popup, path[0].hwnd);
  EXPECT_STREQ("&Tools", path[1].text);
  EXPECT_STREQ("&Tools", path[2].text);
  EXPECT_EQ(w.frame, path[3].hwnd);
  EXPECT_EQ(w.frame, path[4].hwnd);
  EXPECT_EQ(w.frame, action.get_hwnd());
  // Picking a checked item records turning it off.
  EXPECT_EQ("Checked = false;", action.get_action_string());
}

TEST(ToolbarAction, ContextMenuHangsOnTheStartWindowAndItemsWithoutIdUsePositions) {
  TestWindows w;
  mrToolBarFactory f;
  // The picked item has command 0 and position 2.
  const auto data = chain(vantrel::ttCONTEXT_MENU, w.child, POINT{5, 6}, {item(w.frame, 0x5678, 2, 0, "")});
  mrToolBar action(data.data(), &f);
  const mrWindowPath& path = action.get_path();
  // A context menu hangs on the window the chain started on, the static child, followed by that
  // window's parent frame.
  EXPECT_EQ((std::vector<std::string>{"mrToolbarButtonClass", "mrContextMenuClass", "Static", "MenusTestFrame"}),
            classes_of(path));
  // Without a command, the item's id is its position, 2, and flag 0x10 is set.
  EXPECT_EQ(2, path[0].id);
  EXPECT_EQ(0x10u, path[0].flags & 0x10u);
  EXPECT_EQ(w.child, path[1].hwnd);
  // With state 0 the item is not checked, so picking it records Checked = true.
  EXPECT_EQ("Checked = true;", action.get_action_string());
}

TEST(ToolbarAction, ActionTextOfToolbarButtons) {
  TestWindows w;
  mrToolBarFactory f;
  struct Case {
    uint32_t type, state;
    const char* text;
  };
  // A plain button gives Click(), and a check button gives the opposite of its current state. A
  // dropdown gives Click() even while checked.
  const Case cases[] = {{BTNS_BUTTON, TBSTATE_ENABLED, "Click();"},
                        {BTNS_CHECK, TBSTATE_ENABLED | TBSTATE_CHECKED, "Checked = false;"},
                        {BTNS_CHECK, TBSTATE_ENABLED, "Checked = true;"},
                        {BTNS_DROPDOWN, TBSTATE_CHECKED, "Click();"}};
  for (const Case& c : cases) {
    const auto data = chain(vantrel::ttTOOLBAR, w.toolbar, POINT{1, 1}, {item(w.toolbar, 0, 0, 501, "", c.type, c.state)});
    mrToolBar action(data.data(), &f);
    EXPECT_EQ(c.text, action.get_action_string()) << c.type << " " << c.state;
    // Every toolbar case has the same path: the button, the toolbar, then the frame.
    EXPECT_EQ((std::vector<std::string>{"mrToolbarButtonClass", "ToolbarWindow32", "MenusTestFrame"}),
              classes_of(action.get_path()));
  }
}

// ---- The context-menu walk on the recorder side ---------------------------------------------------------

class FakeFactory : public mrActionFactory {
 public:
  // Answers context_menu_invoke with a fixed result and keeps the arguments of the last call.
  // Every other member does nothing or reports nothing.
  explicit FakeFactory(mrContextMenuRes answer) : answer_(answer) {}
  mrFactoryType get_factory_type() override { return ftLOGGER; }
  void on_start_record() override {}
  bool handle_message(int, int, WPARAM, LPARAM) override { return false; }
  void copy_data(const void*) override {}
  mrDeclarationRes get_declaration(const mrWindowInfo*, std::string&, std::string&, std::string&) override {
    return drNONE;
  }
  mrContextMenuRes context_menu_invoke(HWND window, const char* class_name, const POINT& point) override {
    // Counts the calls, so the tests can tell which factories the walk asked.
    ++calls;
    window_ = window;
    class_name_ = class_name;
    point_ = point;
    return answer_;
  }
  int calls = 0;
  HWND window_ = nullptr;
  std::string class_name_;
  POINT point_{};

 private:
  mrContextMenuRes answer_;
};

struct Slot {
  int slot;
  // Puts the factory into slot `s` of the table, and empties the slot at the end of the scope so
  // the next block starts without it.
  Slot(int s, mrActionFactory* f) : slot(s) { vantrel::replace_factory(s, f); }
  ~Slot() { vantrel::replace_factory(slot, nullptr); }
};

TEST(ToolbarContextMenuWalk, FirstClaimingFactoryDecides) {
  TestWindows w;
  mrRecorder recorder;
  const mrToolbarRec picked = item(w.frame, 0x5678, 0, 41310, "&Refresh");
  // Sends a context-menu chain started on the static child at `start`, with one picked item, as
  // tool-bar data to the recorder.
  const auto send = [&](POINT start) {
    const auto data = chain(vantrel::ttCONTEXT_MENU, w.child, start, {picked});
    recorder.copy_data(ftTOOL_BAR, data.data(), data.size());
  };

  {  // an edit box claims the window and nothing is recorded
    // The edit slot is asked first. Its cmIGNORED ends the walk, so nothing is recorded and the
    // list factory is never asked.
    FakeFactory edit(cmIGNORED), list(cmRECORDED);
    Slot s8(ftEDIT, &edit), s3(ftLIST_BOX, &list);
    send(POINT{5, 6});
    EXPECT_TRUE(recorder.get_actions().empty());
    EXPECT_EQ(1, edit.calls);
    EXPECT_EQ(0, list.calls) << "the walk stops at the first claim";
    // The factory receives the start window, its class, and the start point from the chain's head.
    EXPECT_EQ(w.child, edit.window_);
    EXPECT_EQ("Static", edit.class_name_);
    EXPECT_EQ(5, edit.point_.x);
    EXPECT_EQ(6, edit.point_.y);
  }
  {  // a list recorder records its own action; the command follows
    // cmNOT_MINE passes the walk on to the list factory, which answers cmRECORDED. The recorder
    // then adds only the command's action.
    FakeFactory edit(cmNOT_MINE), list(cmRECORDED);
    Slot s8(ftEDIT, &edit), s3(ftLIST_BOX, &list);
    send(POINT{5, 6});
    EXPECT_EQ(1, edit.calls);
    EXPECT_EQ(1, list.calls);
    ASSERT_EQ(1u, recorder.get_actions().size());
    EXPECT_EQ("Checked = true;", dynamic_cast<mrBaseWindow&>(*recorder.get_actions().back()).get_action_string());
  }
  {  // a popup opened out of nothing (-1, -1) asks no factory
    FakeFactory edit(cmIGNORED);
    Slot s8(ftEDIT, &edit);
    // With (-1, -1) as the start point no factory is asked, and only the command is added, for 2
    // actions in all.
    send(POINT{-1, -1});
    EXPECT_EQ(0, edit.calls);
    EXPECT_EQ(2u, recorder.get_actions().size());
  }
  // Nobody else claims the window: the generic recorder records ContextMenu, then the command.
  send(POINT{7, 8});
  ASSERT_EQ(4u, recorder.get_actions().size());
  EXPECT_EQ("ContextMenu(7, 8);",
            dynamic_cast<mrBaseWindow&>(**std::next(recorder.get_actions().begin(), 2)).get_action_string());
  // A chain whose head counts more items than the record holds is dropped.
  auto data = chain(vantrel::ttTOOLBAR, w.toolbar, POINT{0, 0}, {picked});
  // The head claims 5 items while the data holds one, and the recorder keeps its 4 actions.
  reinterpret_cast<vantrel::mrToolbarChainRec*>(data.data())->count = 5;
  recorder.copy_data(ftTOOL_BAR, data.data(), data.size());
  EXPECT_EQ(4u, recorder.get_actions().size());
}

}  // namespace
