// Mouse buttons, commands and closes on any window. In the target a press, release or double
// click, a menu or accelerator command, or SC_CLOSE becomes a 40-byte record; in the recorder a
// release at the point of the press turns the press into a Click, a double click at the point of a
// Click turns it into a DoubleClick, and a command is named by the namer.
#include "window/mrWindowFactory.h"

#include <memory>

#include "capture/checkpoint.h"
#include "capture/hooked_message.h"
#include "capture/protocol.h"
#include "capture/shared_block.h"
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
  if (kind == vantrel::hkCALL_WINDOW_RETURN) {
    // A command ends when the message that carried it returns from the window it was sent to.
    const vantrel::HookedMessage m = vantrel::decode_hooked_message(kind, lParam);
    if (m.valid && !mr_commands_stack.empty() && mr_commands_stack.back().hwnd == m.hwnd &&
        static_cast<int>(LOWORD(m.wParam)) == mr_commands_stack.back().command) {
      mr_commands_stack.pop_back();
    }
    return false;
  }
  if (kind != vantrel::hkGET_MESSAGE && kind != vantrel::hkCALL_WINDOW) return false;
  const vantrel::HookedMessage m = vantrel::decode_hooked_message(kind, lParam);
  if (!m.valid || m.hwnd == nullptr) return false;
  if (m.message == WM_COMMAND) return handle_command(kind, m.hwnd, m.wParam, m.lParam);
  if (m.message == WM_SYSCOMMAND) {
    if (m.wParam != SC_CLOSE) return false;
    send_window_record(vantrel::wrCLOSE, m.hwnd, g_record.message, g_record.wparam, g_record.lparam);
    return true;
  }
  if (m.message < WM_LBUTTONDOWN || m.message > WM_MBUTTONDBLCLK) return false;
  send_window_record(vantrel::wrMOUSE, m.hwnd, m.message, m.wParam, m.lParam);
  return true;
}

// Menu and accelerator commands (notification code 0 or 1, not from a control) to a visible
// window. A command sent while an earlier one still runs in the same window or an ancestor of it
// is part of that one and is not recorded.
bool mrWindowFactory::handle_command(int kind, HWND hwnd, WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) > 1 || lParam != 0 || !IsWindowVisible(hwnd)) return false;
  const int command = static_cast<int>(LOWORD(wParam));
  if (kind == vantrel::hkCALL_WINDOW) {
    if (!mr_commands_stack.empty()) {
      const HWND outer = mr_commands_stack.back().hwnd;
      if (outer == hwnd || IsChild(hwnd, outer)) return true;
    }
    add_run_command(hwnd, command);
  }
  if (is_ignore(command) || vantrel::shared_block().raw_mode != 0) return true;
  send_window_record(vantrel::wrCOMMAND, hwnd, static_cast<uint32_t>(command), g_record.wparam,
                     g_record.lparam);
  return true;
}

// Fields a kind does not use keep what the previous record held; the reader ignores them.
void mrWindowFactory::send_window_record(uint32_t kind, HWND hwnd, uint32_t message, WPARAM wParam,
                                         LPARAM lParam) {
  g_record.kind = kind;
  g_record.reserved0 = 0;
  g_record.hwnd = reinterpret_cast<uint64_t>(hwnd);
  g_record.message = message;
  g_record.reserved1 = 0;
  g_record.wparam = wParam;
  g_record.lparam = lParam;
  send_data(sizeof(g_record), &g_record);
}

void mrWindowFactory::copy_data(const void* record) {
  const auto& rec = *static_cast<const vantrel::mrWindowRec*>(record);
  if (rec.kind == vantrel::wrMOUSE && rec.message >= WM_LBUTTONDOWN &&
      rec.message <= WM_MBUTTONDBLCLK) {
    copy_mouse(rec);
    return;
  }
  mrRecorder* recorder = get_recorder();
  if (recorder == nullptr) return;
  HWND hwnd = reinterpret_cast<HWND>(rec.hwnd);
  std::string text;
  if (rec.kind == vantrel::wrCOMMAND) {
    text = vantrel::format("Command(%s);", get_id_name(rec.message, "IDM_", 0, "").c_str());
  } else if (rec.kind == vantrel::wrCLOSE) {
    text = "Close();";
  } else {
    return;
  }
  auto made = std::make_unique<mrBaseWindow>(hwnd, this);
  made->set_action_string(text);
  recorder->get_actions().push_back(std::move(made));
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
  drop_opening_right_click(*recorder, window, point);
  auto& actions = recorder->get_actions();
  auto made = std::make_unique<mrBaseWindow>(window, this);
  made->set_action_string(vantrel::format("ContextMenu(%d, %d);", static_cast<int>(point.x),
                                                static_cast<int>(point.y)));
  actions.push_back(std::move(made));
  return cmRECORDED;
}

// A window no recorder claims: the text a user sees on it (a status bar: its parts joined by "|").
bool mrWindowFactory::checkpoint(HWND window, const POINT&, vantrel::mrCheckpointRec& record) {
  vantrel::set_checkpoint_text(record, vantrel::cpTEXT, vantrel::shown_text(window));
  return true;
}
