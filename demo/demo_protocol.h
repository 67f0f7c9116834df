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
// The Control Lab: modal, owned by the frame, class "#32770", title "Control Lab", template
// IDD_CONTROL_LAB; opened by IDM_EDIT_CONTROL_LAB (Edit > Control Lab...), closed by its Close
// button. It answers the template ID and library queries like the settings dialog. Its controls:
//   IDC_LAB_PRESS counts its presses in IDC_LAB_PRESS_COUNT ("Pressed N times"); pressing
//   IDC_LAB_PRESS_TWICE makes the dialog send itself BN_CLICKED of IDC_LAB_PRESS as well.
//   IDC_REMEMBER "Remember me" (automatic), IDC_LAB_TRISTATE (automatic three-state),
//   IDC_LAB_MANUAL (BS_CHECKBOX: the dialog toggles it on BN_CLICKED), IDC_LAB_TOGGLE (owner-drawn
//   button answering BM_GETCHECK/BM_SETCHECK itself; the dialog toggles it on BN_CLICKED), the
//   radios IDC_LAB_SMALL (checked at start) and IDC_LAB_LARGE, and IDC_LAB_QUOTED captioned
//   kLabQuotedCaption.
//   IDC_LAB_FILL sets IDC_LAB_NOTE to kLabFillText (WM_SETTEXT); IDC_LAB_APPEND appends
//   kLabAppendText to it (EM_REPLACESEL); IDC_LAB_CHAIN sets IDC_LAB_CHAIN1 to "link 1", and while
//   it runs each EN_CHANGE of chain edit N (1 to 5) sets edit N+1 to "link N+1", so six
//   program-made changes are in progress at once; IDC_LAB_STAMP sends WM_CHAR 'x' to the disabled
//   edit IDC_LAB_DISABLED_EDIT and the hidden IDC_LAB_HIDDEN_EDIT, and VK_DOWN to the disabled
//   combo IDC_LAB_DISABLED_COMBO and the hidden IDC_LAB_HIDDEN_COMBO (items kLabPlainItems, the
//   first selected).
//   Empty edits IDC_LAB_FIRST, IDC_LAB_SECOND, IDC_LAB_LONG; IDC_LAB_COUNT "5" with its up-down
//   IDC_LAB_COUNT_SPIN (0 to 20).
//   Combos: IDC_LAB_CITY (CBS_DROPDOWN, kLabCities, empty at start), IDC_LAB_SIZE
//   (CBS_DROPDOWNLIST, kLabSizes, the first selected), IDC_LAB_COLOUR (owner-drawn without stored
//   strings: each item's data is a colour, kLabColourCount items, none selected) and the group
//   combo IDC_LAB_MATERIAL (kLabMaterials, the first selected).
constexpr const char kControlLabTitle[] = "Control Lab";
constexpr const char kLabQuotedCaption[] = "Say \"hi\" \\ there";
constexpr const char kLabFillText[] = "Filled by the program";
constexpr const char kLabAppendText[] = " and more";
constexpr const char* const kLabPlainItems[] = {"One", "Two", "Three"};
constexpr const char* const kLabCities[] = {"Berlin", "Oslo", "Paris", "Rome"};
constexpr const char* const kLabSizes[] = {"Small", "Medium", "Size \"L\" \\ wide"};
constexpr int kLabColourCount = 4;

// The group combo follows the recorder's group combo convention: the window property
// kGroupComboProperty marks it; headings carry the item data kGroupHeadingData and no
// indentation; the items of a heading are indented by one level; an item without indentation
// that is not a heading stands under none.
constexpr const char kGroupComboProperty[] = "zelGroupCombo";
constexpr LPARAM kGroupHeadingData = 0x7A48;
struct GroupItem {
  const char* text;
  bool heading;
  int indent;
};
constexpr GroupItem kLabMaterials[] = {
    {"Any material", false, 0}, {"Metals", true, 0}, {"Steel", false, 1},
    {"Copper", false, 1},       {"Woods", true, 0},  {"Oak", false, 1},
    {"Pine \"knotty\" \\ soft", false, 1},
};

// ---- List boxes, list views, tabs and track bars ----

// ---- Tree views, the CAD tree and the CAD view ----

// ---- Toolbars, menu bars, popup and context menus ----

// ---- The grid, the option tree and the ribbon customiser ----

// ---- Common file dialogs and the message logger ----

// ---- Hardening ----

}  // namespace demo

#endif
