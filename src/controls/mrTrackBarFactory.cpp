// The end of a scroll on a track bar: its parent receives WM_HSCROLL or WM_VSCROLL with
// SB_ENDSCROLL and the track bar in lParam; the target side reads the position then.
#include "controls/mrTrackBarFactory.h"

#include <commctrl.h>

#include <memory>

#include "capture/hooked_message.h"
#include "recorder/mrRecorder.h"
#include "support/format.h"

mrTrackBarFactory::mrTrackBarFactory() : mrBaseWindowFactory("TrackBar", "msctls_trackbar32") {}

mrFactoryType mrTrackBarFactory::get_factory_type() { return ftTRACK_BAR; }

bool mrTrackBarFactory::handle_message(int kind, int, WPARAM, LPARAM lParam) {
  if (kind != vantrel::hkGET_MESSAGE && kind != vantrel::hkCALL_WINDOW) return false;
  const vantrel::HookedMessage m = vantrel::decode_hooked_message(kind, lParam);
  if (!m.valid || m.hwnd == nullptr) return false;
  char cls[260] = {};
  GetClassNameA(m.hwnd, cls, sizeof cls);
  if (is_wrapped_type(cls)) return true;
  if ((m.message != WM_HSCROLL && m.message != WM_VSCROLL) || m.wParam != SB_ENDSCROLL) return false;
  HWND bar = reinterpret_cast<HWND>(m.lParam);
  if (bar == nullptr) return false;
  cls[0] = '\0';
  GetClassNameA(bar, cls, sizeof cls);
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
  auto made = std::make_unique<mrTrackBar>(reinterpret_cast<HWND>(rec.hwnd), this);
  made->set_action_string(vantrel::format("Pos = %d;", static_cast<int>(rec.position)));
  recorder->get_actions().push_back(std::move(made));
}

mrContextMenuRes mrTrackBarFactory::context_menu_invoke(HWND, const char*, const POINT&) { return cmNOT_MINE; }
