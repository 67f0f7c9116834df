// What the finders match and how they fail, argument errors, the step log, the registration and
// the type library. The finder and error jobs share one demo (they change nothing in it).
#include <windows.h>
#include <oleauto.h>

#include <algorithm>
#include <map>

#include <gtest/gtest.h>

#include "demo_protocol.h"
#include "names.h"
#include "player_harness.h"
#include "player_observer.h"
#include "window/mrBaseWindow.h"
#include "window/mrBaseWindowFactory.h"

using namespace player_test;

namespace {

// ---- the player's copy of the recorder's name trimming --------------------------------------------

class OpenFactory : public mrBaseWindowFactory {
 public:
  // A concrete factory with inert overrides (no message handled, copy does nothing, menu is never
  // its own); it is built only so the test can call the recorder's filter_class_name, which the
  // using-declaration below makes public.
  OpenFactory() : mrBaseWindowFactory("Window", "Window") {}
  mrFactoryType get_factory_type() override { return ftWINDOW; }
  bool handle_message(int, int, WPARAM, LPARAM) override { return false; }
  void copy_data(const void*) override {}
  mrContextMenuRes context_menu_invoke(HWND, const char*, const POINT&) override { return cmNOT_MINE; }
  using mrBaseWindowFactory::filter_class_name;
};

// Feeds the same inputs to the recorder's and the player's trimming and expects equal results;
// each failure prints the input that differed. The class list has an empty name, a single letter,
// an all-digit name and names ending in digits; the module list has names with no extension, a
// leading dot, several dots and an empty one.
TEST(PlayerNames, TrimmingAgreesWithTheRecorder) {
  // Built on the stack for each run of the test; only its filter_class_name is used.
  OpenFactory recorder;
  for (const char* cls : {"AfxWnd140d", "Afx:400000:8:10003", "#32770", "Edit", "123", "Panel42D",
                          "msctls_trackbar32", "VantrelDemoFrame", "", "d", "ToolbarWindow32"})
    EXPECT_EQ(recorder.filter_class_name(cls), player::filter_class_name(cls)) << cls;
  // vantrel::trim_module_name is the recorder's side and player::trim_module_name the player's, so
  // a change to either must keep both in step.
  for (const char* module : {"demoG.exe", "Demog.exe", "tool.exe", ".hidden", "G.exe", "noext", "a.b.c", ""})
    EXPECT_EQ(vantrel::trim_module_name(module), player::trim_module_name(module)) << module;
}

// ---- finders and errors, on one demo ---------------------------------------------------------------

struct JobExpectation {
  // The job's script name, passed to run_job and printed with every failure so the failing case
  // can be told apart.
  const char* name;
  // The JScript body of the job; steps are separated by "\r\n".
  const char* body;
  // When non-null, check() requires at least one echoed line and compares only the first; null
  // leaves the output unchecked.
  const char* echoed;  // the first line the job echoes, or null
  // With "" the job must end cleanly with no error; otherwise it must stop early, and the text is
  // compared whole, or as a substring when it starts with '~'.
  const char* error;   // the error it ends with ("" none); a leading '~' means "contains"
};

// Run in order on the one shared demo, each as a job of its own. The not-found cases set
// FindTimeout to 300 so they fail fast, yet default_wait still echoes 5000, so the setting does
// not carry from one job to the next. waits_for_window closes the dialog it opens, which keeps the
// demo as the later cases expect it.
const JobExpectation kFinderJobs[] = {
    // module: trimmed (the demo runs as demoG.exe), case ignored, empty for any
    {"module_trimmed", "WScript.Echo(macro_player.MainWindow(\"demo\", \"\", \"VantrelDemoFrame\").Text);", "Vantrel Demo", ""},
    {"module_case", "WScript.Echo(macro_player.MainWindow(\"DEMO\", \"\", \"VantrelDemoFrame\").Text);", "Vantrel Demo", ""},
    {"module_any", "WScript.Echo(macro_player.MainWindow(\"\", \"Vantrel Demo\", \"\").Text);", "Vantrel Demo", ""},
    {"module_untrimmed", "macro_player.FindTimeout = 300;\r\n"
                         "WScript.Echo(macro_player.MainWindow(\"demoG\", \"\", \"VantrelDemoFrame\").Text);", nullptr,
     "window not found within 300 ms: MainWindow(\"demoG\", \"\", \"VantrelDemoFrame\")"},
    // class: filtered (trailing digits), or whole; a shorter prefix is not a match
    {"class_filtered", "WScript.Echo(Main_demo().ChildWindow(\"\", \"msctls_trackbar\", 1055, mpRECURSIVE_SEARCH).Pos);", "100", ""},
    {"class_whole", "WScript.Echo(Main_demo().ChildWindow(\"\", \"msctls_trackbar32\", 1055, mpRECURSIVE_SEARCH).Pos);", "100", ""},
    {"class_prefix_only", "macro_player.FindTimeout = 300;\r\n"
                          "WScript.Echo(Main_demo().ChildWindow(\"\", \"msctls_track\", 1055, mpRECURSIVE_SEARCH).Pos);", nullptr,
     "window not found within 300 ms: MainWindow(\"demo\", \"\", \"VantrelDemoFrame\").ChildWindow(\"\", \"msctls_track\", 1055, 64)"},
    // empty text and ID 0 match any; a text is exact
    {"any_text", "WScript.Echo(Pane().ChildWindow(\"\", \"Button\", 1011).Text);", "&Apply", ""},
    {"any_id", "WScript.Echo(Pane().ChildWindow(\"&Run\", \"Button\", 0).Text);", "&Run", ""},
    {"text_exact", "macro_player.FindTimeout = 300;\r\nWScript.Echo(Pane().Button(\"Run\", 1012).Text);", nullptr,
     "~window not found within 300 ms: "},
    {"check_box_is_not_button", "macro_player.FindTimeout = 300;\r\nWScript.Echo(Pane().Button(\"&Word wrap\", 1013).Text);",
     nullptr, "~window not found within 300 ms: "},
    // the recursive flag widens the search from the direct children to every window below
    {"direct_only", "macro_player.FindTimeout = 300;\r\nWScript.Echo(Main_demo().Edit(1022).Text);", nullptr,
     "window not found within 300 ms: MainWindow(\"demo\", \"\", \"VantrelDemoFrame\").Edit(1022)"},
    {"recursive", "WScript.Echo(Main_demo().Edit(1022, mpRECURSIVE_SEARCH).Text);", "Ground floor plan", ""},
    // names: the application's own names, searched below at any depth
    {"by_name", "WScript.Echo(Main_demo().WindowByID(\"ControlsPane\").Text);", "Controls", ""},
    {"by_name_deep", "WScript.Echo(Main_demo().EditByID(\"NameEdit\").Text);", "Ground floor plan", ""},
    // the wait: a window that appears after the step started is found; the default wait and message
    {"waits_for_window", "Main_demo().Command(40105);\r\nWScript.Echo(Main_demo().ActiveDialog().Text);\r\n"
                         "Main_demo().ActiveDialog().Close();", "Demo Settings", ""},
    {"default_wait", "WScript.Echo(macro_player.FindTimeout);\r\nMain_demo().Button(\"OK\", 4242).Click();", "5000",
     "window not found within 5000 ms: MainWindow(\"demo\", \"\", \"VantrelDemoFrame\").Button(\"OK\", 4242)"},
};

// Each case expects no echo and an error that names the call, the argument's position and role,
// and the wrong value or kind. "unknown_word" uses the bare "~": its substring is empty and
// matches any text, so that case checks only that some error ended the job.
const JobExpectation kArgumentJobs[] = {
    {"too_few", "Main_demo().Button(\"OK\");", nullptr, "Button: expects 2 or 3 arguments, got 1"},
    {"too_many", "macro_player.MainWindow(\"demo\", \"\", \"X\", 64, 1);", nullptr, "MainWindow: expects 3 arguments, got 5"},
    {"string_wanted", "Main_demo().Button(1, 2);", nullptr, "Button: argument 1 (text) must be a string, not a number"},
    {"number_wanted", "Main_demo().Edit(\"IDC_NAME\");", nullptr, "Edit: argument 1 (id) must be a number, not a string"},
    {"whole_number_wanted", "Main_demo().Click(1, 2.5, 3, 0);", nullptr, "Click: argument 2 (x) must be a whole number, not 2.5"},
    {"click_count", "Main_demo().Click(1, 2);", nullptr, "Click: expects 0, 4 or 6 arguments, got 2"},
    {"bad_flags", "Pane().Edit(1022, 3);", nullptr, "Edit: argument 2 (flags) must be 0 or mpRECURSIVE_SEARCH (64), not 3"},
    {"boolean_wanted", "Pane().CheckBox(\"&Word wrap\", 1013).Checked = \"yes\";", nullptr,
     "Checked: the assigned value (checked) must be true or false, not a string"},
    {"check_state_range", "Pane().CheckBox(\"S&ync changes\", 1014).CheckedState = 5;", nullptr,
     "CheckedState: the assigned value (state) must be tsUNCHECKED (0), tsCHECKED (1) or tsINDETERMINATE (2), not 5"},
    {"window_below_item", "Main_demo().MainMenu().GetItem(1).Button(\"OK\", 1);", nullptr,
     "Button: cannot look for a window below the item GetItem(1)"},
    {"no_such_item", "Pane().ListBox(1041).SelectItemByName(\"Kiwi\");", nullptr, "~has no item \"Kiwi\""},
    {"camera_refused", "Main_demo().SetCameraPosition(\"0 0 1\", 800, 600);", nullptr,
     "~did not take the camera position \"0 0 1\""},
    {"camera_size", "Main_demo().SetCameraPosition(\"0 0 1\", 0, 600);", nullptr,
     "SetCameraPosition: width and height must be above 0"},
    {"cad_property_without_item", "Pane().TreeCtrl(1045).Color = 255;", nullptr,
     "Color needs a CAD tree item (ItemByNumPath)"},
    {"cad_change_refused", "Pane().TreeCtrl(1045).ItemByNumPath(\"1\").Starred = true;", nullptr,
     "~did not make the change of its item"},
    {"cad_property_read", "WScript.Echo(Pane().TreeCtrl(1045).ItemByNumPath(\"1\").Visible);", nullptr,
     "Visible: reading the visibility of a CAD tree item is not possible"},
    // numbers out of their range name the argument, never wrap or get cut
    {"button_beyond_32_bits", "Pane().Edit(1022).Click(4294967297, 5, 5, 0);", nullptr,
     "Click: argument 1 (button) must be 1 (left), 2 (right) or 3 (middle), not 4294967297"},
    {"coordinate_beyond_32_bits", "Pane().Edit(1022).DoubleClick(1, 4294967301, 5, 0);", nullptr,
     "DoubleClick: argument 2 (x) must be a coordinate (a 32-bit number), not 4294967301"},
    {"keys_out_of_range", "Pane().Edit(1022).Click(1, 5, 5, 256);", nullptr,
     "Click: argument 4 (keys) must be a sum of MK_ flags (0 to 127), not 256"},
    {"scaled_width_zero", "Pane().Edit(1022).MouseDown(1, 5, 5, 0, 10, 0);", nullptr,
     "MouseDown: argument 4 (width) must be a width above 0, not 0"},
    {"context_menu_point", "Pane().Edit(1022).ContextMenu(5, -4294967296);", nullptr,
     "ContextMenu: argument 2 (y) must be a coordinate (a 32-bit number), not -4294967296"},
    {"grid_row", "Main_demo().GXGrid(0, mpRECURSIVE_SEARCH).SetText(0, 1, \"x\");", nullptr,
     "SetText: argument 1 (row) must be a row from 1 to 65535, not 0"},
    {"colour_range", "Pane().TreeCtrl(1045).ItemByNumPath(\"1\").Color = 16777216;", nullptr,
     "Color: the assigned value (color) must be a colour from 0 to 16777215 (0xFFFFFF), not 16777216"},
    {"command_range", "Main_demo().Command(65536);", nullptr,
     "Command: argument 1 (id) must be a command ID from 1 to 65535, not 65536"},
    {"unknown_word", "Main_demo().Clack();", nullptr, "~"},
};

// Both tests of this suite share one demo, started once before the first test and stopped after
// the last; the jobs must leave it as they found it.
class FinderJobs : public ::testing::Test {
 protected:
  // If registration fails, the ASSERT returns before the demo is made, demo_ stays null and every
  // check() then fails with "demo did not start".
  static void SetUpTestSuite() {
    ASSERT_EQ(S_OK, register_player());
    demo_ = new Demo("demoG.exe");
  }
  // Runs once after the suite; resetting the pointer keeps a later start of the suite from seeing
  // a deleted demo.
  static void TearDownTestSuite() {
    delete demo_;
    demo_ = nullptr;
  }
  // Runs one job and checks it against its expectation; the ASSERTs stop only this call, so the
  // calling loop goes on to the next case.
  static void check(const JobExpectation& c) {
    ASSERT_TRUE(demo_ && demo_->ok()) << "demo did not start";
    const JobRun run = run_job(c.name, c.body);
    ASSERT_TRUE(run.ran) << c.name << ": vantrel-play did not end";
    // An exit code of 0 is expected even for failing jobs, because the failure is reported through
    // run.error rather than through the exit code.
    EXPECT_EQ(0u, run.exit_code) << c.name << ": the job catches its errors";
    if (c.echoed) {
      // Prints run.error as well, since a job that echoed nothing most likely failed before its
      // echo.
      ASSERT_FALSE(run.lines.empty()) << c.name << ": nothing echoed; error: " << run.error;
      EXPECT_EQ(c.echoed, run.lines.front()) << c.name;
    }
    // Copied into a std::string so error[0] and substr can be used; an empty expectation gives
    // error.empty().
    const std::string error = c.error;
    if (error.empty()) {
      EXPECT_EQ("", run.error) << c.name;
      EXPECT_TRUE(run.ended) << c.name;
    } else if (error[0] == '~') {
      EXPECT_NE(std::string::npos, run.error.find(error.substr(1))) << c.name << ": " << run.error;
      EXPECT_FALSE(run.error.empty()) << c.name;
      EXPECT_FALSE(run.ended) << c.name;
    } else {
      // An exact expectation also requires that the job stopped early (run.ended false).
      EXPECT_EQ(error, run.error) << c.name;
      EXPECT_FALSE(run.ended) << c.name;
    }
  }
  // Shared by both tests of the suite; set in SetUpTestSuite and cleared in TearDownTestSuite.
  static Demo* demo_;
};
Demo* FinderJobs::demo_ = nullptr;

// Every finder case is run in the table's order against the same demo.
TEST_F(FinderJobs, MatchingRulesAndNotFound) {
  for (const JobExpectation& c : kFinderJobs) check(c);
}

// The argument cases run after the finder cases on the same demo.
TEST_F(FinderJobs, ArgumentErrorsNameTheCallAndTheArgument) {
  for (const JobExpectation& c : kArgumentJobs) check(c);
}

// A window whose thread does not answer: the test's own, while the test waits for the job.
TEST(PlayerHungTarget, AStepOnAWindowThatDoesNotAnswerEndsWithAnError) {
  ASSERT_EQ(S_OK, register_player());
  // The window belongs to the test thread, so while run_job blocks that thread nothing reads its
  // messages and the window cannot answer.
  HWND top = test_window("VantrelHungTarget", "Hung", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, RECT{10, 10, 310, 210});
  ASSERT_NE(nullptr, top);
  // A list box with control ID 7, which the job's ListBox(7) names; LB_ADDSTRING gives it one
  // item, so SelectItem(0) has something to select.
  HWND list = CreateWindowExA(0, "ListBox", "", WS_CHILD | WS_VISIBLE | LBS_NOTIFY, 5, 5, 100, 100, top,
                              reinterpret_cast<HMENU>(7), GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(nullptr, list);
  SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("one"));
  // Lets the new windows handle their pending messages while this thread still reads them, before
  // run_job stops all reading.
  testkit::pump_for(200);
  // run_job blocks this thread (no messages are read) until the job ends.
  const JobRun run = run_job("hung", "macro_player.MainWindow(\"\", \"\", \"VantrelHungTarget\").ListBox(7).SelectItem(0);");
  // run.ran false would mean the job itself never ended, that is, the player waited for the window
  // without a bound.
  ASSERT_TRUE(run.ran) << "the job did not end: the player waited for the hung window";
  EXPECT_FALSE(run.ended);
  // The error must name the list box and give the player's 5000 ms bound.
  EXPECT_NE(std::string::npos, run.error.find("ListBox")) << run.error;
  EXPECT_NE(std::string::npos, run.error.find("does not answer within 5000 ms (hung?)")) << run.error;
  // Real input is not queued for a thread that does not answer; finding it by its text does not
  // wait for it either.
  const JobRun click = run_job("hung_click", "macro_player.MainWindow(\"\", \"Hung\", \"VantrelHungTarget\").Click(1, 20, 20, 0);");
  ASSERT_TRUE(click.ran) << "the job did not end: the player waited for the hung window";
  // The found window is described as class, quoted title and "id=0" for a top-level window.
  EXPECT_NE(std::string::npos, click.error.find("VantrelHungTarget \"Hung\" id=0")) << click.error;
  EXPECT_NE(std::string::npos, click.error.find("does not answer within 5000 ms (hung?)")) << click.error;
  // Destroyed after both jobs, so the second job still finds the window by its title.
  DestroyWindow(top);
}

// An MDI frame with two documents, on a thread of its own that keeps reading its messages (the demo
// has no MDI window): ActiveDocument() finds the active one, whichever was created last.
LRESULT CALLBACK mdi_frame_proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  // Kept from WM_CREATE for the later calls: DefFrameProcA needs the MDI client to route its
  // messages, and before WM_CREATE the handle is null.
  static HWND client = nullptr;
  if (msg == WM_CREATE) {
    // Zero-filled: there is no window menu to list documents in, and idFirstChild is 0.
    CLIENTCREATESTRUCT ccs = {};
    client = CreateWindowExA(0, "MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 400, 300, w,
                             nullptr, GetModuleHandleA(nullptr), &ccs);
    return 0;
  }
  // Every message apart from WM_CREATE goes to the default frame handling, including the messages
  // that arrive before WM_CREATE.
  return DefFrameProcA(w, client, msg, wp, lp);
}

// The document windows need the default MDI child handling for activation and WM_CLOSE; nothing
// else is added.
LRESULT CALLBACK mdi_child_proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) { return DefMDIChildProcA(w, msg, wp, lp); }

// Runs on the WindowThread: it registers the frame and document classes, with the one WNDCLASSA
// reused for both, then makes the frame and asks its MDI client for two documents.
HWND make_mdi_frame() {
  WNDCLASSA wc = {};
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpfnWndProc = mdi_frame_proc;
  wc.lpszClassName = "VantrelMdiFrame";
  RegisterClassA(&wc);
  wc.lpfnWndProc = mdi_child_proc;
  wc.lpszClassName = "VantrelMdiDocument";
  RegisterClassA(&wc);
  HWND frame = CreateWindowExA(0, "VantrelMdiFrame", "MDI", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 420, 340,
                               nullptr, nullptr, wc.hInstance, nullptr);
  // Class names are compared without regard to case, so "MDIClient" finds the "MDICLIENT" window
  // created in WM_CREATE.
  HWND client = FindWindowExA(frame, nullptr, "MDIClient", nullptr);
  // The documents are created in this order, so "Second.drw" is created last and is the one the
  // test expects to be active.
  for (const char* title : {"First.drw", "Second.drw"}) {
    MDICREATESTRUCTA mcs = {};
    mcs.szClass = "VantrelMdiDocument";
    mcs.szTitle = title;
    mcs.hOwner = wc.hInstance;
    mcs.x = mcs.y = mcs.cx = mcs.cy = CW_USEDEFAULT;
    SendMessageA(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs));
  }
  return frame;
}

// The frame lives on its own thread that keeps reading messages, so the job's Close() is handled
// while this thread waits in run_job.
TEST(PlayerActiveDocument, FindsTheActiveMdiChildAndClosesIt) {
  ASSERT_EQ(S_OK, register_player());
  const WindowThread mdi(make_mdi_frame);
  HWND frame = mdi.window();
  ASSERT_NE(nullptr, frame);
  // Looked up again here, because the frame thread's handle is not passed back.
  HWND client = FindWindowExA(frame, nullptr, "MDIClient", nullptr);
  const JobRun run = run_job("active_document",
                             "var doc = macro_player.MainWindow(\"\", \"\", \"VantrelMdiFrame\").ActiveDocument();\r\n"
                             "WScript.Echo(doc.Text);\r\n"
                             "doc.Close();");
  EXPECT_EQ("", run.error);
  ASSERT_FALSE(run.lines.empty());
  EXPECT_EQ("Second.drw", run.lines.front());
  // soon() polls because the close is carried out on the frame's thread and may finish after the
  // job has returned.
  EXPECT_TRUE(soon([&] { return FindWindowExA(client, nullptr, "VantrelMdiDocument", "Second.drw") == nullptr; }))
      << "the active document was not closed";
  // Only the active document may go; the other must stay.
  EXPECT_NE(nullptr, FindWindowExA(client, nullptr, "VantrelMdiDocument", "First.drw"));
}

// A frame whose owned pop-up (a modal dialog, as far as input goes: the frame is disabled and the
// pop-up has the focus) goes away 600 ms after it is told the job starts (WM_APP): a step that types
// into the frame's edit waits for the focus to come back instead of typing into the pop-up.
LRESULT CALLBACK focus_thief_proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  // WM_APP starts the pop-up's 600 ms countdown, so the wait is measured from the moment the test
  // posts it and not from when the window was created.
  if (msg == WM_APP) {
    SetTimer(w, 1, 600, nullptr);
    return 0;
  }
  if (msg == WM_TIMER) {
    // A one-shot timer: killed at once so WM_TIMER does not come again for a window that is being
    // destroyed.
    KillTimer(w, 1);
    HWND owner = GetWindow(w, GW_OWNER);
    // The owner is enabled before the pop-up is destroyed, so the owner can take the activation
    // and the focus back when the pop-up goes.
    EnableWindow(owner, TRUE);
    DestroyWindow(w);
    return 0;
  }
  return DefWindowProcA(w, msg, wp, lp);
}

// Builds the owner with its edit (ID 7) and the visible owned pop-up, then disables the owner and
// gives the pop-up the foreground and focus, the way a modal dialog would have them.
HWND make_focus_frame() {
  HWND frame = test_window("VantrelFocusFrame", "Focus", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, RECT{30, 30, 330, 230});
  test_edit(frame, 7);
  HWND thief = test_window("VantrelFocusThief", "Busy", WS_POPUP | WS_CAPTION | WS_VISIBLE, frame, RECT{60, 60, 260, 160},
                           focus_thief_proc);
  EnableWindow(frame, FALSE);
  SetForegroundWindow(thief);
  SetFocus(thief);
  return frame;
}

// The edit belongs to a disabled frame while the pop-up holds the focus; the step must wait and
// type only after the pop-up's timer hands the focus back.
TEST(PlayerFocus, TypingWaitsForTheFocusToComeBackFromAClosingPopup) {
  ASSERT_EQ(S_OK, register_player());
  const WindowThread focus(make_focus_frame);
  HWND frame = focus.window();
  ASSERT_NE(nullptr, frame);
  // The pop-up is created on the WindowThread, so it is found by class and title instead of by a
  // returned handle.
  HWND thief = FindWindowA("VantrelFocusThief", "Busy");
  ASSERT_NE(nullptr, thief);
  // Posted just before run_job, so the pop-up's 600 ms run while the step is already waiting.
  PostMessageA(thief, WM_APP, 0, 0);
  const JobRun run = run_job("focus_back", "macro_player.MainWindow(\"\", \"Focus\", \"VantrelFocusFrame\").Edit(7).Text = \"abc\";");
  EXPECT_EQ("", run.error);
  EXPECT_TRUE(run.ended);
  // All three characters must be in the frame's edit, which shows none of them reached the pop-up.
  EXPECT_EQ("abc", text_of(GetDlgItem(frame, 7)));
}

// ---- the step log and the errors a caller of IDispatch gets -----------------------------------------

struct StepRecord {
  // The step's texts are kept as copies of their own, so the records can be checked after the
  // callback returns.
  std::string call, chain, found, error;
  // window is the window the step acted on, null when nothing was found; top_level is its
  // top-level window.
  HWND window, top_level;
  // The step's own result, which may differ from what IDispatch::Invoke returns (E_FAIL against
  // DISP_E_EXCEPTION below).
  HRESULT result;
};

// The observer's callback: context is the std::vector<StepRecord> given in the observer struct.
// Building the strings requires call, chain, found and error to be non-null.
void record_step(void* context, const VantrelPlayerStep* step) {
  static_cast<std::vector<StepRecord>*>(context)->push_back(
      {step->call, step->chain, step->found, step->error, step->window, step->top_level, step->result});
}

// Owns one IDispatch reference and releases it on scope exit, so an ASSERT that returns early does
// not leak the object.
struct Dispatch {
  IDispatch* object = nullptr;
  ~Dispatch() {
    if (object) object->Release();
  }
};

// Calls a member by name through IDispatch: the name is resolved first, and an unknown name
// returns the GetIDsOfNames failure without calling Invoke. On DISP_E_EXCEPTION the description is
// converted to ANSI into *error when error is given.
HRESULT invoke(IDispatch* object, const wchar_t* name, WORD flags, std::vector<VARIANT> args,
               VARIANT* result, std::string* error) {
  DISPID id = 0;
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(hr)) return hr;
  // DISPPARAMS lists arguments last-first: for MainWindow("demo", "", "VantrelDemoFrame")
  // rgvarg[0] must be "VantrelDemoFrame" and rgvarg[2] "demo".
  std::reverse(args.begin(), args.end());
  DISPPARAMS params = {args.data(), nullptr, static_cast<UINT>(args.size()), 0};
  DISPID put = DISPID_PROPERTYPUT;
  // A property put must pass its value as the one named argument DISPID_PROPERTYPUT; method calls
  // pass no named arguments.
  if (flags == DISPATCH_PROPERTYPUT) {
    params.rgdispidNamedArgs = &put;
    params.cNamedArgs = 1;
  }
  EXCEPINFO excep = {};
  hr = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, &excep, nullptr);
  if (hr == DISP_E_EXCEPTION && error) {
    char text[512] = {};
    // The description is cut to fit the 512-byte buffer; the zero-filled buffer leaves an empty
    // string if nothing is converted.
    WideCharToMultiByte(CP_ACP, 0, excep.bstrDescription, -1, text, sizeof text, nullptr, nullptr);
    *error = text;
  }
  // The exception strings are freed on every path; SysFreeString does nothing for the null ones
  // left by a call that raised nothing.
  SysFreeString(excep.bstrDescription);
  SysFreeString(excep.bstrSource);
  SysFreeString(excep.bstrHelpFile);
  return hr;
}

// Builds a VT_BSTR VARIANT that owns a newly allocated string.
VARIANT text(const wchar_t* s) {
  VARIANT v;
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(s);
  return v;
}

// Builds a VT_I4 VARIANT; the value is copied, so there is nothing to free.
VARIANT number(int n) {
  VARIANT v;
  v.vt = VT_I4;
  v.lVal = n;
  return v;
}

// The observer has to be set on the player DLL inside this process, so the object is made
// in-process and called directly through IDispatch rather than through a job.
TEST(PlayerStepLog, EveryActionAndAssignmentIsLoggedWithWhatWasFound) {
  ASSERT_EQ(S_OK, register_player());
  // Runs as "demo.exe", and the finder below still asks for the module "demo".
  Demo demo("demo.exe");
  ASSERT_TRUE(demo.ok());
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  {
    // GetModuleHandleA does not load anything: the DLL has to be in this process already, and the
    // ASSERT stops the test otherwise.
    HMODULE dll = GetModuleHandleA((testkit::bin_dir() + "vantrel-player.dll").c_str());
    ASSERT_NE(nullptr, dll);
    // The cast goes through void (*)() to turn the FARPROC into the observer setter's type.
    auto set_observer = reinterpret_cast<VantrelPlayerSetObserverFn>(
        reinterpret_cast<void (*)()>(GetProcAddress(dll, "VantrelPlayerSetObserver")));
    ASSERT_NE(nullptr, set_observer);
    std::vector<StepRecord> steps;
    // The context points at the local vector, which is why the observer is removed before the
    // vector goes out of scope.
    const VantrelPlayerObserver observer = {&steps, record_step};
    set_observer(&observer);

    CLSID clsid;
    // The ProgID is resolved through the registration made by register_player.
    ASSERT_EQ(S_OK, CLSIDFromProgID(L"ZaderOruzev.ZaderOruzev", &clsid));
    Dispatch root;
    ASSERT_EQ(S_OK, CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                                     reinterpret_cast<void**>(&root.object)));
    VARIANT frame;
    VariantInit(&frame);
    ASSERT_EQ(S_OK, invoke(root.object, L"MainWindow", DISPATCH_METHOD,
                           {text(L"demo"), text(L""), text(L"VantrelDemoFrame")}, &frame, nullptr));
    ASSERT_EQ(VT_DISPATCH, frame.vt);
    // MainWindow only builds a finder; nothing is looked up or logged until an action runs on it.
    EXPECT_EQ(0u, steps.size()) << "a finder alone is no step";

    // The call is logged with its number, "Command(40202)", the chain with the finder's own
    // arguments, and found with the window the step acted on.
    ASSERT_EQ(S_OK, invoke(frame.pdispVal, L"Command", DISPATCH_METHOD, {number(IDM_VIEW_STATUSBAR)}, nullptr, nullptr));
    ASSERT_EQ(1u, steps.size());
    EXPECT_EQ("Command(40202)", steps[0].call);
    EXPECT_EQ("MainWindow(\"demo\", \"\", \"VantrelDemoFrame\")", steps[0].chain);
    // find(...) == 0 checks that found starts with this text; the hwnd value that follows changes
    // from run to run.
    EXPECT_EQ(0u, steps[0].found.find("VantrelDemoFrame \"Vantrel Demo\" id=0 hwnd=0x")) << steps[0].found;
    EXPECT_EQ(demo.frame, steps[0].window);
    EXPECT_EQ(demo.frame, steps[0].top_level);
    EXPECT_EQ(S_OK, steps[0].result);
    EXPECT_EQ("", steps[0].error);
    // The Command step is a menu command that changes the status bar's visibility; soon() polls
    // until it is hidden.
    EXPECT_TRUE(soon([&] { return !IsWindowVisible(demo.frame_child(IDC_STATUSBAR)); }));

    // Assigning a property is a step of its own, logged as "name = value"; the 200 ms also
    // shortens the not-found wait of the Click below.
    ASSERT_EQ(S_OK, invoke(root.object, L"FindTimeout", DISPATCH_PROPERTYPUT, {number(200)}, nullptr, nullptr));
    ASSERT_EQ(2u, steps.size());
    EXPECT_EQ("FindTimeout = 200", steps[1].call);

    VARIANT missing;
    VariantInit(&missing);
    // Asking for a window that does not exist still succeeds and returns a finder; the lookup and
    // its failure come with the first action.
    ASSERT_EQ(S_OK, invoke(frame.pdispVal, L"Button", DISPATCH_METHOD, {text(L"OK"), number(4242)}, &missing, nullptr));
    std::string error;
    // The failing step reaches the caller as DISP_E_EXCEPTION with the step's message as the
    // description.
    EXPECT_EQ(DISP_E_EXCEPTION, invoke(missing.pdispVal, L"Click", DISPATCH_METHOD, {}, nullptr, &error));
    const std::string expected =
        "window not found within 200 ms: MainWindow(\"demo\", \"\", \"VantrelDemoFrame\").Button(\"OK\", 4242)";
    EXPECT_EQ(expected, error);
    ASSERT_EQ(3u, steps.size());
    EXPECT_EQ("Click()", steps[2].call);
    // The step log keeps the step's own E_FAIL, with no window, and found explains which link of
    // the chain was not found.
    EXPECT_EQ(E_FAIL, steps[2].result);
    EXPECT_EQ(expected, steps[2].error);
    EXPECT_EQ(nullptr, steps[2].window);
    EXPECT_NE(std::string::npos, steps[2].found.find("Button(\"OK\", 4242): not found")) << steps[2].found;

    // An unknown member fails in GetIDsOfNames, before Invoke, so it adds no step.
    EXPECT_EQ(DISP_E_UNKNOWNNAME, invoke(frame.pdispVal, L"Clack", DISPATCH_METHOD, {}, nullptr, nullptr));
    set_observer(nullptr);
    // VariantClear releases the IDispatch references that the finder calls returned.
    VariantClear(&missing);
    VariantClear(&frame);
  }
  // Called after the block closes, so root's destructor has already released the object while COM
  // was still set up.
  CoUninitialize();
}

// ---- registration and the type library -------------------------------------------------------------

std::string registry_text(HKEY root, const std::string& key, const char* name = nullptr) {
  // The value must fit in MAX_PATH bytes and be REG_SZ; a missing key or value, or any other
  // failure, gives "", which the tests read as "not registered".
  char value[MAX_PATH] = {};
  DWORD size = sizeof value;
  if (RegGetValueA(root, key.c_str(), name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS) return "";
  return value;
}

// Both ProgIDs must name the same CLSID, whose in-process server is the built DLL with the
// Apartment model; then the type library's enum constants are read back through ITypeLib.
TEST(PlayerRegistration, BothProgIdsNameTheServerAndTheTypeLibraryGivesTheConstants) {
  ASSERT_EQ(S_OK, register_player());
  const std::string clsid = registry_text(HKEY_CLASSES_ROOT, "ZaderOruzev.ZaderOruzev\\CLSID");
  EXPECT_EQ("{61218C49-509B-4DFA-9B49-72567086A54A}", clsid);
  EXPECT_EQ(clsid, registry_text(HKEY_CLASSES_ROOT, "Vantrel.Player\\CLSID"));
  const std::string server = "CLSID\\" + clsid + "\\InprocServer32";
  EXPECT_EQ(testkit::bin_dir() + "vantrel-player.dll", registry_text(HKEY_CLASSES_ROOT, server));
  EXPECT_EQ("Apartment", registry_text(HKEY_CLASSES_ROOT, server, "ThreadingModel"));

  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  GUID libid;
  ASSERT_EQ(S_OK, CLSIDFromString(L"{E839D9EC-F49C-4779-A485-8F32EDFC7362}", &libid));
  ITypeLib* lib = nullptr;
  // Loads version 1.0 of the registered type library, with a neutral locale.
  ASSERT_EQ(S_OK, LoadRegTypeLib(libid, 1, 0, LOCALE_NEUTRAL, &lib));
  std::map<std::string, long> constants;
  // Every type info is visited; failing ones are skipped, and each one taken is released at the
  // end of its turn.
  for (UINT i = 0; i < lib->GetTypeInfoCount(); ++i) {
    ITypeInfo* info = nullptr;
    if (FAILED(lib->GetTypeInfo(i, &info))) continue;
    TYPEATTR* attr = nullptr;
    if (SUCCEEDED(info->GetTypeAttr(&attr))) {
      // The typekind test is part of the loop condition, so a type that is not an enum runs no
      // iterations and its attributes are still released.
      for (WORD v = 0; attr->typekind == TKIND_ENUM && v < attr->cVars; ++v) {
        VARDESC* var = nullptr;
        if (FAILED(info->GetVarDesc(v, &var))) continue;
        BSTR name = nullptr;
        UINT got = 0;
        info->GetNames(var->memid, &name, 1, &got);
        // Names longer than 63 characters are cut; all the constants checked below are shorter.
        char text[64] = {};
        WideCharToMultiByte(CP_ACP, 0, name, -1, text, sizeof text, nullptr, nullptr);
        // The constant is read as a 32-bit value, so a later name that is the same overwrites an
        // earlier one.
        constants[text] = var->lpvarValue->lVal;
        SysFreeString(name);
        info->ReleaseVarDesc(var);
      }
      info->ReleaseTypeAttr(attr);
    }
    info->Release();
  }
  // Released before CoUninitialize; the map keeps the values for the checks after it.
  lib->Release();
  CoUninitialize();
  EXPECT_EQ(64, constants["mpRECURSIVE_SEARCH"]);
  EXPECT_EQ(0, constants["tsUNCHECKED"]);
  EXPECT_EQ(1, constants["tsCHECKED"]);
  EXPECT_EQ(2, constants["tsINDETERMINATE"]);
}

// Calls DllInstall directly, without COM: TRUE writes the registration under
// HKEY_CURRENT_USER\Software\Classes and FALSE removes it, both with an empty command line.
TEST(PlayerRegistration, DllInstallRegistersForTheUserAndRemovesAgain) {
  HMODULE dll = LoadLibraryA((testkit::bin_dir() + "vantrel-player.dll").c_str());
  ASSERT_NE(nullptr, dll);
  // The cast goes through void (*)() to get the DllInstall signature (BOOL install, PCWSTR command
  // line).
  auto install = reinterpret_cast<HRESULT(WINAPI*)(BOOL, PCWSTR)>(
      reinterpret_cast<void (*)()>(GetProcAddress(dll, "DllInstall")));
  ASSERT_NE(nullptr, install);
  EXPECT_EQ(S_OK, install(TRUE, L""));
  EXPECT_EQ("{61218C49-509B-4DFA-9B49-72567086A54A}",
            registry_text(HKEY_CURRENT_USER, "Software\\Classes\\Vantrel.Player\\CLSID"));
  EXPECT_EQ(testkit::bin_dir() + "vantrel-player.dll",
            registry_text(HKEY_CURRENT_USER,
                          "Software\\Classes\\CLSID\\{61218C49-509B-4DFA-9B49-72567086A54A}\\InprocServer32"));
  EXPECT_EQ(S_OK, install(FALSE, L""));
  // "" here means the per-user ProgID's CLSID value is gone after the uninstall.
  EXPECT_EQ("", registry_text(HKEY_CURRENT_USER, "Software\\Classes\\Vantrel.Player\\CLSID"));
  // The machine-wide registration is untouched.
  EXPECT_EQ("{61218C49-509B-4DFA-9B49-72567086A54A}", registry_text(HKEY_CLASSES_ROOT, "Vantrel.Player\\CLSID"));
  // Frees the DLL this test loaded itself with LoadLibraryA.
  FreeLibrary(dll);
}

}  // namespace
