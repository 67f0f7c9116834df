// The demo target application, driven from outside as the recorder drives it: a separate
// process whose windows are found by class and title, whose controls are read with window
// messages (structures that the target must fill go through memory allocated in the target), and
// which answers the query messages with atoms, numbers and IDs exactly as demo_protocol.h says.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "demo_protocol.h"
#include "remote_buffer.h"
#include "testkit.h"

namespace {

// Starting the demo may take up to 30 seconds. Every later wait and every send is limited to 10
// seconds.
constexpr DWORD kStartTimeout = 30000;
constexpr DWORD kTimeout = 10000;

using testkit::RemoteBuffer;

// RegisterWindowMessageA gives the same number in every process that registers the same string, so
// these numbers match the ones the demo answers to.
struct QueryMessages {
  UINT window_name = RegisterWindowMessageA(demo::kMsgGetWindowName);
  UINT template_id = RegisterWindowMessageA(demo::kMsgGetDialogTemplateID);
  UINT res_library = RegisterWindowMessageA(demo::kMsgGetDialogResLibrary);
  UINT window_idd = RegisterWindowMessageA(demo::kMsgGetWindowIDD);
};

// String atoms lie between 0xC000 and 0xFFFF, so an answer with these bits set is read as an atom.
// Zero, IDs and small numbers have none of them.
bool is_atom(LRESULT r) { return (r & 0xC000) != 0; }

// Reads the name of an atom answer and deletes the reference the answer added.
std::string take_atom(LRESULT r) {
  // Each name answer holds one reference of its own. Deleting it once here leaves the atom table
  // as it was before the query. Names longer than 259 characters are cut.
  char name[260] = {};
  const ATOM atom = static_cast<ATOM>(r & 0xFFFF);
  GlobalGetAtomNameA(atom, name, sizeof name);
  GlobalDeleteAtom(atom);
  return name;
}

// SMTO_ABORTIFHUNG returns at once when the demo is hung. A timeout or failure gives -1.
LRESULT send(HWND w, UINT msg, WPARAM wp = 0, LPARAM lp = 0) {
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutA(w, msg, wp, lp, SMTO_ABORTIFHUNG, kTimeout, &result)) return -1;
  return static_cast<LRESULT>(result);
}

LONG_PTR style_of(HWND w) { return GetWindowLongPtrA(w, GWL_STYLE); }

// A running demo application; killed if a test leaves it running.
class DemoApp : public ::testing::Test {
 protected:
  // The command line quotes the executable's path and appends args after a space. A failed ASSERT
  // returns only from this helper, so the calling test goes on and its later checks fail instead.
  void start(const std::string& exe = "demo.exe", const std::string& args = "") {
    const std::string cmd = "\"" + testkit::bin_dir() + exe + "\"" + (args.empty() ? "" : " " + args);
    ASSERT_TRUE(app_.start(cmd)) << cmd;
    frame_ = testkit::wait_for_top_window(app_.pid(), demo::kFrameClass, demo::kFrameTitle,
                                          kStartTimeout);
    ASSERT_NE(nullptr, frame_) << "no main frame";
    ASSERT_TRUE(testkit::wait_until([&] { return IsWindowVisible(frame_) != FALSE; }, kTimeout));
    pane_ = GetDlgItem(frame_, IDC_CONTROLS_PANE);
    ASSERT_NE(nullptr, pane_);
  }

  HWND pane_item(int id) const { return GetDlgItem(pane_, id); }

  // The untitled panel that the frame assigns `idd` to.
  HWND panel(int idd) {
    // For each dialog-class window directly under the frame, the frame is asked, with the
    // window-IDD message, which IDD it assigns to that window. The first match is stored and ends
    // the enumeration. EnumChildWindows also visits deeper descendants, hence the parent check.
    // The result is null when nothing matches.
    struct Search {
      HWND frame;
      UINT msg;
      int idd;
      HWND found;
    } s{frame_, q_.window_idd, idd, nullptr};
    EnumChildWindows(
        frame_,
        [](HWND w, LPARAM lp) -> BOOL {
          auto* s = reinterpret_cast<Search*>(lp);
          if (GetParent(w) != s->frame || testkit::class_of(w) != demo::kDialogClass) return TRUE;
          if (send(s->frame, s->msg, 0, reinterpret_cast<LPARAM>(w)) != s->idd) return TRUE;
          s->found = w;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&s));
    return s.found;
  }

  HWND open_settings() {
    // The command is posted, not sent, because it runs a modal loop, and a send would not return
    // until the dialog closed.
    PostMessageA(frame_, WM_COMMAND, IDM_EDIT_SETTINGS, 0);
    HWND dlg = testkit::wait_for_top_window(app_.pid(), demo::kDialogClass, demo::kSettingsTitle,
                                            kTimeout);
    // The dialog exists before its controls; it shows once they are all there.
    if (dlg && !testkit::wait_until([&] { return IsWindowVisible(dlg) != FALSE; }, kTimeout))
      return nullptr;
    return dlg;
  }

  // The message is posted and the process must end within 10 seconds with exit code 0.
  void close_and_expect_exit_zero(UINT msg, WPARAM wp) {
    ASSERT_TRUE(PostMessageA(frame_, msg, wp, 0));
    ASSERT_TRUE(app_.wait(kTimeout)) << "the demo did not end";
    EXPECT_EQ(0u, app_.exit_code());
  }

  // The status bar's first section. GetWindowText would not ask a window of another process.
  std::string status_text() const {
    // The text is empty when the send fails or times out.
    char text[260] = {};
    send(GetDlgItem(frame_, IDC_STATUSBAR), WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
  }

  testkit::ChildProcess app_;
  HWND frame_ = nullptr;
  HWND pane_ = nullptr;
  QueryMessages q_;
};

// ---- Controls ---------------------------------------------------------------------------------

// One expected control: its class, the bits of its style that must (or must not) be set, and, for
// controls with items, the message that counts them and the least count.
struct ControlSpec {
  int id;
  const char* class_name;
  // Mask 0 with type 0 puts no requirement on the control's kind.
  LONG_PTR type_mask;  // style bits compared with `type`
  LONG_PTR type;
  LONG_PTR forbidden;  // style bits that must be clear
  // When count_msg is 0, the control has no item count to check.
  UINT count_msg;
  LRESULT min_count;
};

// The low four style bits hold a button's kind, as BS_TYPEMASK does. The low two bits of a combo
// box style select simple, drop-down or drop-down list.
constexpr LONG_PTR kButtonType = 0x0F;
constexpr LONG_PTR kComboType = 0x03;

// The name edit is only required not to be multi-line. The fruit list forbids both
// multiple-selection styles, so it must be a single-selection list. The topping list requires
// extended selection, and the list view must be in report view.
constexpr ControlSpec kPaneControls[] = {
    {IDC_APPLY_BUTTON, "Button", kButtonType, BS_PUSHBUTTON, 0, 0, 0},
    {IDC_RUN_BUTTON, "Button", kButtonType, BS_DEFPUSHBUTTON, 0, 0, 0},
    {IDC_WORDWRAP_CHECK, "Button", kButtonType, BS_AUTOCHECKBOX, 0, 0, 0},
    {IDC_SYNC_CHECK, "Button", kButtonType, BS_AUTO3STATE, 0, 0, 0},
    {IDC_PRIORITY_LOW, "Button", kButtonType, BS_AUTORADIOBUTTON, 0, 0, 0},
    {IDC_PRIORITY_NORMAL, "Button", kButtonType, BS_AUTORADIOBUTTON, 0, 0, 0},
    {IDC_PRIORITY_HIGH, "Button", kButtonType, BS_AUTORADIOBUTTON, 0, 0, 0},
    {IDC_BUTTONS_GROUP, "Button", kButtonType, BS_GROUPBOX, 0, 0, 0},
    {IDC_NAME_EDIT, "Edit", 0, 0, ES_MULTILINE, 0, 0},
    {IDC_COPIES_EDIT, "Edit", ES_NUMBER, ES_NUMBER, 0, 0, 0},
    {IDC_COPIES_SPIN, "msctls_updown32", UDS_SETBUDDYINT | UDS_AUTOBUDDY,
     UDS_SETBUDDYINT | UDS_AUTOBUDDY, 0, 0, 0},
    {IDC_UNITS_COMBO, "ComboBox", kComboType, CBS_DROPDOWNLIST, 0, CB_GETCOUNT, 3},
    {IDC_LAYER_COMBOEX, "ComboBoxEx32", 0, 0, 0, CB_GETCOUNT, 3},
    {IDC_FRUIT_LIST, "ListBox", 0, 0, LBS_EXTENDEDSEL | LBS_MULTIPLESEL, LB_GETCOUNT, 3},
    {IDC_TOPPING_LIST, "ListBox", LBS_EXTENDEDSEL, LBS_EXTENDEDSEL, 0, LB_GETCOUNT, 3},
    {IDC_FILES_LIST, "SysListView32", LVS_TYPEMASK, LVS_REPORT, 0, LVM_GETITEMCOUNT, 2},
    {IDC_PROJECT_TREE, "SysTreeView32", TVS_EDITLABELS, TVS_EDITLABELS, 0, TVM_GETCOUNT, 5},
    {IDC_VIEW_TAB, "SysTabControl32", 0, 0, 0, TCM_GETITEMCOUNT, 3},
    {IDC_ZOOM_TRACKBAR, "msctls_trackbar32", 0, 0, 0, 0, 0},
};

constexpr ControlSpec kSettingsControls[] = {
    {IDOK, "Button", kButtonType, BS_DEFPUSHBUTTON, 0, 0, 0},
    {IDCANCEL, "Button", kButtonType, BS_PUSHBUTTON, 0, 0, 0},
    {IDC_SETTINGS_APPLY, "Button", kButtonType, BS_PUSHBUTTON, 0, 0, 0},
    {IDC_GENERAL_GROUP, "Button", kButtonType, BS_GROUPBOX, 0, 0, 0},
    {IDC_USER_EDIT, "Edit", 0, 0, 0, 0, 0},
    {IDC_RETRIES_EDIT, "Edit", ES_NUMBER, ES_NUMBER, 0, 0, 0},
    {IDC_RETRIES_SPIN, "msctls_updown32", UDS_SETBUDDYINT | UDS_AUTOBUDDY,
     UDS_SETBUDDYINT | UDS_AUTOBUDDY, 0, 0, 0},
    {IDC_SAVE_ON_EXIT_CHECK, "Button", kButtonType, BS_AUTOCHECKBOX, 0, 0, 0},
    {IDC_SHOW_HIDDEN_CHECK, "Button", kButtonType, BS_AUTO3STATE, 0, 0, 0},
    {IDC_METRIC_RADIO, "Button", kButtonType, BS_AUTORADIOBUTTON, 0, 0, 0},
    {IDC_IMPERIAL_RADIO, "Button", kButtonType, BS_AUTORADIOBUTTON, 0, 0, 0},
    {IDC_PAPER_COMBO, "ComboBox", kComboType, CBS_DROPDOWNLIST, 0, CB_GETCOUNT, 2},
};

// The array size is a template parameter, so each table is passed whole. A missing control stops
// the loop through ASSERT_NE, and the remaining specs go unchecked.
template <size_t N>
void expect_controls(HWND dlg, const ControlSpec (&specs)[N]) {
  for (const ControlSpec& spec : specs) {
    SCOPED_TRACE("control " + std::to_string(spec.id) + " (" + spec.class_name + ")");
    HWND w = GetDlgItem(dlg, spec.id);
    ASSERT_NE(nullptr, w);
    EXPECT_EQ(spec.class_name, testkit::class_of(w));
    EXPECT_TRUE(IsWindowVisible(w));
    const LONG_PTR style = style_of(w);
    EXPECT_TRUE(style & WS_CHILD);
    EXPECT_EQ(spec.type, style & spec.type_mask) << std::hex << "style " << style;
    EXPECT_EQ(0, style & spec.forbidden) << std::hex << "style " << style;
    // A failed send gives -1, which is below any positive least count, so the check fails.
    if (spec.count_msg) {
      EXPECT_GE(send(w, spec.count_msg), spec.min_count);
    }
  }
}

// The pane must be a visible dialog-class child of the frame with the expected caption, and it
// must hold every control in kPaneControls.
TEST_F(DemoApp, ControlsPaneHoldsEveryControlKind) {
  start();
  EXPECT_EQ(demo::kDialogClass, testkit::class_of(pane_));
  EXPECT_EQ(demo::kControlsPaneText, testkit::text_of(pane_));
  EXPECT_EQ(frame_, GetParent(pane_));
  EXPECT_TRUE(style_of(pane_) & WS_CHILD);
  EXPECT_TRUE(IsWindowVisible(pane_));
  expect_controls(pane_, kPaneControls);

  // The up-down control drives the edit before it.
  EXPECT_EQ(pane_item(IDC_COPIES_EDIT),
            reinterpret_cast<HWND>(send(pane_item(IDC_COPIES_SPIN), UDM_GETBUDDY)));
  // Several selected items in the multiple-selection list.
  EXPECT_EQ(2, send(pane_item(IDC_TOPPING_LIST), LB_GETSELCOUNT));
  // The list view has several columns; the tree nests at least two levels deep.
  HWND header = reinterpret_cast<HWND>(send(pane_item(IDC_FILES_LIST), LVM_GETHEADER));
  // The header handle from LVM_GETHEADER is a window handle, so its item count is asked directly
  // with a timed send.
  EXPECT_GE(send(header, HDM_GETITEMCOUNT), 3);
  HWND tree = pane_item(IDC_PROJECT_TREE);
  // The root item, its first child and that child's first child are looked up in turn. A nonzero
  // grandchild shows two levels of nesting.
  const LRESULT root = send(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
  const LRESULT child = send(tree, TVM_GETNEXTITEM, TVGN_CHILD, root);
  ASSERT_NE(0, child);
  EXPECT_NE(0, send(tree, TVM_GETNEXTITEM, TVGN_CHILD, child));
  close_and_expect_exit_zero(WM_CLOSE, 0);
}

TEST_F(DemoApp, FrameHasToolbarWithThreeButtonKindsAndStatusBar) {
  start();
  EXPECT_FALSE(style_of(frame_) & WS_CHILD);
  EXPECT_EQ(nullptr, GetParent(frame_));

  HWND toolbar = GetDlgItem(frame_, IDC_TOOLBAR);
  ASSERT_NE(nullptr, toolbar);
  EXPECT_EQ("ToolbarWindow32", testkit::class_of(toolbar));
  // TB_GETBUTTON writes a TBBUTTON to its lparam, which must be memory in the demo's process. The
  // buffer is allocated there, reused for each button and read back after every send.
  RemoteBuffer remote(app_.handle(), sizeof(TBBUTTON));
  ASSERT_TRUE(remote.valid());
  const LRESULT count = send(toolbar, TB_BUTTONCOUNT);
  int plain = 0, check = 0, dropdown = 0;
  for (LRESULT i = 0; i < count; ++i) {
    TBBUTTON b = {};
    ASSERT_TRUE(send(toolbar, TB_GETBUTTON, i, remote.lparam()));
    ASSERT_TRUE(remote.read(b));
    // Separators are skipped before any style test. BTNS_CHECK is tested before BTNS_DROPDOWN, so
    // a button with both styles counts as a check button.
    if (b.fsStyle & BTNS_SEP) continue;
    if (b.fsStyle & BTNS_CHECK) {
      ++check;
      EXPECT_EQ(IDM_VIEW_CONTROLS, b.idCommand);
      EXPECT_TRUE(b.fsState & TBSTATE_CHECKED);
    } else if (b.fsStyle & BTNS_DROPDOWN) {
      ++dropdown;
      EXPECT_EQ(IDM_FILE_PRINT, b.idCommand);
    } else {
      ++plain;
    }
  }
  EXPECT_GE(plain, 3);
  EXPECT_EQ(1, check);
  EXPECT_EQ(1, dropdown);
  // The extended style draws the drop-down arrow as a part of its own, which the drop-down test
  // below clicks.
  EXPECT_TRUE(send(toolbar, TB_GETEXTENDEDSTYLE) & TBSTYLE_EX_DRAWDDARROWS);

  HWND status = GetDlgItem(frame_, IDC_STATUSBAR);
  ASSERT_NE(nullptr, status);
  EXPECT_EQ("msctls_statusbar32", testkit::class_of(status));
  // With wParam 0 and no array, SB_GETPARTS returns the number of parts.
  EXPECT_EQ(2, send(status, SB_GETPARTS));
  EXPECT_EQ("Ready", status_text());
  close_and_expect_exit_zero(WM_CLOSE, 0);
}

// The menu bar as the resource defines it. The live menu of another process cannot be read under
// Wine (its menus live in the owning process), so the structure is read from the executable and
// the behaviour of the checked items from the windows they toggle.
TEST_F(DemoApp, MenuBarHasFourMenusSubmenuAndCheckedItems) {
  // The executable is loaded as a data file, so its resources can be read without running its
  // code. The menu is then built from the resource inside this process.
  HMODULE exe = LoadLibraryExA((testkit::bin_dir() + "demo.exe").c_str(), nullptr,
                               LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(nullptr, exe);
  HMENU menu = LoadMenuA(exe, MAKEINTRESOURCEA(IDR_MAINMENU));
  ASSERT_NE(nullptr, menu);
  const char* const titles[] = {"&File", "&Edit", "&View", "&Help"};
  ASSERT_EQ(4, GetMenuItemCount(menu));
  for (int i = 0; i < 4; ++i) {
    char text[64] = {};
    GetMenuStringA(menu, i, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(titles[i], text);
    EXPECT_NE(nullptr, GetSubMenu(menu, i));
  }
  // The Help menu, at index 3, must hold at least one item that opens a submenu.
  HMENU help = GetSubMenu(menu, 3);
  bool has_submenu = false;
  for (int i = 0; i < GetMenuItemCount(help); ++i) has_submenu |= GetSubMenu(help, i) != nullptr;
  EXPECT_TRUE(has_submenu);
  // GetMenuState with MF_BYCOMMAND also searches submenus, so the View items are found from the
  // menu bar handle.
  for (int id : {IDM_VIEW_TOOLBAR, IDM_VIEW_STATUSBAR, IDM_VIEW_CONTROLS})
    EXPECT_TRUE(GetMenuState(menu, id, MF_BYCOMMAND) & MF_CHECKED) << id;
  DestroyMenu(menu);
  FreeLibrary(exe);

  // Of the live menu, only its presence on the frame is checked.
  start();
  EXPECT_NE(nullptr, GetMenu(frame_));
}

TEST_F(DemoApp, ViewCommandsToggleTheirWindows) {
  start();
  HWND toolbar = GetDlgItem(frame_, IDC_TOOLBAR);
  const struct {
    int command;
    HWND window;
  } cases[] = {{IDM_VIEW_STATUSBAR, GetDlgItem(frame_, IDC_STATUSBAR)},
               {IDM_VIEW_TOOLBAR, toolbar},
               {IDM_VIEW_CONTROLS, pane_}};
  // Each command is posted twice: once to hide its window and once to show it again. Every window
  // therefore ends visible, and the next case starts from the same state.
  for (const auto& c : cases) {
    SCOPED_TRACE("command " + std::to_string(c.command));
    for (bool visible : {false, true}) {
      PostMessageA(frame_, WM_COMMAND, c.command, 0);
      EXPECT_TRUE(testkit::wait_until(
          [&] { return (IsWindowVisible(c.window) != FALSE) == visible; }, kTimeout));
    }
  }
  // The toolbar's check button follows the controls pane.
  PostMessageA(frame_, WM_COMMAND, IDM_VIEW_CONTROLS, 0);
  EXPECT_TRUE(testkit::wait_until([&] { return !IsWindowVisible(pane_); }, kTimeout));
  // The toolbar's check button is expected unchecked once the pane is hidden, and checked again
  // once it is shown.
  EXPECT_EQ(0, send(toolbar, TB_ISBUTTONCHECKED, IDM_VIEW_CONTROLS));
  PostMessageA(frame_, WM_COMMAND, IDM_VIEW_CONTROLS, 0);
  EXPECT_TRUE(testkit::wait_until([&] { return IsWindowVisible(pane_) != FALSE; }, kTimeout));
  EXPECT_NE(0, send(toolbar, TB_ISBUTTONCHECKED, IDM_VIEW_CONTROLS));
  close_and_expect_exit_zero(WM_COMMAND, IDM_FILE_EXIT);
}

// The state dump is the demo's own description of its controls, checked menu items and commands
// run. Each expected piece only has to appear somewhere in it.
TEST_F(DemoApp, StateDumpDescribesControlsMenusAndCommands) {
  start();
  const std::string before = testkit::demo_state(frame_);
  ASSERT_FALSE(before.empty()) << "no state answer";
  const char* expected_at_start[] = {
      "window VantrelDemoFrame \"Vantrel Demo\" menu-checked=[40201,40202,40203,41300]\n",
      "\"Controls\"/1013 Button check=1\n",
      "\"Controls\"/1022 Edit text=\"Ground floor plan\"\n",
      "\"Controls\"/1041 ListBox count=",
      "\"Controls\"/1055 msctls_trackbar32 pos=",
      "commands []\n",
  };
  for (const char* line : expected_at_start) EXPECT_NE(std::string::npos, before.find(line)) << line << "\n" << before;
  // What a user changes shows in the next dump: a check box, a typed text with a quote, a command.
  PostMessageA(pane_item(IDC_WORDWRAP_CHECK), BM_CLICK, 0, 0);
  // WM_SETTEXT's string is copied across processes by the system, unlike the structures above, so
  // a plain pointer to this process's text works.
  SendMessageTimeoutA(pane_item(IDC_NAME_EDIT), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("a \"b\" \\c"),
                      SMTO_NORMAL, kTimeout, nullptr);
  PostMessageA(frame_, WM_COMMAND, IDM_VIEW_STATUSBAR, 0);
  std::string after;
  // The dump is polled until the posted View command is listed, and only then are the check box
  // and text lines looked for.
  EXPECT_TRUE(testkit::wait_until(
      [&] {
        after = testkit::demo_state(frame_);
        return after.find("commands [40202x1]") != std::string::npos;
      },
      kTimeout))
      << after;
  EXPECT_NE(std::string::npos, after.find("\"Controls\"/1013 Button check=0\n")) << after;
  // Quotes and backslashes in the typed text appear escaped in the dump: a "b" \c is shown as "a
  // \"b\" \\c".
  EXPECT_NE(std::string::npos, after.find("\"Controls\"/1022 Edit text=\"a \\\"b\\\" \\\\c\"\n")) << after;
  // The menu-checked list from the start has lost one item after the View command.
  EXPECT_NE(std::string::npos, after.find("menu-checked=[40201,40203,41300]")) << after;
  close_and_expect_exit_zero(WM_COMMAND, IDM_FILE_EXIT);
}

TEST_F(DemoApp, StartupCommandRunsOnceTheFrameShows) {
  start("demo.exe", "/command " + std::to_string(IDM_VIEW_STATUSBAR));
  HWND status = GetDlgItem(frame_, IDC_STATUSBAR);
  // The start-up command hides the status bar once the frame is up.
  EXPECT_TRUE(testkit::wait_until([&] { return !IsWindowVisible(status); }, kTimeout));
  close_and_expect_exit_zero(WM_CLOSE, 0);
}

// Pressing the drop-down arrow opens the pop-up; choosing its first item runs that command.
TEST_F(DemoApp, ToolbarDropDownOpensPopupThatRunsCommands) {
  start();
  HWND toolbar = GetDlgItem(frame_, IDC_TOOLBAR);
  // TB_GETRECT writes the button's rectangle into memory in the demo's process, which is then read
  // back.
  RemoteBuffer remote(app_.handle(), sizeof(RECT));
  ASSERT_TRUE(remote.valid());
  ASSERT_TRUE(send(toolbar, TB_GETRECT, IDM_FILE_PRINT, remote.lparam()));
  RECT r = {};
  ASSERT_TRUE(remote.read(r));
  // A point 3 pixels inside the button's right edge, at mid height, lands on its drop-down arrow.
  const LPARAM arrow = MAKELPARAM(r.right - 3, (r.top + r.bottom) / 2);
  PostMessageA(toolbar, WM_LBUTTONDOWN, MK_LBUTTON, arrow);
  // #32768 is the system class of pop-up menus.
  HWND popup = testkit::wait_for_top_window(app_.pid(), "#32768", nullptr, kTimeout);
  ASSERT_NE(nullptr, popup);
  EXPECT_TRUE(testkit::wait_until([&] { return IsWindowVisible(popup) != FALSE; }, kTimeout));
  // After a 300 ms pause the pop-up must still be open, so it did not close by itself before the
  // keys were sent.
  testkit::pump_for(300);
  ASSERT_TRUE(IsWindowVisible(popup)) << "popup closed by itself";
  // The menu loop reads the keys from the thread's queue.
  PostMessageA(frame_, WM_KEYDOWN, VK_DOWN, 0);
  // Down highlights the first item and Return chooses it, which shows "Printing" in the status
  // bar.
  PostMessageA(frame_, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_TRUE(testkit::wait_until([&] { return status_text() == "Printing"; }, kTimeout))
      << status_text();
  EXPECT_TRUE(testkit::wait_until([&] { return !IsWindowVisible(popup); }, kTimeout));
  close_and_expect_exit_zero(WM_CLOSE, 0);
}

// ---- Modal dialog -----------------------------------------------------------------------------

TEST_F(DemoApp, SettingsDialogIsAnOwnedModalDialog) {
  start();
  HWND dlg = open_settings();
  ASSERT_NE(nullptr, dlg) << "no settings dialog";
  const LONG_PTR style = style_of(dlg);
  EXPECT_TRUE(style & WS_POPUP);
  EXPECT_TRUE(style & DS_MODALFRAME);
  EXPECT_FALSE(style & WS_CHILD);
  EXPECT_EQ(frame_, GetWindow(dlg, GW_OWNER));
  EXPECT_EQ(frame_, GetParent(dlg));  // an owned pop-up's parent is its owner
  // The frame is disabled by the modal loop, so this is polled rather than read at once.
  EXPECT_TRUE(testkit::wait_until([&] { return !IsWindowEnabled(frame_); }, kTimeout));
  expect_controls(dlg, kSettingsControls);

  // Answers while the dialog runs its modal loop.
  EXPECT_EQ(IDD_SETTINGS, send(dlg, q_.template_id));
  // The dialog names its resource library with an atom, which take_atom reads and releases.
  const LRESULT lib = send(dlg, q_.res_library);
  ASSERT_TRUE(is_atom(lib));
  EXPECT_EQ(demo::kResLibrary, take_atom(lib));
  // A window's name is asked of the frame, with the window's handle in lParam.
  const LRESULT name = send(frame_, q_.window_name, 0, reinterpret_cast<LPARAM>(dlg));
  ASSERT_TRUE(is_atom(name));
  EXPECT_EQ("SettingsDialog", take_atom(name));
  const LRESULT ok = send(frame_, q_.window_name, 0, reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDOK)));
  ASSERT_TRUE(is_atom(ok));
  EXPECT_EQ("SettingsOK", take_atom(ok));

  // The same command posted again while the dialog runs opens no second dialog.
  PostMessageA(frame_, WM_COMMAND, IDM_EDIT_SETTINGS, 0);
  // After the pause, every top-level window of the demo's process titled like the settings dialog
  // is counted, and there must be exactly one.
  testkit::pump_for(300);
  struct Count {
    DWORD pid;
    int n;
  } count{app_.pid(), 0};
  EnumWindows(
      [](HWND w, LPARAM lp) -> BOOL {
        auto* c = reinterpret_cast<Count*>(lp);
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        if (pid == c->pid && testkit::text_of(w) == demo::kSettingsTitle) ++c->n;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&count));
  EXPECT_EQ(1, count.n);
  close_and_expect_exit_zero(WM_CLOSE, 0);
}

TEST_F(DemoApp, CommandsOpenOwnedModalDialogsThatCancelCleanly) {
  start();
  const struct {
    int command;
    const char* title;
    // The Open and Save As dialogs answer 0 because they come from no template of the demo.
    LRESULT template_id;  // what the dialog answers about itself
    const char* status;   // after Cancel
  } cases[] = {
      {IDM_EDIT_SETTINGS, demo::kSettingsTitle, IDD_SETTINGS, "Settings cancelled"},
      {IDM_HELP_ABOUT, demo::kAboutTitle, IDD_ABOUT, "About"},
      {IDM_FILE_OPEN, demo::kOpenTitle, 0, "Cancelled"},
      {IDM_FILE_SAVE_AS, demo::kSaveTitle, 0, "Cancelled"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    PostMessageA(frame_, WM_COMMAND, c.command, 0);
    HWND dlg = testkit::wait_for_top_window(app_.pid(), demo::kDialogClass, c.title, kTimeout);
    ASSERT_NE(nullptr, dlg);
    EXPECT_TRUE(testkit::wait_until([&] { return IsWindowVisible(dlg) != FALSE; }, kTimeout));
    EXPECT_EQ(frame_, GetWindow(dlg, GW_OWNER));
    EXPECT_FALSE(IsWindowEnabled(frame_));
    EXPECT_EQ(c.template_id, send(dlg, q_.template_id));
    // After Cancel, the dialog must be destroyed, the frame enabled again and the status bar must
    // show the case's text.
    PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(testkit::wait_until([&] { return !IsWindow(dlg); }, kTimeout));
    EXPECT_TRUE(testkit::wait_until([&] { return IsWindowEnabled(frame_) != FALSE; }, kTimeout));
    EXPECT_TRUE(testkit::wait_until([&] { return status_text() == c.status; }, kTimeout))
        << status_text();
  }
  close_and_expect_exit_zero(WM_CLOSE, 0);
}

// ---- Query protocol -----------------------------------------------------------------------------

TEST_F(DemoApp, AnswersWindowNamesAsAtomsOrPlainNumber) {
  start();
  const struct {
    const char* what;
    HWND window;
    // A case with a null name expects no atom. The fruit list's answer is the plain number
    // kPlainNumberName, and the others answer 0, including a null window.
    const char* name;  // null: no atom
    LRESULT plain;     // the answer when `name` is null
  } cases[] = {
      {"frame", frame_, "MainFrame", 0},
      {"toolbar", GetDlgItem(frame_, IDC_TOOLBAR), "MainToolbar", 0},
      {"pane", pane_, "ControlsPane", 0},
      {"name edit", pane_item(IDC_NAME_EDIT), "NameEdit", 0},
      {"fruit list", pane_item(IDC_FRUIT_LIST), nullptr, demo::kPlainNumberName},
      {"run button", pane_item(IDC_RUN_BUTTON), nullptr, 0},
      {"status bar", GetDlgItem(frame_, IDC_STATUSBAR), nullptr, 0},
      {"visible panel", panel(IDD_PROBE_VISIBLE), nullptr, 0},
      {"null window", nullptr, nullptr, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Every window procedure of the demo answers, not only the root's.
    for (HWND asked : {frame_, pane_}) {
      // The same question is put to the frame and to the pane, and both must give the same kind of
      // answer.
      const LRESULT r = send(asked, q_.window_name, 0, reinterpret_cast<LPARAM>(c.window));
      if (c.name) {
        ASSERT_TRUE(is_atom(r)) << std::hex << r;
        EXPECT_EQ(c.name, take_atom(r));
      } else {
        EXPECT_EQ(c.plain, r);
      }
    }
  }
  // The plain number has none of the atom bits, so the two kinds of answer cannot be confused.
  EXPECT_FALSE(is_atom(demo::kPlainNumberName));
}

TEST_F(DemoApp, EveryNameAnswerAddsOneAtomReference) {
  start();
  const LPARAM edit = reinterpret_cast<LPARAM>(pane_item(IDC_NAME_EDIT));
  const LRESULT first = send(frame_, q_.window_name, 0, edit);
  const LRESULT second = send(frame_, q_.window_name, 0, edit);
  ASSERT_TRUE(is_atom(first));
  // Both answers carry the same atom. After the first delete it must still exist, since each
  // answer added a reference of its own. After the second delete it must be gone, since the demo
  // kept no reference.
  ASSERT_EQ(first, second);
  GlobalDeleteAtom(static_cast<ATOM>(first));
  EXPECT_EQ(static_cast<ATOM>(first), GlobalFindAtomA("NameEdit")) << "second reference lost";
  GlobalDeleteAtom(static_cast<ATOM>(second));
  EXPECT_EQ(0, GlobalFindAtomA("NameEdit")) << "the demo kept a reference of its own";
  close_and_expect_exit_zero(WM_CLOSE, 0);
}

TEST_F(DemoApp, AnswersTemplateIdsLibraryAndWindowIdds) {
  start();
  const struct {
    const char* what;
    HWND parent;
    LRESULT template_id;
    // window_idd is the frame's answer about the parent: 0 for the frame and the pane, and each
    // panel's own IDD.
    LRESULT window_idd;  // the root's answer about the parent
  } cases[] = {
      {"frame", frame_, 0, 0},
      {"controls pane", pane_, IDD_CONTROLS, 0},
      {"visible panel", panel(IDD_PROBE_VISIBLE), 0, IDD_PROBE_VISIBLE},
      {"hidden panel", panel(IDD_PROBE_HIDDEN), 0, IDD_PROBE_HIDDEN},
      {"far panel", panel(IDD_PROBE_FAR), 0, IDD_PROBE_FAR},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(nullptr, c.parent);
    EXPECT_EQ(c.template_id, send(c.parent, q_.template_id));
    const LRESULT lib = send(c.parent, q_.res_library);
    // A library atom is answered only by a window that has a template ID; any other window answers
    // 0.
    if (c.template_id != 0) {
      ASSERT_TRUE(is_atom(lib));
      EXPECT_EQ(demo::kResLibrary, take_atom(lib));
    } else {
      EXPECT_EQ(0, lib);
    }
    EXPECT_EQ(c.window_idd, send(frame_, q_.window_idd, 0, reinterpret_cast<LPARAM>(c.parent)));
  }
  close_and_expect_exit_zero(WM_CLOSE, 0);
}

// The untitled panels: "#32770" children without text or ID whose top-most, then left-most static
// text or group box lies where their names say.
TEST_F(DemoApp, UntitledPanelsPlaceTheirFirstLabel) {
  start();
  const struct {
    int idd;
    const char* label;
    int label_id;
    bool visible;
    // The label's top lies within this range, measured from the top of the panel's window
    // rectangle.
    int min_y, max_y;  // of the label's top, relative to the panel's window rectangle
  } cases[] = {
      {IDD_PROBE_VISIBLE, "Options", IDC_OPTIONS_LABEL, true, 5, 20},
      {IDD_PROBE_HIDDEN, "Filters", IDC_FILTERS_LABEL, false, 5, 20},
      {IDD_PROBE_FAR, "Notes:", IDC_NOTES_LABEL, true, 80, 400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    HWND p = panel(c.idd);
    ASSERT_NE(nullptr, p);
    EXPECT_TRUE(style_of(p) & WS_CHILD);
    EXPECT_EQ(0, GetWindowLongPtrA(p, GWLP_ID));
    EXPECT_EQ("", testkit::text_of(p));
    RECT pr;
    GetWindowRect(p, &pr);
    HWND best = nullptr;
    // Both coordinates start at 32767, so any label found comes out ahead.
    POINT best_pos = {32767, 32767};
    for (HWND w = GetWindow(p, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
      const std::string cls = testkit::class_of(w);
      const bool group = cls == "Button" && (style_of(w) & kButtonType) == BS_GROUPBOX;
      // Only static texts and group boxes that have text count as labels.
      if ((cls != "Static" && !group) || testkit::text_of(w).empty()) continue;
      RECT r;
      GetWindowRect(w, &r);
      const POINT pos = {r.left - pr.left, r.top - pr.top};
      // The top-most label wins and, at equal height, the left-most. A label at (4, 12) loses to
      // one at (10, 8), and at (4, 8) it would win.
      if (pos.y < best_pos.y || (pos.y == best_pos.y && pos.x < best_pos.x)) {
        best = w;
        best_pos = pos;
      }
    }
    ASSERT_NE(nullptr, best);
    EXPECT_EQ(c.label, testkit::text_of(best));
    EXPECT_EQ(c.label_id, GetDlgCtrlID(best));
    // The hidden panel's label is not visible, while the other two are.
    EXPECT_EQ(c.visible, IsWindowVisible(best) != FALSE);
    EXPECT_GE(best_pos.y, c.min_y);
    EXPECT_LE(best_pos.y, c.max_y);
  }
  close_and_expect_exit_zero(WM_CLOSE, 0);
}

// ---- Ending -------------------------------------------------------------------------------------

TEST_F(DemoApp, EndsWithExitCodeZero) {
  const struct {
    const char* what;
    const char* exe;
    bool settings_open;
    UINT msg;
    WPARAM wp;
  } cases[] = {
      {"WM_CLOSE", "demo.exe", false, WM_CLOSE, 0},
      {"File > Exit", "demo.exe", false, WM_COMMAND, IDM_FILE_EXIT},
      {"WM_CLOSE over the modal dialog", "demo.exe", true, WM_CLOSE, 0},
      {"File > Exit over the modal dialog", "demo.exe", true, WM_COMMAND, IDM_FILE_EXIT},
      {"the G copy", "demoG.exe", false, WM_CLOSE, 0},
  };
  // Each case starts a new demo through the same fixture. The previous case's demo has already
  // ended in close_and_expect_exit_zero.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    start(c.exe);
    if (c.settings_open) {
      // In the modal cases the settings dialog is open, so the close message reaches a frame whose
      // dialog runs its own loop.
      ASSERT_NE(nullptr, open_settings());
    }
    close_and_expect_exit_zero(c.msg, c.wp);
  }
}

}  // namespace
