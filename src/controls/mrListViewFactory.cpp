// List view selections and activations. LVM_GETITEMTEXT is not carried between processes, so the
// target side reads the texts (in UTF-16, shipped as UTF-8) (the hook runs on the control's own thread) and ships them in the
// record; the recorder side only builds the lines and drops the selection lines a new selection
// replaces.
#include "controls/mrListViewFactory.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "capture/input_context.h"
#include "capture/shared_block.h"
#include "controls/control_message.h"
#include "capture/checkpoint.h"
#include "recorder/mrRecorder.h"
#include "support/format.h"
#include "support/list_helpers.h"
#include "support/strings.h"
#include "support/window_text.h"
#include "support/wtf8.h"

mrListViewFactory::mrListViewFactory() : mrBaseWindowFactory("ListView", "SysListView32") {}

mrFactoryType mrListViewFactory::get_factory_type() { return ftLIST_VIEW; }

// Messages addressed to a list view are taken whole. Its parent's WM_NOTIFY from a list view is
// examined, and a false return lets the message go on to other factories.
bool mrListViewFactory::handle_message(int kind, int, WPARAM, LPARAM lParam) {
  vantrel::HookedMessage m;
  if (!vantrel::read_window_message(kind, lParam, m)) return false;
  char cls[260];
  vantrel::read_class_name(m.hwnd, cls);
  if (is_wrapped_type(cls)) return true;
  if (m.message != WM_NOTIFY || m.lParam == 0) return false;
  const NMHDR* hdr = reinterpret_cast<const NMHDR*>(m.lParam);
  HWND list = hdr->hwndFrom;
  if (list == nullptr) return false;
  vantrel::read_class_name(list, cls);
  if (!is_wrapped_type(cls)) return false;
  // A hidden or disabled list view's notifications are taken but record nothing.
  if (!IsWindowVisible(list) || !IsWindowEnabled(list)) return true;
  switch (hdr->code) {
    case LVN_ITEMCHANGED: {
      const NMLISTVIEW* change = reinterpret_cast<const NMLISTVIEW*>(hdr);
      // Only a change that flips LVIS_SELECTED counts. A focus-only change XORs to nothing in the
      // selected bit and is passed on.
      if ((change->uChanged & LVIF_STATE) == 0 ||
          ((change->uNewState ^ change->uOldState) & LVIS_SELECTED) == 0) {
        return false;
      }
      // Each flip of an item's selected state rereads and resends the whole selection.
      // Program-made changes are still taken (true) so that no other recorder sees them.
      if (vantrel::user_made_change(kind, list)) update_selected(list);  // else the program chose
      return true;
    }
    case NM_DBLCLK:
    case NM_RETURN:
      // Index and text keep what the previous record held; the reader ignores them.
      m_record.kind = vantrel::lvACTIVATED;
      // Stale index and text fields remain, but reserved0 and hwnd must be set for this record.
      m_record.reserved0 = 0;
      m_record.hwnd = reinterpret_cast<uint64_t>(list);
      send_data(sizeof m_record, &m_record);
      return false;  // other factories may still want the notification
    default:
      return false;
  }
}

void mrListViewFactory::update_selected(HWND list) {
  // The selected count bounds the walk. Each LVM_GETNEXTITEM searches after `previous`, starting
  // at -1, and the loop stops early if the view reports no further selected item.
  const LRESULT count = SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0);
  std::vector<std::pair<int, std::string>> selection;
  int previous = -1;
  for (LRESULT i = 0; i < count; ++i) {
    const int item = static_cast<int>(
        SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(previous), MAKELPARAM(LVNI_SELECTED, 0)));
    if (item < 0) break;
    char text[sizeof m_record.text];
    get_name(list, item, text, sizeof text);
    selection.emplace_back(item, text);
    previous = item;
  }
  // An empty selection sends nothing and leaves m_sent as it was, so clearing the selection
  // records no line.
  if (selection.empty()) return;
  // The get-message hook handle marks the recording, so a new recording sends its first selection
  // even when it equals the last one sent.
  const HHOOK recording = vantrel::shared_block().get_message_hook;
  // One click can raise several LVN_ITEMCHANGED notifications that end in the same selection; only
  // the first of these is sent.
  if (list == m_sent_list && recording == m_sent_recording && selection == m_sent) return;
  m_sent_list = list;
  m_sent_recording = recording;
  m_sent = selection;
  // Only the first item is sent as lvFIRST_SELECTED, which tells the recorder side to replace the
  // earlier lines.
  for (size_t i = 0; i < selection.size(); ++i) {
    m_record = {};
    m_record.kind = i == 0 ? vantrel::lvFIRST_SELECTED : vantrel::lvMORE_SELECTED;
    m_record.hwnd = reinterpret_cast<uint64_t>(list);
    m_record.index = selection[i].first;
    // Item text longer than the field is cut to its size minus one and terminated. The record was
    // zeroed just above, so the bytes after it are empty.
    const size_t n = std::min(selection[i].second.size(), sizeof m_record.text - 1);
    std::memcpy(m_record.text, selection[i].second.data(), n);
    m_record.text[n] = '\0';
    send_data(sizeof m_record, &m_record);
  }
}

void mrListViewFactory::get_name(HWND list, int item, char* buffer, size_t size) {
  // A null or zero-sized buffer is left untouched.
  if (buffer == nullptr || size == 0) return;
  vantrel::copy_utf8_field(buffer, size, vantrel::list_view_item(list, item));
}

void mrListViewFactory::copy_data(const void* record) {
  const auto& rec = *static_cast<const vantrel::mrListViewRec*>(record);
  mrRecorder* recorder = get_recorder();
  if (recorder == nullptr) return;
  HWND list = reinterpret_cast<HWND>(rec.hwnd);
  auto& actions = recorder->get_actions();
  std::string text;
  switch (rec.kind) {
    case vantrel::lvFIRST_SELECTED:
      // A new selection replaces what was recorded just before for this list view: the previous
      // selection, or an activation.
      while (!actions.empty()) {
        const auto* last = dynamic_cast<const mrListView*>(actions.back().get());
        if (last == nullptr || !last->is_path_window(list)) break;
        actions.pop_back();
      }
      [[fallthrough]];
    case vantrel::lvMORE_SELECTED: {
      const bool first = rec.kind == vantrel::lvFIRST_SELECTED;
      // The text is read only within the record's field, so it can be read even when it has no
      // terminator.
      const std::string name = vantrel::bounded_text(rec.text, sizeof rec.text);
      if (!name.empty()) {
        text = vantrel::format(first ? "SelectItemByName(\"%s\");" : "AddToSelectionByName(\"%s\");",
                               mrRecorder::quote_string(name).c_str());
      } else {
        // An item without text is named by its index.
        text = vantrel::format(first ? "SelectItem(%d);" : "AddToSelection(%d);", rec.index);
      }
      break;
    }
    case vantrel::lvACTIVATED:
      // This line is appended after the selection lines, and a later first selection on the same
      // list view pops it with them.
      text = "Select();";
      break;
    default:
      return;
  }
  auto made = std::make_unique<mrListView>(list, this);
  made->set_action_string(text);
  actions.push_back(std::move(made));
}

mrContextMenuRes mrListViewFactory::context_menu_invoke(HWND window, const char* class_name,
                                                        const POINT&) {
  if (class_name == nullptr || !is_wrapped_type(class_name)) return cmNOT_MINE;
  // ask_control yields -1 when no item is selected, which is also the fallback; the click point
  // plays no part.
  const LRESULT selected =
      vantrel::ask_control(window, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), MAKELPARAM(LVNI_SELECTED, 0), -1);
  mrRecorder* recorder = get_recorder();
  if (recorder == nullptr) return cmRECORDED;
  auto made = std::make_unique<mrListView>(window, this);
  made->set_action_string(static_cast<int>(selected) < 0 ? "ContextMenu(false);" : "ContextMenu(true);");
  recorder->get_actions().push_back(std::move(made));
  return cmRECORDED;
}

// A list view: the selected items' first columns in item order, joined by "|".
bool mrListViewFactory::checkpoint(HWND window, const POINT&, vantrel::mrCheckpointRec& record) {
  char cls[260];
  vantrel::read_class_name(window, cls);
  if (!is_wrapped_type(cls)) return false;
  std::string text;
  bool first = true;
  // The walk starts at -1 and each step asks for the next selected item after i, ending when -1
  // comes back.
  for (LRESULT i = SendMessageA(window, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED); i >= 0;
       i = SendMessageA(window, LVM_GETNEXTITEM, static_cast<WPARAM>(i), LVNI_SELECTED)) {
    // For example, selected items 0 "a" and 3 "b" give "a|b". No selection gives an empty text,
    // and the checkpoint is still made.
    text += (first ? "" : "|") + vantrel::list_view_item(window, static_cast<int>(i));
    first = false;
  }
  vantrel::set_checkpoint_text(record, vantrel::cpSELECTED, text);
  return true;
}
