// The recorder of tab controls (factory slot 5): common tab controls ("SysTabControl32") and the
// tab windows of the application's toolbar library ("BCGTab...", "GXTabBeam..."). When the active
// tab changes (TCN_SELCHANGE from a common tab control, or the application's announcements: the
// registered "BCGM_ONCHANGE_ACTIVE_TAB" message and message 0x785 taken from the queue, each
// naming the tab window in lParam) the target side reads the current tab's index and text; the
// recorder writes SelectItemByName with the text, or SelectItem with the index for a tab without
// text. A context menu over the current tab is ContextMenu(true), elsewhere ContextMenu(false).
// Every message but WM_NOTIFY addressed to a tab window is taken.
#pragma once

#include "capture/protocol.h"
#include "window/mrBaseWindow.h"
#include "window/mrBaseWindowFactory.h"

class VANTREL_API mrTabCtrl : public mrBaseWindow {
 public:
  using mrBaseWindow::mrBaseWindow;
};

class VANTREL_API mrTabCtrlFactory : public mrBaseWindowFactory {
 public:
  mrTabCtrlFactory();
  mrFactoryType get_factory_type() override;
  bool handle_message(int kind, int code, WPARAM wParam, LPARAM lParam) override;
  void copy_data(const void* record) override;
  bool checkpoint(HWND window, const POINT& screen, vantrel::mrCheckpointRec& record) override;
  mrContextMenuRes context_menu_invoke(HWND window, const char* class_name,
                                       const POINT& point) override;

 protected:
  // "SysTabControl32" exactly, or a class beginning with "BCGTab" or "GXTabBeam".
  bool is_wrapped_type(const char* class_name) const override;

  vantrel::mrTabCtrlRec m_record{};
};
