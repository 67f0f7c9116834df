// What the control recorder scenarios share: the demo started in a process of its own (with its
// Control Lab open, or not), a recorder in this process with its window, real input through the
// display (SendInput), and the demo's controls read from outside.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "recorder/vantrel.h"
#include "testkit.h"
#include "user_input.h"

namespace lab {

constexpr DWORD kTimeout = 15000;

class Demo {
 public:
  // Starts the demo; with `open_lab` its Control Lab is open and in front.
  bool start(bool open_lab);
  HWND frame() const { return frame_; }
  HWND lab() const { return lab_; }
  HWND pane() const;
  // Control `id` of the Control Lab (or of the controls pane when `in_pane`).
  HWND item(int id, bool in_pane = false) const;
  DWORD thread() const { return GetWindowThreadProcessId(frame_, nullptr); }
  // Ends the demo: a job finds its main window by module and class, so only one may run.
  void stop() { process_.terminate(); }

  LRESULT check(int id, bool in_pane = false) const;
  std::string text(int id, bool in_pane = false) const;
  LRESULT selection(int id, bool in_pane = false) const;

 private:
  testkit::ChildProcess process_;
  HWND frame_ = nullptr;
  HWND lab_ = nullptr;
};

// A recording of the demo's GUI thread into an mrRecorder of this process.
class Recording {
 public:
  Recording();
  ~Recording();
  bool start(const Demo& demo);
  // Stops and gives the job.
  std::string stop();
  mrRecorder& recorder() { return *recorder_; }

 private:
  static LRESULT CALLBACK proc(HWND w, UINT m, WPARAM wp, LPARAM lp);
  vantrel::com_apartment com_;  // the recorder's namer reads the stored map through COM
  std::unique_ptr<mrRecorder> recorder_;
  HWND window_ = nullptr;
};

// The action lines of a job (between its script begin and end markers), without line ends.
std::vector<std::string> action_lines(const std::string& job);

// Runs the job with the stand-in player; empty when it ran to its end, else what went wrong.
// Each action line's call must be echoed, in order, ending in the line's action text.
std::string run_with_stand_in(const std::string& job, const std::string& name);

// Real input (user_input.h): each event waits until the demo has taken it, while this thread
// answers the records the target sends meanwhile.
using userinput::bring_to_front;
using userinput::chord;
using userinput::click;
using userinput::press;
using userinput::type_text;
void click_center(HWND w);

// Polls `done` (pumping) and then lets late records arrive.
bool settle(const std::function<bool()>& done);
// Polls `done` (pumping) between two steps of input.
bool wait_for(const std::function<bool()>& done);

// Opens the drop-down list of `combo` with the mouse (at its right end, where the arrow is) and
// clicks item `index` in it.
bool pick_from_list(const Demo& demo, HWND combo, int index);
// The up or down arrow of an up-down control, clicked.
void click_spin(HWND spin, bool up);

}  // namespace lab

namespace lab {

// One recorded scenario: the input on a fresh demo, the demo state that shows it was handled,
// and the exact action lines of the job.
struct Scenario {
  const char* name;
  bool open_lab;
  std::function<void(Demo&)> input;
  std::function<bool(const Demo&)> done;
  std::vector<std::string> lines;
  // Where the job records less than the user did: the demo's state the recorded lines imply,
  // made from its state after the recording. Null: the same state.
  std::function<std::string(const std::string&)> implied = nullptr;
};

// Records the scenario and checks its job: its lines, a run with the stand-in player, and the
// round trip (the job replayed by vantrel-play on a fresh demo leaves the demo in the same state).
void run_scenario(const Scenario& s);

}  // namespace lab
