// Finders: how each declaration of a job finds its window again below the window found one level
// up (the playback object itself stands for the desktop).
//
// Which windows are "below" a window P: those whose parent in the recorder's sense is P, that is
// GetParent(w) == P. That covers P's child windows and the pop-ups P owns (a modal dialog's
// GetParent is its owner). With the recursive-search flag mpRECURSIVE_SEARCH (64) in the flags
// argument, every window whose GetParent chain passes through P counts: children of children,
// dialogs owned by a dialog P owns, and so on. Without it only the direct ones count.
//
// Matching rules, common to all finders:
// - An empty text, class or module, or an ID of 0, matches any window.
// - A text is compared exactly with the window's text (case and "&" included).
// - A module is compared, ignoring case, with the base name of the owning process's main module
//   after the recorder's trimming: cut at the first "." and drop one "G"/"g" before it, so
//   "demo" finds demo.exe and demoG.exe.
// - A class is compared exactly with the window's class after the recorder's filtering: cut at
//   the first ":", drop one final "d"/"D", then (unless the result is "#32770") every trailing
//   digit; so "AfxWnd" finds AfxWnd140d and "Afx" finds Afx:400000:8:10003. The whole class
//   name matches too (a job written by hand may give "msctls_trackbar32").
// - A name (the ...ByID finders) is compared exactly with the name the application gives the
//   window (its answer to "MSG_QX_GetWindowName"); the search always covers every window below.
// - Visible windows come first: a hidden window is taken only when no visible one matches. Among
//   several matches the first in the system's order (top of the Z order first) is taken.
//
// Per finder:
//   MainWindow(module, text, class)      a window without parent (top-level, not an owned pop-up)
//   WindowByID(name)                     any window with that name
//   ActiveDialog()                       a visible modal dialog (WS_POPUP and DS_MODALFRAME) owned,
//                                        directly or through other pop-ups, by P; an enabled one
//                                        (the innermost when several are open) first
//   ActiveDocument()                     P's active MDI child (WM_MDIGETACTIVE of its MDI client)
//   ChildWindow(text, class[, id[, f]])  any window
//   ChildDialog(text[, id[, f]])         class exactly "#32770"
//   ChildDialogByControl(text[, id])     a caption-less child "#32770" with ID 0 whose labelling
//   ChildDialogByVisibleControl(...)     control (the recorder's probe: the top-most, then left-most
//                                        static text or group box with a text that lies less than
//                                        64 pixels below the dialog's top) has this text and ID, and
//                                        is hidden (ByControl) or visible (ByVisibleControl)
//   Button(text, id[, f])                class "Button*" that is not a check box or radio button
//   CheckBox(text, id[, f])              class "Button*" of type check box, 3-state, radio or
//                                        owner-drawn (the types the recorder calls CheckBox)
//   Edit / ComboBox / ListBox (id[, f])  class beginning "Edit" / "ComboBox" / "ListBox"
//   GroupCombo(id[, f])                  class beginning "ComboBoxEx32"
//   ListView / TreeCtrl / TrackBar       class beginning "SysListView32" / "SysTreeView32" /
//                                        "msctls_trackbar32"
//   TabCtrl(id[, f])                     class "SysTabControl32", or beginning "BCGTab" / "GXTabBeam"
//   CADTree(id[, f])                     class beginning "CADTreeClass", or a tree view that answers
//                                        "vokWM_REQUEST_CAD_TREE_INFORMATION" with 165
//   OptionTree(id[, f])                  class beginning "torOptionTree"
//   GXGrid(id[, f])                      answers "MSG_GX_RequestGridInformation" (0, 0) with 165
//   RibCustomisationWidget(text, id[,f]) answers "MSG_REQUEST_RIB_CUSTOMISATION_WIDGET_DATA" with 165
//   CADView()                            answers "MSG_QX_GetViewPosition" (1, 0) with 1; always
//                                        searches every window below
//   Toolbar(text, id[, f])               class "ToolbarWindow32", or beginning "BCGToolBar" / "BCGPToolBar"
//   XByID(name)                          the class test of X and the name
//   OpenSaveDialog()                     a common file dialog owned by P's top-level window: a
//                                        DS_MODALFRAME pop-up holding a shell view
//                                        ("SHELLDLL_DefView") or a file name edit (ID 1148 or 1152)
//
// How long: a chain is looked for again and again, every 50 ms, until every level is found or the
// find timeout passes: 5000 ms unless the job sets the playback object's FindTimeout property
// (milliseconds, e.g. macro_player.FindTimeout = 20000). Then the step fails with
//   window not found within 5000 ms: MainWindow("demo", "", "VantrelDemoFrame").Button("OK", 4242)
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "core.h"

namespace player {

// One attempt at one level: the window `q` finds below `parent` (null: the desktop), or null.
HWND find_window(const WindowQuery& q, HWND parent);

// The windows below `parent` (see above), direct ones only or all.
std::vector<HWND> windows_below(HWND parent, bool recursive);

// The name the application gives `w`, "" for none.
std::string app_name(HWND w);
// The module name of the process owning `w`, trimmed as the recorder trims it.
std::string module_of(HWND w);

bool control_matches(ControlKind kind, HWND w);

struct Resolved {
  HWND window = nullptr;            // what the last window finder of the chain found
  std::vector<const Node*> items;   // the item levels after it (menus, items, tree items)
  HWND stopped_below = nullptr;     // a chain not found: the window below which the search stopped
};

// Finds the whole chain of `call`'s node, waiting up to the find timeout; fills the step log's
// `found` and `window` of the call. Fails with "window not found within N ms: <chain>".
Resolved resolve(Call& call);

// One attempt at the whole chain, without waiting: true when every window level was found (then
// `out` holds the window and the item levels, and the call's step log is filled).
bool try_resolve(Call& call, Resolved& out);
// "window not found within N ms: <chain>", the error of a chain that was not found in time (or,
// when the window the search stopped below does not answer, that it does not).
std::string not_found_message(const Call& call, HWND stopped_below);

// The same for a chain that must end in a window; fails when it ends in an item.
HWND resolve_window(Call& call);

}  // namespace player
