/*
 * Turns a mouse button message into a MouseEvent, then into a line on the action list. The phase
 * decides between making a new action and amending the last one. The recorder passes a MouseLines
 * that says how to build an action, how to word its line and which earlier actions it may amend.
 */
#include "window/mouse_actions.h"

namespace vantrel {

// Left, right and middle messages each come as three consecutive codes: down, up, double click.
// For example WM_RBUTTONUP (0x205) is above 0x203 and at most 0x206, so it is button 2, and (0x205
// − 0x201) % 3 = 1 makes it a release.
MouseEvent mouse_event(UINT message, WPARAM wParam, LPARAM lParam) {
  MouseEvent e{};
  WPARAM own_flag = MK_MBUTTON;
  e.button = 3;
  if (message <= WM_LBUTTONDBLCLK) {
    e.button = 1;
    own_flag = MK_LBUTTON;
  } else if (message <= WM_RBUTTONDBLCLK) {
    e.button = 2;
    own_flag = MK_RBUTTON;
  }
  e.keys = static_cast<int32_t>(wParam & ~own_flag);
  // The int16_t cast sign-extends, so a point left of or above the client area stays negative:
  // 0xFFF6 gives −10.
  e.x = static_cast<int16_t>(lParam & 0xFFFF);
  e.y = static_cast<int16_t>((lParam >> 16) & 0xFFFF);
  e.phase = static_cast<int>((message - WM_LBUTTONDOWN) % 3);
  return e;
}

std::unique_ptr<mrBaseWindow> record_mouse(mrRecorder::action_list& actions, HWND window,
                                           const MouseEvent& e, const MouseLines& lines) {
  // The last action, when it is one of the recorder's on this same window (an empty path never is).
  mrBaseWindow* last = nullptr;
  if (!actions.empty()) {
    last = dynamic_cast<mrBaseWindow*>(actions.back().get());
    if (last != nullptr && (!last->is_path_window(window) || (lines.ours && !lines.ours(*last)))) last = nullptr;
  }
  const auto same_point = [&](const mrBaseWindowActionStruct& s) {
    return s.button == e.button && s.x == e.x && s.y == e.y;
  };
  const auto amend = [&](int32_t action, const char* verb) {
    last->set_action_struct({action, e.button, e.x, e.y, e.keys});
    last->set_action_string(lines.text(verb, e));
  };
  const auto made = [&](int32_t action, const char* verb) {
    std::unique_ptr<mrBaseWindow> a = lines.make();
    a->set_action_struct({action, e.button, e.x, e.y, e.keys});
    a->set_action_string(lines.text(verb, e));
    return a;
  };

  switch (e.phase) {
    case 0:
      return made(maMOUSE_DOWN, "MouseDown");
    case 1:
      // A release counts only when the last action is this window's press; otherwise it makes no
      // line.
      if (last == nullptr || last->get_action_struct().action != maMOUSE_DOWN) return nullptr;
      if (same_point(last->get_action_struct())) {
        amend(maCLICK, "Click");
        return nullptr;
      }
      if (lines.keep_release_elsewhere) return made(maMOUSE_UP, "MouseUp");
      // The press is dropped with its release, so the drag leaves no mouse lines of its own.
      actions.pop_back();
      return nullptr;
    default:
      // A double click only amends a Click at the same button and point; anywhere else it starts a
      // new DoubleClick action.
      if (last != nullptr && last->get_action_struct().action == maCLICK && same_point(last->get_action_struct())) {
        amend(maDOUBLE_CLICK, "DoubleClick");
        return nullptr;
      }
      return made(maDOUBLE_CLICK, "DoubleClick");
  }
}

}  // namespace vantrel
