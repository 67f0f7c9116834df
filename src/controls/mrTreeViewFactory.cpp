// Tree controls. Target side: TVN_SELCHANGED and a TVN_ENDLABELEDIT that was not cancelled, each in
// its ANSI or Unicode form (a Unicode application's tree sends the W codes), become a 288-byte
// record with the tree, the item and the new label (UTF-8); every other message to a tree
// window, and commands of its label editor, are taken without a record so that no other recorder
// makes mouse actions of them. Recorder side: the item becomes its numeric path.
#include "controls/mrTreeViewFactory.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "capture/checkpoint.h"
#include "capture/hooked_message.h"
#include "capture/input_context.h"
#include "capture/notifications.h"
#include "capture/protocol.h"
#include "capture/transport.h"
#include "recorder/mrRecorder.h"
#include "support/format.h"
#include "support/window_text.h"
#include "support/wtf8.h"

namespace {

// The target process's record buffer, overwritten by every record.
vantrel::mrTreeRec g_record = {};

// A tree in a target that stops answering must not hang the recorder; its answers count as none.
constexpr UINT kTreeQueryTimeoutMs = 2000;
// Deeper items are cut to their innermost levels' ancestors: no real tree comes close.
constexpr size_t kMaxPathLevels = 256;
// A position is counted up to this many siblings; a tree that claims more is not believed.
constexpr unsigned kMaxSiblings = 1000000;

HTREEITEM next_item(HWND tree, UINT relation, HTREEITEM item) noexcept {
  DWORD_PTR answer = 0;
  if (!SendMessageTimeoutA(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item),
                           SMTO_NORMAL, kTreeQueryTimeoutMs, &answer)) {
    return nullptr;
  }
  return reinterpret_cast<HTREEITEM>(answer);
}

// True when `tree` still holds `item` (asked on the tree's own thread, which validates the handle).
bool tree_has_item(HWND tree, HTREEITEM item) noexcept {
  TVITEMW probe = {};
  probe.mask = TVIF_HANDLE | TVIF_STATE;
  probe.hItem = item;
  return SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&probe)) != FALSE;
}

bool class_begins_with(HWND window, const char* prefix, int size) {
  char class_name[kWindowTextSize] = {};
  if (window == nullptr || GetClassNameA(window, class_name, size) == 0) return false;
  return std::strncmp(class_name, prefix, std::strlen(prefix)) == 0;
}

}  // namespace

mrTreeView::mrTreeView(HWND hwnd, mrBaseWindowFactory* factory)
    : mrBaseWindow(hwnd, factory), m_type(vantrel::tvNONE) {}

mrTreeView::~mrTreeView() = default;

mrTreeViewFactory::mrTreeViewFactory() : mrBaseWindowFactory("TreeCtrl", "SysTreeView32") {}

mrTreeViewFactory::mrTreeViewFactory(const char* name, const char* wrapped_type)
    : mrBaseWindowFactory(name, wrapped_type) {}

mrFactoryType mrTreeViewFactory::get_factory_type() { return ftTREE_VIEW; }

std::string mrTreeViewFactory::numeric_path(HWND tree, HTREEITEM item) {
  if (item == nullptr) return "0";
  std::vector<HTREEITEM> chain{item};  // the item, then its ancestors
  for (HTREEITEM parent = next_item(tree, TVGN_PARENT, item);
       parent != nullptr && chain.size() < kMaxPathLevels;
       parent = next_item(tree, TVGN_PARENT, parent)) {
    chain.push_back(parent);
  }
  std::string path;
  for (auto level = chain.rbegin(); level != chain.rend(); ++level) {
    unsigned position = 1;
    for (HTREEITEM before = next_item(tree, TVGN_PREVIOUS, *level);
         before != nullptr && position < kMaxSiblings;
         before = next_item(tree, TVGN_PREVIOUS, before)) {
      ++position;
    }
    if (!path.empty()) path += '|';
    path += std::to_string(position);
  }
  return path;
}

bool mrTreeViewFactory::handle_message(int kind, int, WPARAM, LPARAM lParam) {
  if (kind != vantrel::hkGET_MESSAGE && kind != vantrel::hkCALL_WINDOW) return false;
  const vantrel::HookedMessage m = vantrel::decode_hooked_message(kind, lParam);
  if (!m.valid || m.hwnd == nullptr) return false;
  char class_name[kWindowTextSize] = {};
  GetClassNameA(m.hwnd, class_name, kWindowTextSize);
  if (kind == vantrel::hkGET_MESSAGE && (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN)) claim_label_keys(m.hwnd, m.wParam);
  if (is_wrapped_type(class_name)) return true;  // the tree's own messages are nobody else's
  if (m.message == WM_COMMAND && m.lParam != 0) {
    HWND parent = GetParent(reinterpret_cast<HWND>(m.lParam));
    if (parent != nullptr) {
      char parent_class[kWindowTextSize] = {};
      GetClassNameA(parent, parent_class, kWindowTextSize);
      if (is_wrapped_type(parent_class)) return true;  // the label editor's commands
    }
  }
  const MSG msg{m.hwnd, m.message, m.wParam, m.lParam, 0, {0, 0}};
  HWND tree = is_tree_message(msg);
  return tree != nullptr && handle_tree_message(kind, tree, msg);
}

void mrTreeViewFactory::claim_label_keys(HWND window, WPARAM vk) {
  // A label is edited in an edit box inside the tree, opened by F2: the rename's own line (or,
  // for an edit cancelled with Escape, nothing) is what those keys did.
  HWND parent = GetParent(window);
  const bool in_label_editor = parent != nullptr && class_begins_with(parent, "SysTreeView32", 256);
  const bool opens_editor = vk == VK_F2 && class_begins_with(window, "SysTreeView32", 256) &&
                            (GetWindowLongPtrA(window, GWL_STYLE) & TVS_EDITLABELS) != 0;
  if (in_label_editor || opens_editor) vantrel::claim_key();
}

HWND mrTreeViewFactory::is_tree_message(const MSG& msg) {
  if (msg.message != WM_NOTIFY || msg.lParam == 0) return nullptr;
  HWND from = reinterpret_cast<const NMHDR*>(msg.lParam)->hwndFrom;
  return class_begins_with(from, "SysTreeView32", 256) ? from : nullptr;
}

bool mrTreeViewFactory::is_recorded_notification(const MSG& msg) {
  const vantrel::Notification meaning =
      vantrel::notification_of(reinterpret_cast<const NMHDR*>(msg.lParam)).meaning;
  return meaning == vantrel::Notification::tree_selection_changed ||
         meaning == vantrel::Notification::tree_end_label_edit;
}

bool mrTreeViewFactory::handle_tree_message(int kind, HWND tree, const MSG& msg) {
  if (!IsWindowVisible(tree) || !IsWindowEnabled(tree)) return true;
  const auto* hdr = reinterpret_cast<const NMHDR*>(msg.lParam);
  const vantrel::NotificationCode code = vantrel::notification_of(hdr);
  g_record = {};
  g_record.hwnd = reinterpret_cast<uint64_t>(tree);
  // The two forms of each structure have one layout; only the label's pointer differs.
  HTREEITEM item = nullptr;
  if (code.meaning == vantrel::Notification::tree_selection_changed) {
    g_record.type = vantrel::tvSELECT;
    item = reinterpret_cast<const NMTREEVIEWW*>(msg.lParam)->itemNew.hItem;
  } else if (code.meaning == vantrel::Notification::tree_end_label_edit) {
    const TVITEMW& edited = reinterpret_cast<const NMTVDISPINFOW*>(msg.lParam)->item;
    if ((edited.mask & TVIF_TEXT) == 0 || edited.pszText == nullptr) return false;  // cancelled
    g_record.type = vantrel::tvRENAME;
    item = edited.hItem;
    // Read no further than the record can hold (a label longer than its field is cut anyway).
    const size_t room = sizeof g_record.label;
    const auto* ansi = reinterpret_cast<const char*>(edited.pszText);
    const std::string label = code.wide ? vantrel::to_utf8(edited.pszText, wcsnlen(edited.pszText, room))
                                        : vantrel::ansi_to_utf8(ansi, strnlen(ansi, room));
    vantrel::copy_utf8_field(g_record.label, sizeof g_record.label, label);
  } else {
    return false;
  }
  // A selection that went to no item, or an item the tree no longer has, names nothing to find
  // again: no record (and the notification stays the tree's). Nor is a selection or label the
  // program made.
  if (item == nullptr || !tree_has_item(tree, item)) return true;
  g_record.item = reinterpret_cast<uint64_t>(item);
  if (vantrel::user_made_change(kind, tree)) send_data(sizeof g_record, &g_record);
  return true;
}

mrBaseWindow* mrTreeViewFactory::get_action(HWND window) { return new mrTreeView(window, this); }

void mrTreeViewFactory::copy_data(const void* record) {
  mrRecorder* recorder = get_recorder();
  if (recorder == nullptr) return;
  const auto& rec = *static_cast<const vantrel::mrTreeRec*>(record);
  if (rec.type != vantrel::tvSELECT && rec.type != vantrel::tvRENAME) return;
  HWND tree = reinterpret_cast<HWND>(rec.hwnd);
  // A record that names no item makes no line ("SelectItem("0")" would find nothing).
  if (rec.item == 0) return;
  const auto type = static_cast<vantrel::mrTreeViewActionType>(rec.type);
  const std::string path = numeric_path(tree, reinterpret_cast<HTREEITEM>(rec.item));
  std::string text;
  if (type == vantrel::tvSELECT) {
    text = vantrel::format("SelectItem(\"%s\");", path.c_str());
  } else {
    // The label is the user's text: quoted, so that quotes and backslashes in it stay text.
    const std::string label(rec.label, strnlen(rec.label, sizeof rec.label));
    text = vantrel::format("ItemByNumPath(\"%s\").Text = \"%s\"", path.c_str(),
                           mrRecorder::quote_string(label).c_str());
  }
  auto& actions = recorder->get_actions();
  if (!actions.empty()) {
    auto* last = dynamic_cast<mrTreeView*>(actions.back().get());
    if (last != nullptr && last->is_path_window(tree) && last->get_type() == type) {
      last->set_action_string(text);  // a run of selections or renames keeps the last
      return;
    }
  }
  std::unique_ptr<mrBaseWindow> made(get_action(tree));
  made->set_action_string(text);
  if (auto* tv = dynamic_cast<mrTreeView*>(made.get())) tv->set_type(type);
  actions.push_back(std::move(made));
}

mrContextMenuRes mrTreeViewFactory::context_menu_invoke(HWND window, const char* class_name,
                                                        const POINT& point) {
  if (class_name == nullptr || !is_wrapped_type(class_name)) return cmNOT_MINE;
  return tree_context_menu(window, point);
}

mrContextMenuRes mrTreeViewFactory::tree_context_menu(HWND window, const POINT& point) {
  mrRecorder* recorder = get_recorder();
  if (recorder == nullptr) return cmRECORDED;
  bool on_selection = false;
  HTREEITEM selected = next_item(window, TVGN_CARET, nullptr);
  if (selected != nullptr) {
    // The rectangle must be filled inside the target: the target's hook sends the query with the
    // shared buffer, whose first bytes carry the item in.
    RECT rect = {};
    static_assert(sizeof(RECT) >= sizeof(HTREEITEM), "item fits the rectangle buffer");
    std::memcpy(&rect, &selected, sizeof selected);
    if (vantrel::send_message_remotely(window, TVM_GETITEMRECT, FALSE, &rect, sizeof rect) != 0) {
      on_selection = PtInRect(&rect, point) != FALSE;
    }
  }
  std::unique_ptr<mrBaseWindow> made(get_action(window));
  made->set_action_string(on_selection ? "ContextMenu(true);" : "ContextMenu(false);");
  recorder->get_actions().push_back(std::move(made));
  return cmRECORDED;
}

// A tree: its selected item's numeric path.
bool mrTreeViewFactory::checkpoint(HWND window, const POINT&, vantrel::mrCheckpointRec& record) {
  char cls[260] = {};
  GetClassNameA(window, cls, sizeof cls);
  if (!is_wrapped_type(cls)) return false;
  HTREEITEM selected = reinterpret_cast<HTREEITEM>(SendMessageA(window, TVM_GETNEXTITEM, TVGN_CARET, 0));
  vantrel::set_checkpoint_text(record, vantrel::cpSELECTED, selected != nullptr ? numeric_path(window, selected) : "");
  return true;
}
