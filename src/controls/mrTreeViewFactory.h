// The recorder of tree views (factory slot 9). In the target it reports a changed selection and a
// finished label edit of a tree control; in the recorder it names the item by its numeric path
// ("3|1": the first child of the third root item) and writes SelectItem and ItemByNumPath(...).Text
// lines, keeping only the last of a run of selections or renames in one tree. It also answers the
// context-menu walk for tree windows: ContextMenu(true) when the menu was opened over the selected
// row, ContextMenu(false) otherwise.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "window/mrBaseWindow.h"
#include "window/mrBaseWindowFactory.h"

// An action on a tree: a selection, a rename, or (type tvNONE) a context menu.
class VANTREL_API mrTreeView : public mrBaseWindow {
 public:
  mrTreeView(HWND hwnd, mrBaseWindowFactory* factory);
  mrTreeView(const mrTreeView&) = default;
  mrTreeView& operator=(const mrTreeView&) = default;
  ~mrTreeView() override;

  vantrel::mrTreeViewActionType get_type() const { return m_type; }
  void set_type(vantrel::mrTreeViewActionType type) { m_type = type; }

 protected:
  vantrel::mrTreeViewActionType m_type;
};

class VANTREL_API mrTreeViewFactory : public mrBaseWindowFactory {
 public:
  mrTreeViewFactory();
  mrTreeViewFactory(const char* name, const char* wrapped_type);
  mrFactoryType get_factory_type() override;
  bool handle_message(int kind, int code, WPARAM wParam, LPARAM lParam) override;
  void copy_data(const void* record) override;
  bool checkpoint(HWND window, const POINT& screen, vantrel::mrCheckpointRec& record) override;
  mrContextMenuRes context_menu_invoke(HWND window, const char* class_name,
                                       const POINT& point) override;

  // The numeric path of `item` in `tree`: the 1-based position among its siblings of the item and
  // of each of its ancestors, root level first, joined by '|'. Asked with messages that carry only
  // handles, so it works on a tree of another process. A null item gives "0".
  static std::string numeric_path(HWND tree, HTREEITEM item);

 protected:
  // Makes the action object for a tree window.
  virtual mrBaseWindow* get_action(HWND window);

  // The tree window that sent `msg` when it is a tree notification, else null.
  HWND is_tree_message(const MSG& msg);
  // True for the notifications a tree recorder takes (a selection, the end of a label edit), in
  // either form; `msg` is a tree's WM_NOTIFY.
  static bool is_recorded_notification(const MSG& msg);
  // Sends the record of a selection or finished label edit the user made (`kind`: the hook kind
  // the notification came with); true when the message is consumed.
  bool handle_tree_message(int kind, HWND tree, const MSG& msg);
  // Claims the keys that open and work a label's editor, which a rename line stands for.
  static void claim_label_keys(HWND window, WPARAM vk);
  // The context-menu answer with this factory's action, for a window already known to be a tree.
  mrContextMenuRes tree_context_menu(HWND window, const POINT& point);
};
