// The CAD tree. Target side: a selection or rename notification of a tree that answers the CAD
// tree query goes out as a tree record of kind 10; vokWM_CAD_TREE_CHANGED goes out as a 32-byte
// change record. Recorder side: change records become ItemByNumPath(...) property lines; tree
// records are handled as for any tree, with CAD tree actions.
#include "controls/mrCADTreeFactory.h"

#include <commctrl.h>

#include <cstring>
#include <memory>
#include <stdexcept>

#include "capture/checkpoint.h"
#include "capture/hooked_message.h"
#include "capture/protocol.h"
#include "recorder/mrRecorder.h"
#include "support/format.h"

namespace {

constexpr char kCadTreeClass[] = "CADTreeClass";

// The target process's change record buffer.
vantrel::mrCADTreeChangeRec g_change = {};

constexpr UINT kCadQueryTimeoutMs = 2000;

}  // namespace

mrCADTree::mrCADTree(HWND hwnd, mrBaseWindowFactory* factory) : mrTreeView(hwnd, factory) {
  if (m_path.empty()) throw std::invalid_argument("CAD tree action without a window");
  std::strcpy(m_path.front().class_name, kCadTreeClass);
}

mrCADTree::~mrCADTree() = default;

mrCADTreeFactory::mrCADTreeFactory() : mrTreeViewFactory("CADTree", kCadTreeClass) {}

mrFactoryType mrCADTreeFactory::get_factory_type() { return ftCAD_TREE; }

bool mrCADTreeFactory::is_cad_tree(HWND window) {
  if (window == nullptr) return false;
  DWORD_PTR answer = 0;
  if (!SendMessageTimeoutA(window, vantrel::vokWM_REQUEST_CAD_TREE_INFORMATION(), 0, 0,
                           SMTO_NORMAL, kCadQueryTimeoutMs, &answer)) {
    return false;
  }
  return static_cast<LRESULT>(answer) == vantrel::kCadTreeAnswer;
}

bool mrCADTreeFactory::handle_message(int kind, int, WPARAM, LPARAM lParam) {
  if (kind != vantrel::hkGET_MESSAGE && kind != vantrel::hkCALL_WINDOW) return false;
  const vantrel::HookedMessage m = vantrel::decode_hooked_message(kind, lParam);
  if (!m.valid || m.hwnd == nullptr) return false;
  const MSG msg{m.hwnd, m.message, m.wParam, m.lParam, 0, {0, 0}};
  if (HWND tree = is_tree_message(msg)) {
    // Only the two notifications a tree records are worth asking the tree about: a tree sends many
    // others (custom draw among them) that no tree recorder takes.
    if (is_recorded_notification(msg) && is_cad_tree(tree)) {
      return handle_tree_message(kind, tree, msg);
    }
    return false;
  }
  if (m.message == vantrel::vokWM_CAD_TREE_CHANGED() && m.lParam != 0) {
    g_change = {};
    g_change.marker = vantrel::kCadTreeChangeMarker;
    std::memcpy(&g_change.change, reinterpret_cast<const void*>(m.lParam), sizeof g_change.change);
    send_data(sizeof g_change, &g_change);
    return true;
  }
  return false;
}

std::string mrCADTreeFactory::change_text(uint32_t kind, int32_t value) {
  switch (kind) {
    case vantrel::ckSHOWN: return "Visible = true;";
    case vantrel::ckHIDDEN: return "Visible = false;";
    case vantrel::ckCHECKED: return "Checked = true;";
    case vantrel::ckUNCHECKED: return "Checked = false;";
    case vantrel::ckCOLOR: return vantrel::format("Color = %d;", value);
    case vantrel::ckSTARRED: return "Starred = true;";
    case vantrel::ckUNSTARRED: return "Starred = false;";
    default: return std::string();
  }
}

void mrCADTreeFactory::copy_data(const void* record) {
  uint32_t marker = 0;
  std::memcpy(&marker, record, sizeof marker);
  if (marker != vantrel::kCadTreeChangeMarker) {
    mrTreeViewFactory::copy_data(record);
    return;
  }
  mrRecorder* recorder = get_recorder();
  if (recorder == nullptr) return;
  const auto& rec = *static_cast<const vantrel::mrCADTreeChangeRec*>(record);
  HWND tree = reinterpret_cast<HWND>(rec.change.hwnd);
  // A change of a kind this recorder does not know, or of no item, is no whole action.
  const std::string change = change_text(rec.change.kind, rec.change.value);
  if (change.empty() || rec.change.item == 0) return;
  const std::string path = numeric_path(tree, reinterpret_cast<HTREEITEM>(rec.change.item));
  std::unique_ptr<mrBaseWindow> made(get_action(tree));
  made->set_action_string(vantrel::format("ItemByNumPath(\"%s\").", path.c_str()) + change);
  recorder->get_actions().push_back(std::move(made));
}

// The answer to the CAD tree query identifies the window: a CAD tree is a tree control whatever
// class name it carries, and its context menu is recorded on the CAD tree, as its other actions.
mrContextMenuRes mrCADTreeFactory::context_menu_invoke(HWND window, const char*, const POINT& point) {
  if (!is_cad_tree(window)) return cmNOT_MINE;
  return tree_context_menu(window, point);
}

mrBaseWindow* mrCADTreeFactory::get_action(HWND window) { return new mrCADTree(window, this); }

// The CAD tree: the item under the pointer, its check box; away from any item, the selection.
bool mrCADTreeFactory::checkpoint(HWND window, const POINT& screen, vantrel::mrCheckpointRec& record) {
  if (!is_cad_tree(window)) return false;
  TVHITTESTINFO hit = {};
  hit.pt = screen;
  ScreenToClient(window, &hit.pt);
  HTREEITEM item = reinterpret_cast<HTREEITEM>(SendMessageA(window, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  if (item == nullptr) {
    HWND tree = window;
    HTREEITEM selected = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    vantrel::set_checkpoint_text(record, vantrel::cpSELECTED, selected != nullptr ? numeric_path(tree, selected) : "");
    return true;
  }
  const LRESULT image = (SendMessageA(window, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_STATEIMAGEMASK) >> 12) & 0xF;
  vantrel::set_checkpoint_number(record, vantrel::cpCHECKED, image == 2 ? 1 : 0);
  vantrel::set_checkpoint_item(record, vantrel::ciTREE_ITEM, numeric_path(window, item));
  return true;
}

void mrCADTreeFactory::checkpoint_data(const vantrel::mrCheckpointRec& record) { add_checkpoint(record, kCadTreeClass); }
