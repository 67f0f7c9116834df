// Our own small layer of the dialog-framework helpers the combo recorders read items with. They
// run in the recorder process and read a combo box of another process: the standard combo text
// messages (CB_GETLBTEXTLEN, CB_GETLBTEXT) are marshalled by the system, and the items of an
// extended combo box (ComboBoxEx32), whose CBEM_GETITEM takes a pointer, are read through a block
// of memory lent in the target process.
//
// The group combo convention. A group combo is a ComboBoxEx32 control that carries the window
// property "zelGroupCombo" (any non-null value). Its items stand under headings: an item whose
// item data (lParam) is kGroupHeadingData is a heading; an item indented by one level or more
// (iIndent > 0) stands under the nearest heading above it; an item without indentation that is not
// a heading stands under none. An application marks its group combo with
//   SetPropA(combo, kGroupComboProperty, reinterpret_cast<HANDLE>(1));
// and inserts each heading with lParam kGroupHeadingData and iIndent 0, its items with iIndent 1.
#pragma once

#include <windows.h>

#include <string>

#include "support/platform.h"

namespace zelGroupComboHelpers {

constexpr char kGroupComboProperty[] = "zelGroupCombo";
constexpr LPARAM kGroupHeadingData = 0x7A48;  // item data of a heading item

// True when `combo` is a group combo by the convention above.
VANTREL_API bool check_combo_type(HWND combo);
// The index of the heading item `index` stands under; -1 when it stands under none (or cannot be
// read); `index` itself when the item is a heading.
VANTREL_API int get_item_heading(HWND combo, int index);

}  // namespace zelGroupComboHelpers

namespace zelListHelpers {

// The display text of item `index` of a combo box (ComboBox, ComboBoxEx32) of any process; empty
// when it cannot be given (no such item, a control that does not answer). `owner_data_text`
// selects what an owner-drawn combo box without stored strings gives: its item data is no text,
// so with false such an item gives the empty text; with true the item data is read as a number
// and given in decimal.
VANTREL_API std::string get_combo_item(HWND combo, int index, bool owner_data_text);

}  // namespace zelListHelpers
