// How mouse button messages become lines, for every recorder that records them as such (the generic
// window recorder, the CAD view recorder): a press is a MouseDown; a release at the press's point
// turns the press into a Click, elsewhere it is a MouseUp; a double click at a Click's point turns
// the Click into a DoubleClick. Only the last action of the list is ever amended, and only when it
// is an action on the same window.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "recorder/mrRecorder.h"
#include "support/platform.h"
#include "window/mrBaseWindow.h"

namespace vantrel {

// One mouse button message (WM_LBUTTONDOWN to WM_MBUTTONDBLCLK) as the lines give it.
struct MouseEvent {
  int32_t button;  // 1 left, 2 right, 3 middle
  int32_t x;       // client coordinates, sign-extended from 16 bits
  int32_t y;
  int32_t keys;    // the MK_ flags without the button's own
  int phase;       // 0 press, 1 release, 2 double click
};

VANTREL_API MouseEvent mouse_event(UINT message, WPARAM wParam, LPARAM lParam);

// What a recorder makes of its mouse lines.
struct MouseLines {
  // A new action of the recorder's own kind on the window (its action record is set by the caller
  // of `make`'s result).
  std::function<std::unique_ptr<mrBaseWindow>()> make;
  // The line of a mouse action: "Click" and the event give "Click(1, 10, 20, 0);" or the
  // recorder's own form.
  std::function<std::string(const char* verb, const MouseEvent& e)> text;
  // Whether the last action is one this recorder may amend (null: any action on the window).
  std::function<bool(const mrBaseWindow&)> ours;
  // A release away from its press: true records a MouseUp; false drops the press as well (the
  // caller records what the drag did instead).
  bool keep_release_elsewhere = true;
};

// Records one mouse message on `window` into `actions`. Returns the new action, not yet in the
// list (the caller appends it, after anything that must come first), or null when the last action
// was amended or the message makes no line (a release without its press as the last action).
VANTREL_API std::unique_ptr<mrBaseWindow> record_mouse(mrRecorder::action_list& actions, HWND window,
                                                       const MouseEvent& e, const MouseLines& lines);

}  // namespace vantrel
