// What the demo application shows to the outside: its window classes and titles, its command
// line, and its exact answers to the four query messages a recorder sends to a target
// application. The demo's own sources and the tests read the same constants, so a test can assert
// the exact values.
//
// Windows
//   Main frame        class "VantrelDemoFrame", title "Vantrel Demo", sized to fit its panes (about
//                     900 x 530 pixels under Wine). Menu IDR_MAINMENU (File, Edit, View, Help;
//                     Help > Online is a submenu; View's three items are checked and toggle),
//                     toolbar IDC_TOOLBAR (plain buttons, the check button IDM_VIEW_CONTROLS, the
//                     drop-down button IDM_FILE_PRINT with the pop-up IDR_PRINT_POPUP), status bar
//                     IDC_STATUSBAR whose first section names the last command ("Ready" at start;
//                     ask it with WM_GETTEXT: GetWindowText from another process does not) and
//                     whose second section names the document ("plan.drw").
//   Controls pane     "#32770" child of the frame from IDD_CONTROLS, control ID IDC_CONTROLS_PANE,
//                     window text "Controls"; always created, shown until IDM_VIEW_CONTROLS hides it.
//   Untitled panels   three "#32770" children of the frame from IDD_PROBE_VISIBLE, IDD_PROBE_HIDDEN
//                     and IDD_PROBE_FAR, control ID 0 and empty text. The first static of the
//                     visible one ("Options", IDC_OPTIONS_LABEL) lies 6 dialog units (about 10
//                     pixels) below its top edge; the hidden one's ("Filters", IDC_FILTERS_LABEL)
//                     lies as high but is not visible; the far one's ("Notes:", IDC_NOTES_LABEL)
//                     lies 62 dialog units (about 100 pixels) down, with no static or group box
//                     above it.
//   Settings dialog   modal, owned by the frame (WS_POPUP, DS_MODALFRAME), class "#32770", title
//                     "Demo Settings", template IDD_SETTINGS; opened by IDM_EDIT_SETTINGS.
//   About box         modal, owned by the frame, title "About Vantrel Demo", template IDD_ABOUT.
//   File dialogs      IDM_FILE_OPEN / IDM_FILE_SAVE_AS open the common dialogs titled
//                     "Open Drawing" / "Save Drawing As".
//
// Every command in resource.h (IDM_*) can be posted to the main frame as WM_COMMAND with the ID
// in wParam. WM_CLOSE or IDM_FILE_EXIT ends the process with exit code 0, also while a modal
// dialog is open. Command line: "/command N" (repeatable) posts WM_COMMAND N once the frame shows.
//
// Query protocol (every window procedure and dialog procedure of the demo answers all four, so
// it does not matter which of its windows receives them):
//   "MSG_QX_GetWindowName", lParam = W: a new global atom reference (GlobalAddAtomA) naming W for
//       the windows in kWindowNames; the plain number 0x1234 (not an atom) for the single-selection
//       list box IDC_FRUIT_LIST of the controls pane; 0 for every other window.
//   "MSG_QX_GetDialogTemplateID", sent to P: IDD_CONTROLS from the controls pane, IDD_SETTINGS from
//       the settings dialog, IDD_ABOUT from the about box; 0 from everything else (the frame and
//       the untitled panels included).
//   "MSG_QX_GetDialogResLibrary", sent to P: a new atom reference "demo" from the three dialogs
//       that answer a template ID; 0 from everything else.
//   "MSG_QX_GetWindowIDD", lParam = P: IDD_PROBE_VISIBLE, IDD_PROBE_HIDDEN or IDD_PROBE_FAR when
//       P is that untitled panel (which give template ID 0 themselves), 0 for any other P.
// So a window path gets, for example: for the settings dialog's OK button dialog_id IDD_SETTINGS,
// library "demo" and name "SettingsOK"; for a control of the controls pane IDD_CONTROLS and
// "demo"; for the settings dialog itself and for the frame's children dialog_id 0; for a check
// box in an untitled panel dialog_id IDD_PROBE_VISIBLE (the frame's answer about the panel); for
// the fruit list no name.
#ifndef VANTREL_DEMO_PROTOCOL_H
#define VANTREL_DEMO_PROTOCOL_H

#include <windows.h>

#include "resource.h"

namespace demo {

constexpr const char kFrameClass[] = "VantrelDemoFrame";
constexpr const char kFrameTitle[] = "Vantrel Demo";
constexpr const char kDialogClass[] = "#32770";
constexpr const char kControlsPaneText[] = "Controls";
constexpr const char kSettingsTitle[] = "Demo Settings";
constexpr const char kAboutTitle[] = "About Vantrel Demo";
constexpr const char kOpenTitle[] = "Open Drawing";
constexpr const char kSaveTitle[] = "Save Drawing As";

// Registered message names of the query protocol.
constexpr const char kMsgGetWindowName[] = "MSG_QX_GetWindowName";
constexpr const char kMsgGetDialogTemplateID[] = "MSG_QX_GetDialogTemplateID";
constexpr const char kMsgGetDialogResLibrary[] = "MSG_QX_GetDialogResLibrary";
constexpr const char kMsgGetWindowIDD[] = "MSG_QX_GetWindowIDD";

// Which window a named answer belongs to: `parent_dialog` 0 means the window itself is the frame,
// the toolbar or a dialog (`control_id` then names it: 0 frame, IDC_TOOLBAR, or the dialog's
// template ID); otherwise the control `control_id` inside that dialog template.
struct WindowName {
  int parent_dialog;
  int control_id;
  const char* name;
};
constexpr WindowName kWindowNames[] = {
    {0, 0, "MainFrame"},
    {0, IDC_TOOLBAR, "MainToolbar"},
    {0, IDD_CONTROLS, "ControlsPane"},
    {0, IDD_SETTINGS, "SettingsDialog"},
    {IDD_CONTROLS, IDC_NAME_EDIT, "NameEdit"},
    {IDD_SETTINGS, IDOK, "SettingsOK"},
};

// The answer to "MSG_QX_GetWindowName" about IDC_FRUIT_LIST: a number that is not an atom.
constexpr long long kPlainNumberName = 0x1234;
constexpr int kPlainNumberDialog = IDD_CONTROLS;
constexpr int kPlainNumberControl = IDC_FRUIT_LIST;

// The answer to "MSG_QX_GetDialogResLibrary".
constexpr const char kResLibrary[] = "demo";

// State dump for tests: send kMsgDumpState to any window of the demo with wParam = a window of
// the asking process; the demo sends its whole state as text (no terminating zero) to that window
// in WM_COPYDATA with dwData kStateCopyDataTag, then answers 1 (0 when the send failed). Lines:
//   window <class> "<title>" [menu-checked=[ids]]       each visible top-level window
//   "<dialog text>"/<id> <class> <state> [disabled] [hidden]   each control with an ID
//   commands [id x count, ...]                           every command the frame ran
//   file "<path>"                                        the file last opened or saved
constexpr const char kMsgDumpState[] = "VantrelDemo_DumpState";
constexpr unsigned long kStateCopyDataTag = 0x56445354;  // "VDST"

// ---- Buttons, edit boxes, combo boxes and group combos ----

// ---- List boxes, list views, tabs and track bars ----

// ---- Tree views, the CAD tree and the CAD view ----
// The model window (View > Model Window, IDM_VIEW_MODEL; a second command brings the open one to
// the front): a modeless pop-up "#32770" owned by the frame, title "Model", template IDD_MODEL,
// named "ModelWindow" by the frame's answer to "MSG_QX_GetWindowName"; it answers its own template
// ID (IDD_MODEL) and library "demo". It holds:
//   CAD tree IDC_CAD_TREE   a tree control that answers vokWM_REQUEST_CAD_TREE_INFORMATION with 165
//       and reports each change of a part to its parent with vokWM_CAD_TREE_CHANGED (the module's
//       protocol header has both). Parts (kCadParts) carry check, visibility, colour and star:
//       check: click the check box or press Space; visibility: click the part's icon (a filled dot
//       shown, a ring hidden) or press V; colour: click the swatch right of the label or press C
//       (cycles through kCadColors); star: click the star right of the swatch or press S.
//       Keys act on the selected part.
//   CAD view IDC_CAD_VIEW   class "VantrelCADView": draws the visible parts of the assembly as
//       boxes in their colours. Left-button drag rotates the camera (half a degree of yaw per pixel
//       across, of pitch per pixel down); arrow keys pan it by kCadPanStep pixels, Page Up/Page Down
//       zoom by kCadZoomStep percent, Home resets it. Right click opens a context menu (Reset
//       camera, Top view, Front view). It answers "MSG_QX_GetViewPosition" (wParam 1: 1; wParam 0:
//       a new atom reference holding the position text) and "MSG_QX_SetViewPosition" (an atom
//       holding a position text: the camera takes it, answer 1; an unreadable text: 0).
// Position text: kCadPositionFormat filled with yaw, pitch, pan x, pan y, zoom (percent).
constexpr const char kModelTitle[] = "Model";
constexpr const char kModelWindowName[] = "ModelWindow";
constexpr const char kCadViewClass[] = "VantrelCADView";
constexpr const char kCadPositionFormat[] = "yaw %d pitch %d pan %d %d zoom %d";
constexpr int kCadStartYaw = 30;
constexpr int kCadStartPitch = 20;
constexpr int kCadStartZoom = 100;
constexpr int kCadPanStep = 10;
constexpr int kCadZoomStep = 10;

// The parts of the CAD tree in tree order: depth 0 is a root item.
struct CadPart {
  int depth;
  const char* name;
};
constexpr CadPart kCadParts[] = {
    {0, "Assembly"}, {1, "Base plate"}, {1, "Column"}, {1, "Beam"},
    {0, "Sketches"}, {1, "Outline"},    {0, "Lights"},
};
// A part starts checked, shown, unstarred and black (colour 0); C moves through these colours in
// turn (COLORREF values: red, green, blue, black).
constexpr int kCadColors[] = {0x0000FF, 0x00A000, 0xFF0000, 0x000000};


// ---- Toolbars, menu bars, popup and context menus ----

// ---- The grid, the option tree and the ribbon customiser ----
// Grid Lab dialog (IDD_GRID_LAB, View > Grid Lab..., command IDM_VIEW_GRID_LAB): a grid, an option
// tree and two ribbon customisation widgets (see grids.cpp for how a user works them). The shapes
// below are those the recorder's protocol header gives for the same messages.
constexpr const char kGridLabTitle[] = "Grid Lab";
constexpr const char kGridClassName[] = "VantrelGrid";
constexpr const char kOptionTreeClassName[] = "torOptionTree";
constexpr const char kRibbonClassName[] = "RibCustomiserClass";
constexpr const char kMsgGridQuery[] = "MSG_GX_RequestGridInformation";
constexpr const char kMsgOptionTreeQuery[] = "MSG_OT_RequestInformation";
constexpr const char kMsgRibbonQuery[] = "MSG_REQUEST_RIB_CUSTOMISATION_WIDGET_DATA";
constexpr const char kMsgRibbonSelChanged[] = "BCGM_GRID_SEL_CHANGED";
constexpr long kControlIdentAnswer = 165;
constexpr unsigned kGridCellChangedMessage = 0x79D;
constexpr int kOptionTreeChangedCode = -1105;
constexpr long kOptionTreeCheckKind = 2;
struct GridCellNotice {
  unsigned long long grid;
  unsigned first;   // row, from 1
  unsigned second;  // column, from 1
};
struct GridTextRequest {
  unsigned first;
  unsigned second;
  char* buffer;
  unsigned size;
  unsigned reserved;
};
struct OptionTreeNotice {
  NMHDR header;
  unsigned long long item;
};
struct OptionTreeRequest {
  unsigned long long item;
  char* buffer;
  unsigned size;
  unsigned reserved;
};
struct RibbonTextRequest {
  char* buffer;
  unsigned size;
  unsigned reserved;
};


// ---- Common file dialogs and the message logger ----

// ---- Hardening ----

}  // namespace demo

#endif
