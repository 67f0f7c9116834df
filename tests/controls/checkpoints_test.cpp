// Checkpoints taken with real input on the demo's controls pane: the checkpoint key over a control
// makes its recorder write what the control shows as a check, on the control's declaration, and
// the job replays with the check passing on a fresh demo (run_scenario's round trip). Then the key
// set by the host, its consumption, a key over a window of another process or over an open menu
// (nothing recorded, a note says why) and the host's own request.
#include <gtest/gtest.h>

#include "demo_protocol.h"
#include "lab_session.h"
#include "user_input.h"

using lab::Demo;
using lab::Scenario;

namespace {

void point_at(HWND w) {
  RECT r;
  GetClientRect(w, &r);
  POINT p{(r.right - r.left) / 2, (r.bottom - r.top) / 2};
  ClientToScreen(w, &p);
  SetCursorPos(p.x, p.y);
  testkit::pump_for(100);
}

// The user points at `w` and presses Ctrl+Shift+F11.
void checkpoint(HWND w) {
  point_at(w);
  userinput::chord(VK_CONTROL, VK_SHIFT, VK_F11);
  testkit::pump_for(300);
}

bool always(const Demo&) { return true; }

const Scenario kCheckpointScenarios[] = {
    {"check_box", false, [](Demo& d) { checkpoint(d.item(IDC_WORDWRAP_CHECK, true)); }, always,
     {"  Word_wrap().Verify(\"Checked\", true);"}},
    {"three_state_box", false, [](Demo& d) { checkpoint(d.item(IDC_SYNC_CHECK, true)); }, always,
     {"  Sync_changes().Verify(\"CheckedState\", tsINDETERMINATE);"}},
    {"edit", false, [](Demo& d) { checkpoint(d.item(IDC_NAME_EDIT, true)); }, always,
     {"  NameEdit().Verify(\"Text\", \"Ground floor plan\");"}},
    {"list_box_of_several", false, [](Demo& d) { checkpoint(d.item(IDC_TOPPING_LIST, true)); }, always,
     {"  ListBox_demoIDC_TOPPING_LIST().Verify(\"Selected\", \"Cream|Nuts\");"}},
    // The label shows Run's result a second after the click; the user waits for it. The replay's
    // check waits for it as well.
    {"label_changed_late", false,
     [](Demo& d) {
       lab::click_center(d.item(IDC_RUN_BUTTON, true));
       lab::wait_for([&] { return d.text(IDC_RUN_RESULT, true) == "Runs finished: 1"; });
       checkpoint(d.item(IDC_RUN_RESULT, true));
     },
     always, {"  Run().Click();", "  Static_demoIDC_RUN_RESULT().Verify(\"Text\", \"Runs finished: 1\");"}},
};

TEST(Checkpoints, KeyOverAControlRecordsACheck) {
  for (const Scenario& s : kCheckpointScenarios) lab::run_scenario(s);
}

LRESULT CALLBACK plain_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }

TEST(Checkpoints, HostKeyNotesAndRequest) {
  Demo demo;
  ASSERT_TRUE(demo.start(false));
  // A window of this process, away from the demo, that the pointer can be over.
  WNDCLASSA wc{};
  wc.lpfnWndProc = plain_proc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "VantrelCheckpointElsewhere";
  RegisterClassA(&wc);
  HWND elsewhere = CreateWindowExA(WS_EX_TOPMOST | WS_EX_NOACTIVATE, wc.lpszClassName, "elsewhere", WS_POPUP,
                                   1100, 880, 120, 80, nullptr, nullptr, wc.hInstance, nullptr);
  ASSERT_NE(nullptr, elsewhere);
  ShowWindow(elsewhere, SW_SHOWNOACTIVATE);

  lab::Recording recording;
  recording.recorder().set_checkpoint_key('K', MOD_SHIFT);
  ASSERT_TRUE(recording.start(demo));
  lab::bring_to_front(demo.frame());
  HWND edit = demo.item(IDC_NAME_EDIT, true);
  lab::click_center(edit);
  // Shift+K over the edit, which has the focus: a check, and no "K" typed.
  point_at(edit);
  userinput::chord(VK_SHIFT, 'K');
  testkit::pump_for(300);
  // Over a window of another process: nothing recorded.
  point_at(elsewhere);
  userinput::chord(VK_SHIFT, 'K');
  testkit::pump_for(300);
  // Over the edit's open context menu: nothing recorded either.
  POINT at{20, 8};
  ClientToScreen(edit, &at);
  userinput::button_at(at, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
  HWND menu = nullptr;
  ASSERT_TRUE(lab::wait_for([&] {
    menu = FindWindowA("#32768", nullptr);
    return menu != nullptr && IsWindowVisible(menu);
  })) << "the edit's context menu did not open";
  point_at(menu);
  userinput::chord(VK_SHIFT, 'K');
  testkit::pump_for(300);
  userinput::press(VK_ESCAPE);
  lab::wait_for([&] { return !IsWindowVisible(menu); });
  // The host asks, with the pointer over the combo box.
  point_at(demo.item(IDC_UNITS_COMBO, true));
  EXPECT_TRUE(recording.recorder().request_checkpoint());
  lab::settle([] { return true; });
  const std::vector<std::string> notes = recording.recorder().take_checkpoint_notes();
  const std::string job = recording.stop();
  DestroyWindow(elsewhere);
  EXPECT_EQ((std::vector<std::string>{"  Main_demo().SetFocus();", "  NameEdit().Verify(\"Text\", \"Ground floor plan\");",
                                      "  ComboBox_demoIDC_UNITS_COMBO().Verify(\"Selected\", \"Millimetres\");"}),
            lab::action_lines(job))
      << job;
  EXPECT_EQ((std::vector<std::string>{
                "checkpoint: nothing recorded: the mouse pointer is over no window of the recorded thread",
                "checkpoint: nothing recorded: the mouse pointer is over an open menu (check what its command changes "
                "instead)"}),
            notes);
  EXPECT_EQ("Ground floor plan", demo.text(IDC_NAME_EDIT, true));
  EXPECT_TRUE(recording.recorder().take_checkpoint_notes().empty()) << "notes are handed out once";
  EXPECT_FALSE(recording.recorder().request_checkpoint()) << "no recording: nothing to ask";
}

}  // namespace
