// Edit boxes. In the target: a WM_SETTEXT or EM_REPLACESEL sent to an edit takes a slot of the
// table of edits being set until it returns, and the EN_CHANGE it causes is ignored; any other
// EN_CHANGE from a visible, enabled edit sends a record; SB_ENDSCROLL from an up-down control
// sends a record for its buddy. In the recorder the edit's text is read (at most 259 characters)
// while the target waits, so the action always holds the text of that moment.
#include "controls/mrEditFactory.h"

#include <commctrl.h>

#include <cstring>
#include <memory>
#include <vector>

#include "capture/checkpoint.h"
#include "capture/hooked_message.h"
#include "capture/input_context.h"
#include "capture/protocol.h"
#include "recorder/mrRecorder.h"
#include "support/control_classes.h"
#include "support/format.h"
#include "support/strings.h"
#include "support/window_text.h"

namespace {

vantrel::mrEditRec g_record = {};

constexpr UINT kTextTimeoutMs = 2000;
constexpr char kUpDownClass[] = "msctls_updown32";

std::string class_of(HWND window) {
  char name[kWindowTextSize] = {};
  GetClassNameA(window, name, kWindowTextSize);
  return name;
}

// The text of a rich edit of this thread, as a length and a hash.
struct TextPrint {
  HWND edit;
  int length;
  uint64_t hash;
};
std::vector<TextPrint> g_rich_prints;  // the target process's, at most kRichEditsFollowed
constexpr size_t kRichEditsFollowed = 8;

TextPrint print_of(HWND edit) {
  TextPrint p{edit, GetWindowTextLengthW(edit), 1469598103934665603ull};
  std::vector<wchar_t> text(static_cast<size_t>(p.length > 0 ? p.length : 0) + 1, L'\0');
  const int got = GetWindowTextW(edit, text.data(), static_cast<int>(text.size()));
  p.length = got;
  for (int i = 0; i < got; ++i) p.hash = (p.hash ^ static_cast<uint16_t>(text[i])) * 1099511628211ull;
  return p;
}

}  // namespace

HWND mrEditFactory::s_edits_being_set[mrEditFactory::kEditsBeingSet] = {};

mrEditFactory::mrEditFactory() : mrBaseWindowFactory("Edit", "Edit") {}

mrFactoryType mrEditFactory::get_factory_type() { return ftEDIT; }

bool mrEditFactory::is_wrapped_type(const char* class_name) const {
  return mrBaseWindowFactory::is_wrapped_type(class_name) || vantrel::is_rich_edit_class(class_name);
}

void mrEditFactory::follow_rich_edit(HWND edit, UINT message) {
  auto known = g_rich_prints.begin();
  while (known != g_rich_prints.end() && known->edit != edit) ++known;
  const bool press = message == WM_KEYDOWN || message == WM_SYSKEYDOWN || message == WM_CHAR ||
                     message == WM_LBUTTONDOWN || message == WM_MBUTTONDOWN || message == WM_RBUTTONDOWN;
  const bool release = message == WM_KEYUP || message == WM_SYSKEYUP || message == WM_LBUTTONUP ||
                       message == WM_MBUTTONUP || message == WM_RBUTTONUP;
  if (press && known == g_rich_prints.end()) {
    if (g_rich_prints.size() >= kRichEditsFollowed) g_rich_prints.erase(g_rich_prints.begin());
    g_rich_prints.push_back(print_of(edit));
    return;
  }
  if (!release || known == g_rich_prints.end()) return;
  const TextPrint now = print_of(edit);
  if (now.length == known->length && now.hash == known->hash) return;
  *known = now;
  if (IsWindowVisible(edit) && IsWindowEnabled(edit)) send_edit_record(edit);
}

void mrEditFactory::send_edit_record(HWND edit) {
  g_record.kind = vantrel::erTEXT_CHANGED;
  g_record.reserved = 0;
  g_record.hwnd = reinterpret_cast<uint64_t>(edit);
  send_data(sizeof(g_record), &g_record);
}

bool mrEditFactory::handle_message(int kind, int, WPARAM, LPARAM lParam) {
  if (kind != vantrel::hkGET_MESSAGE && kind != vantrel::hkCALL_WINDOW &&
      kind != vantrel::hkCALL_WINDOW_RETURN) {
    return false;
  }
  const vantrel::HookedMessage m = vantrel::decode_hooked_message(kind, lParam);
  if (!m.valid) return false;
  const bool program_change = m.message == WM_SETTEXT || m.message == EM_REPLACESEL;

  if (kind == vantrel::hkCALL_WINDOW_RETURN) {
    if (!program_change || m.hwnd == nullptr || !is_wrapped_type(class_of(m.hwnd).c_str())) return false;
    for (HWND& slot : s_edits_being_set) {
      if (slot == m.hwnd) {
        slot = nullptr;
        break;
      }
    }
    return true;
  }
  if (kind == vantrel::hkCALL_WINDOW && program_change && m.hwnd != nullptr &&
      is_wrapped_type(class_of(m.hwnd).c_str())) {
    for (HWND& slot : s_edits_being_set) {
      if (slot == nullptr) {
        slot = m.hwnd;
        break;
      }
    }
    return true;
  }

  if (m.hwnd == nullptr) return false;
  std::string class_name = class_of(m.hwnd);
  if (is_wrapped_type(class_name.c_str())) {
    if (kind == vantrel::hkGET_MESSAGE && vantrel::is_rich_edit_class(class_name.c_str()))
      follow_rich_edit(m.hwnd, m.message);
    return true;
  }

  HWND control = reinterpret_cast<HWND>(m.lParam);
  if (m.message == WM_COMMAND && control != nullptr) {
    class_name = class_of(control);
    if (is_wrapped_type(class_name.c_str())) {
      if (!IsWindowVisible(control) || !IsWindowEnabled(control)) return true;
      if (HIWORD(m.wParam) == EN_CHANGE) {
        for (HWND slot : s_edits_being_set) {
          if (slot == control) return true;  // the program changed the text
        }
        if (!vantrel::user_made_change(kind, control)) return true;  // nor did the user
        send_edit_record(control);
        return true;
      }
    }
  }
  if (class_name == kUpDownClass && SendMessageA(m.hwnd, UDM_GETBUDDY, 0, 0) != 0) return true;
  if (m.message == WM_VSCROLL && LOWORD(m.wParam) == SB_ENDSCROLL && control != nullptr) {
    HWND buddy = reinterpret_cast<HWND>(SendMessageA(control, UDM_GETBUDDY, 0, 0));
    if (buddy != nullptr) send_edit_record(buddy);
  }
  return false;
}

void mrEditFactory::copy_data(const void* record) {
  mrRecorder* recorder = get_recorder();
  if (recorder == nullptr) return;
  const auto& rec = *static_cast<const vantrel::mrEditRec*>(record);
  if (rec.kind != vantrel::erTEXT_CHANGED) return;
  HWND edit = reinterpret_cast<HWND>(rec.hwnd);
  // Asked in UTF-16 (the system converts an ANSI edit's text on the way): at most 259 characters.
  const std::string typed = vantrel::asked_window_text(edit, kWindowTextSize - 1, kTextTimeoutMs);
  const std::string text = vantrel::format("Text = \"%s\";", mrRecorder::quote_string(typed).c_str());

  auto& actions = recorder->get_actions();
  if (!actions.empty()) {
    auto* last = dynamic_cast<mrEdit*>(actions.back().get());
    if (last != nullptr && last->is_path_window(edit)) {
      last->set_action_string(text);
      return;
    }
  }
  auto made = std::make_unique<mrEdit>(edit, this);
  made->set_action_string(text);
  actions.push_back(std::move(made));
}

mrContextMenuRes mrEditFactory::context_menu_invoke(HWND, const char* class_name, const POINT&) {
  return class_name != nullptr && is_wrapped_type(class_name) ? cmIGNORED : cmNOT_MINE;
}

// An edit box: its whole text.
bool mrEditFactory::checkpoint(HWND window, const POINT&, vantrel::mrCheckpointRec& record) {
  if (!is_wrapped_type(class_of(window).c_str())) return false;
  vantrel::set_checkpoint_text(record, vantrel::cpTEXT, vantrel::shown_text(window));
  return true;
}
