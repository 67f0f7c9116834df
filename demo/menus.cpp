// Menus and toolbars of the demo beyond the frame's own: the Tools menu with checked items, nested
// submenus and an item without ID and text; the context menus of the frame and of its controls;
// and two toolbars of our own window classes that behave like the toolbar library's (they answer
// the TB_ messages a recorder reads), one of which opens a popup toolbar from a button.
#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app.h"
#include "demo_protocol.h"

namespace demo {
namespace {

// Every button is a fixed 54 by 24 cell, placed left to right with no gap, so a bar is its button
// count times 54 pixels wide.
constexpr int kButtonWidth = 54;
constexpr int kButtonHeight = 24;
// Vertical space between the stacked toolbars.
constexpr int kBarGap = 4;

struct BarButton {
  int id;
  const char* text;    // answered by TB_GETBUTTONTEXTA; null: only in the string list
  BYTE style;
  BYTE state;
  INT_PTR string_index;  // index in the bar's string list, 0 when none
};

// One bar's state, reached through GWLP_USERDATA and deleted in WM_NCDESTROY. pressed is the
// button held down and hot the button under the mouse, and -1 means none.
struct Bar {
  std::vector<BarButton> buttons;
  std::vector<std::string> strings;  // TB_GETSTRINGA; index 0 is unused
  // A popup bar closes itself after a button activates, on a click outside its buttons, on Escape
  // or on losing capture. A docked bar takes capture only during a press.
  bool popup = false;
  int pressed = -1;
  int hot = -1;
};

struct MenuWindows {
  HWND drawing = nullptr;
  HWND measure = nullptr;
  // Besides naming the open popup, a non-null value stops a second popup from opening.
  HWND shapes = nullptr;  // while the popup toolbar is open
};

MenuWindows& windows() {
  static MenuWindows w;
  return w;
}

Bar* bar_of(HWND w) { return reinterpret_cast<Bar*>(GetWindowLongPtrA(w, GWLP_USERDATA)); }

RECT button_rect(int index) {
  // In client coordinates; index 2 gives {108, 0, 162, 24}.
  return RECT{index * kButtonWidth, 0, (index + 1) * kButtonWidth, kButtonHeight};
}

int hit(const Bar& bar, LPARAM lp) {
  const POINT p{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
  for (size_t i = 0; i < bar.buttons.size(); ++i) {
    const RECT r = button_rect(static_cast<int>(i));
    if (PtInRect(&r, p)) return static_cast<int>(i);
  }
  // Also -1 for points below the button row or to the right of the last button.
  return -1;
}

const char* text_of(const Bar& bar, const BarButton& b) {
  // The button's own text comes first, then its entry in the string list, and otherwise an empty
  // string.
  if (b.text) return b.text;
  if (b.string_index > 0 && static_cast<size_t>(b.string_index) < bar.strings.size())
    return bar.strings[static_cast<size_t>(b.string_index)].c_str();
  return "";
}

// Returns the full text length, as the TB_ messages do, and copies at most size - 1 characters
// plus a terminator. A null out or a size of 0 only reports the length. "Zoom In" into a size of 4
// writes "Zoo" and returns 7.
LRESULT copy_out(const char* text, char* out, size_t size) {
  const size_t n = std::char_traits<char>::length(text);
  if (out && size > 0) {
    const size_t k = n < size - 1 ? n : size - 1;
    std::memcpy(out, text, k);
    out[k] = '\0';
  }
  return static_cast<LRESULT>(n);
}

void paint(HWND w, const Bar& bar) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(w, &ps);
  RECT client;
  GetClientRect(w, &client);
  FillRect(dc, &client, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  SetBkMode(dc, TRANSPARENT);
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  for (size_t i = 0; i < bar.buttons.size(); ++i) {
    RECT r = button_rect(static_cast<int>(i));
    const BarButton& b = bar.buttons[i];
    // A button looks sunken while it is pressed or checked.
    const bool down = static_cast<int>(i) == bar.pressed || (b.state & TBSTATE_CHECKED) != 0;
    DrawEdge(dc, &r, down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    DrawTextA(dc, text_of(bar, b), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  EndPaint(w, &ps);
}

void open_shapes(HWND bar_window, int index);

void activate(HWND w, Bar& bar, int index) {
  BarButton& b = bar.buttons[static_cast<size_t>(index)];
  // The Shapes button opens the popup instead of sending a command.
  if (b.id == IDM_BAR_SHAPES) {
    open_shapes(w, index);
    return;
  }
  // A check button flips its state before the command is sent, so the frame sees the new state.
  if ((b.style & BTNS_CHECK) != 0) b.state ^= TBSTATE_CHECKED;
  InvalidateRect(w, nullptr, TRUE);
  const HWND frame = app().frame;
  // Read before SendMessageA, because the frame's handling can destroy this window and delete bar
  // with it.
  const bool popup = bar.popup;
  SendMessageA(frame, WM_COMMAND, MAKEWPARAM(b.id, BN_CLICKED), reinterpret_cast<LPARAM>(w));
  if (popup) DestroyWindow(w);
}

LRESULT bar_message(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT answer = 0;
  // Queries are answered first, even before the user data is set.
  if (answer_query(w, msg, wp, lp, answer)) return answer;
  Bar* bar = bar_of(w);
  if (msg == WM_NCCREATE) {
    SetWindowLongPtrA(w, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams));
    return DefWindowProcA(w, msg, wp, lp);
  }
  if (!bar) return DefWindowProcA(w, msg, wp, lp);
  const int count = static_cast<int>(bar->buttons.size());
  switch (msg) {
    case TB_BUTTONCOUNT: return count;
    case TB_GETITEMRECT: {
      const int i = static_cast<int>(wp);
      if (i < 0 || i >= count || lp == 0) return FALSE;
      *reinterpret_cast<RECT*>(lp) = button_rect(i);
      return TRUE;
    }
    case TB_GETBUTTON: {
      const int i = static_cast<int>(wp);
      if (i < 0 || i >= count || lp == 0) return FALSE;
      const BarButton& b = bar->buttons[static_cast<size_t>(i)];
      TBBUTTON out{};
      // iBitmap is just the index; there is no image list.
      out.iBitmap = i;
      out.idCommand = b.id;
      out.fsState = b.state;
      out.fsStyle = b.style;
      out.iString = b.string_index;
      *reinterpret_cast<TBBUTTON*>(lp) = out;
      return TRUE;
    }
    case TB_GETBUTTONTEXTA:
      for (const BarButton& b : bar->buttons)
        if (b.id == static_cast<int>(wp) && b.text) return copy_out(b.text, reinterpret_cast<char*>(lp), 260);
      return -1;
    case TB_GETSTRINGA: {
      // HIWORD(wp) is the string index and LOWORD(wp) the buffer length. Index 0 is refused
      // because it is the unused slot, and the size passed lets LOWORD(wp) characters plus a
      // terminator be written.
      const size_t index = HIWORD(wp);
      if (index == 0 || index >= bar->strings.size()) return -1;
      return copy_out(bar->strings[index].c_str(), reinterpret_cast<char*>(lp), LOWORD(wp) + 1u);
    }
    case TB_GETHOTITEM: return bar->hot;
    case TB_COMMANDTOINDEX:
      for (int i = 0; i < count; ++i)
        if (bar->buttons[static_cast<size_t>(i)].id == static_cast<int>(wp)) return i;
      return -1;
    case TB_GETSTATE:
      for (const BarButton& b : bar->buttons)
        if (b.id == static_cast<int>(wp)) return b.state;
      return -1;
    case WM_PAINT: paint(w, *bar); return 0;
    case WM_MOUSEMOVE: {
      const int h = hit(*bar, lp);
      if (h != bar->hot) {
        bar->hot = h;
        InvalidateRect(w, nullptr, TRUE);
      }
      return 0;
    }
    case WM_LBUTTONDOWN:
      // The popup holds capture from open_shapes, so clicks anywhere arrive here, and a click
      // outside its buttons closes it.
      bar->pressed = hit(*bar, lp);
      if (bar->pressed < 0 && bar->popup) {
        DestroyWindow(w);  // a click outside closes the popup toolbar
        return 0;
      }
      // Capture lets a docked bar see the button-up even when the mouse has left it.
      if (!bar->popup) SetCapture(w);
      InvalidateRect(w, nullptr, TRUE);
      return 0;
    case WM_LBUTTONUP: {
      const int h = hit(*bar, lp);
      const int pressed = bar->pressed;
      bar->pressed = -1;
      if (!bar->popup && GetCapture() == w) ReleaseCapture();
      InvalidateRect(w, nullptr, TRUE);
      // Activates only when the mouse is released over the same button it was pressed on. Dragging
      // off cancels the press.
      if (h >= 0 && h == pressed) activate(w, *bar, h);
      return 0;
    }
    case WM_CAPTURECHANGED:
      // A popup that loses capture to another window closes. WM_CLOSE is posted, so the window is
      // destroyed after this message returns.
      if (bar->popup && reinterpret_cast<HWND>(lp) != w) PostMessageA(w, WM_CLOSE, 0, 0);
      return 0;
    case WM_KEYDOWN:
      if (bar->popup && wp == VK_ESCAPE) DestroyWindow(w);
      return 0;
    case WM_NCDESTROY:
      // Clearing shapes lets the next Shapes click open a new popup. The user data is zeroed
      // before the delete, so any later message finds null.
      if (windows().shapes == w) windows().shapes = nullptr;
      SetWindowLongPtrA(w, GWLP_USERDATA, 0);
      delete bar;
      return DefWindowProcA(w, msg, wp, lp);
    default: return DefWindowProcA(w, msg, wp, lp);
  }
}

LRESULT CALLBACK bar_proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) noexcept {
  try {
    return bar_message(w, msg, wp, lp);
  } catch (...) {
    return DefWindowProcA(w, msg, wp, lp);
  }
}

// Returns false when registration fails, for example on a second registration. The callers ignore
// the result.
bool register_bar_class(HINSTANCE instance, const char* name) {
  WNDCLASSEXA wc = {};
  wc.cbSize = sizeof wc;
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = bar_proc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  wc.lpszClassName = name;
  return RegisterClassExA(&wc) != 0;
}

HWND create_bar(HWND parent, const char* class_name, const char* text, DWORD style, int id, Bar* bar,
                int x, int y) {
  const int width = static_cast<int>(bar->buttons.size()) * kButtonWidth;
  // A popup gets WS_EX_TOOLWINDOW and no control ID, because for a window without WS_CHILD the
  // HMENU argument is a menu handle.
  HWND w = CreateWindowExA(bar->popup ? WS_EX_TOOLWINDOW : 0, class_name, text, style, x, y, width,
                           kButtonHeight, parent, bar->popup ? nullptr : reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           app().instance, bar);
  // The window owns bar once it exists, and WM_NCDESTROY deletes it. When creation fails, bar is
  // deleted here.
  if (!w) delete bar;
  return w;
}

// The Shapes popup toolbar, under the button that opens it; it holds the mouse until a click.
void open_shapes(HWND bar_window, int index) {
  // Only one popup can be open at a time.
  if (windows().shapes) return;
  auto* bar = new Bar;
  bar->popup = true;
  bar->buttons = {{IDM_SHAPE_LINE, "Line", BTNS_BUTTON, TBSTATE_ENABLED, 0},
                  {IDM_SHAPE_ARC, "Arc", BTNS_BUTTON, TBSTATE_ENABLED, 0}};
  const RECT r = button_rect(index);
  // The bottom-left corner of the opening button, changed to screen coordinates. Shapes, at index
  // 3, gives client point (162, 24).
  POINT at{r.left, r.bottom};
  ClientToScreen(bar_window, &at);
  // The popup uses the drawing bar's class and so the same window procedure. Its owner is the
  // frame.
  HWND popup = create_bar(app().frame, kDrawingBarClass, kShapesBarText, WS_POPUP | WS_BORDER, 0, bar,
                          at.x, at.y);
  if (!popup) return;
  windows().shapes = popup;
  // The frame keeps activation, and the capture sends all mouse input to the popup until it
  // closes.
  ShowWindow(popup, SW_SHOWNOACTIVATE);
  UpdateWindow(popup);
  SetCapture(popup);
}

void set_menu_check(HWND frame, int id, bool checked) {
  CheckMenuItem(GetMenu(frame), id, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

bool menu_checked(HWND frame, int id) {
  return (GetMenuState(GetMenu(frame), id, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

bool has_control_menu(HWND target) {
  HWND pane = app().controls;
  // Only the four listed controls in the controls pane have the control context menu.
  if (!pane || GetParent(target) != pane) return false;
  switch (GetDlgCtrlID(target)) {
    case IDC_FRUIT_LIST:
    case IDC_FILES_LIST:
    case IDC_VIEW_TAB:
    case IDC_PROJECT_TREE: return true;
    default: return false;
  }
}

// The state dump's line of one of our toolbars: its checked buttons.
std::string bar_state(HWND w) {
  std::string checked;
  if (const Bar* bar = bar_of(w)) {
    for (const BarButton& b : bar->buttons)
      if ((b.state & TBSTATE_CHECKED) != 0) checked += (checked.empty() ? "" : ",") + std::to_string(b.id);
  }
  return "checked=[" + checked + "]";
}

}  // namespace

void create_menu_windows(HWND frame, HINSTANCE instance) {
  // Both classes and their describers are registered before either bar is created.
  register_bar_class(instance, kDrawingBarClass);
  register_bar_class(instance, kMeasureBarClass);
  register_state_describer(kDrawingBarClass, bar_state);
  register_state_describer(kMeasureBarClass, bar_state);

  // Tools goes before Help; its last item has neither command ID nor text.
  HMENU bar = GetMenu(frame);
  HMENU tools_resource = LoadMenuA(instance, MAKEINTRESOURCEA(IDR_TOOLS_MENU));
  if (bar && tools_resource) {
    HMENU tools = GetSubMenu(tools_resource, 0);
    RemoveMenu(tools_resource, 0, MF_BYPOSITION);  // the submenu now belongs to the menu bar
    DestroyMenu(tools_resource);
    MENUITEMINFOA unnamed{};
    unnamed.cbSize = sizeof unnamed;
    // Without MIIM_STRING the item gets no text, and with wID 0 it has no command.
    // HBMMENU_POPUP_RESTORE is a system menu bitmap.
    unnamed.fMask = MIIM_BITMAP | MIIM_ID;
    unnamed.wID = 0;
    unnamed.hbmpItem = HBMMENU_POPUP_RESTORE;
    InsertMenuItemA(tools, GetMenuItemCount(tools), TRUE, &unnamed);
    // Inserted before the last menu-bar item.
    InsertMenuA(bar, static_cast<UINT>(GetMenuItemCount(bar) - 1), MF_BYPOSITION | MF_POPUP | MF_STRING,
                reinterpret_cast<UINT_PTR>(tools), "&Tools");
    DrawMenuBar(frame);
  }

  auto* drawing = new Bar;
  drawing->buttons = {{IDM_BAR_ZOOM_IN, "Zoom In", BTNS_BUTTON, TBSTATE_ENABLED, 0},
                      {IDM_BAR_ZOOM_OUT, "Zoom Out", BTNS_BUTTON, TBSTATE_ENABLED, 0},
                      {IDM_BAR_LOCK, "Lock", BTNS_CHECK, TBSTATE_ENABLED, 0},
                      {IDM_BAR_SHAPES, "Shapes", BTNS_WHOLEDROPDOWN, TBSTATE_ENABLED, 0}};
  // Both bars start at 0,0 until layout_menu_windows moves them.
  windows().drawing = create_bar(frame, kDrawingBarClass, kDrawingBarText, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                                 IDC_DRAWING_BAR, drawing, 0, 0);
  auto* measure = new Bar;
  measure->strings = {"", "Measure", "Layers"};
  measure->buttons = {{IDM_BAR_MEASURE, nullptr, BTNS_BUTTON, TBSTATE_ENABLED, 1},
                      {IDM_BAR_LAYERS, nullptr, BTNS_BUTTON, TBSTATE_ENABLED, 2}};
  windows().measure = create_bar(frame, kMeasureBarClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                                 IDC_MEASURE_BAR, measure, 0, 0);
}

int layout_menu_windows(int x, int y) {
  // Stacks the bars down from y and returns the y below the last one placed. From y = 0 the bars
  // sit at 0 and 28, and the result is 56.
  for (HWND w : {windows().drawing, windows().measure}) {
    if (!w) continue;
    SetWindowPos(w, nullptr, x, y, 0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
    y += kButtonHeight + kBarGap;
  }
  return y;
}

// Always 56, whether or not the bars were created.
int menu_windows_height() { return 2 * (kButtonHeight + kBarGap); }

void menu_command(HWND frame, int id) {
  if (id == IDM_TOOLS_QUICK_MENU) {
    // A popup menu that no click or context-menu request opened.
    HMENU menu = LoadMenuA(app().instance, MAKEINTRESOURCEA(IDR_CONTROL_CONTEXT));
    POINT at{};
    GetCursorPos(&at);
    if (menu) {
      // Without TPM_RETURNCMD, the choice reaches the frame as WM_COMMAND.
      TrackPopupMenu(GetSubMenu(menu, 0), TPM_LEFTALIGN | TPM_TOPALIGN, at.x, at.y, 0, frame, nullptr);
      DestroyMenu(menu);
    }
  }
  // Sets the status from the kMenuStatus table; IDs not in the table are ignored. Grid and Snap
  // also toggle their check marks.
  for (const MenuStatus& s : kMenuStatus) {
    if (s.id != id) continue;
    set_status(s.status);
    if (id == IDM_TOOLS_GRID || id == IDM_TOOLS_SNAP) set_menu_check(frame, id, !menu_checked(frame, id));
    return;
  }
}

bool show_context_menu(HWND frame, HWND target, LPARAM screen) {
  const bool control = has_control_menu(target);
  // Returns false when the target is neither the frame nor one of the four controls, so the caller
  // can fall back to default handling.
  if (!control && target != frame) return false;
  HMENU menu = LoadMenuA(app().instance, MAKEINTRESOURCEA(control ? IDR_CONTROL_CONTEXT : IDR_FRAME_CONTEXT));
  if (!menu) return false;
  POINT at{static_cast<short>(LOWORD(screen)), static_cast<short>(HIWORD(screen))};
  if (screen == -1) {  // from the keyboard: at the window's top-left corner
    at = POINT{0, 0};
    ClientToScreen(target, &at);
  }
  TrackPopupMenu(GetSubMenu(menu, 0), TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, frame,
                 nullptr);
  DestroyMenu(menu);
  return true;
}

namespace {

// x goes in the low 16 bits and y in the high 16 bits.
LRESULT pack(POINT p) { return static_cast<LRESULT>(static_cast<DWORD>(MAKELONG(p.x, p.y))); }

POINT centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

LRESULT menu_item_point(HWND frame, WPARAM menu, LPARAM position) {
  // A menu of 0 means the frame's menu bar. GetMenuItemRect takes the window only for a menu bar
  // and null for a popup menu. A failure answers -1, and success answers the item's centre in
  // screen coordinates.
  HMENU m = menu == 0 ? GetMenu(frame) : reinterpret_cast<HMENU>(menu);
  RECT r{};
  if (!GetMenuItemRect(menu == 0 ? frame : nullptr, m, static_cast<UINT>(position), &r)) return -1;
  return pack(centre(r));
}

LRESULT button_point(WPARAM toolbar, LPARAM command) {
  HWND tb = reinterpret_cast<HWND>(toolbar);
  // A negative command asks for the drop-down arrow, 4 pixels inside the right edge. For Shapes,
  // at 162..216, that gives x = 212 and y = 12 before the change to screen coordinates.
  const bool arrow = command < 0;
  const LRESULT index = SendMessageA(tb, TB_COMMANDTOINDEX, static_cast<WPARAM>(arrow ? -command : command), 0);
  RECT r{};
  if (index < 0 || !SendMessageA(tb, TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)))
    return -1;
  POINT p = centre(r);
  if (arrow) p.x = r.right - 4;
  ClientToScreen(tb, &p);
  return pack(p);
}

}  // namespace

// Returns true when msg is one of the two registered point queries; result is then -1 if the item
// or button is not found.
bool answer_point_query(HWND frame, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  static const UINT menu_item = RegisterWindowMessageA(kMsgMenuItemPoint);
  static const UINT button = RegisterWindowMessageA(kMsgButtonPoint);
  if (msg == menu_item) {
    result = menu_item_point(frame, wp, lp);
    return true;
  }
  if (msg == button) {
    result = button_point(wp, lp);
    return true;
  }
  return false;
}

}  // namespace demo
