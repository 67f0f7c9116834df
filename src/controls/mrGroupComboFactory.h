// The recorder of group combos (factory slot 16): extended combo boxes of the target application
// whose items stand under heading items (see zelComboHelpers.h for how one is recognised). Choosing
// an item becomes "SelectItemByName(heading, item);"; choosing a heading records nothing. The
// message handling is the combo box recorder's, with this factory's class test; slot 16 is asked
// before slot 2, so a group combo never reaches the plain combo box recorder.
#pragma once

#include "controls/mrComboBoxFactory.h"

class VANTREL_API mrGroupCombo : public mrComboBox {
 public:
  // Entry 0 of the path is given the class "zelGroupComboClass", so the group combo factory
  // declares it ("GroupCombo(...)").
  mrGroupCombo(HWND hwnd, mrBaseWindowFactory* factory);
};

class VANTREL_API mrGroupComboFactory : public mrComboBoxFactory {
 public:
  mrGroupComboFactory();
  mrFactoryType get_factory_type() override;
  void copy_data(const void* record) override;
  void checkpoint_data(const vantrel::mrCheckpointRec& record) override;
  mrContextMenuRes context_menu_invoke(HWND window, const char* class_name,
                                       const POINT& point) override;

 protected:
  bool is_combo_class(HWND window) const override;
};
