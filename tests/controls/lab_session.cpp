/*
 * Lets the control tests drive the demo from this process. Demo starts demo.exe, waits for its
 * frame (and, if asked, its Control Lab) to show, and reads controls with messages sent under a
 * timeout. Recording owns an mrRecorder behind a hidden window whose procedure passes every
 * WM_COPYDATA record to copy_data. run_scenario ties these together in a fixed order: start the
 * demo, start recording its GUI thread, give the input, settle, stop to get the job, then compare
 * the job's action lines and run it through run_with_stand_in. It then writes the job to a .wsf
 * file, ends the demo, plays the job with vantrel-play on a fresh demo and compares the two state
 * dumps.
 */
#include "lab_session.h"

#include <gtest/gtest.h>

#include <fstream>

#include "demo_protocol.h"
#include "jscript_run.h"
#include "run_captured.h"
#include "user_input.h"

namespace lab {

namespace {

// The 5-second timeout keeps a hung or busy demo from blocking the test. A failed or timed-out
// send returns -2. That value is neither a check state nor a selection, and it differs from the -1
// a combo box gives for no selection.
LRESULT ask(HWND w, UINT msg, WPARAM wp = 0, LPARAM lp = 0) {
  DWORD_PTR r = 0;
  if (!SendMessageTimeoutA(w, msg, wp, lp, SMTO_NORMAL, 5000, &r)) return -2;
  return static_cast<LRESULT>(r);
}

}  // namespace

// The /command argument makes the demo run the Control Lab command at start-up. The frame is
// awaited first, then its visibility, and only with open_lab the lab dialog, each for up to
// kTimeout.
bool Demo::start(bool open_lab) {
  std::string command = "\"" + testkit::bin_dir() + "demo.exe\"";
  if (open_lab) command += " /command " + std::to_string(IDM_EDIT_CONTROL_LAB);
  if (!process_.start(command)) return false;
  frame_ = testkit::wait_for_top_window(process_.pid(), demo::kFrameClass, demo::kFrameTitle, kTimeout);
  if (frame_ == nullptr) return false;
  if (!testkit::wait_until([&] { return IsWindowVisible(frame_) != FALSE; }, kTimeout)) return false;
  if (!open_lab) return true;
  lab_ = testkit::wait_for_top_window(process_.pid(), demo::kDialogClass, demo::kControlLabTitle, kTimeout);
  return lab_ != nullptr && testkit::wait_until([&] { return IsWindowVisible(lab_) != FALSE; }, kTimeout);
}

HWND Demo::pane() const { return GetDlgItem(frame_, IDC_CONTROLS_PANE); }

// With in_pane the controls pane is the parent, otherwise the Control Lab. When the lab was not
// opened, lab_ is null and the lookup finds nothing.
HWND Demo::item(int id, bool in_pane) const { return GetDlgItem(in_pane ? pane() : lab_, id); }

LRESULT Demo::check(int id, bool in_pane) const { return ask(item(id, in_pane), BM_GETCHECK); }

// WM_GETTEXT is sent through ask because the control belongs to another process. The zeroed buffer
// gives an empty string when the send fails, and text over 1023 characters is cut.
std::string Demo::text(int id, bool in_pane) const {
  char buffer[1024] = {};
  ask(item(id, in_pane), WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
  return buffer;
}

LRESULT Demo::selection(int id, bool in_pane) const { return ask(item(id, in_pane), CB_GETCURSEL); }

// The recorder's address goes into the window's user data so the static proc can reach it. window_
// is the handle start_recording receives, and the records arrive there as WM_COPYDATA.
Recording::Recording() : recorder_(new mrRecorder) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = &Recording::proc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "VtControlsRecorder";
  RegisterClassA(&wc);  // a second registration fails harmlessly
  window_ = CreateWindowExA(0, wc.lpszClassName, "recorder", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                            wc.hInstance, nullptr);
  SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(recorder_.get()));
}

// The recorder is stopped before the window its records go to is destroyed.
Recording::~Recording() {
  recorder_->stop_recording();
  DestroyWindow(window_);
}

// Messages handled during CreateWindowExA, before the user data is set, find a null recorder and
// fall through to DefWindowProcA. Returning 1 acknowledges the record to its sender.
LRESULT CALLBACK Recording::proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  auto* recorder = reinterpret_cast<mrRecorder*>(GetWindowLongPtrA(w, GWLP_USERDATA));
  if (recorder != nullptr && m == WM_COPYDATA) {
    const auto& cds = *reinterpret_cast<const COPYDATASTRUCT*>(lp);
    recorder->copy_data(cds.dwData, cds.lpData, cds.cbData);
    return 1;
  }
  return DefWindowProcA(w, m, wp, lp);
}

bool Recording::start(const Demo& demo) {
  // This needs a started Demo, because demo.thread() reads the thread of its frame.
  if (!recorder_->start_recording(window_, demo.thread())) return false;
  // The target takes up hooks set from here only after it next retrieves a message.
  for (int i = 0; i < 3; ++i) {
    // Each round posts WM_NULL and then sends it, so the demo's thread goes through its message
    // retrieval, and the hooks are in place before any input is given.
    PostMessageA(demo.frame(), WM_NULL, 0, 0);
    ask(demo.frame(), WM_NULL);
  }
  return true;
}

std::string Recording::stop() {
  // Records still under way are given 300 ms to arrive before the recorder stops, and get_script
  // then writes the job.
  testkit::pump_for(300);
  recorder_->stop_recording();
  std::string job;
  recorder_->get_script(job);
  return job;
}

// Only the text between the begin marker and the indented end marker is kept. A job that lacks
// either marker gives the single line "(no script section)", so a comparison fails with a readable
// value instead of an empty list.
std::vector<std::string> action_lines(const std::string& job) {
  const std::string begin = "// Script begin\r\n";
  const size_t a = job.find(begin);
  const size_t b = job.find("  // Script end", a == std::string::npos ? 0 : a);
  if (a == std::string::npos || b == std::string::npos) return {"(no script section)"};
  return jobs::lines_of(job.substr(a + begin.size(), b - a - begin.size()));
}

std::string run_with_stand_in(const std::string& job, const std::string& name) {
  const jobs::ScriptRun run = jobs::run_job(job, name);
  // The player's echoed lines must end with "Script ended"; anything else is reported as a script
  // error.
  if (!run.ran) return "did not run: " + run.error;
  if (run.lines.empty() || run.lines.back() != "Script ended")
    return "no \"Script ended\" (a script error): " + testing::PrintToString(run.lines);
  // Each action line "  Window().Act(...);" is echoed as "<chain>.Act(...)", the check states
  // as their numbers.
  std::vector<std::string> lines = action_lines(job);
  // Each action echoes one line, and "Script ended" adds one more. For example, 3 action lines
  // need 4 echoed lines.
  if (lines.size() + 1 != run.lines.size())
    return "echoed " + testing::PrintToString(run.lines) + " for " + testing::PrintToString(lines);
  for (size_t i = 0; i < lines.size(); ++i) {
    // For "  Run().Click();", find("().") keeps "().Click();". substr(2, size - 3) then drops the
    // "()" and the trailing ';', which leaves ".Click()".
    std::string action = lines[i].substr(lines[i].find("()."));
    action = action.substr(2, action.size() - 3);  // ".Act(...)" without the ';'
    // Tri-state names become the numbers the player echoes, so "Verify(\"CheckedState\",
    // tsINDETERMINATE)" is expected as "Verify(\"CheckedState\", 2)". Only the first occurrence of
    // each name is replaced.
    for (const auto& state : {std::make_pair("tsUNCHECKED", "0"), std::make_pair("tsCHECKED", "1"),
                              std::make_pair("tsINDETERMINATE", "2")}) {
      const size_t at = action.find(state.first);
      if (at != std::string::npos) action.replace(at, std::string(state.first).size(), state.second);
    }
    const std::string& echoed = run.lines[i];
    // Only the end of the echoed line is compared, because the echo starts with the player's chain
    // of window lookups.
    if (echoed.size() < action.size() || echoed.compare(echoed.size() - action.size(), action.size(), action) != 0)
      return "line " + std::to_string(i) + " echoed as " + echoed + ", expected to end in " + action;
  }
  return std::string();
}

void click_center(HWND w) {
  RECT r;
  GetClientRect(w, &r);
  click(w, POINT{(r.right - r.left) / 2, (r.bottom - r.top) / 2});
}

bool wait_for(const std::function<bool()>& done) { return testkit::wait_until(done, kTimeout); }

// A click 6 pixels inside the right edge lands on the drop arrow. The opened list is looked for as
// a visible ComboLBox window of the demo's process. The item's row is its index times the item
// height plus half a height, so with height 16, index 2 is clicked at y 40. The function returns
// true only once the list has closed. A height that is not positive, including ask's -2, gives
// false without clicking.
bool pick_from_list(const Demo& demo, HWND combo, int index) {
  RECT r;
  GetClientRect(combo, &r);
  click(combo, POINT{r.right - 6, (r.bottom - r.top) / 2});
  DWORD pid = 0;
  GetWindowThreadProcessId(demo.frame(), &pid);
  HWND list = nullptr;
  if (!wait_for([&] { return (list = userinput::visible_window_of_class(pid, "ComboLBox")) != nullptr; }))
    return false;
  const LRESULT height = ask(list, LB_GETITEMHEIGHT, 0);
  if (height <= 0) return false;
  click(list, POINT{10, static_cast<LONG>(height * index + height / 2)});
  return wait_for([&] { return IsWindowVisible(list) == FALSE; });
}

void click_spin(HWND spin, bool up) {
  RECT r;
  GetClientRect(spin, &r);
  // The upper quarter hits the up arrow and the lower three quarters the down arrow: with a client
  // height of 20, y is 5 or 15.
  click(spin, POINT{(r.right - r.left) / 2, up ? r.bottom / 4 : r.bottom * 3 / 4});
}

// The 300 ms pump runs even when done never came true, so late records always arrive before the
// caller stops. The result says only whether done came true.
bool settle(const std::function<bool()>& done) {
  const bool ok = testkit::wait_until(done, kTimeout);
  testkit::pump_for(300);
  return ok;
}

}  // namespace lab

namespace lab {

void run_scenario(const Scenario& s) {
  // Every failure below is labelled with the scenario's name.
  SCOPED_TRACE(s.name);
  Demo demo;
  ASSERT_TRUE(demo.start(s.open_lab));
  Recording recording;
  ASSERT_TRUE(recording.start(demo));
  bring_to_front(s.open_lab ? demo.lab() : demo.frame());
  s.input(demo);
  EXPECT_TRUE(settle([&] { return s.done(demo); })) << "the demo did not show the input's effect";
  const std::string job = recording.stop();
  // Every expected list starts with the SetFocus line the job writes first.
  std::vector<std::string> expected = {"  Main_demo().SetFocus();"};
  expected.insert(expected.end(), s.lines.begin(), s.lines.end());
  // An empty line list means the job holds no action at all, not even that SetFocus line.
  if (s.lines.empty()) expected.clear();
  EXPECT_EQ(expected, action_lines(job)) << job;
  EXPECT_EQ("", run_with_stand_in(job, std::string("controls_") + s.name));

  // The round trip.
  const std::string recorded_state = testkit::demo_state(demo.frame());
  // The state after recording is the reference. implied turns it into what the job's lines can
  // reproduce when the job records less than the user did.
  ASSERT_FALSE(recorded_state.empty());
  const std::string expected_state = s.implied ? s.implied(recorded_state) : recorded_state;
  // The job is written beside the binaries, and a file from an earlier run of the same scenario is
  // truncated.
  const std::string job_path = testkit::bin_dir() + "controls_" + s.name + ".wsf";
  {
    std::ofstream out(job_path, std::ios::binary | std::ios::trunc);
    out << job;
  }
  // The recorded demo is ended before the fresh one starts, so the player can only find the fresh
  // one.
  demo.stop();
  Demo fresh;
  ASSERT_TRUE(fresh.start(s.open_lab));
  // The player gets 120 seconds. It must finish, exit with 0 and print nothing but "Script ended".
  const testkit::CapturedRun play =
      testkit::run_captured("\"" + testkit::bin_dir() + "vantrel-play.exe\" \"" + job_path + "\"", 120000);
  ASSERT_TRUE(play.finished) << play.out << play.err;
  EXPECT_EQ(0u, play.exit_code) << play.out << play.err;
  EXPECT_EQ("Script ended\n", play.out) << play.err;
  std::string replayed_state;
  // The fresh demo's state is polled for up to 10 seconds, because it may still be handling the
  // last replayed input after the player has exited.
  EXPECT_TRUE(testkit::wait_until(
      [&] {
        replayed_state = testkit::demo_state(fresh.frame());
        return replayed_state == expected_state;
      },
      10000))
      << "expected after the replay:\n" << expected_state << "\nafter the replay:\n" << replayed_state;
}

}  // namespace lab
