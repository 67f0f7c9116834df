/*
 * Records changes of option tree items. In the target, handle_message takes every message to a
 * tree or to a window up to three levels below one. On the tree's item-changed notification it
 * asks the tree, through the registered request message, for the item's value, its kind and its
 * label path. It fills the shared record with these and sends it. On the recorder side copy_data
 * turns the record into a GetItemByPath line, replacing the last action when that names the same
 * tree and item. checkpoint reads the item under the pointer through the same requests.
 */
#include "controls/mrOptionTreeFactory.h"

#include <commctrl.h>

#include <cstring>
#include <memory>
#include <string>

#include "capture/checkpoint.h"
#include "capture/hooked_message.h"
#include "capture/registered_messages.h"
#include "recorder/mrRecorder.h"
#include "support/window_text.h"
#include "support/wtf8.h"

namespace {

// One record is reused for each notification and zeroed before it is filled, so fields the tree
// leaves unanswered stay empty.
vantrel::mrOptionTreeRec g_record{};

// A tree that is hung or fails to answer within 1000 ms gives 0, so callers read a failed request
// as an empty or zero answer.
LRESULT ask(HWND tree, WPARAM what, LPARAM lParam) {
  DWORD_PTR answer = 0;
  if (!SendMessageTimeoutA(tree, vantrel::registered_messages().option_tree_request_information,
                           what, lParam, SMTO_ABORTIFHUNG, 1000, &answer))
    return 0;
  return static_cast<LRESULT>(answer);
}

// The labels from `item` up to the top, joined by "|" from the top down.
std::string label_path(HWND tree, uint64_t item) {
  std::string path;
  // Walks up through the parent request until it answers 0. The 64-step cap ends the walk even if
  // the tree never reports a top item.
  for (int depth = 0; item != 0 && depth < 64; ++depth) {
    // Zeroed, so a label the tree does not fill converts to an empty text.
    char label[260] = {};
    vantrel::mrOptionTreeRequest ask_label{item, label, sizeof label, 0};
    ask(tree, vantrel::kOptionTreeAskLabel, reinterpret_cast<LPARAM>(&ask_label));
    const std::string text = vantrel::ansi_field_to_utf8(label, sizeof label - 1);
    path = path.empty() ? text : text + "|" + path;
    item = static_cast<uint64_t>(ask(tree, vantrel::kOptionTreeAskParent, static_cast<LPARAM>(item)));
  }
  return path;
}

}  // namespace

mrOptionTreeFactory::mrOptionTreeFactory() : mrBaseWindowFactory("OptionTree", "torOptionTree") {}

mrFactoryType mrOptionTreeFactory::get_factory_type() { return ftOPTION_TREE; }

bool mrOptionTreeFactory::check_hwnd(HWND window) const {
  if (window == nullptr) return false;
  char class_name[260] = {};
  GetClassNameA(window, class_name, sizeof class_name);
  return is_wrapped_type(class_name);
}

bool mrOptionTreeFactory::handle_message(int kind, int, WPARAM, LPARAM lParam) {
  if (kind != vantrel::hkGET_MESSAGE && kind != vantrel::hkCALL_WINDOW) return false;
  const vantrel::HookedMessage m = vantrel::decode_hooked_message(kind, lParam);
  if (!m.valid || m.hwnd == nullptr) return false;
  HWND w = m.hwnd;
  // The window itself plus up to three ancestors: a click on an editor inside the tree is taken as
  // the tree's.
  for (int level = 0; level < 4 && w != nullptr; ++level, w = GetParent(w))
    if (check_hwnd(w)) return true;
  // A tree passes its editor's notifications on to its parent: they are the tree's too.
  if (m.message == WM_COMMAND && m.lParam != 0) {
    HWND control = reinterpret_cast<HWND>(m.lParam);
    // For WM_COMMAND, lParam is the sending control. IsWindow guards against a control that has
    // already gone.
    for (int level = 0; level < 4 && control != nullptr && IsWindow(control); ++level, control = GetParent(control))
      if (check_hwnd(control)) return true;
  }
  if (m.message != WM_NOTIFY || m.lParam == 0) return false;
  OutputDebugStringA("notify...\n");
  const auto& header = *reinterpret_cast<const NMHDR*>(m.lParam);
  // The notification must both carry the item-changed code and come from a window of the wrapped
  // class. Otherwise the message is left to other recorders.
  if (static_cast<int>(header.code) != vantrel::kOptionTreeItemChanged || !check_hwnd(header.hwndFrom))
    return false;
  OutputDebugStringA("Class and message checked...\n");

  // The notification is read as the tree's own structure, which starts with the NMHDR already
  // checked.
  const auto& notice = *reinterpret_cast<const vantrel::mrOptionTreeNotice*>(m.lParam);
  HWND tree = header.hwndFrom;
  g_record = {};
  g_record.tree = reinterpret_cast<uint64_t>(tree);
  g_record.item = notice.item;
  // The tree's protocol hands its texts over in the application's code page.
  char value[sizeof g_record.value] = {};
  vantrel::mrOptionTreeRequest request{notice.item, value, sizeof value, 0};
  ask(tree, vantrel::kOptionTreeAskValue, reinterpret_cast<LPARAM>(&request));
  vantrel::copy_utf8_field(g_record.value, sizeof g_record.value, vantrel::ansi_field_to_utf8(value, sizeof value - 1));
  // Only a kind answer equal to the check-item constant makes a check item. A failed request
  // counts as a text item.
  g_record.is_check =
      ask(tree, vantrel::kOptionTreeAskKind, static_cast<LPARAM>(notice.item)) == vantrel::kOptionTreeCheckItem;

  // The labels from the item up to the top, joined by "|" from the top down. A path longer than
  // the record's field keeps its end, the part nearest the item.
  std::string path = label_path(tree, notice.item);
  // Were the field 256 bytes, a 300-byte path would give cut = 300 - 255 = 45. Dropping the first
  // 45 bytes leaves 255 bytes plus the terminator.
  if (path.size() >= sizeof g_record.path) {
    size_t cut = path.size() - (sizeof g_record.path - 1);
    while (cut < path.size() && (static_cast<unsigned char>(path[cut]) & 0xC0) == 0x80) ++cut;  // a whole character
    path.erase(0, cut);
  }
  // After the cut the path plus its terminator fits the field.
  std::memcpy(g_record.path, path.c_str(), path.size() + 1);
  send_data(sizeof g_record, &g_record);
  return true;
}

void mrOptionTreeFactory::copy_data(const void* record) {
  mrRecorder* recorder = get_recorder();
  if (recorder == nullptr) return;
  const auto& rec = *static_cast<const vantrel::mrOptionTreeRec*>(record);
  HWND tree = reinterpret_cast<HWND>(rec.tree);
  // Both fields are read only up to their size, so an unterminated field cannot overrun.
  const std::string value = mrRecorder::quote_string(std::string(rec.value, strnlen(rec.value, sizeof rec.value)));
  const std::string path = mrRecorder::quote_string(std::string(rec.path, strnlen(rec.path, sizeof rec.path)));
  std::string line = "GetItemByPath(\"" + path + "\").";
  if (rec.is_check != 0) {
    // A check item is checked only when its value is exactly "1". Any other value records false.
    line += value == "1" ? "Checked = true;" : "Checked = false;";
  } else {
    line += "Text = \"" + value + "\";";
  }
  auto& actions = recorder->get_actions();
  if (!actions.empty()) {
    auto* last = dynamic_cast<mrOptionTree*>(actions.back().get());
    // Successive changes to the same item overwrite the last line instead of adding actions. A
    // change to another item, or to another tree, starts a new action.
    if (last != nullptr && last->is(tree, rec.item)) {
      last->set_action_string(line);
      return;
    }
  }
  auto action = std::make_unique<mrOptionTree>(tree, this, rec.item);
  action->set_action_string(line);
  actions.push_back(std::move(action));
}

mrContextMenuRes mrOptionTreeFactory::context_menu_invoke(HWND, const char*, const POINT&) {
  return cmNOT_MINE;
}

mrOptionTree::mrOptionTree(HWND tree, mrBaseWindowFactory* factory, uint64_t item)
    : mrBaseWindow(tree, factory), m_item(item) {}

// The option under the pointer: a check item's check, any other item's value. Away from any item
// the window recorder takes the tree.
bool mrOptionTreeFactory::checkpoint(HWND window, const POINT& screen, vantrel::mrCheckpointRec& record) {
  if (!check_hwnd(window)) return false;
  TVHITTESTINFO hit = {};
  hit.pt = screen;
  ScreenToClient(window, &hit.pt);
  // TVM_HITTEST wants client coordinates, hence the conversion. It answers 0 when no item is under
  // the point.
  const uint64_t item = static_cast<uint64_t>(SendMessageA(window, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  if (item == 0) return false;
  char value[vantrel::kCheckpointValueSize] = {};
  vantrel::mrOptionTreeRequest request{item, value, sizeof value, 0};
  ask(window, vantrel::kOptionTreeAskValue, reinterpret_cast<LPARAM>(&request));
  // Forces a terminator even if the tree filled the whole buffer, so strcmp stays inside it.
  value[sizeof value - 1] = '\0';
  if (ask(window, vantrel::kOptionTreeAskKind, static_cast<LPARAM>(item)) == vantrel::kOptionTreeCheckItem)
    vantrel::set_checkpoint_number(record, vantrel::cpCHECKED, std::strcmp(value, "1") == 0 ? 1 : 0);
  else
    vantrel::set_checkpoint_text(record, vantrel::cpTEXT, vantrel::ansi_field_to_utf8(value, sizeof value - 1));
  vantrel::set_checkpoint_item(record, vantrel::ciOPTION_ITEM, label_path(window, item));
  return true;
}
