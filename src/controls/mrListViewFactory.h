// The recorder of list views (factory slot 4). Whenever an item's selected state changes the
// target side sends the whole selection, its first item as a new selection (SelectItemByName)
// and every further one as an addition (AddToSelectionByName), with the item texts read inside
// the target, where the control lives; a selection equal to the one it sent last for the list
// view (an item the program takes out of the selection and puts back) is not sent again. On the recorder side a new selection replaces the
// selection actions recorded just before for the same list view. A double click or Enter on an
// item is Select(); a context menu is ContextMenu(true) when an item is selected, else
// ContextMenu(false). Every message addressed to a list view is taken.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "capture/protocol.h"
#include "window/mrBaseWindow.h"
#include "window/mrBaseWindowFactory.h"

class VANTREL_API mrListView : public mrBaseWindow {
 public:
  using mrBaseWindow::mrBaseWindow;
};

class VANTREL_API mrListViewFactory : public mrBaseWindowFactory {
 public:
  mrListViewFactory();
  mrFactoryType get_factory_type() override;
  bool handle_message(int kind, int code, WPARAM wParam, LPARAM lParam) override;
  void copy_data(const void* record) override;
  bool checkpoint(HWND window, const POINT& screen, vantrel::mrCheckpointRec& record) override;
  mrContextMenuRes context_menu_invoke(HWND window, const char* class_name,
                                       const POINT& point) override;

 protected:
  // Sends one record for each selected item of `list`, in index order.
  void update_selected(HWND list);
  // The first column's text of `item` into `buffer` (emptied first, always terminated).
  static void get_name(HWND list, int item, char* buffer, size_t size);

  vantrel::mrListViewRec m_record{};
  // Target side: the selection sent last, its list view and the recording it was sent in.
  HWND m_sent_list = nullptr;
  HHOOK m_sent_recording = nullptr;
  std::vector<std::pair<int, std::string>> m_sent;
};
