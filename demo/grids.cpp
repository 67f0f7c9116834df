// The demo's grid, option tree and ribbon customisation widgets: one group in the Grid Lab dialog
// (View > Grid Lab...) and one in the frame's Planner pane under the controls pane. Each answers its registered query the way the recorder expects of a
// target application:
//   grid ("VantrelGrid")        "MSG_GX_RequestGridInformation": wParam 0 answers 165; wParam 3
//                               writes the text of cell (row, column) into the caller's buffer.
//                               Rows and columns count from 1. A click selects a cell, arrows
//                               move, typing or F2 or a double click opens the cell editor (an
//                               "Edit" inside the grid), Enter commits and Escape cancels; a
//                               committed cell is announced to the grid's parent with 0x79D.
//   option tree ("torOptionTree")   a tree of labelled items with value texts, some of them check
//                               items; "MSG_OT_RequestInformation" answers a value (8), a kind (6:
//                               2 for a check item), a label (1) and a parent (5). Enter, F2 or a
//                               double click edits a value; Space or a click on a check item
//                               toggles it. Each change is announced to the parent as WM_NOTIFY
//                               with code -1105 and the item after the NMHDR.
//   ribbon widget ("RibCustomiserClass")   a list of commands; "MSG_REQUEST_RIB_CUSTOMISATION_
//                               WIDGET_DATA" answers 165 (wParam 0) and the selected entry's text
//                               (wParam 1); every change of its selection is announced to the
//                               widget itself with the registered "BCGM_GRID_SEL_CHANGED".
#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "app.h"
#include "demo_protocol.h"

namespace demo {
namespace {

// Three custom window classes are registered once, when g_classes is constructed, and are then
// placed by dialog templates. The grid is a class of its own, while the option tree and the ribbon
// widget copy the system tree view and list box classes, swap in their own procedures and pass
// every message they don't handle to the saved base procedures. Each window keeps its own state:
// the grid a Grid reached through GWLP_USERDATA, the option tree a vector of OptionItem in the
// "demo_items" property, and the ribbon widget only the list box's entries. Edits go through a
// temporary child Edit that is subclassed to commit on Enter or drop on Escape; the owning control
// then updates its data, repaints and notifies. Each class also has a state describer that turns
// its content into a short text.
constexpr int kRows = 5;
constexpr int kColumns = 3;
// Control id of the grid's cell editor; the grid is the editor's parent.
constexpr int kEditorId = 1;

// Each query id is registered on first use and cached in a function-local static, so later
// comparisons in the window procedures register nothing more.
UINT grid_query() {
  static const UINT m = RegisterWindowMessageA(kMsgGridQuery);
  return m;
}
UINT option_tree_query() {
  static const UINT m = RegisterWindowMessageA(kMsgOptionTreeQuery);
  return m;
}
UINT ribbon_query() {
  static const UINT m = RegisterWindowMessageA(kMsgRibbonQuery);
  return m;
}
UINT ribbon_sel_changed() {
  static const UINT m = RegisterWindowMessageA(kMsgRibbonSelChanged);
  return m;
}

// Copies at most size - 1 characters and always terminates, as lstrcpynA does; a null buffer or a
// zero size writes nothing.
void copy_out(const std::string& text, char* buffer, unsigned size) {
  if (buffer == nullptr || size == 0) return;
  lstrcpynA(buffer, text.c_str(), static_cast<int>(size));
}

// ---- Grid ---------------------------------------------------------------------------------------

struct Grid {
  // Cell texts are indexed from 0, while row and column below count from 1 like the query
  // protocol, so every access subtracts 1.
  std::string cells[kRows][kColumns];
  // The selected cell, kept within 1..kRows and 1..kColumns by the click and arrow handlers.
  int row = 1;
  int column = 1;
  // The open cell editor, or null when there is none; grid_edit and grid_commit use it so that
  // only one editor is open at a time.
  HWND editor = nullptr;
};

// Returns null before WM_NCCREATE stores the state and after WM_NCDESTROY clears it, which is why
// each handler checks the pointer.
Grid* grid_of(HWND w) { return reinterpret_cast<Grid*>(GetWindowLongPtrA(w, GWLP_USERDATA)); }

// Client rectangle of a 1-based cell; for example, row 2, column 3 spans x from 2*kGridCellWidth
// to 3*kGridCellWidth and y from kGridCellHeight to 2*kGridCellHeight.
RECT cell_rect(int row, int column) {
  return RECT{(column - 1) * kGridCellWidth, (row - 1) * kGridCellHeight, column * kGridCellWidth,
              row * kGridCellHeight};
}

// Closes the open editor, keeping its text in the selected cell when keep is true and dropping it
// otherwise; with no editor open it does nothing.
void grid_commit(HWND w, Grid& g, bool keep) {
  if (g.editor == nullptr) return;
  HWND editor = g.editor;
  // The pointer is cleared before the editor is destroyed, so any call that reaches here again
  // during the teardown returns at the first check.
  g.editor = nullptr;
  if (keep) {
    char text[260] = {};
    // The text is read before DestroyWindow; texts longer than 259 characters are cut.
    GetWindowTextA(editor, text, sizeof text);
    g.cells[g.row - 1][g.column - 1] = text;
  }
  DestroyWindow(editor);
  InvalidateRect(w, nullptr, TRUE);
  SetFocus(w);
  // Only a kept edit is announced, after the repaint and the focus change, with the grid handle
  // and the 1-based cell in the notice.
  if (keep) {
    GridCellNotice notice{reinterpret_cast<unsigned long long>(w), static_cast<unsigned>(g.row),
                          static_cast<unsigned>(g.column)};
    SendMessageA(GetParent(w), kGridCellChangedMessage, 0, reinterpret_cast<LPARAM>(&notice));
  }
}

// Asks for all keys so that a dialog does not take Enter or Escape, and turns those keys into a
// commit or a cancel on the grid that owns the editor.
LRESULT CALLBACK editor_proc(HWND e, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR) noexcept {
  if (msg == WM_GETDLGCODE) return DLGC_WANTALLKEYS;
  if (msg == WM_KEYDOWN && (wp == VK_RETURN || wp == VK_ESCAPE)) {
    HWND grid = GetParent(e);
    if (Grid* g = grid_of(grid)) grid_commit(grid, *g, wp == VK_RETURN);
    return 0;
  }
  // The WM_CHAR that follows Enter (13) or Escape (27) is swallowed so the edit control does not
  // act on it.
  if (msg == WM_CHAR && (wp == '\r' || wp == 27)) return 0;
  return DefSubclassProc(e, msg, wp, lp);
}

// Opens an editor over the selected cell unless one is already open; a given start replaces the
// cell's text with that first typed character, otherwise the editor shows the current text.
void grid_edit(HWND w, Grid& g, const char* start) {
  if (g.editor != nullptr) return;
  const RECT r = cell_rect(g.row, g.column);
  g.editor = CreateWindowExA(0, "Edit", start ? start : g.cells[g.row - 1][g.column - 1].c_str(),
                             WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, r.left, r.top,
                             r.right - r.left, r.bottom - r.top, w,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditorId)),
                             GetModuleHandleA(nullptr), nullptr);
  SendMessageA(g.editor, WM_SETFONT, SendMessageA(w, WM_GETFONT, 0, 0), FALSE);
  SetWindowSubclass(g.editor, editor_proc, 1, 0);
  SetFocus(g.editor);
  // With a typed start such as "k", a selection from 1 to the end puts the caret after the k so
  // typing carries on; without one, 0 to -1 selects the whole text so it can be overwritten.
  SendMessageA(g.editor, EM_SETSEL, start ? 1 : 0, -1);
}

// The registered query is tested before the switch because its id is only known at run time and
// cannot be a case label.
LRESULT CALLBACK grid_proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) noexcept {
  Grid* g = grid_of(w);
  if (msg == grid_query()) {
    if (wp == 0) return kControlIdentAnswer;
    // For wParam 3, lParam points to a GridTextRequest with the 1-based row in first and the
    // column in second; a cell outside the 5 by 3 grid yields an empty string and is still
    // answered with 1.
    if (wp == 3 && lp != 0 && g != nullptr) {
      auto* request = reinterpret_cast<GridTextRequest*>(lp);
      if (request->first >= 1 && request->first <= kRows && request->second >= 1 &&
          request->second <= kColumns)
        copy_out(g->cells[request->first - 1][request->second - 1], request->buffer, request->size);
      else
        copy_out("", request->buffer, request->size);
      return 1;
    }
    return 0;
  }
  switch (msg) {
    case WM_NCCREATE:
      // The Grid is created here and freed at WM_NCDESTROY, so its lifetime matches the window's.
      SetWindowLongPtrA(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new Grid));
      break;
    case WM_NCDESTROY:
      delete g;
      SetWindowLongPtrA(w, GWLP_USERDATA, 0);
      break;
    // Asking for arrows, characters and all keys keeps a dialog from using them to move focus or
    // press a default button.
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTALLKEYS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (g == nullptr) break;
      // Any open edit is kept before the selection moves.
      grid_commit(w, *g, true);
      // Coordinates are sign-extended through short; a click at x = kGridCellWidth + 5 gives
      // column 2. A click outside the cells leaves the selection unchanged, but a double click
      // there still opens the editor on the selected cell.
      const int column = static_cast<short>(LOWORD(lp)) / kGridCellWidth + 1;
      const int row = static_cast<short>(HIWORD(lp)) / kGridCellHeight + 1;
      if (row >= 1 && row <= kRows && column >= 1 && column <= kColumns) {
        g->row = row;
        g->column = column;
      }
      SetFocus(w);
      InvalidateRect(w, nullptr, TRUE);
      if (msg == WM_LBUTTONDBLCLK) grid_edit(w, *g, nullptr);
      return 0;
    }
    case WM_KEYDOWN:
      if (g == nullptr) break;
      switch (wp) {
        // Moves stop at the edges: Right in column 3 stays in column 3.
        case VK_LEFT: g->column = g->column > 1 ? g->column - 1 : 1; break;
        case VK_RIGHT: g->column = g->column < kColumns ? g->column + 1 : kColumns; break;
        case VK_UP: g->row = g->row > 1 ? g->row - 1 : 1; break;
        case VK_DOWN: g->row = g->row < kRows ? g->row + 1 : kRows; break;
        case VK_HOME: g->row = 1; g->column = 1; break;
        case VK_F2: case VK_RETURN: grid_edit(w, *g, nullptr); return 0;
        // Any other key is consumed without reaching DefWindowProcA and without a repaint.
        default: return 0;
      }
      InvalidateRect(w, nullptr, TRUE);
      return 0;
    case WM_CHAR:
      // Printable characters, from space upward except DEL, open the editor seeded with that
      // character.
      if (g != nullptr && wp >= 32 && wp != 127) {
        const char start[2] = {static_cast<char>(wp), 0};
        grid_edit(w, *g, start);
      }
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(w, &ps);
      SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(w, WM_GETFONT, 0, 0)));
      SetBkMode(dc, TRANSPARENT);
      // With no Grid state nothing is drawn; the selected cell gets the highlight colour under its
      // frame and text.
      for (int r = 1; r <= kRows && g; ++r)
        for (int c = 1; c <= kColumns; ++c) {
          RECT cell = cell_rect(r, c);
          if (r == g->row && c == g->column) FillRect(dc, &cell, GetSysColorBrush(COLOR_HIGHLIGHT));
          FrameRect(dc, &cell, GetSysColorBrush(COLOR_WINDOWFRAME));
          // Three pixels of horizontal padding keep the text off the cell frame.
          InflateRect(&cell, -3, 0);
          const std::string& text = g->cells[r - 1][c - 1];
          DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &cell,
                    DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
        }
      EndPaint(w, &ps);
      return 0;
    }
    case WM_SETFONT:
      // The font handle is kept as the "demo_font" property because DefWindowProcA keeps no font
      // for a custom class; WM_GETFONT returns it, or null if none was set.
      SetPropA(w, "demo_font", reinterpret_cast<HANDLE>(wp));
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(GetPropA(w, "demo_font"));
    default:
      break;
  }
  return DefWindowProcA(w, msg, wp, lp);
}

// Lists non-empty cells in row-major order: "a" in row 1, column 2 and "b" in row 3, column 1 give
// cells=[1:2="a",3:1="b"], and an empty grid gives cells=[].
std::string grid_state(HWND w) {
  std::string cells;
  const Grid* g = grid_of(w);
  for (int r = 1; r <= kRows && g; ++r)
    for (int c = 1; c <= kColumns; ++c) {
      const std::string& t = g->cells[r - 1][c - 1];
      if (t.empty()) continue;
      if (!cells.empty()) cells += ",";
      cells += std::to_string(r) + ":" + std::to_string(c) + "=\"" + t + "\"";
    }
  return "cells=[" + cells + "]";
}

// ---- Option tree --------------------------------------------------------------------------------

struct OptionItem {
  const char* label;
  int parent;        // index of the parent item, -1 for a top item
  bool check;        // a check item shows and toggles its value
  const char* on;    // a check item's value when checked
  const char* off;   // and when not
  // The current text; a check item's toggle sets on unless the value equals on, in which case it
  // sets off.
  std::string value;
  // The tree view handle, set by fill_option_tree and used by item_of to map tree items back to
  // entries.
  HTREEITEM handle = nullptr;
};

// The system tree view's procedure, saved when the option tree class is registered.
WNDPROC g_tree_base = nullptr;

std::vector<OptionItem>* items_of(HWND w) {
  return reinterpret_cast<std::vector<OptionItem>*>(GetPropA(w, "demo_items"));
}

// A linear search by handle; it returns null for an unknown handle, a null handle or a tree
// without items.
OptionItem* item_of(HWND w, HTREEITEM handle) {
  auto* items = items_of(w);
  if (items == nullptr || handle == nullptr) return nullptr;
  for (OptionItem& item : *items)
    if (item.handle == handle) return &item;
  return nullptr;
}

// "Show grid" with the value "1" gives "[x] Show grid"; a top item with no value, such as
// "Display", gives just its label; "Units" gives "Units = mm".
std::string shown_text(const OptionItem& item) {
  if (item.check) return std::string(item.value == item.on ? "[x] " : "[ ] ") + item.label;
  return item.value.empty() && item.parent < 0 ? item.label : std::string(item.label) + " = " + item.value;
}

// Rewrites the item's shown text through the base procedure, then sends WM_NOTIFY to the tree's
// parent with the tree's control id as idFrom.
void option_changed(HWND w, OptionItem& item) {
  TVITEMA tv{};
  tv.mask = TVIF_TEXT;
  tv.hItem = item.handle;
  const std::string text = shown_text(item);
  tv.pszText = const_cast<char*>(text.c_str());
  CallWindowProcA(g_tree_base, w, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
  OptionTreeNotice notice{};
  notice.header.hwndFrom = w;
  notice.header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(w));
  notice.header.code = static_cast<UINT>(kOptionTreeChangedCode);
  notice.item = reinterpret_cast<unsigned long long>(item.handle);
  SendMessageA(GetParent(w), WM_NOTIFY, notice.header.idFrom, reinterpret_cast<LPARAM>(&notice));
}

// The edited item arrives as the subclass reference data set in option_activate.
LRESULT CALLBACK value_editor_proc(HWND e, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR item) noexcept {
  if (msg == WM_GETDLGCODE) return DLGC_WANTALLKEYS;
  if (msg == WM_KEYDOWN && (wp == VK_RETURN || wp == VK_ESCAPE)) {
    HWND tree = GetParent(e);
    // The target is looked up and the text read before the editor is destroyed; Escape, or an item
    // that is no longer found, discards the text and sends no notice.
    OptionItem* target = item_of(tree, reinterpret_cast<HTREEITEM>(item));
    char text[260] = {};
    GetWindowTextA(e, text, sizeof text);
    DestroyWindow(e);
    SetFocus(tree);
    if (wp == VK_RETURN && target != nullptr) {
      target->value = text;
      option_changed(tree, *target);
    }
    return 0;
  }
  if (msg == WM_CHAR && (wp == '\r' || wp == 27)) return 0;
  return DefSubclassProc(e, msg, wp, lp);
}

// Check items toggle at once, and other items open a value editor; top items without a value, such
// as "Display" and "Printing", do nothing.
void option_activate(HWND w, HTREEITEM handle) {
  OptionItem* item = item_of(w, handle);
  if (item == nullptr) return;
  if (item->check) {
    // Toggling "Colour", whose value starts empty, gives "true", and the next toggle gives its off
    // text, which is also empty.
    item->value = item->value == item->on ? item->off : item->on;
    option_changed(w, *item);
  } else if (item->parent >= 0 || !item->value.empty()) {
    // The value is edited in a box of its own over the item, holding the value alone.
    RECT r{};
    static_assert(sizeof(RECT) >= sizeof(HTREEITEM), "the item goes in the rectangle");
    // TVM_GETITEMRECT takes the item handle in the first bytes of the RECT it fills, so the handle
    // is copied there before the call.
    std::memcpy(&r, &handle, sizeof handle);
    // TRUE asks for the text area only; when the item has no visible rectangle, no editor opens.
    if (!CallWindowProcA(g_tree_base, w, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r))) return;
    // The editor starts at the left edge of the item's text, is 120 pixels wide and is two pixels
    // taller than the item.
    HWND editor = CreateWindowExA(0, "Edit", item->value.c_str(),
                                  WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, r.left, r.top,
                                  120, r.bottom - r.top + 2, w, nullptr, GetModuleHandleA(nullptr), nullptr);
    SendMessageA(editor, WM_SETFONT, CallWindowProcA(g_tree_base, w, WM_GETFONT, 0, 0), FALSE);
    SetWindowSubclass(editor, value_editor_proc, 1, reinterpret_cast<DWORD_PTR>(handle));
    SetFocus(editor);
    SendMessageA(editor, EM_SETSEL, 0, -1);
  }
}

// wParam 1 and 8 take an OptionTreeRequest and copy the label or the value, returning 1 when the
// item exists; wParam 6 and 5 take the item handle itself in lParam.
LRESULT CALLBACK option_tree_proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) noexcept {
  if (msg == option_tree_query()) {
    if (wp == 1 || wp == 8) {
      auto* request = reinterpret_cast<OptionTreeRequest*>(lp);
      if (request == nullptr) return 0;
      const OptionItem* item = item_of(w, reinterpret_cast<HTREEITEM>(request->item));
      copy_out(item ? (wp == 1 ? std::string(item->label) : item->value) : std::string(),
               request->buffer, request->size);
      return item != nullptr;
    }
    if (wp == 6) {
      const OptionItem* item = item_of(w, reinterpret_cast<HTREEITEM>(lp));
      // An unknown item answers 0, a check item kOptionTreeCheckKind and any other item 1.
      return item == nullptr ? 0 : item->check ? kOptionTreeCheckKind : 1;
    }
    if (wp == 5) {
      // The tree view supplies the parent handle, which is 0 for a top item.
      return CallWindowProcA(g_tree_base, w, TVM_GETNEXTITEM, TVGN_PARENT, lp);
    }
    return 0;
  }
  switch (msg) {
    case WM_KEYDOWN:
      // Space, Enter and F2 all activate the selected item, so Space also opens the editor of a
      // value item and Enter also toggles a check item.
      if (wp == VK_SPACE || wp == VK_RETURN || wp == VK_F2) {
        option_activate(w, reinterpret_cast<HTREEITEM>(
                               CallWindowProcA(g_tree_base, w, TVM_GETNEXTITEM, TVGN_CARET, 0)));
        return 0;
      }
      break;
    case WM_CHAR:
      // The characters that follow Space and Enter are consumed so the base tree view does not act
      // on them as well.
      if (wp == ' ' || wp == '\r') return 0;
      break;
    case WM_GETDLGCODE:
      // The base answer is kept and all keys are added so that Enter reaches the tree inside a
      // dialog.
      return CallWindowProcA(g_tree_base, w, msg, wp, lp) | DLGC_WANTALLKEYS;
    case WM_LBUTTONDBLCLK: {
      TVHITTESTINFO hit{};
      hit.pt = {static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
      HTREEITEM handle = reinterpret_cast<HTREEITEM>(
          CallWindowProcA(g_tree_base, w, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
      // The hit item is selected before it is activated; the double click is never passed on, so
      // the base tree view's own double-click handling does not run, and a click that hits no item
      // does nothing.
      if (handle) {
        CallWindowProcA(g_tree_base, w, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(handle));
        option_activate(w, handle);
      }
      return 0;
    }
    case WM_NCDESTROY: {
      // Frees the vector allocated by fill_option_tree; a tree that was never filled has no
      // property, and deleting null does nothing.
      delete items_of(w);
      RemovePropA(w, "demo_items");
      break;
    }
    default:
      break;
  }
  return CallWindowProcA(g_tree_base, w, msg, wp, lp);
}

// Lists every item's label and value in insertion order, empty values included, as
// values=[Display="",Units="mm",...].
std::string option_tree_state(HWND w) {
  std::string out;
  if (auto* items = items_of(w))
    for (const OptionItem& item : *items) {
      if (!out.empty()) out += ",";
      out += std::string(item.label) + "=\"" + item.value + "\"";
    }
  return "values=[" + out + "]";
}

// Items are inserted in vector order, and each parent index names an earlier entry, so the
// parent's handle exists when its child is inserted; "Header", for example, goes under entry 5,
// "Printing".
void fill_option_tree(HWND tree) {
  auto* items = new std::vector<OptionItem>{
      {"Display", -1, false, "", "", ""},
      {"Units", 0, false, "", "", "mm"},
      {"Precision", 0, false, "", "", "2"},
      {"Show grid", 0, true, "1", "0", "1"},
      {"Snap", 0, true, "1", "0", "0"},
      {"Printing", -1, false, "", "", ""},
      {"Header", 5, false, "", "", "Plan"},
      {"Colour", 5, true, "true", "", ""},
      {"Title", -1, false, "", "", "Untitled"},
  };
  // Setting the property hands the vector to the tree, which frees it at WM_NCDESTROY.
  SetPropA(tree, "demo_items", items);
  for (OptionItem& item : *items) {
    TVINSERTSTRUCTA ins{};
    ins.hParent = item.parent >= 0 ? (*items)[static_cast<size_t>(item.parent)].handle : TVI_ROOT;
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT;
    const std::string text = shown_text(item);
    ins.item.pszText = const_cast<char*>(text.c_str());
    item.handle = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins)));
  }
  // Top items are expanded only after all children are in, so every branch shows open.
  for (OptionItem& item : *items)
    if (item.parent < 0) SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item.handle));
}

// ---- Ribbon customisation widget ----------------------------------------------------------------

WNDPROC g_list_base = nullptr;

// Unhandled messages go to the list box procedure saved in g_list_base. For wParam 1, the selected
// entry's text is read only when it fits the 260-byte buffer; a longer text, or no selection,
// gives an empty string, which is still answered with 1.
LRESULT CALLBACK ribbon_proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) noexcept {
  if (msg == ribbon_query()) {
    if (wp == 0) return kControlIdentAnswer;
    if (wp == 1 && lp != 0) {
      auto* request = reinterpret_cast<RibbonTextRequest*>(lp);
      std::string text;
      const LRESULT i = CallWindowProcA(g_list_base, w, LB_GETCURSEL, 0, 0);
      if (i >= 0) {
        char buf[260] = {};
        if (CallWindowProcA(g_list_base, w, LB_GETTEXTLEN, i, 0) < static_cast<LRESULT>(sizeof buf))
          CallWindowProcA(g_list_base, w, LB_GETTEXT, i, reinterpret_cast<LPARAM>(buf));
        text = buf;
      }
      copy_out(text, request->buffer, request->size);
      return 1;
    }
    return 0;
  }
  // Mouse presses, keys and LB_SETCURSEL are passed on between two reads of the selection, and
  // only a real change, such as from -1 to 2, sends the selection message to the widget itself;
  // pressing the entry that is already selected sends none.
  if (msg == WM_LBUTTONDOWN || msg == WM_KEYDOWN || msg == LB_SETCURSEL) {
    const LRESULT before = CallWindowProcA(g_list_base, w, LB_GETCURSEL, 0, 0);
    const LRESULT r = CallWindowProcA(g_list_base, w, msg, wp, lp);
    if (CallWindowProcA(g_list_base, w, LB_GETCURSEL, 0, 0) != before) SendMessageA(w, ribbon_sel_changed(), 0, 0);
    return r;
  }
  return CallWindowProcA(g_list_base, w, msg, wp, lp);
}

// The widget asks itself through its own query, so the result matches what a query would return:
// selected="Print", or selected="" with no selection.
std::string ribbon_state(HWND w) {
  char buf[260] = {};
  RibbonTextRequest request{buf, sizeof buf, 0};
  SendMessageA(w, ribbon_query(), 1, reinterpret_cast<LPARAM>(&request));
  return "selected=\"" + std::string(buf) + "\"";
}

// ---- Registration and the dialog -----------------------------------------------------------------

struct Classes {
  // The common controls are initialised first so that GetClassInfoA can find the tree view class.
  // The tree and list box classes copy the system class, keep its procedure for forwarding, and
  // take a new name and this module's instance; if a system class is not found, its copy is not
  // registered.
  Classes() {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_TREEVIEW_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&icc);
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA grid{};
    // CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to reach grid_proc at all.
    grid.style = CS_DBLCLKS;
    grid.lpfnWndProc = grid_proc;
    grid.hInstance = instance;
    grid.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    grid.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    grid.lpszClassName = kGridClassName;
    RegisterClassA(&grid);

    WNDCLASSA tree{};
    if (GetClassInfoA(nullptr, WC_TREEVIEWA, &tree)) {
      g_tree_base = tree.lpfnWndProc;
      tree.lpfnWndProc = option_tree_proc;
      tree.hInstance = instance;
      tree.lpszClassName = kOptionTreeClassName;
      RegisterClassA(&tree);
    }
    WNDCLASSA list{};
    if (GetClassInfoA(nullptr, "ListBox", &list)) {
      g_list_base = list.lpfnWndProc;
      list.lpfnWndProc = ribbon_proc;
      list.hInstance = instance;
      list.lpszClassName = kRibbonClassName;
      RegisterClassA(&list);
    }
    // Each class name is paired with the function that describes the content of its windows.
    register_state_describer(kGridClassName, grid_state);
    register_state_describer(kOptionTreeClassName, option_tree_state);
    register_state_describer(kRibbonClassName, ribbon_state);
  }
};
const Classes g_classes;

void fill_ribbon(HWND list, std::initializer_list<const char*> entries) {
  for (const char* e : entries) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e));
}

// Both groups answer the name queries like the demo's other dialogs; their controls notify them,
// and they have nothing to do with that.
INT_PTR CALLBACK grid_lab_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) noexcept {
  // The shared query answer comes first. WM_INITDIALOG fills the tree and both lists and returns
  // TRUE so the dialog sets the default focus; OK and Cancel end the dialog with their own id.
  LRESULT answer = 0;
  if (answer_query(dlg, msg, wp, lp, answer)) return dialog_result(dlg, answer);
  switch (msg) {
    case WM_INITDIALOG:
      fill_option_tree(GetDlgItem(dlg, IDC_OPTION_TREE));
      fill_ribbon(GetDlgItem(dlg, IDC_RIBBON_COMMANDS), {"Open", "Save \"all\"", "Print", "Export\\PDF"});
      fill_ribbon(GetDlgItem(dlg, IDC_RIBBON_TABS), {"Home", "Insert", "View"});
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) {
        EndDialog(dlg, LOWORD(wp));
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

INT_PTR CALLBACK grid_pane_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) noexcept {
  LRESULT answer = 0;
  if (answer_query(dlg, msg, wp, lp, answer)) return dialog_result(dlg, answer);
  // The pane fills its tree, and its ribbon list from kPaneRibbonEntries, in entry order.
  if (msg == WM_INITDIALOG) {
    fill_option_tree(GetDlgItem(dlg, IDC_PANE_OPTION_TREE));
    HWND ribbon = GetDlgItem(dlg, IDC_PANE_RIBBON);
    for (const char* entry : kPaneRibbonEntries)
      SendMessageA(ribbon, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
    return FALSE;  // a child pane takes no focus of its own
  }
  return FALSE;
}

}  // namespace

// Runs the Grid Lab dialog modally over the frame and returns once OK or Cancel ends it.
void open_grid_lab(HWND frame) {
  DialogBoxParamA(app().instance, MAKEINTRESOURCEA(IDD_GRID_LAB), frame, grid_lab_proc, 0);
}

// Creates the Planner pane as a modeless dialog with the frame as parent; a created pane gets the
// control id IDC_GRID_PANE and its caption text, and null is returned on failure.
HWND create_grid_pane(HWND frame, HINSTANCE instance) {
  HWND pane = CreateDialogParamA(instance, MAKEINTRESOURCEA(IDD_GRID_PANE), frame, grid_pane_proc, 0);
  if (pane) {
    SetWindowLongPtrA(pane, GWLP_ID, IDC_GRID_PANE);
    SetWindowTextA(pane, kGridPaneText);
  }
  return pane;
}

}  // namespace demo
