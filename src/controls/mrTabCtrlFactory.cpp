// Changes of the active tab. The target side asks the tab window itself (it belongs to the hooked
// thread) for the current tab and its text; the recorder side writes the line. A context menu
// needs the current tab's rectangle, which TCM_GETITEMRECT does not carry between processes, so it
// is read through a remote send into the shared buffer.
#include "controls/mrTabCtrlFactory.h"

#include <commctrl.h>

#include <cstring>
#include <memory>

#include "capture/input_context.h"
#include "controls/control_message.h"
#include "capture/checkpoint.h"
#include "capture/registered_messages.h"
#include "capture/transport.h"
#include "recorder/mrRecorder.h"
#include "support/format.h"
#include "support/list_helpers.h"
#include "support/strings.h"
#include "support/window_text.h"
#include "support/wtf8.h"

namespace {

// The only class matched exactly, and the only one whose TCN_SELCHANGE notifications are read.
constexpr char kCommonTabClass[] = "SysTabControl32";

}  // namespace

mrTabCtrlFactory::mrTabCtrlFactory() : mrBaseWindowFactory("TabCtrl", "") {}

mrFactoryType mrTabCtrlFactory::get_factory_type() { return ftTAB_CTRL; }

// The toolbar library's tab classes are matched by prefix, so any class starting with "BCGTab" or
// "GXTabBeam" counts.
bool mrTabCtrlFactory::is_wrapped_type(const char* class_name) const {
  if (class_name == nullptr) return false;
  return std::strcmp(class_name, kCommonTabClass) == 0 ||
         std::strncmp(class_name, "BCGTab", 6) == 0 || std::strncmp(class_name, "GXTabBeam", 9) == 0;
}

bool mrTabCtrlFactory::handle_message(int kind, int, WPARAM, LPARAM lParam) {
  vantrel::HookedMessage m;
  if (!vantrel::read_window_message(kind, lParam, m)) return false;
  char cls[260];
  vantrel::read_class_name(m.hwnd, cls);
  // WM_NOTIFY is never taken just for being sent to a tab window, so other recorders still see
  // notifications.
  const bool taken = m.message != WM_NOTIFY && is_wrapped_type(cls);

  // The tab window a change announcement names; the later rule wins.
  HWND tab = nullptr;
  if (m.message == WM_NOTIFY && m.lParam != 0) {
    const NMHDR* hdr = reinterpret_cast<const NMHDR*>(m.lParam);
    if (hdr->code == static_cast<UINT>(TCN_SELCHANGE) && hdr->hwndFrom != nullptr) {
      char from[260];
      vantrel::read_class_name(hdr->hwndFrom, from);
      if (std::strcmp(from, kCommonTabClass) == 0) tab = hdr->hwndFrom;
    }
  }
  // The later rules overwrite an earlier match, so the last matching rule decides which window is
  // recorded.
  if (m.message == vantrel::registered_messages().bcg_change_active_tab && m.lParam != 0)
    tab = reinterpret_cast<HWND>(m.lParam);
  // This announcement counts only when it is taken from the queue, not when it is seen through the
  // call-window hook.
  if (m.message == vantrel::kMsgTabActivated && kind == vantrel::hkGET_MESSAGE && m.lParam != 0)
    tab = reinterpret_cast<HWND>(m.lParam);
  // Without an announced tab, only the ordinary take-or-leave decision applies.
  if (tab == nullptr || !IsWindow(tab)) return taken;
  // A tab switch the program made itself is still taken but leaves no record.
  if (!vantrel::user_made_change(kind, tab)) return true;  // the program chose the tab

  m_record = {};
  m_record.hwnd = reinterpret_cast<uint64_t>(tab);
  // TCM_GETCURSEL gives -1 when no tab is selected. That index is still recorded as it is.
  m_record.index = SendMessageA(tab, TCM_GETCURSEL, 0, 0);
  vantrel::copy_utf8_field(m_record.text, sizeof m_record.text,
                           vantrel::tab_item(tab, static_cast<int>(m_record.index)));
  send_data(sizeof m_record, &m_record);
  return true;
}

void mrTabCtrlFactory::copy_data(const void* record) {
  const auto& rec = *static_cast<const vantrel::mrTabCtrlRec*>(record);
  mrRecorder* recorder = get_recorder();
  if (recorder == nullptr) return;
  const std::string text = vantrel::bounded_text(rec.text, sizeof rec.text);
  auto made = std::make_unique<mrTabCtrl>(reinterpret_cast<HWND>(rec.hwnd), this);
  made->set_action_string(
      text.empty() ? vantrel::format("SelectItem(%d);", static_cast<int>(rec.index))
                   : vantrel::format("SelectItemByName(\"%s\");", mrRecorder::quote_string(text).c_str()));
  recorder->get_actions().push_back(std::move(made));
}

mrContextMenuRes mrTabCtrlFactory::context_menu_invoke(HWND window, const char* class_name,
                                                       const POINT& point) {
  if (!is_wrapped_type(class_name)) return cmNOT_MINE;
  bool on_current = false;
  // -1 is the value given when the control does not answer, which skips the hit test.
  const LRESULT current = vantrel::ask_control(window, TCM_GETCURSEL, 0, 0, -1);
  if (static_cast<int>(current) >= 0) {
    RECT rect = {};
    // The rectangle is read through the shared buffer. If that send fails, the click counts as
    // away from the current tab.
    if (vantrel::send_message_remotely(window, TCM_GETITEMRECT, static_cast<WPARAM>(current), &rect,
                                       sizeof rect) != 0) {
      on_current = PtInRect(&rect, point) != FALSE;
    }
  }
  mrRecorder* recorder = get_recorder();
  // The menu is claimed as this recorder's even when no recorder is there to take the action.
  if (recorder == nullptr) return cmRECORDED;
  auto made = std::make_unique<mrTabCtrl>(window, this);
  made->set_action_string(on_current ? "ContextMenu(true);" : "ContextMenu(false);");
  recorder->get_actions().push_back(std::move(made));
  return cmRECORDED;
}

// A tab control: the current tab's text.
bool mrTabCtrlFactory::checkpoint(HWND window, const POINT&, vantrel::mrCheckpointRec& record) {
  char cls[260];
  vantrel::read_class_name(window, cls);
  if (!is_wrapped_type(cls)) return false;
  const LRESULT index = SendMessageA(window, TCM_GETCURSEL, 0, 0);
  // With no current tab the checkpoint records an empty selection instead of failing.
  const std::string text = index >= 0 ? vantrel::tab_item(window, static_cast<int>(index)) : std::string();
  vantrel::set_checkpoint_text(record, vantrel::cpSELECTED, text);
  return true;
}
