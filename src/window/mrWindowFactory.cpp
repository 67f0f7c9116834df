// Mouse buttons on any window. In the target a press, release or double click becomes a 40-byte
// record; in the recorder a release at the point of the press turns the press into a Click, and
// a double click at the point of a Click turns it into a DoubleClick.
#include "window/mrWindowFactory.h"

#include <memory>

#include "capture/hooked_message.h"
#include "capture/protocol.h"
#include "recorder/mrRecorder.h"
#include "support/format.h"
#include "window/mrBaseWindow.h"

namespace {

// The target process's record buffer, overwritten by every record.
vantrel::mrWindowRec g_record = {};

struct MouseButton {
  int32_t button;
  WPARAM own_flag;
};

MouseButton button_of(UINT message) {
  if (message <= WM_LBUTTONDBLCLK) return {1, MK_LBUTTON};
  if (message <= WM_RBUTTONDBLCLK) return {2, MK_RBUTTON};
  return {3, MK_MBUTTON};
}

// Down, up or double click within the button's three messages.
int phase_of(UINT message) { return static_cast<int>((message - WM_LBUTTONDOWN) % 3); }

}  // namespace

mrWindowFactory::mrWindowFactory() : mrBaseWindowFactory("Window", "Window") {}

mrFactoryType mrWindowFactory::get_factory_type() { return ftWINDOW; }

bool mrWindowFactory::handle_message(int kind, int, WPARAM, LPARAM lParam) {
  if (kind != vantrel::hkGET_MESSAGE && kind != vantrel::hkCALL_WINDOW) return false;
  const vantrel::HookedMessage m = vantrel::decode_hooked_message(kind, lParam);
  if (!m.valid || m.hwnd == nullptr) return false;
  if (m.message < WM_LBUTTONDOWN || m.message > WM_MBUTTONDBLCLK) return false;
  g_record.kind = vantrel::wrMOUSE;
  g_record.reserved0 = 0;
  g_record.hwnd = reinterpret_cast<uint64_t>(m.hwnd);
  g_record.message = m.message;
  g_record.reserved1 = 0;
  g_record.wparam = m.wParam;
  g_record.lparam = m.lParam;
  send_data(sizeof(g_record), &g_record);
  return true;
}

void mrWindowFactory::copy_data(const void* record) {
  const auto& rec = *static_cast<const vantrel::mrWindowRec*>(record);
  if (rec.kind == vantrel::wrMOUSE && rec.message >= WM_LBUTTONDOWN &&
      rec.message <= WM_MBUTTONDBLCLK) {
    copy_mouse(rec);
  }
}

void mrWindowFactory::copy_mouse(const vantrel::mrWindowRec& rec) {
  mrRecorder* recorder = get_recorder();
  if (recorder == nullptr) return;
  HWND hwnd = reinterpret_cast<HWND>(rec.hwnd);
  const MouseButton b = button_of(rec.message);
  const int32_t keys = static_cast<int32_t>(rec.wparam & ~b.own_flag);
  const int32_t x = static_cast<int16_t>(rec.lparam & 0xFFFF);
  const int32_t y = static_cast<int16_t>((rec.lparam >> 16) & 0xFFFF);
  const auto text = [&](const char* verb) {
    return vantrel::format("%s(%d, %d, %d, %d);", verb, b.button, x, y, keys);
  };
  auto& actions = recorder->get_actions();
  // The last action, when it is a window action on this same window (an empty path never is).
  mrBaseWindow* last = nullptr;
  if (!actions.empty()) {
    last = dynamic_cast<mrBaseWindow*>(actions.back().get());
    if (last != nullptr && !last->is_path_window(hwnd)) last = nullptr;
  }
  const auto same_point = [&](const mrBaseWindowActionStruct& s) {
    return s.button == b.button && s.x == x && s.y == y;
  };
  const auto append = [&](int32_t action, const char* verb) {
    auto made = std::make_unique<mrBaseWindow>(hwnd, this);
    made->set_action_struct({action, b.button, x, y, keys});
    made->set_action_string(text(verb));
    actions.push_back(std::move(made));
  };

  switch (phase_of(rec.message)) {
    case 0:
      append(maMOUSE_DOWN, "MouseDown");
      break;
    case 1:
      if (last == nullptr || last->get_action_struct().action != maMOUSE_DOWN) break;
      if (same_point(last->get_action_struct())) {
        last->set_action_struct({maCLICK, b.button, x, y, keys});
        last->set_action_string(text("Click"));
      } else {
        append(maMOUSE_UP, "MouseUp");
      }
      break;
    default:
      if (last != nullptr && last->get_action_struct().action == maCLICK &&
          same_point(last->get_action_struct())) {
        last->set_action_struct({maDOUBLE_CLICK, b.button, x, y, keys});
        last->set_action_string(text("DoubleClick"));
      } else {
        append(maDOUBLE_CLICK, "DoubleClick");
      }
      break;
  }
}

mrContextMenuRes mrWindowFactory::context_menu_invoke(HWND window, const char*, const POINT& point) {
  mrRecorder* recorder = get_recorder();
  if (recorder == nullptr) return cmRECORDED;
  auto& actions = recorder->get_actions();
  if (!actions.empty()) {
    auto* last = dynamic_cast<mrBaseWindow*>(actions.back().get());
    if (last != nullptr && last->is_path_window(window)) {
      const mrBaseWindowActionStruct& s = last->get_action_struct();
      if (s.action >= maMOUSE_DOWN && s.action <= maCLICK && s.button == 2 && s.x == point.x &&
          s.y == point.y) {
        actions.pop_back();  // the right click that opened the menu
      }
    }
  }
  auto made = std::make_unique<mrBaseWindow>(window, this);
  made->set_action_string(vantrel::format("ContextMenu(%d, %d);", static_cast<int>(point.x),
                                                static_cast<int>(point.y)));
  actions.push_back(std::move(made));
  return cmRECORDED;
}
