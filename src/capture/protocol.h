// The wire protocol between the recorder process and a hooked target process, in one place:
// record kinds (one per factory slot) and their sizes, the hook kinds handed to the dispatcher,
// the names of the registered window messages and the private message numbers.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstddef>
#include <cstdint>

// Slot number of a factory in the table; also the record kind (COPYDATASTRUCT::dwData).
enum mrFactoryType : int {
  ftWINDOW = 1,
  ftCOMBO_BOX = 2,
  ftLIST_BOX = 3,
  ftLIST_VIEW = 4,
  ftTAB_CTRL = 5,
  ftTRACK_BAR = 6,
  ftBUTTON = 7,
  ftEDIT = 8,
  ftTREE_VIEW = 9,
  ftCAD_TREE = 10,
  ftOPTION_TREE = 11,
  ftGX_GRID = 12,
  ftCAD_VIEW = 13,
  ftTOOL_BAR = 14,
  ftOPEN_SAVE_DIALOG = 15,
  ftGROUP_COMBO = 16,
  ftRIB_CUSTOMISER = 17,
  ftLOGGER = 18,
};

namespace vantrel {

constexpr int kFirstSlot = 1;
constexpr int kLastRecorderSlot = 17;  // the dispatch range and the recorder-side walks
constexpr int kSlotCount = 18;         // slot 18, the message logger, only receives records

// Which hook a dispatched message came from (first argument of handle_message).
enum HookKind : int {
  hkGET_MESSAGE = 1,         // lParam: MSG*
  hkCALL_WINDOW = 2,         // lParam: CWPSTRUCT*
  hkCALL_WINDOW_RETURN = 3,  // lParam: CWPRETSTRUCT*
  hkCBT = 4,                 // lParam: whatever the CBT code defines
};

// Posted to the recorder window when the user stops the recording with Ctrl+Break in the target.
constexpr UINT kStopNotification = WM_USER + 100;  // 0x464

// Names of the registered window messages.
constexpr const char kMsgGetWindowName[] = "MSG_QX_GetWindowName";
constexpr const char kMsgGetDialogTemplateId[] = "MSG_QX_GetDialogTemplateID";
constexpr const char kMsgGetDialogResLibrary[] = "MSG_QX_GetDialogResLibrary";
constexpr const char kMsgGetWindowIdd[] = "MSG_QX_GetWindowIDD";
constexpr const char kMsgGetViewPosition[] = "MSG_QX_GetViewPosition";
constexpr const char kMsgRequestGridInformation[] = "MSG_GX_RequestGridInformation";
constexpr const char kMsgOptionTreeRequestInformation[] = "MSG_OT_RequestInformation";
constexpr const char kMsgRibCustomisationWidgetData[] = "MSG_REQUEST_RIB_CUSTOMISATION_WIDGET_DATA";
constexpr const char kMsgBcgChangeActiveTab[] = "BCGM_ONCHANGE_ACTIVE_TAB";
constexpr const char kMsgSendRemotely[] = "MSG_MR_SEND_REMOTELY";

// An answer to a name query counts as a global atom when its low word has a bit of 0xC000 set.
constexpr bool is_atom_answer(LRESULT answer) { return (static_cast<uint64_t>(answer) & 0xC000u) != 0; }

// ---- Record sizes --------------------------------------------------------------------------------
// The layouts belong to each factory; the router only checks that a record's size can be one of
// its kind before the factory reads it.
constexpr size_t kWindowRecSize = 40;
constexpr size_t kComboRecSize = 24;
constexpr size_t kListBoxRecSize = 24;
constexpr size_t kListViewRecSize = 280;
constexpr size_t kTabCtrlRecSize = 280;
constexpr size_t kTrackBarRecSize = 16;
constexpr size_t kButtonRecSize = 16;
constexpr size_t kEditRecSize = 16;
constexpr size_t kTreeRecSize = 288;
constexpr size_t kCadTreeChangeRecSize = 32;
constexpr uint32_t kCadTreeChangeMarker = 0x12D591;  // first field of a CAD tree change record
constexpr size_t kOptionTreeRecSize = 544;
constexpr size_t kGxGridCellRecSize = 280;
constexpr size_t kCadViewMouseRecSize = 32;
constexpr size_t kToolbarChainHeadSize = 32;  // followed by one 576-byte item per chain entry
constexpr size_t kToolbarItemSize = 576;
constexpr size_t kOpenSaveRecSize = 24;
constexpr size_t kOpenSaveLongRecSize = kOpenSaveRecSize + 1040;  // the chosen path behind it
constexpr size_t kRibCustomiserRecSize = 272;
constexpr size_t kLoggerRecSize = 48;

// True when `size` bytes can be a record of `kind`; false for unknown kinds.
constexpr bool record_size_fits(uint64_t kind, uint64_t size) {
  switch (kind) {
    case ftWINDOW: return size == kWindowRecSize;
    case ftCOMBO_BOX: return size == kComboRecSize;
    case ftLIST_BOX: return size == kListBoxRecSize;
    case ftLIST_VIEW: return size == kListViewRecSize;
    case ftTAB_CTRL: return size == kTabCtrlRecSize;
    case ftTRACK_BAR: return size == kTrackBarRecSize;
    case ftBUTTON: return size == kButtonRecSize;
    case ftEDIT: return size == kEditRecSize;
    case ftTREE_VIEW: return size == kTreeRecSize;
    case ftCAD_TREE: return size == kTreeRecSize || size == kCadTreeChangeRecSize;
    case ftOPTION_TREE: return size == kOptionTreeRecSize;
    case ftGX_GRID: return size == kGxGridCellRecSize;
    case ftCAD_VIEW: return size == kCadViewMouseRecSize;
    case ftTOOL_BAR:
      return size >= kToolbarChainHeadSize && (size - kToolbarChainHeadSize) % kToolbarItemSize == 0;
    case ftOPEN_SAVE_DIALOG: return size == kOpenSaveRecSize || size == kOpenSaveLongRecSize;
    case ftGROUP_COMBO: return size == kComboRecSize;
    case ftRIB_CUSTOMISER: return size == kRibCustomiserRecSize;
    case ftLOGGER: return size == kLoggerRecSize;
    default: return false;
  }
}

// ---- Record of the generic window recorder (kind 1) --------------------------------------------
// A key that no other line records (see capture/input_context.h) travels in two records: wrKEY when
// its press is taken from the queue, while the window that takes it still lives, and wrKEY_END once
// its handling is over, which either keeps it as a line or drops it. Any other record arriving
// between the two is the key's effect recorded as a line of its own: the key is dropped then.
enum mrWindowRecKind : uint32_t { wrMOUSE = 0, wrCOMMAND = 1, wrCLOSE = 2, wrKEY = 3, wrKEY_END = 4 };

// wrKEY_END's `message`: what becomes of the key.
enum mrKeyEnd : uint32_t {
  keKEEP = 0,      // a line of its own
  keDROP = 1,      // what it did is another recorder's, recorded without a line of this key (a
                   // menu that opened, an ignored command)
  keACTIVATE = 2,  // it activated the chosen item of its control (Enter in a list box): Select()
};

struct mrWindowRec {
  uint32_t kind;       // mrWindowRecKind
  uint32_t reserved0;  // zero
  uint64_t hwnd;       // window the message was addressed to; wrKEY_END: any live window of the thread
  uint32_t message;    // mouse: the message number; command: the command ID; wrKEY: the virtual key;
                       // wrKEY_END: mrKeyEnd
  uint32_t reserved1;  // zero
  uint64_t wparam;     // mouse: MK_ flags; wrKEY: the KeyModifier bits held (support/key_notation.h)
  int64_t lparam;      // mouse: client x in bits 0-15, y in bits 16-31, both signed; wrKEY: the
                       // key's own character (0 none); wrKEY_END: the character it typed (0 none)
};
static_assert(sizeof(mrWindowRec) == kWindowRecSize, "window record layout");
static_assert(offsetof(mrWindowRec, hwnd) == 8, "window record layout");
static_assert(offsetof(mrWindowRec, message) == 16, "window record layout");
static_assert(offsetof(mrWindowRec, wparam) == 24, "window record layout");
static_assert(offsetof(mrWindowRec, lparam) == 32, "window record layout");

// ---- Buttons, edit boxes, combo boxes and group combos ----
// Button recorder (kind 7): a click on a button, or a changed check state of a check box.
enum mrButtonRecKind : uint32_t { brCLICK = 0, brCHECK_CHANGED = 1 };

struct mrButtonRec {
  uint32_t kind;      // mrButtonRecKind
  uint32_t reserved;  // zero
  uint64_t hwnd;      // the button
};
static_assert(sizeof(mrButtonRec) == kButtonRecSize, "button record layout");
static_assert(offsetof(mrButtonRec, hwnd) == 8, "button record layout");

// Edit recorder (kind 8): the text of an edit control changed.
constexpr uint32_t erTEXT_CHANGED = 0;

struct mrEditRec {
  uint32_t kind;      // always erTEXT_CHANGED
  uint32_t reserved;  // zero
  uint64_t hwnd;      // the edit control
};
static_assert(sizeof(mrEditRec) == kEditRecSize, "edit record layout");
static_assert(offsetof(mrEditRec, hwnd) == 8, "edit record layout");

// Combo box (kind 2) and group combo (kind 16) recorders: the selection changed.
constexpr uint32_t crSELECTION_CHANGED = 0;

struct mrComboRec {
  uint32_t kind;      // always crSELECTION_CHANGED
  uint32_t reserved;  // zero
  uint64_t hwnd;      // the combo box
  int64_t index;      // CB_GETCURSEL's answer, -1 when nothing is selected
};
static_assert(sizeof(mrComboRec) == kComboRecSize, "combo record layout");
static_assert(offsetof(mrComboRec, hwnd) == 8, "combo record layout");
static_assert(offsetof(mrComboRec, index) == 16, "combo record layout");

// ---- List boxes, list views, tabs and track bars ----

// List box (kind 3): an item that became selected or, in a multiple- or extended-selection box,
// stopped being selected (the recorder reads which from the live list box); or the user's double
// click on an item (LBN_DBLCLK).
enum mrListBoxRecKind : uint32_t { lbSELECTION = 0, lbACTIVATED = 1 };

struct mrListBoxRec {
  uint32_t kind;       // mrListBoxRecKind
  uint32_t reserved0;  // zero
  uint64_t hwnd;       // the list box
  int32_t index;       // the item
  int32_t reserved1;   // zero
};
static_assert(sizeof(mrListBoxRec) == kListBoxRecSize, "list box record layout");
static_assert(offsetof(mrListBoxRec, hwnd) == 8, "list box record layout");
static_assert(offsetof(mrListBoxRec, index) == 16, "list box record layout");

// List view (kind 4): the whole selection, one record per selected item in index order, or an
// activation (double click, Enter).
enum mrListViewRecKind : uint32_t { lvFIRST_SELECTED = 0, lvMORE_SELECTED = 1, lvACTIVATED = 2 };

constexpr size_t kItemTextSize = 260;

struct mrListViewRec {
  uint32_t kind;              // mrListViewRecKind
  uint32_t reserved0;         // zero
  uint64_t hwnd;              // the list view
  int32_t index;              // the item (selection kinds)
  char text[kItemTextSize];   // its first column, zero-terminated (selection kinds)
};
static_assert(sizeof(mrListViewRec) == kListViewRecSize, "list view record layout");
static_assert(offsetof(mrListViewRec, hwnd) == 8, "list view record layout");
static_assert(offsetof(mrListViewRec, index) == 16, "list view record layout");
static_assert(offsetof(mrListViewRec, text) == 20, "list view record layout");

// Tab control (kind 5): the tab that became current.
struct mrTabCtrlRec {
  uint64_t hwnd;              // the tab window
  int64_t index;              // its current tab
  char text[kItemTextSize];   // that tab's text, zero-terminated
  uint32_t reserved;          // zero
};
static_assert(sizeof(mrTabCtrlRec) == kTabCtrlRecSize, "tab record layout");
static_assert(offsetof(mrTabCtrlRec, index) == 8, "tab record layout");
static_assert(offsetof(mrTabCtrlRec, text) == 16, "tab record layout");

// Track bar (kind 6): the position at the end of a scroll.
struct mrTrackBarRec {
  uint64_t hwnd;     // the track bar
  int64_t position;  // TBM_GETPOS
};
static_assert(sizeof(mrTrackBarRec) == kTrackBarRecSize, "track bar record layout");
static_assert(offsetof(mrTrackBarRec, position) == 8, "track bar record layout");

// Announcements of a new active tab by the target's tab windows (lParam: the tab window): the
// registered kMsgBcgChangeActiveTab, sent or posted, and this message, taken from the queue.
constexpr UINT kMsgTabActivated = 0x785;

// ---- Tree views, the CAD tree and the CAD view ----
// The application's CAD tree and its change notification. The application and this module agree on
// two registered messages (each process registers the names once, on first use):
// vokWM_REQUEST_CAD_TREE_INFORMATION, sent to a tree window (0, 0), is answered with
// kCadTreeAnswer by a CAD tree; vokWM_CAD_TREE_CHANGED is sent by the application (to the tree's
// parent) with lParam pointing to an mrCADTreeChange.
constexpr const char kMsgCadTreeChanged[] = "vokWM_CAD_TREE_CHANGED";
constexpr const char kMsgRequestCadTreeInformation[] = "vokWM_REQUEST_CAD_TREE_INFORMATION";
constexpr LRESULT kCadTreeAnswer = 165;

inline UINT vokWM_CAD_TREE_CHANGED() noexcept {
  static const UINT id = RegisterWindowMessageA(kMsgCadTreeChanged);
  return id;
}
inline UINT vokWM_REQUEST_CAD_TREE_INFORMATION() noexcept {
  static const UINT id = RegisterWindowMessageA(kMsgRequestCadTreeInformation);
  return id;
}

// What changed on a CAD tree item (mrCADTreeChange::kind).
enum mrCADTreeChangeKind : uint32_t {
  ckSHOWN = 0,
  ckHIDDEN = 1,
  ckCHECKED = 2,
  ckUNCHECKED = 3,
  ckCOLOR = 4,  // value: the new colour
  ckSTARRED = 5,
  ckUNSTARRED = 6,
};

// The structure lParam of vokWM_CAD_TREE_CHANGED points to.
struct mrCADTreeChange {
  uint64_t hwnd;  // the tree window
  uint64_t item;  // the item (HTREEITEM)
  uint32_t kind;  // mrCADTreeChangeKind
  int32_t value;  // the colour for ckCOLOR
};
static_assert(sizeof(mrCADTreeChange) == 24, "CAD tree change layout");

// What a tree record reports.
enum mrTreeViewActionType : int32_t { tvNONE = -1, tvSELECT = 0, tvRENAME = 1 };

// Record of the tree view recorder (kind 9) and of the CAD tree recorder (kind 10).
struct mrTreeRec {
  int32_t type;        // mrTreeViewActionType, tvSELECT or tvRENAME
  uint32_t reserved0;  // zero
  uint64_t hwnd;       // the tree window
  uint64_t item;       // the item (HTREEITEM)
  char label[260];     // tvRENAME: the new label, zero-terminated
  uint32_t reserved1;  // zero
};
static_assert(sizeof(mrTreeRec) == kTreeRecSize, "tree record layout");
static_assert(offsetof(mrTreeRec, hwnd) == 8, "tree record layout");
static_assert(offsetof(mrTreeRec, item) == 16, "tree record layout");
static_assert(offsetof(mrTreeRec, label) == 24, "tree record layout");

// Change record of the CAD tree recorder (kind 10): the marker, then the change structure.
struct mrCADTreeChangeRec {
  uint32_t marker;     // kCadTreeChangeMarker
  uint32_t reserved0;  // zero
  mrCADTreeChange change;
};
static_assert(sizeof(mrCADTreeChangeRec) == kCadTreeChangeRecSize, "CAD tree change record layout");
static_assert(offsetof(mrCADTreeChangeRec, change) == 8, "CAD tree change record layout");

// Record of the CAD view recorder (kind 13): a mouse button message to the view.
struct mrCADViewMouseRec {
  uint64_t hwnd;       // the view window
  uint32_t message;    // WM_LBUTTONDOWN .. WM_MBUTTONDBLCLK
  uint32_t reserved0;  // zero
  uint64_t wparam;     // MK_ flags
  int64_t lparam;      // client x in bits 0-15, y in bits 16-31, both signed
};
static_assert(sizeof(mrCADViewMouseRec) == kCadViewMouseRecSize, "CAD view record layout");
static_assert(offsetof(mrCADViewMouseRec, wparam) == 16, "CAD view record layout");

// "MSG_QX_GetViewPosition" (kMsgGetViewPosition): wParam kViewIsView asks whether a window is a
// CAD view (answer kViewIsViewAnswer); wParam kViewPositionText asks a view for its camera position
// as a new global atom reference (the asker deletes it).
constexpr WPARAM kViewIsView = 1;
constexpr LRESULT kViewIsViewAnswer = 1;
constexpr WPARAM kViewPositionText = 0;

// "MSG_QX_SetViewPosition", for playback: wParam 0, lParam a global atom holding a position text
// that the view once handed out (the sender deletes the atom afterwards). A view that accepts the
// text takes that camera position and answers 1; anything else leaves the camera and answers 0.
constexpr const char kMsgSetViewPosition[] = "MSG_QX_SetViewPosition";

// "vokWM_CAD_TREE_APPLY_CHANGE", for playback: sent to a CAD tree with wParam an item and lParam
// the change kind in bits 32-63 and the value (the colour) in bits 0-31. The tree makes the change
// as if the user had made it (reporting it with vokWM_CAD_TREE_CHANGED when something changed) and
// answers 1; an unknown item or kind answers 0.
constexpr const char kMsgCadTreeApplyChange[] = "vokWM_CAD_TREE_APPLY_CHANGE";
constexpr LPARAM cad_tree_change_lparam(uint32_t kind, int32_t value) {
  return static_cast<LPARAM>((static_cast<uint64_t>(kind) << 32) | static_cast<uint32_t>(value));
}


// ---- Toolbars, menu bars, popup and context menus ----

// What a toolbar and menu chain was started by (0: nothing is tracked).
enum mrToolbarTracking : int32_t {
  ttNONE = 0,
  ttTOOLBAR = 1,        // a left button press or release on a toolbar button
  ttTOOLBAR_FOCUS = 2,  // a toolbar of the toolbar library receiving the keyboard focus
  ttMAIN_MENU = 3,      // a frame entering the menu loop of its menu bar
  ttCONTEXT_MENU = 4,   // a right click, WM_CONTEXTMENU, or a popup menu opened out of nothing
  // Only in a sent chain: a context menu asked for from the keyboard (the menu key), which
  // has no point; the start window is the window the menu was asked for.
  ttCONTEXT_KEY = 5,
};

// One window of a chain and the item picked in it.
struct mrToolbarRec {
  uint64_t hwnd;
  uint64_t hmenu;        // 0 toolbar; popup menu window: all ones until known; menu bar: GetMenu
  int64_t control_id;    // GWLP_ID of the window
  char window_text[260];
  int32_t item_index;    // -1 when no item is known
  uint32_t item_command; // 0 when none
  char item_text[260];
  uint32_t item_type;    // menu: fType; toolbar: fsStyle
  uint32_t item_state;   // menu: fState; toolbar: fsState
  int32_t x;             // where the item was hit, client coordinates of the window
  int32_t y;
  uint8_t bcgp;          // 1 when the class begins with "BCGPToolBar"
  uint8_t padding[7];
};
static_assert(sizeof(mrToolbarRec) == kToolbarItemSize, "toolbar item layout");
static_assert(offsetof(mrToolbarRec, window_text) == 24, "toolbar item layout");
static_assert(offsetof(mrToolbarRec, item_index) == 284, "toolbar item layout");
static_assert(offsetof(mrToolbarRec, item_text) == 292, "toolbar item layout");
static_assert(offsetof(mrToolbarRec, item_type) == 552, "toolbar item layout");
static_assert(offsetof(mrToolbarRec, x) == 560, "toolbar item layout");
static_assert(offsetof(mrToolbarRec, bcgp) == 568, "toolbar item layout");

// The head of the chain record (kind 14); `count` items follow it.
struct mrToolbarChainRec {
  int32_t tracking;  // mrToolbarTracking
  uint32_t padding;
  uint64_t start_hwnd;
  int32_t start_x;
  int32_t start_y;
  uint64_t count;
};
static_assert(sizeof(mrToolbarChainRec) == kToolbarChainHeadSize, "toolbar chain layout");
static_assert(offsetof(mrToolbarChainRec, start_x) == 16, "toolbar chain layout");
static_assert(offsetof(mrToolbarChainRec, count) == 24, "toolbar chain layout");

// True when a chain record of `size` bytes holds exactly the items its head counts.
inline bool toolbar_chain_fits(const void* record, uint64_t size) {
  if (record == nullptr || size < kToolbarChainHeadSize) return false;
  const uint64_t count = static_cast<const mrToolbarChainRec*>(record)->count;
  return (size - kToolbarChainHeadSize) / kToolbarItemSize == count &&
         (size - kToolbarChainHeadSize) % kToolbarItemSize == 0;
}

// ---- The grid, the option tree and the ribbon customiser ----
// The grid, the option tree and the ribbon customisation widget identify themselves by answering
// their query message (wParam 0) with this number.
constexpr LRESULT kControlIdentAnswer = 165;

// Grid: a changed cell is announced with this message to a window other than the grid; lParam
// points to an mrGridCellNotice.
constexpr UINT kGridCellChanged = 0x79D;
struct mrGridCellNotice {
  uint64_t grid;
  uint32_t first;
  uint32_t second;
};
static_assert(sizeof(mrGridCellNotice) == 16, "grid notice layout");
constexpr WPARAM kGridAskIdent = 0;
constexpr WPARAM kGridAskCellText = 3;  // lParam: mrGridTextRequest
struct mrGridTextRequest {
  uint32_t first;
  uint32_t second;
  char* buffer;
  uint32_t size;  // characters, the terminating zero included
  uint32_t reserved;
};
static_assert(sizeof(mrGridTextRequest) == 24, "grid text request layout");

struct mrGXGridCellRec {
  uint64_t grid;
  uint32_t first;
  uint32_t second;
  char text[260];
  uint32_t reserved;
};
static_assert(sizeof(mrGXGridCellRec) == kGxGridCellRecSize, "grid record layout");
static_assert(offsetof(mrGXGridCellRec, text) == 16, "grid record layout");

// Option tree: WM_NOTIFY with this code from the tree tells its parent that an item's value
// changed; the item follows the NMHDR.
constexpr int kOptionTreeItemChanged = -1105;
struct mrOptionTreeNotice {
  NMHDR header;
  uint64_t item;
};
constexpr WPARAM kOptionTreeAskLabel = 1;   // lParam: mrOptionTreeRequest
constexpr WPARAM kOptionTreeAskParent = 5;  // lParam: the item; answers the parent item or 0
constexpr WPARAM kOptionTreeAskKind = 6;    // lParam: the item; answers kOptionTreeCheckItem for a check item
constexpr WPARAM kOptionTreeAskValue = 8;   // lParam: mrOptionTreeRequest
constexpr LRESULT kOptionTreeCheckItem = 2;
struct mrOptionTreeRequest {
  uint64_t item;
  char* buffer;
  uint32_t size;
  uint32_t reserved;
};
static_assert(sizeof(mrOptionTreeRequest) == 24, "option tree request layout");

struct mrOptionTreeRec {
  uint64_t tree;
  uint64_t item;
  uint32_t is_check;
  char path[260];
  char value[260];
  uint32_t reserved;
};
static_assert(sizeof(mrOptionTreeRec) == kOptionTreeRecSize, "option tree record layout");
static_assert(offsetof(mrOptionTreeRec, path) == 20, "option tree record layout");
static_assert(offsetof(mrOptionTreeRec, value) == 280, "option tree record layout");

// Ribbon customisation widget: it receives the registered kMsgBcgGridSelChanged itself whenever
// its selection changes. That number comes from a third-party control library on the products
// this module records; here it is a registered message of that name, which the module and the
// applications it records register alike.
constexpr const char kMsgBcgGridSelChanged[] = "BCGM_GRID_SEL_CHANGED";
constexpr WPARAM kRibAskIdent = 0;
constexpr WPARAM kRibAskSelectedText = 1;  // lParam: mrRibTextRequest
struct mrRibTextRequest {
  char* buffer;
  uint32_t size;
  uint32_t reserved;
};
static_assert(sizeof(mrRibTextRequest) == 16, "ribbon widget request layout");

struct mrRibCustomiserRec {
  uint64_t widget;
  char text[260];
  uint32_t reserved;
};
static_assert(sizeof(mrRibCustomiserRec) == kRibCustomiserRecSize, "ribbon widget record layout");


// ---- Common file dialogs and the message logger ----
// Record of the open/save dialog recorder (kind 15), sent when a followed file dialog is destroyed.
// A chosen path of up to 255 characters travels as a global atom; a longer one (or one whose atom
// could not be made) follows the record in the long form, whose atom is 0.
enum mrOpenSaveResult : uint32_t { osFILE_CHOSEN = 0, osCLOSED = 1 };
constexpr size_t kOpenSavePathSize = kOpenSaveLongRecSize - kOpenSaveRecSize;

struct mrOpenSaveRec {
  uint32_t result;     // mrOpenSaveResult
  uint32_t reserved0;
  uint64_t dialog;     // the dialog's window handle
  uint16_t path_atom;  // osFILE_CHOSEN: a global atom naming the path (the reader deletes it)
  uint8_t reserved1[6];
};
static_assert(sizeof(mrOpenSaveRec) == kOpenSaveRecSize, "open/save record layout");
static_assert(offsetof(mrOpenSaveRec, dialog) == 8, "open/save record layout");
static_assert(offsetof(mrOpenSaveRec, path_atom) == 16, "open/save record layout");

struct mrOpenSaveLongRec {
  mrOpenSaveRec head;              // path_atom 0
  char path[kOpenSavePathSize];    // zero-terminated within the field
};
static_assert(sizeof(mrOpenSaveLongRec) == kOpenSaveLongRecSize, "open/save long record layout");

// Record of the message logger (kind 18): one per reported message of the logged window.
struct mrLoggerRec {
  uint32_t kind;       // hook kind of the message, 1 to 4
  uint32_t reserved0;
  uint64_t hwnd;
  uint32_t message;
  uint32_t reserved1;
  uint64_t wparam;
  int64_t lparam;
  int64_t extra;       // kind 3: the result; kind 2 WM_CREATE: the CREATESTRUCT's hMenu
};
static_assert(sizeof(mrLoggerRec) == kLoggerRecSize, "logger record layout");
static_assert(offsetof(mrLoggerRec, hwnd) == 8, "logger record layout");
static_assert(offsetof(mrLoggerRec, message) == 16, "logger record layout");
static_assert(offsetof(mrLoggerRec, wparam) == 24, "logger record layout");
static_assert(offsetof(mrLoggerRec, lparam) == 32, "logger record layout");
static_assert(offsetof(mrLoggerRec, extra) == 40, "logger record layout");


// ---- Hardening ----
// What the recorder side checks in a record before any factory reads it, taken from the layouts
// of the kinds above: where the action window lies, which fixed text fields must end with a zero
// inside the field, and rules of their own (a toolbar or menu chain's count must match its size;
// a 32-byte CAD tree record must carry its marker; a short open/save record of a chosen file must
// carry its path's atom, the path being behind the record only in the long form). The action window is the record's first
// window handle; for a toolbar or menu chain it is the chain's start window, because the popups
// of the chain are gone by the time the command arrives.
constexpr size_t kRecordTextSize = 260;
constexpr size_t kToolbarChainCountOffset = 24;   // 64-bit record count n of the chain head
constexpr size_t kToolbarChainStartWindowOffset = 8;
constexpr size_t kToolbarItemWindowTextOffset = 24;  // inside each 576-byte item
constexpr size_t kToolbarItemTextOffset = 292;

struct RecordShape {
  size_t window_offset;    // of the action window, a 64-bit handle
  int text_count;          // fixed 260-byte text fields
  size_t text_offsets[2];
};

// The shape of a record of `kind` whose size fits (record_size_fits); a toolbar chain's item
// texts are found from its count instead.
constexpr RecordShape record_shape(uint64_t kind, uint64_t size) {
  switch (kind) {
    case ftLIST_VIEW: return {8, 1, {20, 0}};
    case ftTAB_CTRL: return {0, 1, {16, 0}};
    case ftTRACK_BAR: return {0, 0, {0, 0}};
    case ftTREE_VIEW: return {8, 1, {24, 0}};
    case ftCAD_TREE: return size == kCadTreeChangeRecSize ? RecordShape{8, 0, {0, 0}} : RecordShape{8, 1, {24, 0}};
    case ftOPTION_TREE: return {0, 2, {20, 280}};
    case ftGX_GRID: return {0, 1, {16, 0}};
    case ftCAD_VIEW: return {0, 0, {0, 0}};
    case ftTOOL_BAR: return {kToolbarChainStartWindowOffset, 0, {0, 0}};
    case ftRIB_CUSTOMISER: return {0, 1, {8, 0}};
    default: return {8, 0, {0, 0}};  // window, combo, list box, button, edit, open/save, logger
  }
}

// ---- Checkpoints ----------------------------------------------------------------------------------
// The user points at a control and presses the checkpoint key (or the host asks with
// kMsgTakeCheckpoint): the factories, top slot first, are asked on the target's thread whether the
// window under the mouse pointer is theirs, and the first that takes it fills a checkpoint record
// with the property its kind is about and the value the control shows now. The record goes to the
// recorder with its own kind (no factory slot); the recorder hands it to the factory named in it,
// which writes "Verify(property, value);" on the window's declaration. A record with slot 0 says
// why nothing was recorded.
constexpr uint64_t kCheckpointKind = 19;
constexpr size_t kCheckpointRecSize = 1344;
constexpr size_t kCheckpointItemSize = 264;
constexpr size_t kCheckpointValueSize = 1040;

// Posted to the recorded thread (PostThreadMessage, wParam and lParam 0) by a host that offers a
// checkpoint of its own: taken like the checkpoint key, at the mouse pointer, and consumed.
constexpr const char kMsgTakeCheckpoint[] = "MSG_MR_TAKE_CHECKPOINT";

// The checkpoint key in the shared block: the virtual key in the low word, MOD_ALT, MOD_CONTROL and
// MOD_SHIFT above it. 0 stands for the default, Ctrl+Shift+F11.
constexpr uint32_t kDefaultCheckpointKey = VK_F11 | ((MOD_CONTROL | MOD_SHIFT) << 16);

enum mrCheckpointProperty : uint32_t {
  cpNONE = 0,           // nothing recorded (slot 0)
  cpTEXT = 1,           // value: text
  cpCHECKED = 2,        // number: 0 or 1
  cpCHECKED_STATE = 3,  // number: BST_UNCHECKED, BST_CHECKED, BST_INDETERMINATE
  cpSELECTED = 4,       // value: text
  cpPOS = 5,            // number
  cpENABLED = 6,        // number: 0 or 1
  cpCELL = 7,           // value: text; row and column
};
constexpr uint32_t kLastCheckpointProperty = cpCELL;

enum mrCheckpointItemKind : uint32_t {
  ciNONE = 0,         // the window itself
  ciTREE_ITEM = 1,    // item: numeric path, ItemByNumPath("1|2")
  ciOPTION_ITEM = 2,  // item: labels, GetItemByPath("Display|Units")
};
constexpr uint32_t kLastCheckpointItemKind = ciOPTION_ITEM;

// Why a checkpoint recorded nothing (slot 0).
enum mrCheckpointRefusal : uint32_t {
  crNONE = 0,
  crNO_WINDOW = 1,  // the mouse pointer is over no window of the recorded thread
  crTOO_LONG = 2,   // the value does not fit the record
  crMENU = 3,       // the pointer is over an open menu, which has nothing to check
};
constexpr uint32_t kLastCheckpointRefusal = crMENU;

struct mrCheckpointRec {
  uint32_t slot;       // the factory that took the window (1-17); 0 when nothing was recorded
  uint32_t property;   // mrCheckpointProperty
  uint64_t hwnd;       // the window; 0 when nothing was recorded
  int64_t number;      // the value of the number properties
  int32_t row;         // cpCELL: the cell, counted from 1
  int32_t column;
  uint32_t item_kind;  // mrCheckpointItemKind
  uint32_t refusal;    // mrCheckpointRefusal (slot 0)
  char item[kCheckpointItemSize];    // the item's path, zero-terminated
  char value[kCheckpointValueSize];  // the value of the text properties, zero-terminated
};
static_assert(sizeof(mrCheckpointRec) == kCheckpointRecSize, "checkpoint record layout");
static_assert(offsetof(mrCheckpointRec, hwnd) == 8, "checkpoint record layout");
static_assert(offsetof(mrCheckpointRec, item) == 40, "checkpoint record layout");
static_assert(offsetof(mrCheckpointRec, value) == 304, "checkpoint record layout");

// Messages a remote send may carry, each with its user: the tab control recorder and the tree
// view recorder read the rectangle of a tab or an item for a context menu. A remote send of any
// other message is refused on both sides.
constexpr UINT kRemoteSendMessages[] = {
    TCM_GETITEMRECT,  // tab control recorder
    TVM_GETITEMRECT,  // tree view recorder
};
constexpr bool remote_send_allowed(UINT message) {
  for (UINT m : kRemoteSendMessages) {
    if (m == message) return true;
  }
  return false;
}

}  // namespace vantrel
