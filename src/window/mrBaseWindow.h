// A recorded action on a window: it owns the path of the window it was made for, captured when
// the record reached the recorder with the target application's help, and carries the action's
// script text and, for mouse actions, a small action record.
#pragma once

#include <windows.h>

#include <string>

#include "recorder/mrAction.h"
#include "support/platform.h"
#include "window/mrWindowInfo.h"

class mrBaseWindowFactory;

struct mrBaseWindowActionStruct {
  int32_t action;  // -1 none, 0 mouse down, 1 mouse up, 2 click, 3 double click
  int32_t button;  // 1 left, 2 right, 3 middle
  int32_t x;       // client coordinates
  int32_t y;
  int32_t keys;    // MK_ flags without the button's own flag
};

enum mrMouseAction : int32_t {
  maNONE = -1,
  maMOUSE_DOWN = 0,
  maMOUSE_UP = 1,
  maCLICK = 2,
  maDOUBLE_CLICK = 3,
};

class VANTREL_API mrBaseWindow : public mrAction {
 public:
  // Captures the path of `hwnd` at once (the target answers the queries while it waits for the
  // record it sent to be handled).
  mrBaseWindow(HWND hwnd, mrBaseWindowFactory* factory);
  mrBaseWindow(const mrBaseWindow&) = default;
  mrBaseWindow& operator=(const mrBaseWindow&) = default;

  // The declaration chain of the path followed by the action text.
  void get_script(std::string& out) override;
  ~mrBaseWindow() override;

  const mrWindowPath& get_path() const { return m_path; }
  mrBaseWindowActionStruct& get_action_struct() { return m_action_struct; }
  void set_action_struct(mrBaseWindowActionStruct action) { m_action_struct = action; }
  const std::string& get_action_string() const { return m_action_string; }
  void set_action_string(const std::string& text) { m_action_string = text; }
  HWND get_hwnd() const { return m_hwnd; }

  // True when path entry 0 describes `hwnd`. Records that amend the last action test this, so an
  // action whose path is empty simply never matches.
  bool is_path_window(HWND hwnd) const { return !m_path.empty() && m_path.front().hwnd == hwnd; }

 protected:
  // Appends the path of `hwnd` (the window itself first, then each parent) to m_path.
  void fill_hierarchy(HWND hwnd);

  mrWindowPath m_path;
  HWND m_hwnd;
  std::string m_action_string;
  mrBaseWindowActionStruct m_action_struct;
};

// A checkpoint: "Verify(...)" on the window (or an item of it). An action type of its own, so that
// no recorder that amends its last action takes a checkpoint for one of its own actions.
class VANTREL_API mrCheckpoint : public mrBaseWindow {
 public:
  // `path_class`, when given, stands for the window's class in its path (a recorder whose
  // declaration knows its controls by a class of its own, as the grid's does). A check of the
  // window's own text (`checks_text`) must not find the window by that text: its path keeps none,
  // so the check finds the window whatever it shows and says what it found.
  mrCheckpoint(HWND hwnd, mrBaseWindowFactory* factory, const char* path_class, bool checks_text);
};

namespace vantrel {
// Trims a module's file name the way window paths show it: cut at the first full stop unless it
// is the first character, and drop a "G" or "g" just before it ("appG.exe" gives "app").
VANTREL_API std::string trim_module_name(const std::string& file_name);
}  // namespace vantrel
