// Menu items and toolbar buttons: the chains MainMenu().GetItemByID(...).Expand().GetItemByID(...),
// Toolbar(...).GetItemByID(...)[.Expand().GetItemByID(...)] and CurrentContextMenu().GetItem(n).
//
// Picking an item ("Click()", or "Checked = ..." which the recorder writes for every menu item and
// check button the user picked) does what the user did:
// - a toolbar button is clicked with the mouse (Expand() clicks its drop-down arrow);
// - a menu is worked from the keyboard: F10 opens the menu bar, then each item's mnemonic (the
//   letter after "&" in its text) opens its pop-up or picks it; in a pop-up menu that is already
//   open (a context menu, a toolbar drop-down) the mnemonics alone;
// - an item without a mnemonic but with a command ID is picked by closing the open menus (Esc)
//   and sending that command to the window, as the menu would (WM_COMMAND, posted); a menu item
//   named by its position only (no text, no command) sends command 0, which is what the menu
//   sends for it (the menus of another process cannot be read under Wine, and the keyboard
//   reaches items by mnemonic, not by position);
// - Expand() on a toolbar button may open a popup toolbar instead of a menu: its button is clicked.
// Items are found: GetItem(n) by position (toolbar buttons count separators, as the recorder
// does); GetItemByID(text, id) by the text when it is not empty, else by the command ID; a toolbar
// button's text is its own or, failing that, its string-list entry.
#pragma once

#include "core.h"
#include "finders.h"

namespace player {

void pick_item(Call& call, const Resolved& found);

// The state of the item a chain ends in, as the menu or toolbar shows it now (for checks).
struct ItemState {
  bool checked = false;
  bool indeterminate = false;
  bool enabled = true;
};
ItemState item_state(const Call& call, const Resolved& found);

}  // namespace player
