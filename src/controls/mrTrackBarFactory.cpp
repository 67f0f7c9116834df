// The end of a scroll on a track bar: its parent receives WM_HSCROLL or WM_VSCROLL with
// SB_ENDSCROLL and the track bar in lParam; the target side reads the position then. Under Wine a
// drag ends with two such messages, so the recorder drops a repeat of the position just recorded.
#include "controls/mrTrackBarFactory.h"

#include <commctrl.h>

#include <memory>

#include "controls/control_message.h"
#include "capture/checkpoint.h"
#include "recorder/mrRecorder.h"
#include "support/format.h"

mrTrackBarFactory::mrTrackBarFactory() : mrBaseWindowFactory("TrackBar", "msctls_trackbar32") {}

mrFactoryType mrTrackBarFactory::get_factory_type() { return ftTRACK_BAR; }

bool mrTrackBarFactory::handle_message(int kind, int, WPARAM, LPARAM lParam) {
  vantrel::HookedMessage m;
  if (!vantrel::read_window_message(kind, lParam, m)) return false;
  char cls[260];
  vantrel::read_class_name(m.hwnd, cls);
  if (is_wrapped_type(cls)) return true;
  if ((m.message != WM_HSCROLL && m.message != WM_VSCROLL) || m.wParam != SB_ENDSCROLL) return false;
  HWND bar = reinterpret_cast<HWND>(m.lParam);
  if (bar == nullptr) return false;
  vantrel::read_class_name(bar, cls);
  if (!is_wrapped_type(cls)) return false;
  m_record.hwnd = reinterpret_cast<uint64_t>(bar);
  m_record.position = SendMessageA(bar, TBM_GETPOS, 0, 0);
  send_data(sizeof m_record, &m_record);
  return true;
}

void mrTrackBarFactory::copy_data(const void* record) {
  const auto& rec = *static_cast<const vantrel::mrTrackBarRec*>(record);
  mrRecorder* recorder = get_recorder();
  if (recorder == nullptr) return;
  HWND bar = reinterpret_cast<HWND>(rec.hwnd);
  const std::string text = vantrel::format("Pos = %d;", static_cast<int>(rec.position));
  auto& actions = recorder->get_actions();
  // Wine's track bar ends a drag twice (on the release and when it loses the capture); the same
  // position again right after the last one would replay as nothing new.
  if (!actions.empty()) {
    const auto* last = dynamic_cast<const mrTrackBar*>(actions.back().get());
    if (last != nullptr && last->is_path_window(bar) && last->get_action_string() == text) return;
  }
  auto made = std::make_unique<mrTrackBar>(bar, this);
  made->set_action_string(text);
  actions.push_back(std::move(made));
}

mrContextMenuRes mrTrackBarFactory::context_menu_invoke(HWND, const char*, const POINT&) { return cmNOT_MINE; }

// A track bar: its position.
bool mrTrackBarFactory::checkpoint(HWND window, const POINT&, vantrel::mrCheckpointRec& record) {
  char cls[260];
  vantrel::read_class_name(window, cls);
  if (!is_wrapped_type(cls)) return false;
  vantrel::set_checkpoint_number(record, vantrel::cpPOS, SendMessageA(window, TBM_GETPOS, 0, 0));
  return true;
}
