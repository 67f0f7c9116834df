// Mouse buttons, commands, closes and keys on any window. In the target a press, release or double
// click, a menu or accelerator command the user gave, or SC_CLOSE becomes a 40-byte record (keys
// come from capture/input_context.cpp); in the recorder a release at the point of the press turns
// the press into a Click, a double click at the point of a Click turns it into a DoubleClick, a
// command is named by the namer, and the keys of one window in a row make one Keys line.
#include "window/mrWindowFactory.h"

#include <iterator>
#include <memory>

#include "capture/checkpoint.h"
#include "capture/hooked_message.h"
#include "capture/input_context.h"
#include "capture/protocol.h"
#include "capture/shared_block.h"
#include "recorder/mrRecorder.h"
#include "support/format.h"
#include "support/key_notation.h"
#include "window/mouse_actions.h"

namespace {

// The target process's record buffer, overwritten by every record.
vantrel::mrWindowRec g_record = {};

}  // namespace

// ---- Keys ---------------------------------------------------------------------------------------

mrKeys::mrKeys(HWND hwnd, mrBaseWindowFactory* factory, uint32_t vk, uint32_t modifiers, uint32_t plain)
    : mrBaseWindow(hwnd, factory),
      m_open(true),
      m_activation(false),
      m_vk(vk),
      m_modifiers(modifiers),
      m_plain(plain) {
  update_line();
}

void mrKeys::close(uint32_t typed, bool activates) {
  if (!m_open) return;
  m_open = false;
  m_keys += vantrel::key_token(m_vk, m_modifiers, typed, m_plain);
  m_activation = activates && m_keys == "{ENTER}";
  update_line();
}

void mrKeys::append(const mrKeys& later) {
  m_keys += later.m_keys;
  update_line();
}

void mrKeys::update_line() {
  // Enter on an item of a control whose recorder marked it as the item's activation.
  if (m_activation) {
    set_action_string("Select();");
    return;
  }
  // An open key is written as far as it is known: a job made before its end still replays it.
  const std::string keys = m_open ? m_keys + vantrel::key_token(m_vk, m_modifiers, 0, m_plain) : m_keys;
  set_action_string("Keys(\"" + mrRecorder::quote_string(keys) + "\");");
}

// ---- Target side ---------------------------------------------------------------------------------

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
// is part of that one and is not recorded; nor is a command the program gives itself (one it sends
// from a handler, such as the command a double click handler runs).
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
  if (!vantrel::user_gave_command(kind, wParam)) return true;
  if (is_ignore(command) || vantrel::shared_block().raw_mode != 0) {
    vantrel::drop_key();  // the key that gave the command must not give it again
    return true;
  }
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

// ---- Recorder side -------------------------------------------------------------------------------

void mrWindowFactory::copy_data(const void* record) {
  const auto& rec = *static_cast<const vantrel::mrWindowRec*>(record);
  if (rec.kind == vantrel::wrMOUSE && rec.message >= WM_LBUTTONDOWN &&
      rec.message <= WM_MBUTTONDBLCLK) {
    copy_mouse(rec);
    return;
  }
  if (rec.kind == vantrel::wrKEY || rec.kind == vantrel::wrKEY_END) {
    copy_key(rec);
    return;
  }
  mrRecorder* recorder = get_recorder();
  if (recorder == nullptr) return;
  HWND hwnd = reinterpret_cast<HWND>(rec.hwnd);
  if (rec.kind != vantrel::wrCOMMAND && rec.kind != vantrel::wrCLOSE) return;
  auto made = std::make_unique<mrBaseWindow>(hwnd, this);
  if (rec.kind == vantrel::wrCOMMAND) {
    const std::string id = made->get_path().empty() ? get_id_name(rec.message, "IDM_", 0, "")
                                                    : get_id_name(made->get_path().front(), rec.message,
                                                                  "IDM_", 0, "");
    made->set_action_string(vantrel::format("Command(%s);", id.c_str()));
  } else {
    made->set_action_string("Close();");
  }
  recorder->get_actions().push_back(std::move(made));
}

void mrWindowFactory::copy_mouse(const vantrel::mrWindowRec& rec) {
  mrRecorder* recorder = get_recorder();
  if (recorder == nullptr) return;
  HWND hwnd = reinterpret_cast<HWND>(rec.hwnd);
  vantrel::MouseLines lines;
  lines.make = [&] { return std::make_unique<mrBaseWindow>(hwnd, this); };
  lines.text = [](const char* verb, const vantrel::MouseEvent& e) {
    return vantrel::format("%s(%d, %d, %d, %d);", verb, e.button, e.x, e.y, e.keys);
  };
  auto& actions = recorder->get_actions();
  auto made = vantrel::record_mouse(actions, hwnd,
                                    vantrel::mouse_event(rec.message, static_cast<WPARAM>(rec.wparam),
                                                         static_cast<LPARAM>(rec.lparam)),
                                    lines);
  if (made) actions.push_back(std::move(made));
}

void mrWindowFactory::copy_key(const vantrel::mrWindowRec& rec) {
  mrRecorder* recorder = get_recorder();
  if (recorder == nullptr) return;
  auto& actions = recorder->get_actions();
  mrKeys* last = actions.empty() ? nullptr : dynamic_cast<mrKeys*>(actions.back().get());
  if (rec.kind == vantrel::wrKEY) {
    // A key whose end never came (its thread took no message since) stays as far as it is known.
    if (last != nullptr && last->is_open()) last->close(0, false);
    const uint32_t modifiers = static_cast<uint32_t>(rec.wparam) & (vantrel::kmSHIFT | vantrel::kmCTRL | vantrel::kmALT);
    actions.push_back(std::make_unique<mrKeys>(reinterpret_cast<HWND>(rec.hwnd), this, rec.message, modifiers,
                                               static_cast<uint32_t>(rec.lparam)));
    return;
  }
  // The end of the key: gone already when something else recorded its effect.
  if (last == nullptr || !last->is_open()) return;
  if (rec.message == vantrel::keDROP) {
    actions.pop_back();  // a menu opened for it, or a command never recorded: that is what it did
    return;
  }
  last->close(static_cast<uint32_t>(rec.lparam & 0xFFFFFFFF), rec.message == vantrel::keACTIVATE);
  if (last->keys().empty() && !last->is_activation()) {
    actions.pop_back();
    return;
  }
  // Keys in a row on one window make one line.
  if (actions.size() < 2 || last->is_activation()) return;
  auto before = std::prev(actions.end(), 2);
  auto* earlier = dynamic_cast<mrKeys*>(before->get());
  if (earlier == nullptr || earlier->is_open() || earlier->is_activation() ||
      !earlier->is_path_window(last->get_path().empty() ? nullptr : last->get_path().front().hwnd)) {
    return;
  }
  earlier->append(*last);
  actions.pop_back();
}

bool mrWindowFactory::is_key_record(uint64_t kind, const void* record) {
  if (kind != ftWINDOW || record == nullptr) return false;
  const uint32_t k = static_cast<const vantrel::mrWindowRec*>(record)->kind;
  return k == vantrel::wrKEY || k == vantrel::wrKEY_END;
}

void mrWindowFactory::drop_open_key(mrRecorder& recorder) {
  auto& actions = recorder.get_actions();
  if (actions.empty()) return;
  const auto* last = dynamic_cast<const mrKeys*>(actions.back().get());
  if (last != nullptr && last->is_open()) actions.pop_back();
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
