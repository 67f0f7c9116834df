// Real input on the demo application (mouse and keyboard through the display), recorded by a
// recorder of this process: toolbar buttons of the three toolbar kinds, a popup toolbar, the
// menu bar by mouse and by keyboard, nested popups, context menus, and the cases that record no
// menu action. Each recording is checked as the job's lines and run with the stand-in player.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "capture/hooks.h"
#include "capture/protocol.h"
#include "demo_protocol.h"
#include "jscript_run.h"
#include "recorder/mrRecorder.h"
#include "run_captured.h"
#include "testkit.h"
#include "user_input.h"

namespace {

constexpr DWORD kTimeout = 20000;
const std::string kMain = "MainWindow(\"demo\", \"\", \"VantrelDemoFrame\")";

// ---- Input ----------------------------------------------------------------------------------------

using userinput::chord;
using userinput::key;
using userinput::move_to;
using userinput::press;

void click(POINT screen) { userinput::button_at(screen, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP); }

void right_click(POINT screen) { userinput::button_at(screen, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP); }

POINT unpack(LRESULT packed) {
  return POINT{static_cast<short>(LOWORD(packed)), static_cast<short>(HIWORD(packed))};
}

// ---- The recorder's window ------------------------------------------------------------------------

LRESULT CALLBACK recorder_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) noexcept {
  auto* recorder = reinterpret_cast<mrRecorder*>(GetWindowLongPtrA(w, GWLP_USERDATA));
  if (m == WM_COPYDATA && recorder != nullptr) {
    const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lp);
    recorder->copy_data(cds->dwData, cds->lpData, cds->cbData);
    return TRUE;
  }
  return DefWindowProcA(w, m, wp, lp);
}

HWND make_recorder_window(mrRecorder* recorder) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = recorder_proc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "VtMenusRecorder";
  RegisterClassA(&wc);
  HWND w = CreateWindowExA(0, wc.lpszClassName, "recorder", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                           nullptr, wc.hInstance, nullptr);
  SetWindowLongPtrA(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(recorder));
  return w;
}

std::string between(const std::string& text, const std::string& from, const std::string& to) {
  const size_t a = text.find(from);
  if (a == std::string::npos) return std::string();
  const size_t b = text.find(to, a + from.size());
  return b == std::string::npos ? std::string() : text.substr(a + from.size(), b - a - from.size());
}

// A freshly started demo and its main window.
HWND start_demo(testkit::ChildProcess& app) {
  if (!app.start("\"" + testkit::bin_dir() + "demo.exe\"")) return nullptr;
  HWND frame = testkit::wait_for_top_window(app.pid(), demo::kFrameClass, demo::kFrameTitle, kTimeout);
  if (frame == nullptr || !testkit::wait_until([&] { return IsWindowVisible(frame) != FALSE; }, kTimeout)) return nullptr;
  return frame;
}

// ---- The fixture ------------------------------------------------------------------------------------

// Each scenario records a freshly started demo; a round trip replays the job with vantrel-play on
// another fresh demo and compares the two demos' states.
class MenuScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    app_ = std::make_unique<testkit::ChildProcess>();
    frame_ = start_demo(*app_);
    ASSERT_NE(nullptr, frame_);
    recorder_ = std::make_unique<mrRecorder>();
    window_ = make_recorder_window(recorder_.get());
    ASSERT_TRUE(recorder_->start_recording(window_, GetWindowThreadProcessId(frame_, nullptr)));
    // The demo's thread notices hooks set from here after its next message retrieval.
    PostMessageA(frame_, WM_NULL, 0, 0);
    send(frame_, WM_NULL, 0, 0);
    ASSERT_TRUE(userinput::bring_to_front(frame_));
  }

  void TearDown() override {
    if (recorder_) recorder_->stop_recording();  // none when the demo did not start
    vantrel::remove_hooks();
    for (size_t i = popups().size(); i > 0; --i) press(VK_ESCAPE);
    DestroyWindow(window_);
    recorder_.reset();
    app_.reset();
    frame_ = nullptr;
  }

  static LRESULT send(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    DWORD_PTR r = 0;
    if (!SendMessageTimeoutA(w, m, wp, lp, SMTO_NORMAL, kTimeout, &r)) return -1;
    return static_cast<LRESULT>(r);
  }

  static std::string status() {
    char text[256] = {};
    HWND bar = GetDlgItem(frame_, IDC_STATUSBAR);
    DWORD_PTR r = 0;
    SendMessageTimeoutA(bar, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, kTimeout, &r);
    return text;
  }
  // Waits until the status bar shows `text`, which the demo's command sets.
  static bool status_is(const std::string& text) {
    return testkit::wait_until([&] { return status() == text; }, 10000);
  }
  static void reset_status() { send(GetDlgItem(frame_, IDC_STATUSBAR), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Ready")); }

  static POINT menu_item(HMENU menu, int position) {
    const LRESULT p = send(frame_, RegisterWindowMessageA(demo::kMsgMenuItemPoint),
                           reinterpret_cast<WPARAM>(menu), position);
    EXPECT_NE(-1, p) << "no item " << position;
    return unpack(p);
  }
  static POINT button(HWND toolbar, int command) {
    const LRESULT p = send(frame_, RegisterWindowMessageA(demo::kMsgButtonPoint), reinterpret_cast<WPARAM>(toolbar),
                           command);
    EXPECT_NE(-1, p) << "no button " << command;
    return unpack(p);
  }

  // A client point of the frame that none of its children covers; (-1, -1) when there is none.
  static POINT frame_point() {
    RECT r;
    GetClientRect(frame_, &r);
    for (LONG y = 2; y < r.bottom - 2; y += 2)
      for (LONG x = r.right - 4; x > 2; x -= 4) {
        const POINT p{x, y};
        if (ChildWindowFromPointEx(frame_, p, CWP_SKIPINVISIBLE) == frame_) return p;
      }
    return POINT{-1, -1};
  }

  // The demo's visible popup menu windows, oldest first.
  static std::vector<HWND> popups() {
    struct Found {
      std::vector<HWND> windows;
    } found;
    EnumThreadWindows(
        GetWindowThreadProcessId(frame_, nullptr),
        [](HWND w, LPARAM lp) -> BOOL {
          if (testkit::class_of(w) == "#32768" && IsWindowVisible(w))
            reinterpret_cast<Found*>(lp)->windows.push_back(w);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found.windows;
  }
  // Waits for a popup menu window that is not in `known`, and returns its menu.
  static HMENU new_popup(std::set<HWND>& known) {
    HWND made = nullptr;
    testkit::wait_until(
        [&] {
          for (HWND w : popups())
            if (!known.count(w)) made = w;
          return made != nullptr;
        },
        10000);
    if (made == nullptr) return nullptr;
    known.insert(made);
    testkit::pump_for(200);
    return reinterpret_cast<HMENU>(send(made, 0x1E1 /* MN_GETHMENU */, 0, 0));
  }

  // Lets the one-second chain timer of the recorder run out (its next message ends it).
  void let_timer_expire() {
    testkit::pump_for(1300);
    PostMessageA(frame_, WM_NULL, 0, 0);
    send(frame_, WM_NULL, 0, 0);
    testkit::pump_for(200);
  }

  size_t action_count() const { return recorder_->get_actions().size(); }
  bool wait_actions(size_t n) {
    return testkit::wait_until([&] { return action_count() >= n; }, 10000);
  }

  // The job's action lines (after the first SetFocus line), and the chains the stand-in player
  // echoes for them.
  struct Job {
    std::string name;
    std::string text;
    std::vector<std::string> lines;
    std::vector<std::string> chains;
    std::string state;  // the demo's state when the recording ended
  };
  Job finish(const std::string& name) {
    testkit::pump_for(200);
    recorder_->stop_recording();
    Job job;
    job.name = name;
    recorder_->get_script(job.text);
    job.state = without_tooltips(testkit::demo_state(frame_));
    job.lines = jobs::lines_of(between(job.text, "// Script begin\r\n", "  // Script end"));
    if (!job.lines.empty() && job.lines.front() == "  Main_demo().SetFocus();") job.lines.erase(job.lines.begin());
    const jobs::ScriptRun run = jobs::run_job(job.text, "menus_" + name);
    EXPECT_TRUE(run.ran) << run.error;
    job.chains = run.lines;
    if (!job.chains.empty() && job.chains.front() == kMain + ".SetFocus()") job.chains.erase(job.chains.begin());
    return job;
  }

  // Replays the job on a fresh demo and returns the demo's state afterwards (empty on failure).
  std::string replay(const Job& job) {
    const std::string dir = testkit::bin_dir();
    std::string text = job.text;
    // The job includes the constants script of the ID map; this test has no map.
    const size_t src = text.find("src=\"");
    if (src != std::string::npos) {
      const size_t end = text.find('"', src + 5);
      text.replace(src + 5, end - src - 5, "menus_consts.js");
    }
    const std::string path = dir + "menus_" + job.name + ".wsf";
    std::ofstream(path, std::ios::binary) << text;
    std::ofstream(dir + "menus_consts.js", std::ios::binary) << "// no constants\r\n";
    // Only one demo may run: the job finds its main window by module and class.
    app_.reset();
    frame_ = nullptr;
    testkit::ChildProcess fresh;
    HWND frame = start_demo(fresh);
    EXPECT_NE(nullptr, frame);
    if (frame == nullptr) return std::string();
    SetForegroundWindow(frame);
    testkit::pump_for(500);
    const testkit::CapturedRun run =
        testkit::run_captured("\"" + dir + "vantrel-play.exe\" \"" + path + "\"", 120000);
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(0u, run.exit_code) << run.out << run.err;
    testkit::pump_for(500);
    return without_tooltips(testkit::demo_state(frame));
  }
  // The round trip: the replayed demo ends as the recorded one did.
  void round_trip(const Job& job) {
    ASSERT_FALSE(job.state.empty());
    EXPECT_EQ(job.state, replay(job)) << job.text;
  }
  // A scenario's end: waits for its `actions`, takes the job, checks its lines and what the
  // stand-in player echoes for them, and replays it.
  void expect_job(const std::string& name, size_t actions, const std::vector<std::string>& lines,
                  const std::vector<std::string>& echoed) {
    ASSERT_TRUE(wait_actions(actions));
    const Job job = finish(name);
    EXPECT_EQ(lines, job.lines) << job.text;
    EXPECT_EQ(chains(echoed), job.chains);
    round_trip(job);
  }
  // Opens the menu bar's Tools menu with the mouse, then the pop-up of each item of `nested` in
  // turn by moving over it; the last pop-up opened, null when one did not open.
  static HMENU open_tools(std::set<HWND>& known, const std::vector<int>& nested = {}) {
    click(menu_item(nullptr, 3));
    HMENU menu = new_popup(known);
    for (size_t i = 0; menu && i < nested.size(); ++i) {
      move_to(menu_item(menu, nested[i]));
      menu = new_popup(known);
    }
    return menu;
  }
  // A demo's state without the tooltips the mouse left showing: they are no state of the
  // application.
  static std::string without_tooltips(const std::string& state) {
    std::string out;
    size_t at = 0;
    while (at < state.size()) {
      size_t end = state.find('\n', at);
      end = end == std::string::npos ? state.size() : end + 1;
      if (state.compare(at, 24, "window tooltips_class32 ") != 0) out += state.substr(at, end - at);
      at = end;
    }
    return out;
  }

  static std::vector<std::string> chains(std::vector<std::string> lines) {
    lines.push_back("Script ended");
    return lines;
  }

  static HWND frame_;
  std::unique_ptr<testkit::ChildProcess> app_;
  std::unique_ptr<mrRecorder> recorder_;
  HWND window_ = nullptr;
};
HWND MenuScenario::frame_ = nullptr;

// ---- Toolbars ---------------------------------------------------------------------------------------

TEST_F(MenuScenario, PlainToolbarButton) {
  reset_status();
  click(button(GetDlgItem(frame_, IDC_TOOLBAR), IDM_FILE_NEW));
  ASSERT_TRUE(status_is("New drawing"));
  expect_job("plain_button", 1, {"  ToolbarButton_40001().Click();"},
             {kMain + ".Toolbar(\"\", 1001).GetItemByID(\"\", 40001).Click()"});
}

TEST_F(MenuScenario, ToolbarCheckButtonGivesTheStateItSets) {
  // The controls pane button is checked at start: the first click unchecks it, the second checks it.
  HWND tb = GetDlgItem(frame_, IDC_TOOLBAR);
  HWND pane = GetDlgItem(frame_, IDC_CONTROLS_PANE);
  click(button(tb, IDM_VIEW_CONTROLS));
  ASSERT_TRUE(testkit::wait_until([&] { return !IsWindowVisible(pane); }, 10000));
  click(button(tb, IDM_VIEW_CONTROLS));
  ASSERT_TRUE(testkit::wait_until([&] { return IsWindowVisible(pane) != FALSE; }, 10000));
  const std::string item = kMain + ".Toolbar(\"\", 1001).GetItemByID(\"\", 40203)";
  expect_job("check_button", 2,
             {"  ToolbarButton_40203().Checked = false;", "  ToolbarButton_40203().Checked = true;"},
             {item + ".Checked = false", item + ".Checked = true"});
}

TEST_F(MenuScenario, DropDownButtonAndItsPopupMenu) {
  reset_status();
  std::set<HWND> known;
  click(button(GetDlgItem(frame_, IDC_TOOLBAR), -IDM_FILE_PRINT));
  HMENU popup = new_popup(known);
  ASSERT_NE(nullptr, popup);
  click(menu_item(popup, 1));  // Print Preview
  ASSERT_TRUE(status_is("Print preview"));
  expect_job("drop_down", 1, {"  TBB_Print_Preview().Checked = true;"},
             {kMain + ".Toolbar(\"\", 1001).GetItemByID(\"\", 40005).Expand()"
              ".GetItemByID(\"Print Pre&view\", 40006).Checked = true"});
}

TEST_F(MenuScenario, ToolbarsOfTheToolbarLibraryAndAPopupToolbar) {
  reset_status();
  HWND drawing = GetDlgItem(frame_, IDC_DRAWING_BAR);
  HWND measure = GetDlgItem(frame_, IDC_MEASURE_BAR);
  click(button(drawing, IDM_BAR_ZOOM_IN));
  ASSERT_TRUE(status_is("Zoomed in"));
  click(button(drawing, IDM_BAR_LOCK));
  ASSERT_TRUE(status_is("Lock toggled"));
  click(button(drawing, IDM_BAR_SHAPES));
  HWND shapes = nullptr;
  ASSERT_TRUE(testkit::wait_until(
      [&] { return (shapes = testkit::wait_for_top_window(app_->pid(), demo::kDrawingBarClass, demo::kShapesBarText, 100)) != nullptr; },
      10000));
  click(button(shapes, IDM_SHAPE_ARC));
  ASSERT_TRUE(status_is("Arc drawn"));
  click(button(measure, IDM_BAR_MEASURE));
  ASSERT_TRUE(status_is("Measured"));
  const std::string bar = kMain + ".Toolbar(\"Drawing\", 2600)";
  expect_job("library_toolbars", 4,
             {"  TBB_Zoom_In().Click();", "  TBB_Lock().Checked = true;", "  TBB_Arc().Click();",
              "  TBB_Measure().Click();"},
             {bar + ".GetItemByID(\"Zoom In\", 41320).Click()", bar + ".GetItemByID(\"Lock\", 41322).Checked = true",
              bar + ".GetItemByID(\"Shapes\", 41323).Expand().GetItemByID(\"Arc\", 41325).Click()",
              kMain + ".Toolbar(\"\", 2601).GetItemByID(\"Measure\", 41326).Click()"});
}

// The press starts the chain and its timer; the first message after one second ends it (under
// real input the focused edit's caret blinks first). The release then belongs to the held press:
// the application saves, nothing is recorded. The next click is recorded on its own.
TEST_F(MenuScenario, ButtonHeldLongerThanASecondRecordsNothing) {
  reset_status();
  move_to(button(GetDlgItem(frame_, IDC_TOOLBAR), IDM_FILE_SAVE));
  userinput::button(MOUSEEVENTF_LEFTDOWN);
  testkit::pump_for(1500);  // the user holds the button
  userinput::button(MOUSEEVENTF_LEFTUP);
  ASSERT_TRUE(status_is("Drawing saved"));
  click(button(GetDlgItem(frame_, IDC_DRAWING_BAR), IDM_BAR_ZOOM_OUT));
  ASSERT_TRUE(status_is("Zoomed out"));
  ASSERT_TRUE(wait_actions(1));
  const Job job = finish("held_button");
  EXPECT_EQ(std::vector<std::string>{"  TBB_Zoom_Out().Click();"}, job.lines) << job.text;
  // The application saved; the job does not: the replay shows all but that command.
  std::string expected = job.state;
  const std::string saved = std::to_string(IDM_FILE_SAVE) + "x1";
  const size_t at = expected.find(saved);
  ASSERT_NE(std::string::npos, at) << expected;
  const bool comma_after = expected.compare(at + saved.size(), 1, ",") == 0;
  expected.erase(comma_after ? at : at - 1, saved.size() + 1);
  EXPECT_EQ(expected, replay(job)) << job.text;
}

// ---- The menu bar -----------------------------------------------------------------------------------

// A menu bar item opened by the mouse, pop-ups opened by moving over their items, an item clicked.
struct MousePick {
  const char* name;
  std::vector<int> nested;  // the items of Tools (and below) whose pop-ups are opened on the way
  int item;                 // the item clicked in the last pop-up
  const char* status;
  const char* line;
  const char* chain;        // after the menu bar's ".MainMenu().GetItemByID(\"&Tools\", 0).Expand()"
};

class MenuPickByMouse : public MenuScenario, public ::testing::WithParamInterface<MousePick> {};

TEST_P(MenuPickByMouse, RecordsTheItemWithItsPath) {
  const MousePick& c = GetParam();
  reset_status();
  std::set<HWND> known;
  HMENU menu = open_tools(known, c.nested);
  ASSERT_NE(nullptr, menu);
  click(menu_item(menu, c.item));
  ASSERT_TRUE(status_is(c.status));
  // No click on the frame from the menu loop's mouse messages.
  expect_job(c.name, 1, {c.line}, {kMain + ".MainMenu().GetItemByID(\"&Tools\", 0).Expand()" + c.chain});
}

INSTANTIATE_TEST_SUITE_P(
    MenuBar, MenuPickByMouse,
    ::testing::Values(
        MousePick{"menu_by_mouse", {}, 0, "Grid toggled", "  TBB_Show_Grid().Checked = false;",
                  ".GetItemByID(\"Show &Grid\", 41300).Checked = false"},
        MousePick{"nested", {3, 1}, 0, "Alpha", "  TBB_Alpha().Checked = true;",
                  ".GetItemByID(\"&Nested\", 0).Expand().GetItemByID(\"&Deeper\", 0).Expand()"
                  ".GetItemByID(\"&Alpha\", 41303).Checked = true"},
        // The bitmap item, last, has neither a command nor a text: it is picked by position.
        MousePick{"unnamed_item", {}, 6, "Unnamed item", "  ToolbarButton_6().Checked = true;",
                  ".GetItem(6).Checked = true"}),
    [](const ::testing::TestParamInfo<MousePick>& info) { return std::string(info.param.name); });

TEST_F(MenuScenario, MenuItemPickedByKeyboard) {
  reset_status();
  // F10 selects the menu bar (Alt+letter goes to the panels' mnemonics first); Right three times
  // reaches Tools, Down opens it on its first item, Down moves to Snap to Grid, Enter picks it.
  press(VK_F10);
  for (int i = 0; i < 3; ++i) press(VK_RIGHT);
  press(VK_DOWN);
  press(VK_DOWN);
  press(VK_RETURN);
  ASSERT_TRUE(status_is("Snap toggled"));
  expect_job("menu_by_keyboard", 1, {"  TBB_Snap_to_Grid().Checked = true;"},
             {kMain + ".MainMenu().GetItemByID(\"&Tools\", 0).Expand().GetItemByID(\"&Snap to Grid\", 41301)"
              ".Checked = true"});
}

TEST_F(MenuScenario, AcceleratorStaysAGenericCommand) {
  reset_status();
  chord(VK_CONTROL, 'N');
  ASSERT_TRUE(status_is("New drawing"));
  expect_job("accelerator", 1, {"  Main_demo().Command(40001);"},
             {kMain + ".Command(40001)"});
}

TEST_F(MenuScenario, AcceleratorDoesNotMatchTheItemLastSelected) {
  reset_status();
  // File opens on New (the accelerator's own command), the menu closes, and Ctrl+N follows at once:
  // its WM_COMMAND carries the accelerator mark and is the generic recorder's.
  press(VK_F10);
  press(VK_DOWN);
  press(VK_ESCAPE);
  press(VK_ESCAPE);
  chord(VK_CONTROL, 'N');
  ASSERT_TRUE(status_is("New drawing"));
  ASSERT_TRUE(wait_actions(1));
  let_timer_expire();
  const Job job = finish("accelerator_mismatch");
  EXPECT_EQ(std::vector<std::string>{"  Main_demo().Command(40001);"}, job.lines) << job.text;
  round_trip(job);
}

TEST_F(MenuScenario, EscapeClosesTheMenuAndNothingIsRecorded) {
  std::set<HWND> known;
  HMENU tools = open_tools(known);  // Tools
  ASSERT_NE(nullptr, tools);
  move_to(menu_item(tools, 1));
  press(VK_ESCAPE);
  press(VK_ESCAPE);
  ASSERT_TRUE(testkit::wait_until([] { return popups().empty(); }, 10000));
  let_timer_expire();
  const Job job = finish("escape");
  EXPECT_EQ(std::vector<std::string>{}, job.lines) << job.text;
  round_trip(job);
}

TEST_F(MenuScenario, IgnoredCommandEndsTheChainWithoutARecord) {
  reset_status();
  recorder_->add_ignore_command(IDM_TOOLS_FIRST);
  std::set<HWND> known;
  HMENU nested = open_tools(known, {3});  // Tools > Nested
  ASSERT_NE(nullptr, nested);
  click(menu_item(nested, 0));  // First Level, ignored
  ASSERT_TRUE(status_is("First level"));
  // The next pick is recorded on its own.
  click(button(GetDlgItem(frame_, IDC_DRAWING_BAR), IDM_BAR_ZOOM_OUT));
  ASSERT_TRUE(status_is("Zoomed out"));
  ASSERT_TRUE(wait_actions(1));
  recorder_->clear_ignore_commands();
  const Job job = finish("ignored");
  EXPECT_EQ(std::vector<std::string>{"  TBB_Zoom_Out().Click();"}, job.lines) << job.text;
  // The application ran the ignored command; the job does not: the replay shows all but its count.
  std::string expected = job.state;
  const size_t at = expected.find(std::to_string(IDM_TOOLS_FIRST) + "x1,");
  ASSERT_NE(std::string::npos, at) << expected;
  expected.erase(at, std::to_string(IDM_TOOLS_FIRST).size() + 3);
  EXPECT_EQ(expected, replay(job)) << job.text;
}

// ---- Context menus ---------------------------------------------------------------------------------

TEST_F(MenuScenario, ContextMenuOnTheFrame) {
  reset_status();
  const POINT free = frame_point();
  ASSERT_GE(free.x, 0) << "no part of the frame's client area is free of its children";
  POINT at = free;
  ClientToScreen(frame_, &at);
  std::set<HWND> known;
  right_click(at);
  HMENU menu = new_popup(known);
  ASSERT_NE(nullptr, menu);
  click(menu_item(menu, 0));  // Refresh View
  ASSERT_TRUE(status_is("View refreshed"));
  // The right click that opened the menu gives way to the frame's ContextMenu.
  const std::string point = std::to_string(free.x) + ", " + std::to_string(free.y);
  expect_job("frame_context", 2, {"  Main_demo().ContextMenu(" + point + ");", "  TBB_Refresh_View().Checked = true;"},
             {kMain + ".ContextMenu(" + point + ")",
              kMain + ".CurrentContextMenu().GetItemByID(\"&Refresh View\", 41310).Checked = true"});
}

TEST_F(MenuScenario, PopupMenuOpenedWhileNothingIsTracked) {
  reset_status();
  // The demo opens a popup menu at the mouse while it runs a posted command.
  move_to(POINT{200, 200});
  std::set<HWND> known;
  PostMessageA(frame_, WM_COMMAND, IDM_TOOLS_QUICK_MENU, 0);
  HMENU menu = new_popup(known);
  ASSERT_NE(nullptr, menu);
  click(menu_item(menu, 0));  // Inspect
  ASSERT_TRUE(status_is("Inspected"));
  expect_job("untracked_popup", 2, {"  Main_demo().Command(41305);", "  TBB_Inspect().Checked = true;"},
             {kMain + ".Command(41305)", kMain + ".CurrentContextMenu().GetItemByID(\"&Inspect\", 41314).Checked = true"});
}

// A context menu on a control is offered to the control's recorder first: its ContextMenu action
// (on a selected item or not) comes before the command.
TEST_F(MenuScenario, ContextMenusOnListsTabAndTree) {
  struct Case {
    int id;
    POINT at;
    int item;  // Inspect 0, Rename 1
    const char* status;
    const char* line;   // the control's action line
    const char* chain;  // its chain
  };
  const Case cases[] = {
      // Banana, not the selected Cherry.
      {IDC_FRUIT_LIST, {20, 20}, 1, "Renamed", "  ListBox_1041().ContextMenu(false);",
       ".WindowByID(\"ControlsPane\").ListBox(1041).ContextMenu(false)"},
      // The selected plan.drw.
      {IDC_FILES_LIST, {40, 30}, 0, "Inspected", "  ListView_1053().ContextMenu(true);",
       ".WindowByID(\"ControlsPane\").ListView(1053).ContextMenu(true)"},
      // The current tab, All.
      {IDC_VIEW_TAB, {20, 10}, 1, "Renamed", "  TabCtrl_1050().ContextMenu(true);",
       ".WindowByID(\"ControlsPane\").TabCtrl(1050).ContextMenu(true)"},
      // The selected House.
      {IDC_PROJECT_TREE, {40, 10}, 0, "Inspected", "  TreeCtrl_1045().ContextMenu(true);",
       ".WindowByID(\"ControlsPane\").TreeCtrl(1045).ContextMenu(true)"},
  };
  std::vector<std::string> lines, expected_chains;
  size_t n = 0;
  for (const Case& c : cases) {
    reset_status();
    HWND control = GetDlgItem(GetDlgItem(frame_, IDC_CONTROLS_PANE), c.id);
    ASSERT_NE(nullptr, control) << c.id;
    POINT at = c.at;
    ClientToScreen(control, &at);
    std::set<HWND> known;
    right_click(at);
    HMENU menu = new_popup(known);
    ASSERT_NE(nullptr, menu) << c.id;
    click(menu_item(menu, c.item));
    ASSERT_TRUE(status_is(c.status)) << c.id;
    n += 2;
    ASSERT_TRUE(wait_actions(n)) << c.id;
    const std::string item = c.item == 0 ? "Inspect" : "Rename";
    lines.push_back(c.line);
    lines.push_back("  TBB_" + item + "().Checked = true;");
    expected_chains.push_back(kMain + c.chain);
    expected_chains.push_back(kMain + ".CurrentContextMenu().GetItemByID(\"" +
                              (c.item == 0 ? std::string("&Inspect") : std::string("Re&name")) + "\", " +
                              std::to_string(c.item == 0 ? IDM_CONTEXT_INSPECT : IDM_CONTEXT_RENAME) + ").Checked = true");
  }
  expect_job("control_context", n, lines, expected_chains);
}

TEST_F(MenuScenario, ContextMenuOnTheCadView) {
  PostMessageA(frame_, WM_COMMAND, IDM_VIEW_MODEL, 0);
  HWND model = testkit::wait_for_top_window(app_->pid(), demo::kDialogClass, demo::kModelTitle, kTimeout);
  ASSERT_NE(nullptr, model);
  HWND view = nullptr;
  ASSERT_TRUE(testkit::wait_until([&] { return (view = GetDlgItem(model, IDC_CAD_VIEW)) != nullptr; }, kTimeout));
  ASSERT_TRUE(wait_actions(1));
  ASSERT_TRUE(userinput::bring_to_front(model));
  POINT at{30, 30};
  ClientToScreen(view, &at);
  std::set<HWND> known;
  right_click(at);
  HMENU menu = new_popup(known);
  ASSERT_NE(nullptr, menu);
  click(menu_item(menu, 1));  // Top view
  ASSERT_TRUE(wait_actions(3));
  const Job job = finish("cad_view_context");
  // The CAD view's recorder puts the camera before its ContextMenu; the view's size follows the point.
  ASSERT_EQ(4u, job.lines.size()) << job.text;
  EXPECT_EQ("  Main_demo().Command(" + std::to_string(IDM_VIEW_MODEL) + ");", job.lines[0]) << job.text;
  EXPECT_EQ(0u, job.lines[1].find("  CADView().SetCameraPosition(")) << job.text;
  EXPECT_EQ(0u, job.lines[2].find("  CADView().ContextMenu(30, 30, ")) << job.text;
  EXPECT_EQ("  TBB_Top_view().Checked = true;", job.lines[3]) << job.text;
  ASSERT_EQ(5u, job.chains.size());
  EXPECT_EQ(kMain + ".CurrentContextMenu().GetItemByID(\"&Top view\", " +
                std::to_string(IDM_CAMERA_TOP) + ").Checked = true",
            job.chains[3]);
  round_trip(job);
}

// The context-menu key asks for the menu of the focused control with no point: the job presses the
// key on that control, then picks the item.
TEST_F(MenuScenario, ContextMenuKeyOnAFocusedList) {
  HWND list = GetDlgItem(GetDlgItem(frame_, IDC_CONTROLS_PANE), IDC_FRUIT_LIST);
  ASSERT_NE(nullptr, list);
  POINT at{20, 20};  // Banana
  ClientToScreen(list, &at);
  click(at);
  ASSERT_TRUE(wait_actions(1));
  reset_status();
  std::set<HWND> known;
  press(VK_APPS);
  HMENU menu = new_popup(known);
  ASSERT_NE(nullptr, menu);
  click(menu_item(menu, 0));  // Inspect
  ASSERT_TRUE(status_is("Inspected"));
  expect_job("context_key", 2,
             {"  ListBox_1041().SelectItemByName(\"Banana\");", "  ListBox_1041().ContextMenu();",
              "  TBB_Inspect().Checked = true;"},
             {kMain + ".WindowByID(\"ControlsPane\").ListBox(1041).SelectItemByName(\"Banana\")",
              kMain + ".WindowByID(\"ControlsPane\").ListBox(1041).ContextMenu()",
              kMain + ".CurrentContextMenu().GetItemByID(\"&Inspect\", 41314).Checked = true"});
}

TEST_F(MenuScenario, ContextMenuOfAnEditRecordsNoMenuAction) {
  HWND far_label = testkit::find_descendant(frame_, "Static", "Notes:");
  ASSERT_NE(nullptr, far_label);
  HWND notes = GetDlgItem(GetParent(far_label), IDC_NOTES_EDIT);
  ASSERT_NE(nullptr, notes);
  POINT at{10, 8};
  ClientToScreen(notes, &at);
  std::set<HWND> known;
  right_click(at);
  HMENU menu = new_popup(known);
  ASSERT_NE(nullptr, menu);
  press(VK_UP);  // the edit's own menu: Up reaches its last item, Select All
  press(VK_RETURN);
  ASSERT_TRUE(testkit::wait_until([] { return popups().empty(); }, 10000));
  let_timer_expire();
  const Job job = finish("edit_context");
  for (const std::string& line : job.lines) EXPECT_EQ(std::string::npos, line.find("TBB_")) << job.text;
  for (const std::string& line : job.lines) EXPECT_EQ(std::string::npos, line.find("ContextMenu")) << job.text;
}

}  // namespace
