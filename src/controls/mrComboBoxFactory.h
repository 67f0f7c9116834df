// The recorder of combo boxes (factory slot 2). Choosing an item becomes "SelectItemByName(...)"
// with the item's text, or "SelectItem(n)" with its index when the text cannot be read. Every
// message addressed to a combo box or its drop-down list ("ComboLBox", a top-level window under
// Wine) is consumed, so opening the list and clicking in it leaves only the selection. Text typed
// into a drop-down combo's edit is the edit recorder's (slot 8 sees it first).
#pragma once

#include "window/mrBaseWindow.h"
#include "window/mrBaseWindowFactory.h"

class VANTREL_API mrComboBox : public mrBaseWindow {
 public:
  using mrBaseWindow::mrBaseWindow;
};

class VANTREL_API mrComboBoxFactory : public mrBaseWindowFactory {
 public:
  mrComboBoxFactory();
  mrComboBoxFactory(const char* name, const char* wrapped_type);
  mrComboBoxFactory(const mrComboBoxFactory&) = default;
  mrComboBoxFactory& operator=(const mrComboBoxFactory&) = default;

  mrFactoryType get_factory_type() override;
  bool handle_message(int kind, int code, WPARAM wParam, LPARAM lParam) override;
  void copy_data(const void* record) override;
  bool checkpoint(HWND window, const POINT& screen, vantrel::mrCheckpointRec& record) override;
  mrContextMenuRes context_menu_invoke(HWND window, const char* class_name,
                                       const POINT& point) override;

 protected:
  // Whether `window` is one of this factory's controls.
  virtual bool is_combo_class(HWND window) const;
};
