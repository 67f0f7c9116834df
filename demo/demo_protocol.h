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

// A result that shows late: pressing Run in the controls pane finishes kRunResultDelayMs later,
// and only then does the label IDC_RUN_RESULT show the count of finished runs (kRunResultFormat;
// "Runs finished: 0" at start). A run started while one is pending restarts the wait.
constexpr unsigned kRunResultDelayMs = 1000;
constexpr const char kRunResultFormat[] = "Runs finished: %d";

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
// The Lists window (IDD_LISTS, opened by IDM_VIEW_LISTS): an owned, modeless "#32770" pop-up with
// caption "Lists" beside the frame. Its dialog answers "MSG_QX_GetDialogTemplateID" with IDD_LISTS
// and the library "demo" for its controls. It holds a multiple-selection list box
// (IDC_SIZES_LIST, item 1 selected at start), a common tab control (IDC_QUOTE_TAB, tab 0 current),
// two tab windows of class "BCGTabWnd" (IDC_SHEETS_TAB, IDC_PAGES_TAB, tab 0 current), a report
// list view (IDC_PARTS_LIST, nothing selected) and a vertical track bar (IDC_LEVEL_TRACKBAR, 0 to
// 10, at 5). Texts with a double quote and a backslash are meant: they test the quoting of jobs.
//
// "BCGTabWnd" is a tab window of the application's toolbar library, reduced to what the recorder
// relies on: a click on a tab or the left and right arrow keys make it current and announce the
// change to the parent with lParam = the tab window, by sending the registered message
// "BCGM_ONCHANGE_ACTIVE_TAB" (wParam: the new index), or, with style kTabPostsActivated, by
// posting kMsgTabActivated. It answers TCM_GETCURSEL, TCM_SETCURSEL (no announcement),
// TCM_GETITEMCOUNT, TCM_GETITEMA (TCIF_TEXT; with style kTabAnswersOwnText it sets pszText to its
// own text instead of filling the buffer) and TCM_GETITEMRECT.
constexpr const char kListsTitle[] = "Lists";
constexpr const char kBcgTabClass[] = "BCGTabWnd";
constexpr const char kMsgBcgChangeActiveTab[] = "BCGM_ONCHANGE_ACTIVE_TAB";
constexpr UINT kMsgTabActivated = 0x785;
constexpr DWORD kTabPostsActivated = 0x0001;
constexpr DWORD kTabAnswersOwnText = 0x0002;
constexpr const char* kSizeItems[] = {"Small", "Medium", "Large", "Say \"cheese\"", "C:\\temp\\plans", "Extra large"};
constexpr const char* kQuoteTabs[] = {"Plain", "Say \"hi\"", "C:\\data", ""};
constexpr const char* kSheetTabs[] = {"Model", "Layout 1", "Layout \"A\""};
constexpr const char* kPageTabs[] = {"Front", "Back\\Side", "Top"};
constexpr const char* kPartItems[] = {"Bolt \"M6\"", "Nut\\Washer", "Screw", "Hinge"};
constexpr int kLevelMin = 0;
constexpr int kLevelMax = 10;
constexpr int kLevelStart = 5;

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
// The menu bar has a Tools menu (IDR_TOOLS_MENU) before Help: "Show Grid" (checked), "Snap to
// Grid" (unchecked), Nested > First Level and Nested > Deeper > Alpha/Beta, "Quick Menu" (its
// command opens IDR_CONTROL_CONTEXT at the mouse), and last an item without command ID and text
// (a bitmap), which runs command 0. The frame itself (its client area between the panes) shows
// IDR_FRAME_CONTEXT on a right click (Arrange is a submenu); the fruit list, the files list view,
// the view tab and the project tree show IDR_CONTROL_CONTEXT. Two toolbars of our own sit below
// the panels: "Drawing" (class kDrawingBarClass, IDC_DRAWING_BAR: Zoom In, Zoom Out, the check
// button Lock and Shapes, which opens the popup toolbar "Shapes" with Line and Arc) and the
// Measure bar (class kMeasureBarClass, IDC_MEASURE_BAR, no text: Measure and Layers, whose texts
// come only from its string list). Both answer TB_BUTTONCOUNT, TB_GETITEMRECT, TB_GETBUTTON,
// TB_GETBUTTONTEXTA, TB_GETSTRINGA, TB_GETHOTITEM and TB_GETSTATE, and send WM_COMMAND with the
// button's ID to the frame. Each command shows kMenuStatus text in the status bar.
//
// Two registered messages to the frame tell a test where to click (screen coordinates of an
// item's centre, packed as MAKELONG(x, y); -1 when there is no such item):
//   kMsgMenuItemPoint: wParam = a menu handle of the demo (0: the frame's menu bar; a popup's
//       handle comes from MN_GETHMENU sent to its "#32768" window), lParam = the item's position.
//   kMsgButtonPoint: wParam = a toolbar of the demo (the common one, ours, or the Shapes popup),
//       lParam = a button's command ID; the negated ID asks for the drop-down arrow of the button.
constexpr const char kMsgMenuItemPoint[] = "VantrelDemo_MenuItemPoint";
constexpr const char kMsgButtonPoint[] = "VantrelDemo_ButtonPoint";
constexpr const char kDrawingBarClass[] = "BCGPToolBar";
constexpr const char kMeasureBarClass[] = "BCGToolBar";
constexpr const char kDrawingBarText[] = "Drawing";
constexpr const char kShapesBarText[] = "Shapes";
struct MenuStatus {
  int id;
  const char* status;
};
constexpr MenuStatus kMenuStatus[] = {
    {0, "Unnamed item"},
    {IDM_TOOLS_GRID, "Grid toggled"},
    {IDM_TOOLS_SNAP, "Snap toggled"},
    {IDM_TOOLS_FIRST, "First level"},
    {IDM_TOOLS_ALPHA, "Alpha"},
    {IDM_TOOLS_BETA, "Beta"},
    {IDM_TOOLS_QUICK_MENU, "Quick menu"},
    {IDM_CONTEXT_REFRESH, "View refreshed"},
    {IDM_CONTEXT_PROPERTIES, "Properties"},
    {IDM_CONTEXT_BY_NAME, "Arranged by name"},
    {IDM_CONTEXT_BY_DATE, "Arranged by date"},
    {IDM_CONTEXT_INSPECT, "Inspected"},
    {IDM_CONTEXT_RENAME, "Renamed"},
    {IDM_BAR_ZOOM_IN, "Zoomed in"},
    {IDM_BAR_ZOOM_OUT, "Zoomed out"},
    {IDM_BAR_LOCK, "Lock toggled"},
    {IDM_SHAPE_LINE, "Line drawn"},
    {IDM_SHAPE_ARC, "Arc drawn"},
    {IDM_BAR_MEASURE, "Measured"},
    {IDM_BAR_LAYERS, "Layers"},
};

// ---- The grid, the option tree and the ribbon customiser ----
// Grid Lab dialog (IDD_GRID_LAB, View > Grid Lab..., command IDM_VIEW_GRID_LAB): a grid, an option
// tree and two ribbon customisation widgets (see grids.cpp for how a user works them). The shapes
// below are those the recorder's protocol header gives for the same messages.
// The frame has a group of its own under the controls pane: the Planner pane (IDD_GRID_PANE, a
// child dialog with ID IDC_GRID_PANE and text kGridPaneText) with a grid IDC_PANE_GRID, an option
// tree IDC_PANE_OPTION_TREE (the same items as the Grid Lab's) and one ribbon widget
// IDC_PANE_RIBBON "Layers" (kPaneRibbonEntries).
constexpr const char kGridLabTitle[] = "Grid Lab";
constexpr const char kGridPaneText[] = "Planner";
constexpr int kGridCellWidth = 70;  // a grid's cells, in pixels; row 1 and column 1 at the top left
constexpr int kGridCellHeight = 20;
constexpr const char* const kPaneRibbonEntries[] = {"Walls", "Doors", "Windows"};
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


// ---- Faults of input, for the playback object's tests ----
// kMsgInputFault, sent to any window of the demo with wParam = a message number (WM_CHAR,
// WM_LBUTTONDOWN, ...): the demo's own message loop drops the next message of that kind it
// retrieves (lParam 0: input the application lost), or holds it for lParam milliseconds before
// it handles it (an application that does not answer for a moment, or for good). Answers 1.
constexpr const char kMsgInputFault[] = "VantrelDemo_InputFault";

// ---- Common file dialogs and the message logger ----

// ---- Hardening ----

// ---- Texts in every script ----
// The Unicode window (IDD_UNICODE, View > Unicode Window..., IDM_VIEW_UNICODE): a modal dialog
// owned by the frame, made with DialogBoxParamW, so every window of it speaks UTF-16 and its tree
// sends the Unicode notifications (TVN_SELCHANGEDW, ...). Its texts mix scripts that no single
// code page holds, and one character beyond the basic plane (a surrogate pair in UTF-16). It
// answers its own template ID (IDD_UNICODE) and library "demo" for its controls. It holds:
//   IDC_UNI_LIST  a single-selection list box of kUnicodeWords (nothing selected at start)
//   IDC_UNI_TAB   a tab control of kUnicodeTabs (tab 0 current)
//   IDC_UNI_TREE  a tree of kUnicodePlaces whose branches are filled only when first opened: an
//                 item with children shows its button (cChildren 1) and gets them on its first
//                 TVN_ITEMEXPANDINGW; labels can be edited (TVS_EDITLABELS) and every new label is
//                 taken
//   IDC_UNI_EDIT  a multi-line edit box (Enter makes a new line), kUnicodeEditStart at start
//   IDC_UNI_ADD   a button (kUnicodeAddCaption) that adds the edit box's text to the list box
//   IDOK, IDCANCEL  close the dialog; OK first notes the dialog's controls for the state dump (a
//                 line "closed <key> ..." per control, as a visible window's controls are dumped)
// The texts are UTF-16 (\u escapes, so every compiler reads them alike).
constexpr const wchar_t kUnicodeTitle[] = L"\u00DCn\u00EFc\u00F8d\u00E9 \u2014 \u65E5\u672C\u8A9E \u00B7 \u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC";
constexpr const wchar_t* const kUnicodeWords[] = {
    L"Gr\u00FC\u00DFe",                                   // Grüße
    L"\u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC",  // Ελληνικά
    L"\u65E5\u672C\u8A9E",                               // 日本語
    L"\u00DCn\u00EFc\u00F8d\u00E9",                      // Ünïcødé
    L"\U0001F600 Emoji",                                  // a face beyond the basic plane
};
constexpr const wchar_t* const kUnicodeTabs[] = {
    L"Gr\u00FC\u00DFe", L"\u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC", L"\u65E5\u672C\u8A9E"};
// The tree in order, depth 0 a root item.
struct UnicodePlace {
  int depth;
  const wchar_t* label;
};
constexpr UnicodePlace kUnicodePlaces[] = {
    {0, L"\u00DCn\u00EFc\u00F8d\u00E9"},             // Ünïcødé
    {1, L"Gr\u00FC\u00DFe"},                           // Grüße
    {2, L"Stra\u00DFe"},                                // Straße
    {2, L"Gr\u00F6\u00DFe"},                           // Größe
    {1, L"\u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC"},  // Ελληνικά
    {2, L"\u0391\u03B8\u03AE\u03BD\u03B1"},           // Αθήνα
    {0, L"\u65E5\u672C\u8A9E"},                       // 日本語
    {1, L"\u6771\u4EAC"},                              // 東京
    {2, L"\u65B0\u5BBF"},                              // 新宿
    {2, L"\u6E0B\u8C37"},                              // 渋谷
    {1, L"\u5927\u962A"},                              // 大阪
    {2, L"\u6885\u7530"},                              // 梅田
    {0, L"\U0001F600 Emoji"},
    {1, L"\U0001F389 Party"},
};
constexpr const wchar_t kUnicodeEditStart[] = L"\u00DCn\u00EFc\u00F8d\u00E9";
constexpr const wchar_t kUnicodeAddCaption[] = L"Hinzuf\u00FCgen \u00B7 \u8FFD\u52A0";  // Hinzufügen · 追加

}  // namespace demo

#endif
