// Control actions: each does what the user did, the way the application sees it. Where the user
// used the mouse or the keyboard the action gives real input (SendInput); where the line names a
// result (an item selected, a position set) the control is changed and its parent gets the
// notifications a user's change sends (WM_COMMAND with CBN_SELCHANGE / LBN_SELCHANGE, the scroll
// messages of a track bar, the list view's and tree view's own WM_NOTIFY), so the application
// reacts as it does to the user.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>

namespace player {

// Item counts and texts of list-like controls (combo box, ComboBoxEx, list box, list view, tab).
int item_count(HWND w);
std::string item_text(HWND w, int index);
// The index of the item with exactly this text, or fails naming the control and the text.
int find_item(HWND w, const std::string& text, int start = 0);

// Selects item `index` the way a user's choice does. For a list box or list view `add` keeps the
// other selected items (AddToSelection, a multiple-selection list box).
void select_item(HWND w, int index, bool add);
// Takes item `index` out of the selection (multiple-selection list box, list view).
void unselect_item(HWND w, int index);
// Activates the chosen item of a list box or list view (a double click on it).
void activate_item(HWND w);
// Right-clicks on the selected item (on_selection) or away from any selected item.
void context_menu_on_selection(HWND w, bool on_selection);

// Clicks the middle of a window; a push button must tell its parent of the click (BN_CLICKED): a
// click the application lost is given once more.
void click_window(HWND w);

// Types `text` into an edit box (or the edit of a combo box), replacing its content.
void type_into(HWND w, const std::string& text);
// Clicks a check box until it shows `state` (BST_UNCHECKED, BST_CHECKED, BST_INDETERMINATE).
void set_check_state(HWND w, int state);
// Sets a track bar's position as a drag that ends there does.
void set_track_position(HWND w, long long pos);

// Tree view items by their numeric path ("1|3|2": the 1-based position among siblings, level by
// level from the top). Each level is opened (expanded) before the next is looked for, as a user
// opens a branch: an application that fills a branch on its first opening has filled it then. A
// path that names no item fails naming the level that is missing and how many items it has.
HTREEITEM tree_item(HWND tree, const std::string& path);
// Opens a branch of a tree control (or of a control that answers its messages) as the user's click
// on its button does; nothing happens to an item without children.
void open_tree_branch(HWND tree, HTREEITEM item);
void select_tree_item(HWND tree, HTREEITEM item);
void rename_tree_item(HWND tree, HTREEITEM item, const std::string& label);
std::string tree_item_text(HWND tree, HTREEITEM item);

// The application's CAD tree: makes a change of an item (shown, hidden, checked, unchecked,
// coloured, starred, unstarred: the change kinds of vokWM_CAD_TREE_CHANGED) as the user's would.
void apply_cad_tree_change(HWND tree, HTREEITEM item, unsigned kind, int value);
// The application's CAD view: sets its camera to a position text the view once handed out.
void set_camera_position(HWND view, const std::string& position);

// Chooses `path` in a common file dialog: types it into the file name box and presses OK.
void choose_file(HWND dialog, const std::string& path, DWORD timeout_ms);

}  // namespace player
