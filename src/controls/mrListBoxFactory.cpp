// List box selections. The target side reads the box it lives beside (same thread) and sends the
// index of each item whose selection changed; the recorder side reads whether that item is now
// selected and its text from the live box (the list box text messages cross processes), so the
// record stays small.
//
// Wine differs from Windows in one point that matters here: the space bar toggles an item of a
// multiple-selection box without notifying the parent, so key releases are checked as well.
#include "controls/mrListBoxFactory.h"

#include <algorithm>
#include <memory>

#include "capture/input_context.h"
#include "controls/control_message.h"
#include "capture/checkpoint.h"
#include "recorder/mrRecorder.h"
#include "support/format.h"
#include "support/list_helpers.h"

namespace {

// Whether the mouse message being handled was over an item of `list` (not below the last one).
bool on_an_item(HWND list) {
  const DWORD at = GetMessagePos();
  POINT p{static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
  ScreenToClient(list, &p);
  const LRESULT hit = SendMessageA(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(p.x, p.y));
  return HIWORD(hit) == 0;
}

}  // namespace

mrListBoxFactory::mrListBoxFactory() : mrBaseWindowFactory("ListBox", "ListBox") {}

mrFactoryType mrListBoxFactory::get_factory_type() { return ftLIST_BOX; }

bool mrListBoxFactory::is_multiple_selection(HWND list) {
  return (GetWindowLongPtrA(list, GWL_STYLE) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
}

bool mrListBoxFactory::handle_message(int kind, int, WPARAM, LPARAM lParam) {
  vantrel::HookedMessage m;
  if (!vantrel::read_window_message(kind, lParam, m)) return false;
  char cls[260];
  vantrel::read_class_name(m.hwnd, cls);
  if (is_wrapped_type(cls)) {
    // Enter in a list box activates its chosen item, as a double click does (when nothing else
    // records what it did).
    if (kind == vantrel::hkGET_MESSAGE && m.message == WM_KEYDOWN && m.wParam == VK_RETURN) vantrel::mark_key_as_activation();
    // The snapshot is taken when the box gets the focus; a box that already had the focus when
    // the recording started gets it when a button or key press reaches it, before the box acts.
    const bool press = kind == vantrel::hkGET_MESSAGE &&
                       (m.message == WM_LBUTTONDOWN || m.message == WM_LBUTTONDBLCLK || m.message == WM_KEYDOWN);
    if ((m.message == WM_SETFOCUS || (press && m_sel_list != m.hwnd)) && is_multiple_selection(m.hwnd)) {
      fill_selected(m.hwnd, m_sel_items);
      m_sel_list = m.hwnd;
    }
    // Wine toggles an item of a multiple-selection box on the space bar without LBN_SELCHANGE:
    // a key release compares the box with its snapshot (after a notified change they agree).
    if (kind == vantrel::hkGET_MESSAGE && m.message == WM_KEYUP && m_sel_list == m.hwnd &&
        (GetWindowLongPtrA(m.hwnd, GWL_STYLE) & LBS_NOTIFY) != 0 && is_multiple_selection(m.hwnd) &&
        IsWindowVisible(m.hwnd) && IsWindowEnabled(m.hwnd)) {
      m_record = {};
      m_record.hwnd = reinterpret_cast<uint64_t>(m.hwnd);
      update_selected(m.hwnd);
    }
    return true;
  }
  if (m.message != WM_COMMAND || m.lParam == 0) return false;
  HWND list = reinterpret_cast<HWND>(m.lParam);
  vantrel::read_class_name(list, cls);
  if (!is_wrapped_type(cls)) return false;
  if (!IsWindowVisible(list) || !IsWindowEnabled(list)) return true;
  if (HIWORD(m.wParam) == LBN_DBLCLK && vantrel::user_made_change(kind, list) && on_an_item(list)) {
    m_record = {};
    m_record.kind = vantrel::lbACTIVATED;
    m_record.hwnd = reinterpret_cast<uint64_t>(list);
    m_record.index = static_cast<int32_t>(SendMessageA(list, LB_GETCARETINDEX, 0, 0));
    send_data(sizeof m_record, &m_record);
    return false;  // the parent's own handling of the double click is no other recorder's
  }
  if (HIWORD(m.wParam) != LBN_SELCHANGE) return false;
  if (!vantrel::user_made_change(kind, list)) return true;  // the program chose, not the user
  m_record = {};
  m_record.kind = vantrel::lbSELECTION;
  m_record.hwnd = reinterpret_cast<uint64_t>(list);
  if (is_multiple_selection(list)) {
    update_selected(list);
  } else {
    m_record.index = static_cast<int32_t>(SendMessageA(list, LB_GETCURSEL, 0, 0));
    send_data(sizeof m_record, &m_record);
  }
  return true;
}

void mrListBoxFactory::fill_selected(HWND list, selection& items) {
  items.clear();
  const LRESULT count = SendMessageA(list, LB_GETSELCOUNT, 0, 0);
  if (count <= 0) return;
  items.resize(static_cast<size_t>(count));
  const LRESULT got = SendMessageA(list, LB_GETSELITEMS, static_cast<WPARAM>(count),
                                   reinterpret_cast<LPARAM>(items.data()));
  items.resize(got > 0 ? std::min(static_cast<size_t>(got), items.size()) : 0);
}

void mrListBoxFactory::update_selected(HWND list) {
  // Another box's snapshot says nothing about this one: every selected item is reported then.
  if (m_sel_list != list) m_sel_items.clear();
  m_sel_list = list;
  selection now;
  fill_selected(list, now);
  check_list(list, now, m_sel_items);
  check_list(list, m_sel_items, now);
  m_sel_items.swap(now);
}

void mrListBoxFactory::check_list(HWND, const selection& a, const selection& b) {
  for (int index : a) {
    if (std::find(b.begin(), b.end(), index) != b.end()) continue;
    m_record.index = index;
    send_data(sizeof m_record, &m_record);
  }
}

void mrListBoxFactory::copy_data(const void* record) {
  const auto& rec = *static_cast<const vantrel::mrListBoxRec*>(record);
  mrRecorder* recorder = get_recorder();
  if (recorder == nullptr) return;
  HWND list = reinterpret_cast<HWND>(rec.hwnd);
  auto& actions = recorder->get_actions();
  if (rec.kind == vantrel::lbACTIVATED) {
    auto made = std::make_unique<mrListBox>(list, this);
    made->set_action_string("Select();");
    actions.push_back(std::move(made));
    return;
  }
  if (rec.kind != vantrel::lbSELECTION) return;
  const int index = rec.index;
  // Read now: in a multiple-selection box the record does not say whether the item was selected
  // or deselected.
  bool selected = true;
  if (is_multiple_selection(list)) selected = vantrel::ask_control(list, LB_GETSEL, index, 0, 0) != 0;
  const std::string text = zelListHelpers::get_list_item(list, index, true);
  std::string action;
  if (text.empty()) {
    action = vantrel::format(selected ? "SelectItem(%d);" : "UnselectItem(%d);", index);
  } else {
    action = vantrel::format(selected ? "SelectItemByName(\"%s\");" : "UnselectItemByName(\"%s\");",
                             mrRecorder::quote_string(text).c_str());
  }
  // A box tells the same selection again when its item is clicked twice (the second click of a
  // double click): the line is there already.
  if (!actions.empty()) {
    const auto* last = dynamic_cast<const mrListBox*>(actions.back().get());
    if (last != nullptr && last->is_path_window(list) && last->get_action_string() == action) return;
  }
  auto made = std::make_unique<mrListBox>(list, this);
  made->set_action_string(action);
  actions.push_back(std::move(made));
}

mrContextMenuRes mrListBoxFactory::context_menu_invoke(HWND window, const char* class_name,
                                                       const POINT& point) {
  if (class_name == nullptr || !is_wrapped_type(class_name)) return cmNOT_MINE;
  const LPARAM at = MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y));
  const WPARAM item = LOWORD(vantrel::ask_control(window, LB_ITEMFROMPOINT, 0, at, 0));
  RECT rect = {};
  vantrel::ask_control(window, LB_GETITEMRECT, item, reinterpret_cast<LPARAM>(&rect), LB_ERR);
  const LRESULT selected = vantrel::ask_control(window, LB_GETSEL, item, 0, LB_ERR);
  const bool on_selected = selected != LB_ERR && selected != 0 && PtInRect(&rect, point);
  mrRecorder* recorder = get_recorder();
  if (recorder == nullptr) return cmRECORDED;
  auto made = std::make_unique<mrListBox>(window, this);
  made->set_action_string(on_selected ? "ContextMenu(true);" : "ContextMenu(false);");
  recorder->get_actions().push_back(std::move(made));
  return cmRECORDED;
}

// A list box: the selected items' texts in item order, joined by "|".
bool mrListBoxFactory::checkpoint(HWND window, const POINT&, vantrel::mrCheckpointRec& record) {
  char cls[260];
  vantrel::read_class_name(window, cls);
  if (!is_wrapped_type(cls)) return false;
  std::vector<int> selected;
  if (GetWindowLongPtrA(window, GWL_STYLE) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) {
    const LRESULT count = SendMessageA(window, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i)
      if (SendMessageA(window, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0) selected.push_back(static_cast<int>(i));
  } else {
    const LRESULT index = SendMessageA(window, LB_GETCURSEL, 0, 0);
    if (index >= 0) selected.push_back(static_cast<int>(index));
  }
  std::string text;
  for (size_t i = 0; i < selected.size(); ++i)
    text += (i == 0 ? "" : "|") + zelListHelpers::get_list_item(window, selected[i], false);
  vantrel::set_checkpoint_text(record, vantrel::cpSELECTED, text);
  return true;
}
