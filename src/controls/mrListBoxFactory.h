// The recorder of list boxes (factory slot 3). A selection in a single-selection list box becomes
// SelectItemByName (SelectItem with the index for an item without text). In a multiple- or
// extended-selection box the factory keeps a snapshot of the selection, taken when the box gets
// the focus (or, for a box that had it before the recording, at the first press in it), and records every item that became selected and every one that stopped being
// selected (UnselectItemByName / UnselectItem). A context menu on a list box is ContextMenu(true)
// over a selected item, else ContextMenu(false). Every message addressed to a list box is taken,
// so clicks in it never become generic mouse actions.
#pragma once

#include <vector>

#include "capture/protocol.h"
#include "window/mrBaseWindow.h"
#include "window/mrBaseWindowFactory.h"

class VANTREL_API mrListBox : public mrBaseWindow {
 public:
  using mrBaseWindow::mrBaseWindow;
};

class VANTREL_API mrListBoxFactory : public mrBaseWindowFactory {
 public:
  mrListBoxFactory();
  mrFactoryType get_factory_type() override;
  bool handle_message(int kind, int code, WPARAM wParam, LPARAM lParam) override;
  void copy_data(const void* record) override;
  bool checkpoint(HWND window, const POINT& screen, vantrel::mrCheckpointRec& record) override;
  mrContextMenuRes context_menu_invoke(HWND window, const char* class_name,
                                       const POINT& point) override;

  // True for a box whose selection may hold several items (LBS_MULTIPLESEL or LBS_EXTENDEDSEL).
  static bool is_multiple_selection(HWND list);

 protected:
  using selection = std::vector<int>;

  // The selected indices of `list`, in LB_GETSELITEMS order.
  static void fill_selected(HWND list, selection& items);
  // Reports how the selection of `list` differs from the snapshot, then keeps it as the snapshot.
  void update_selected(HWND list);
  // Sends one record for each index of `a` that is not in `b`, in the order of `a`.
  void check_list(HWND list, const selection& a, const selection& b);

  // Snapshot of the selection of one multiple-selection box, the one that last got the focus or
  // a press.
  selection m_sel_items;
  HWND m_sel_list = nullptr;
  vantrel::mrListBoxRec m_record{};
};
