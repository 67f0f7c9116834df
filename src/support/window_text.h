// The one place where the module reads a text from a window, in the form the window speaks, and
// gives it back in the module's own form (UTF-8, see wtf8.h). Whatever can be asked in UTF-16 is
// asked so (the W message, or the W function); a text an ANSI window gives is converted by the
// system on the way, so every text is Unicode once read and no character outside the machine's
// code page is lost. Where a window answers a message of its own class only in the form of its
// window procedure (a window class of the application that implements a control's messages),
// IsWindowUnicode chooses the form. The application's own query protocols, which hand texts over
// in char buffers, are the application's code page (ansi_to_utf8).
//
// Reads marked "any process" may be made from the recorder about a window of the recorded
// application: they carry no pointer the system would not copy between processes. The others
// hand the window a pointer and are for the hook side, on the window's own thread.
#pragma once

#include <windows.h>

#include <string>

#include "support/platform.h"

namespace vantrel {

// The text the system keeps for a window (GetWindowTextW): the caption of a top-level window or
// of a control created with one. From another process no message is sent (so a hung window
// cannot stop the read, and an edit's typed text is not seen). Any process.
VANTREL_API std::string window_text(HWND window);

// The window's own answer to WM_GETTEXT (an edit's typed text), at most `max_units` UTF-16 units
// and never cut inside a surrogate pair; empty when the window does not answer within
// `timeout_ms`. Any process.
VANTREL_API std::string asked_window_text(HWND window, size_t max_units, UINT timeout_ms);

// Item `index` of a list box or combo box (LB_GETTEXT, CB_GETLBTEXT in their Unicode form, which
// the system copies between processes); empty for no such item, for an owner-drawn box without
// strings and for a box that does not answer. Any process.
VANTREL_API std::string list_box_item(HWND list, int index, UINT timeout_ms);
VANTREL_API std::string combo_box_item(HWND combo, int index, UINT timeout_ms);

// The first column's text of item `item` of a list view. Hook side.
VANTREL_API std::string list_view_item(HWND list, int item);
// The text of tab `index` of a tab control or of a tab window that answers its messages (taken
// where the window points when it answers with a text of its own). Hook side.
VANTREL_API std::string tab_item(HWND tab, int index);
// The text of toolbar button `command`. Hook side.
VANTREL_API std::string toolbar_button_text(HWND toolbar, int command);
// The string `index` of a toolbar's string list (a button's iString). Hook side.
VANTREL_API std::string toolbar_string(HWND toolbar, INT_PTR index);
// The text of the menu item at `position` of `menu` (GetMenuItemInfoW). Any process.
VANTREL_API std::string menu_item_text(HMENU menu, UINT position);

// The folder (CDM_GETFOLDERPATH) of an open or save dialog, read in whichever form the dialog
// wrote it: a Unicode dialog writes UTF-16 whatever form it was asked in, an ANSI dialog its code
// page. Empty when the dialog gives none within `timeout_ms`. Hook side.
VANTREL_API std::string file_dialog_folder(HWND dialog, UINT timeout_ms);

// The name of a global atom (GlobalGetAtomNameW: atoms keep their names in UTF-16, whichever form
// added them); empty when there is none. Any process.
VANTREL_API std::string atom_text(ATOM atom);
// A new global atom naming `text` (0 when it cannot be made: too long, no room).
VANTREL_API ATOM add_atom_text(const std::string& text);

// A text of the machine's ANSI code page (the application's char buffers) in the module's form.
VANTREL_API std::string ansi_to_utf8(const char* text, size_t length);
inline std::string ansi_to_utf8(const std::string& text) { return ansi_to_utf8(text.data(), text.size()); }
// A zero-terminated ANSI text of a fixed buffer (read up to its first zero, never past `size`).
VANTREL_API std::string ansi_field_to_utf8(const char* field, size_t size);

// The base name of the image a process runs (QueryFullProcessImageNameW: the name the system
// keeps, never read from the process's own loader lists, which change under a reader while the
// process loads or frees a library). `process` needs PROCESS_QUERY_LIMITED_INFORMATION.
VANTREL_API std::string process_image_base_name(HANDLE process);

}  // namespace vantrel
