// The recorder of the application's option trees (factory slot 11): trees whose items have a
// label and a value text, some of them check items. When the tree tells its parent that an
// item's value changed (WM_NOTIFY code -1105), the tree is asked through
// "MSG_OT_RequestInformation" for the value, the item's kind and the labels up to the top; the
// job finds the item by its label path ("Top|Middle|Item") and sets its text or check state.
// Repeated changes of one item keep the last. Every message to an option tree or to a control
// inside it (up to three levels down) is taken, so no other recorder sees clicks there.
#pragma once

#include "window/mrBaseWindow.h"
#include "window/mrBaseWindowFactory.h"

class VANTREL_API mrOptionTreeFactory : public mrBaseWindowFactory {
 public:
  mrOptionTreeFactory();
  mrFactoryType get_factory_type() override;
  bool handle_message(int kind, int code, WPARAM wParam, LPARAM lParam) override;
  void copy_data(const void* record) override;
  bool checkpoint(HWND window, const POINT& screen, vantrel::mrCheckpointRec& record) override;
  mrContextMenuRes context_menu_invoke(HWND window, const char* class_name,
                                       const POINT& point) override;

 protected:
  bool check_hwnd(HWND window) const;
};

// The action: one item of one option tree.
class VANTREL_API mrOptionTree : public mrBaseWindow {
 public:
  mrOptionTree(HWND tree, mrBaseWindowFactory* factory, uint64_t item);
  bool is(HWND tree, uint64_t item) const { return m_hwnd == tree && m_item == item; }

 private:
  uint64_t m_item;
};
