/*
 * Recognises group combos and records the choice of an item under its heading, building on the
 * combo box recorder. The constructor renames entry 0 of the window path so that the script
 * declares the control through this factory. is_combo_class narrows the base class test to
 * extended combo boxes that the helper accepts. copy_data builds selection-changed records itself
 * and passes every other record kind to the base factory.
 */
#include "controls/mrGroupComboFactory.h"

#include <cstring>
#include <memory>

#include "capture/checkpoint.h"
#include "capture/protocol.h"
#include "controls/zelComboHelpers.h"
#include "recorder/mrRecorder.h"
#include "support/format.h"

namespace {
constexpr char kGroupComboClass[] = "zelGroupComboClass";
}  // namespace

mrGroupCombo::mrGroupCombo(HWND hwnd, mrBaseWindowFactory* factory) : mrComboBox(hwnd, factory) {
  if (!m_path.empty()) {
    // strncpy leaves the name unterminated when the source fills the buffer, so the next line ends
    // it at the buffer's last character.
    std::strncpy(m_path.front().class_name, kGroupComboClass, kWindowTextSize - 1);
    m_path.front().class_name[kWindowTextSize - 1] = '\0';
  }
}

mrGroupComboFactory::mrGroupComboFactory() : mrComboBoxFactory("GroupCombo", kGroupComboClass) {}

mrFactoryType mrGroupComboFactory::get_factory_type() { return ftGROUP_COMBO; }

bool mrGroupComboFactory::is_combo_class(HWND window) const {
  char name[kWindowTextSize] = {};
  GetClassNameA(window, name, kWindowTextSize);
  // The comparison covers only the 12 characters of "ComboBoxEx32", so any class name that begins
  // with them passes; the helper then decides whether the box is a group combo.
  return std::strncmp(name, "ComboBoxEx32", 12) == 0 && zelGroupComboHelpers::check_combo_type(window);
}

void mrGroupComboFactory::copy_data(const void* record) {
  const auto& rec = *static_cast<const vantrel::mrComboRec*>(record);
  if (rec.kind != vantrel::crSELECTION_CHANGED) {
    mrComboBoxFactory::copy_data(record);
    return;
  }
  mrRecorder* recorder = get_recorder();
  if (recorder == nullptr) return;
  HWND combo = reinterpret_cast<HWND>(rec.hwnd);
  const int index = static_cast<int>(rec.index);
  const int heading = zelGroupComboHelpers::get_item_heading(combo, index);
  // get_item_heading gives the heading that stands over an item. When it equals the chosen index,
  // the user picked a heading line itself; -1 means the item has no heading.
  if (static_cast<int64_t>(heading) == rec.index) return;  // a heading was chosen
  const std::string heading_text =
      heading == -1 ? std::string() : mrRecorder::quote_string(zelListHelpers::get_combo_item(combo, heading, false));
  const std::string item_text = mrRecorder::quote_string(zelListHelpers::get_combo_item(combo, index, false));
  auto made = std::make_unique<mrGroupCombo>(combo, this);
  made->set_action_string(
      vantrel::format("SelectItemByName(\"%s\", \"%s\");", heading_text.c_str(), item_text.c_str()));
  recorder->get_actions().push_back(std::move(made));
}

// Group combos decline context menus by answering cmNOT_MINE.
mrContextMenuRes mrGroupComboFactory::context_menu_invoke(HWND, const char*, const POINT&) { return cmNOT_MINE; }

void mrGroupComboFactory::checkpoint_data(const vantrel::mrCheckpointRec& record) {
  // Checkpoints are stored under the group combo class, which matches the class that the action's
  // path carries.
  add_checkpoint(record, kGroupComboClass);
}
