// Buttons and check boxes. In the target, a left-button release on a button sends a click record
// and arms the 100 ms timer; BN_CLICKED reaching the parent sends a check-state record for check
// boxes (once before the parent handles it and once more when it returns, so a parent that
// changes the state itself is recorded with the state it left), and a click record for any other
// button pressed without the mouse (space bar, Enter on the default button). While the timer runs,
// BN_CLICKED of that push or radio button (or one its parent sends while handling it) is swallowed, and the check state of a tracked owner-drawn
// button is polled at every hooked message. In the recorder, a check-state record rewrites the last
// action when that is an action on the same button.
#include "controls/mrButtonFactory.h"

#include <memory>

#include "capture/checkpoint.h"
#include "capture/hooked_message.h"
#include "capture/protocol.h"
#include "recorder/mrRecorder.h"
#include "support/format.h"
#include "support/strings.h"

namespace {

// The target process's record buffer.
vantrel::mrButtonRec g_record = {};

// A target that stops answering leaves the state unread rather than hanging the recorder.
constexpr UINT kStateTimeoutMs = 2000;

bool is_check_box_type(int type) {
  return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
}

int button_type_of(HWND button) {
  return static_cast<int>(GetWindowLongPtrA(button, GWL_STYLE) & BS_TYPEMASK);
}

std::string class_of(HWND window) {
  char name[kWindowTextSize] = {};
  GetClassNameA(window, name, kWindowTextSize);
  return name;
}

}  // namespace

mrButtonFactory::mrButtonFactory()
    : mrBaseWindowFactory("Button", "Button"),
      m_tracked_button(nullptr),
      m_last_check(0),
      m_check_changed(0),
      m_click_in_progress(nullptr) {
  set_timeout(100);
}

mrFactoryType mrButtonFactory::get_factory_type() { return ftBUTTON; }

void mrButtonFactory::on_start_record() {
  reset();
  m_click_in_progress = nullptr;
}

bool mrButtonFactory::click_pending() const { return is_timer_set() || m_click_in_progress != nullptr; }

bool mrButtonFactory::swallowed(HWND control) const {
  // The clicked button's own notification, or one its parent sends while it handles the click (a
  // button that clicks another); a button notified after the thread took its next message (Enter
  // on a dialog's default button right after a click elsewhere) was clicked by the user.
  return click_pending() && (control == m_clicked_button || m_click_in_progress != nullptr);
}

void mrButtonFactory::reset() {
  clear_tracking();
  stop_timer();
}

void mrButtonFactory::clear_tracking() {
  m_tracked_button = nullptr;
  m_last_check = 0;
  m_check_changed = 0;
}

void mrButtonFactory::send_button_record(uint32_t kind, HWND button) {
  g_record.kind = kind;
  g_record.reserved = 0;
  g_record.hwnd = reinterpret_cast<uint64_t>(button);
  send_data(sizeof(g_record), &g_record);
}

bool mrButtonFactory::handle_message(int kind, int, WPARAM, LPARAM lParam) {
  if (kind != vantrel::hkGET_MESSAGE && kind != vantrel::hkCALL_WINDOW &&
      kind != vantrel::hkCALL_WINDOW_RETURN) {
    return false;
  }
  const vantrel::HookedMessage m = vantrel::decode_hooked_message(kind, lParam);
  if (!m.valid || m.hwnd == nullptr) return false;
  // A message retrieved from the queue: the handling of the previous one is over.
  if (kind == vantrel::hkGET_MESSAGE) m_click_in_progress = nullptr;

  // An armed timer: watch the tracked owner-drawn button until its state changes or time is up
  // (never before the click's own handling is over).
  if (is_timer_set()) {
    if (is_timeout() && m_click_in_progress == nullptr) {
      reset();
    } else {
      const LRESULT state = m_tracked_button != nullptr ? SendMessageA(m_tracked_button, BM_GETCHECK, 0, 0) : 0;
      if (state != m_last_check) m_check_changed = 1;
      m_last_check = state;
      if (m_check_changed != 0) {
        send_button_record(vantrel::brCHECK_CHANGED, m_tracked_button);
        reset();
      }
    }
  }

  if (is_wrapped_type(class_of(m.hwnd).c_str())) {
    // A release on a button that the press did not push (a double click that closed a dialog
    // above it ends here) is no click.
    if (m.message == WM_LBUTTONUP && (kind != vantrel::hkGET_MESSAGE ||
                                      (SendMessageA(m.hwnd, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0)) {
      // An owner-drawn button clicked while the timer of an earlier click still ran was not
      // watched yet (a replay clicks faster than a user): watch it from its state now.
      if (m_tracked_button != m.hwnd && button_type_of(m.hwnd) == BS_OWNERDRAW) {
        m_tracked_button = m.hwnd;
        m_last_check = SendMessageA(m.hwnd, BM_GETCHECK, 0, 0);
      }
      send_button_record(vantrel::brCLICK, m.hwnd);
      m_clicked_button = m.hwnd;
      m_check_changed = 0;
      set_timer();
      if (kind == vantrel::hkGET_MESSAGE) m_click_in_progress = m.hwnd;
    }
    if (is_timer_set()) {
      if (m_tracked_button == m.hwnd && (m.message == WM_DESTROY || m.message == WM_SHOWWINDOW)) reset();
    } else if (button_type_of(m.hwnd) == BS_OWNERDRAW) {
      const LRESULT state = SendMessageA(m.hwnd, BM_GETCHECK, 0, 0);
      if (m_tracked_button != m.hwnd) {
        m_tracked_button = m.hwnd;
        m_check_changed = 0;
      } else if (state != m_last_check) {
        m_check_changed = 1;
      }
      m_last_check = state;
    }
    return true;
  }

  HWND control = reinterpret_cast<HWND>(m.lParam);
  if (m.message != WM_COMMAND || HIWORD(m.wParam) != BN_CLICKED || control == nullptr ||
      !is_wrapped_type(class_of(control).c_str())) {
    return false;
  }
  // A button sends BN_CLICKED; one that was posted is a command of the program's own, such as
  // the IDCANCEL a dialog posts itself when it is closed from its system menu (the close is
  // already recorded, and a click on a button of the closed dialog could not be replayed).
  if (kind == vantrel::hkGET_MESSAGE) return true;
  uint32_t record_kind = vantrel::brCLICK;
  const int type = button_type_of(control);
  if (is_check_box_type(type)) {
    record_kind = vantrel::brCHECK_CHANGED;
  } else if (type == BS_OWNERDRAW) {
    if (swallowed(control)) return true;
    set_timer();
    m_click_in_progress = control;
  } else if (swallowed(control)) {
    return true;
  }
  // The notification returning from the parent repeats only a check state, which the parent may
  // have changed.
  if (kind != vantrel::hkCALL_WINDOW_RETURN || record_kind == vantrel::brCHECK_CHANGED) {
    send_button_record(record_kind, control);
  }
  return true;
}

std::string mrButtonFactory::check_text(int button_type, LRESULT state) {
  if (button_type == BS_3STATE || button_type == BS_AUTO3STATE) {
    switch (state) {
      case BST_UNCHECKED: return "CheckedState = tsUNCHECKED;";
      case BST_CHECKED: return "CheckedState = tsCHECKED;";
      case BST_INDETERMINATE: return "CheckedState = tsINDETERMINATE;";
      default: return std::string();
    }
  }
  return state != 0 ? "Checked = true;" : "Checked = false;";
}

void mrButtonFactory::copy_data(const void* record) {
  mrRecorder* recorder = get_recorder();
  if (recorder == nullptr) return;
  const auto& rec = *static_cast<const vantrel::mrButtonRec*>(record);
  HWND button = reinterpret_cast<HWND>(rec.hwnd);
  std::string text;
  if (rec.kind == vantrel::brCLICK) {
    text = "Click();";
  } else if (rec.kind == vantrel::brCHECK_CHANGED) {
    DWORD_PTR state = 0;
    if (SendMessageTimeoutA(button, BM_GETCHECK, 0, 0, SMTO_NORMAL, kStateTimeoutMs, &state) == 0) state = 0;
    text = check_text(button_type_of(button), static_cast<LRESULT>(state));
  }
  // A record of a kind this recorder does not know (or a state it cannot name) is no action.
  if (text.empty()) return;
  auto& actions = recorder->get_actions();
  if (rec.kind == vantrel::brCHECK_CHANGED && !actions.empty()) {
    auto* last = dynamic_cast<mrButton*>(actions.back().get());
    if (last != nullptr && last->is_path_window(button)) {
      last->set_action_string(text);
      return;
    }
  }
  auto made = std::make_unique<mrButton>(button, this);
  made->set_action_string(text);
  actions.push_back(std::move(made));
}

mrDeclarationRes mrButtonFactory::get_declaration(const mrWindowInfo* window, std::string& declaration,
                                                  std::string& recursive_declaration,
                                                  std::string& variable_name) {
  if (window == nullptr || !is_wrapped_type(window->class_name)) return drNONE;
  const int type = static_cast<int>(window->style & 0xF);
  const bool check_like = type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON ||
                          type == BS_3STATE || type == BS_AUTO3STATE || type == BS_AUTORADIOBUTTON ||
                          type == BS_OWNERDRAW;
  const char* word = check_like ? "CheckBox" : "Button";
  if (get_named_declaration(window, declaration, recursive_declaration, variable_name, word) == drBY_NAME) {
    return drBY_NAME;
  }
  const std::string caption = vantrel::bounded_text(window->text, kWindowTextSize);
  const std::string id = get_id_name(*window, window->id, "IDC_", window->dialog_id,
                                     vantrel::bounded_text(window->res_library, kWindowTextSize).c_str());
  const std::string text = mrRecorder::quote_string(caption);
  declaration = vantrel::format("%s(\"%s\", %s)", word, text.c_str(), id.c_str());
  recursive_declaration =
      vantrel::format("%s(\"%s\", %s, %s)", word, text.c_str(), id.c_str(), "mpRECURSIVE_SEARCH");
  variable_name = !caption.empty() ? caption : vantrel::format("%s_%s", word, id.c_str());
  return drCHILD;
}

mrContextMenuRes mrButtonFactory::context_menu_invoke(HWND, const char*, const POINT&) { return cmNOT_MINE; }

// A check box or radio button: its check (a three-state box: its state); a push button: whether
// it can be pressed. A group box is left to the window recorder (its caption).
bool mrButtonFactory::checkpoint(HWND window, const POINT&, vantrel::mrCheckpointRec& record) {
  if (!is_wrapped_type(class_of(window).c_str())) return false;
  const int type = button_type_of(window);
  if (type == BS_GROUPBOX) return false;
  const LRESULT state = SendMessageA(window, BM_GETCHECK, 0, 0);
  if (type == BS_3STATE || type == BS_AUTO3STATE) {
    vantrel::set_checkpoint_number(record, vantrel::cpCHECKED_STATE, state);
  } else if (is_check_box_type(type) || type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON || type == BS_OWNERDRAW) {
    vantrel::set_checkpoint_number(record, vantrel::cpCHECKED, state == BST_CHECKED ? 1 : 0);
  } else {
    vantrel::set_checkpoint_number(record, vantrel::cpENABLED, IsWindowEnabled(window) ? 1 : 0);
  }
  return true;
}
