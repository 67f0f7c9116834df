// Combo boxes. In the target, CBN_SELCHANGE from a visible, enabled combo box reaching its parent
// sends the combo and its current selection; in the recorder the item's text is read through the
// dialog-framework helpers. Successive selections are separate actions.
#include "controls/mrComboBoxFactory.h"

#include <cstring>
#include <memory>

#include "capture/checkpoint.h"
#include "capture/hooked_message.h"
#include "capture/input_context.h"
#include "capture/protocol.h"
#include "controls/zelComboHelpers.h"
#include "recorder/mrRecorder.h"
#include "support/format.h"

namespace {

vantrel::mrComboRec g_record = {};

}  // namespace

mrComboBoxFactory::mrComboBoxFactory() : mrBaseWindowFactory("ComboBox", "") {}

mrComboBoxFactory::mrComboBoxFactory(const char* name, const char* wrapped_type)
    : mrBaseWindowFactory(name, wrapped_type) {}

mrFactoryType mrComboBoxFactory::get_factory_type() { return ftCOMBO_BOX; }

bool mrComboBoxFactory::is_combo_class(HWND window) const {
  char name[kWindowTextSize] = {};
  GetClassNameA(window, name, kWindowTextSize);
  return is_wrapped_type(name) || std::strcmp(name, "ComboLBox") == 0;
}

bool mrComboBoxFactory::handle_message(int kind, int, WPARAM, LPARAM lParam) {
  if (kind != vantrel::hkGET_MESSAGE && kind != vantrel::hkCALL_WINDOW) return false;
  const vantrel::HookedMessage m = vantrel::decode_hooked_message(kind, lParam);
  if (!m.valid || m.hwnd == nullptr) return false;
  if (is_combo_class(m.hwnd)) return true;
  HWND control = reinterpret_cast<HWND>(m.lParam);
  if (m.message != WM_COMMAND || control == nullptr || !is_combo_class(control)) return false;
  if (!IsWindowVisible(control) || !IsWindowEnabled(control)) return true;
  if (HIWORD(m.wParam) != CBN_SELCHANGE) return false;
  if (!vantrel::user_made_change(kind, control)) return true;  // the program chose, not the user
  g_record.kind = vantrel::crSELECTION_CHANGED;
  g_record.reserved = 0;
  g_record.hwnd = reinterpret_cast<uint64_t>(control);
  g_record.index = static_cast<int64_t>(SendMessageA(control, CB_GETCURSEL, 0, 0));
  send_data(sizeof(g_record), &g_record);
  return true;
}

void mrComboBoxFactory::copy_data(const void* record) {
  mrRecorder* recorder = get_recorder();
  if (recorder == nullptr) return;
  const auto& rec = *static_cast<const vantrel::mrComboRec*>(record);
  if (rec.kind != vantrel::crSELECTION_CHANGED) return;
  HWND combo = reinterpret_cast<HWND>(rec.hwnd);
  const std::string item = zelListHelpers::get_combo_item(combo, static_cast<int>(rec.index), false);
  auto made = std::make_unique<mrComboBox>(combo, this);
  made->set_action_string(item.empty()
                              ? vantrel::format("SelectItem(%d);", static_cast<int>(rec.index))
                              : vantrel::format("SelectItemByName(\"%s\");", mrRecorder::quote_string(item).c_str()));
  recorder->get_actions().push_back(std::move(made));
}

mrContextMenuRes mrComboBoxFactory::context_menu_invoke(HWND, const char*, const POINT&) { return cmNOT_MINE; }

// A combo box: the selected item's text ("" for none). An owner-drawn combo without strings has
// no text to check: the window recorder takes it.
bool mrComboBoxFactory::checkpoint(HWND window, const POINT&, vantrel::mrCheckpointRec& record) {
  char name[kWindowTextSize] = {};
  GetClassNameA(window, name, kWindowTextSize);
  if (std::strncmp(name, "ComboBox", 8) != 0 || !is_combo_class(window)) return false;
  const LONG_PTR style = GetWindowLongPtrA(window, GWL_STYLE);
  if ((style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0 && (style & CBS_HASSTRINGS) == 0) return false;
  const LRESULT index = SendMessageA(window, CB_GETCURSEL, 0, 0);
  vantrel::set_checkpoint_text(record, vantrel::cpSELECTED,
                               index >= 0 ? zelListHelpers::get_combo_item(window, static_cast<int>(index), false) : "");
  return true;
}
