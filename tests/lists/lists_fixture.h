// The demo recorded with real input: a fresh demo with its Lists window open, a recorder in this
// process, and the input helpers the scenarios use (SendInput through the display, so the demo
// sees what a user's mouse and keyboard give it).
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "capture_fixture.h"
#include "demo_protocol.h"
#include "jscript_run.h"
#include "user_input.h"

namespace lists_test {

constexpr DWORD kTimeout = 20000;

// Input (user_input.h): every event waits until the demo has taken it, answering this thread's
// messages meanwhile (the demo waits for the recorder window, which lives on this thread, to take
// each record). A click may hold a modifier key and may be a double click.
using userinput::chord;
using userinput::drag;
using userinput::press;
void click(HWND w, POINT client, WORD modifier = 0, bool twice = false);

// Rectangles that only the control's own process can fill (the message carries a pointer): the
// request goes through memory allocated in the demo.
RECT remote_rect(HWND w, UINT message, WPARAM wParam, LONG left = 0);
POINT centre(const RECT& r);

// One demo process with a recording of its GUI thread.
class DemoSession {
 public:
  // Starts demo.exe with the Lists window open; false (with a reason) when something is missing.
  bool start(std::string& why);
  ~DemoSession();

  HWND frame() const { return frame_; }
  HWND pane() const { return pane_; }
  HWND lists() const { return lists_; }
  HWND pane_item(int id) const { return GetDlgItem(pane_, id); }
  HWND lists_item(int id) const { return GetDlgItem(lists_, id); }

  // Brings `top` (the frame or the Lists window) to the front before input goes to it.
  bool activate(HWND top);
  bool record();
  // Waits until the recorded action texts are `expected`; false when they are not in time.
  bool wait_for_actions(const std::vector<std::string>& expected, DWORD timeout_ms = kTimeout);
  std::vector<std::string> actions() const { return capture_test::action_texts(recorder_); }
  void stop() { recorder_.stop_recording(); }
  // The job's lines between "// Script begin" and "// Script end", and the whole job.
  std::vector<std::string> job_body();
  std::string job();
  mrRecorder& recorder() { return recorder_; }
  // The demo's state dump (its selections, current tabs, slider positions...).
  std::string state() const { return testkit::demo_state(frame_); }
  void quit() { app_.terminate(); }

 private:
  testkit::ChildProcess app_;
  HWND frame_ = nullptr;
  HWND pane_ = nullptr;
  HWND lists_ = nullptr;
  mrRecorder recorder_;
  capture_test::RecorderWindow window_{&recorder_};
  bool recording_ = false;
};

// Replays `job` with vantrel-play on a fresh demo (Lists window open) and waits until its state
// equals `recorded`; an empty text when it does, else what went wrong.
std::string replay_differs(const std::string& job, const std::string& recorded, const std::string& name);

}  // namespace lists_test
