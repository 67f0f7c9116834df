// The state here is the hooked thread's (one per process: only one thread is recorded) and is
// started again whenever a new set of hooks appears.
#include "capture/input_context.h"

#include <cstring>

#include "capture/protocol.h"
#include "capture/shared_block.h"
#include "capture/transport.h"
#include "support/key_notation.h"

namespace vantrel {
namespace {

// The window of the user's input being handled, and the last message taken from the queue.
HWND g_input_window = nullptr;
UINT g_last_taken = 0;

// The outermost message another thread sent, while it runs; messages of the same window and
// number that the thread sends itself meanwhile nest in it.
struct ForeignSend {
  HWND window;
  UINT message;
  int depth;
};
ForeignSend g_foreign = {};

// The key press being handled.
struct OpenKey {
  bool open;
  bool fresh;      // taken from the queue just now: the recorders are still deciding about it
  bool claimed;    // a recorder makes it part of a line of its own
  bool announced;  // its wrKEY went out
  bool released;   // its release was taken: what the thread takes next comes after the key
  bool dropped;    // what it did is another recorder's: a menu opened, an ignored command ran
  bool activation; // it activates the chosen item of its control
  HWND window;
  UINT vk;
  uint32_t modifiers;
  uint32_t typed;
};
OpenKey g_key = {};

// The recording the state belongs to (its get-message hook).
HHOOK g_recording = nullptr;

void follow_recording() noexcept {
  HHOOK now = shared_block().get_message_hook;
  if (now == g_recording) return;
  g_recording = now;
  g_input_window = nullptr;
  g_last_taken = 0;
  g_foreign = {};
  g_key = {};
}

bool is_mouse_button(UINT m) {
  return (m >= WM_LBUTTONDOWN && m <= WM_MBUTTONDBLCLK) || (m >= WM_XBUTTONDOWN && m <= WM_XBUTTONDBLCLK) ||
         (m >= WM_NCLBUTTONDOWN && m <= WM_NCMBUTTONDBLCLK) || (m >= WM_NCXBUTTONDOWN && m <= WM_NCXBUTTONDBLCLK);
}

bool is_key_press(UINT m) { return m == WM_KEYDOWN || m == WM_SYSKEYDOWN; }

bool class_begins_with(HWND w, const char* prefix) {
  char name[64] = {};
  GetClassNameA(w, name, sizeof name);
  return std::strncmp(name, prefix, std::strlen(prefix)) == 0;
}

// The drop-down list of a combo box, or of the combo box inside an extended combo box (under Wine
// the list is a top-level window, not a child of the combo).
HWND drop_down_list(HWND control) {
  if (!class_begins_with(control, "ComboBox")) return nullptr;
  HWND combo = control;
  if (class_begins_with(control, "ComboBoxEx32")) combo = FindWindowExA(control, nullptr, "ComboBox", nullptr);
  COMBOBOXINFO info = {};
  info.cbSize = sizeof info;
  if (combo == nullptr || !GetComboBoxInfo(combo, &info)) return nullptr;
  return info.hwndList;
}

// Whether input aimed at `window` is input aimed at `control`.
bool aimed_at(HWND control, HWND window) {
  if (control == nullptr || window == nullptr) return false;
  if (window == control || IsChild(control, window)) return true;
  HWND list = drop_down_list(control);
  return list != nullptr && list == window;
}

uint32_t modifiers_of(const MSG& msg) {
  uint32_t held = 0;
  if (GetKeyState(VK_SHIFT) < 0) held |= kmSHIFT;
  if (GetKeyState(VK_CONTROL) < 0) held |= kmCTRL;
  // A system key press carries Alt in its context bit.
  if (GetKeyState(VK_MENU) < 0 || (msg.message == WM_SYSKEYDOWN && (msg.lParam & (1 << 29)) != 0)) held |= kmALT;
  return held;
}

uint32_t character_of(const MSG& msg) {
  const WPARAM c = msg.wParam;
  if (IsWindowUnicode(msg.hwnd)) {
    return c >= 0xD800 && c <= 0xDFFF ? 0 : static_cast<uint32_t>(c & 0xFFFF);  // half a pair: unknown
  }
  const char byte = static_cast<char>(c & 0xFF);
  wchar_t wide = 0;
  return MultiByteToWideChar(CP_ACP, 0, &byte, 1, &wide, 1) == 1 ? wide : 0;
}

bool in_menu_mode() {
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetCurrentThreadId(), &info)) return false;
  return (info.flags & (GUI_INMENUMODE | GUI_POPUPMENUMODE | GUI_SYSTEMMENUMODE)) != 0;
}

// Keys are recorded in a normal recording only: raw mode keeps mouse actions, diagnostic mode
// records no actions.
bool keys_recorded() {
  const SharedBlock& shared = shared_block();
  return shared.raw_mode == 0 && shared.logger_mode == 0;
}

bool character_key(UINT vk) { return (MapVirtualKeyW(vk, MAPVK_VK_TO_CHAR) & 0x7FFFFFFF) >= 0x20; }

bool moves_caret(UINT vk) {
  return vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN || vk == VK_HOME || vk == VK_END ||
         vk == VK_PRIOR || vk == VK_NEXT;
}

// Whether the recorder in slot `taker`, which took a key press in its control, makes it part of
// its own lines. Keys it leaves stay Keys lines unless something records what they did.
bool taken_by(int taker, UINT vk, uint32_t modifiers) {
  const bool alt = (modifiers & kmALT) != 0, ctrl = (modifiers & kmCTRL) != 0;
  switch (taker) {
    // Recorders of what their control reports as a whole (a grid's cell, an option's value, the
    // ribbon widget's entry, the file chosen in a file dialog, a toolbar's button or a menu's
    // item, the CAD view's camera): every key in it is part of that.
    case ftGX_GRID: case ftOPTION_TREE: case ftRIB_CUSTOMISER: case ftOPEN_SAVE_DIALOG: case ftTOOL_BAR:
    case ftCAD_VIEW:
      return true;
    // Typing and moving the caret or the selection in an edit: the text line. Enter, Escape, Tab,
    // the F-keys and Alt combinations are not (a box that does nothing with them leaves them).
    case ftEDIT:
      if (alt && !ctrl) return false;
      if (moves_caret(vk) || vk == VK_BACK || vk == VK_DELETE || vk == VK_INSERT || vk == VK_PACKET) return true;
      if (ctrl && !alt) return vk == 'A' || vk == 'C' || vk == 'V' || vk == 'X' || vk == 'Z' || vk == 'Y';
      return character_key(vk);  // AltGr included
    // Moving through the items of a list, tree, tab or combo box: the selection lines (a focus
    // that moves without selecting, a branch opened, are what the next selection line makes).
    case ftLIST_BOX: case ftLIST_VIEW: case ftTAB_CTRL: case ftTREE_VIEW: case ftCAD_TREE: case ftCOMBO_BOX:
    case ftGROUP_COMBO:
      if (alt) return false;
      return moves_caret(vk) || vk == VK_SPACE || (!ctrl && character_key(vk));
    default:
      return false;
  }
}

// The combo box a key goes to: the combo with the focus, or the combo whose edit has it.
HWND combo_of(HWND window) {
  if (class_begins_with(window, "ComboBox")) return window;
  HWND parent = GetParent(window);
  return parent != nullptr && class_begins_with(parent, "ComboBox") ? parent : nullptr;
}

// Keys that open, work or close a combo box's drop-down list: opening the list is no line (as
// by the mouse), and what is chosen in it is the selection line; Escape and Enter only close it.
bool works_a_combo_list(HWND window, UINT vk, uint32_t modifiers) {
  HWND combo = combo_of(window);
  if (combo == nullptr) return false;
  if (vk == VK_F4 || ((modifiers & kmALT) != 0 && (vk == VK_UP || vk == VK_DOWN))) return true;
  return SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0) != 0;
}

// The context menu key and Shift+F10 ask for a context menu, which the menus' lines record.
bool asks_for_context_menu(UINT vk, uint32_t modifiers) {
  return vk == VK_APPS || (vk == VK_F10 && modifiers == kmSHIFT);
}

void finish_key(HWND fallback) noexcept {
  if (!g_key.open) return;
  const OpenKey key = g_key;
  g_key = {};
  if (!key.announced) return;
  // The record's window must be a live window of the thread: the key may have closed its own.
  HWND live = IsWindow(key.window) ? key.window : fallback;
  if (live == nullptr || !IsWindow(live)) live = GetFocus();
  if (live == nullptr) live = GetActiveWindow();
  mrWindowRec rec = {};
  rec.kind = wrKEY_END;
  rec.hwnd = reinterpret_cast<uint64_t>(live);
  rec.message = key.dropped ? keDROP : key.activation ? keACTIVATE : keKEEP;
  rec.lparam = static_cast<int64_t>(key.typed);
  send_record(ftWINDOW, &rec, sizeof rec);
}

void announce_key() noexcept {
  g_key.fresh = false;
  if (g_key.claimed || !keys_recorded() || in_menu_mode()) return;
  mrWindowRec rec = {};
  rec.kind = wrKEY;
  rec.hwnd = reinterpret_cast<uint64_t>(g_key.window);
  rec.message = g_key.vk;
  rec.wparam = g_key.modifiers;
  // The top bit marks a dead key; the character is the key's all the same.
  rec.lparam = static_cast<int64_t>(MapVirtualKeyW(g_key.vk, MAPVK_VK_TO_CHAR) & 0x7FFFFFFF);
  g_key.announced = send_record(ftWINDOW, &rec, sizeof rec);
}

}  // namespace

void input_retrieved(const MSG& msg) noexcept {
  follow_recording();
  const UINT m = msg.message;
  // The context menu key's request comes posted, after its release.
  if (g_key.open && m == WM_CONTEXTMENU) g_key.dropped = true;
  // The release of the key was handled (some keys act on their release: F10 opens the menu bar,
  // a button clicks on the space bar's release).
  if (g_key.released) finish_key(msg.hwnd);
  g_last_taken = m;
  if (is_key_press(m)) {
    const UINT vk = static_cast<UINT>(msg.wParam);
    if (vk == VK_CANCEL || vk == VK_PROCESSKEY || is_modifier_key(vk)) return;
    finish_key(msg.hwnd);
    g_key = {};
    g_key.open = true;
    g_key.fresh = true;
    g_key.window = msg.hwnd;
    g_key.vk = vk;
    g_key.modifiers = modifiers_of(msg);
  } else if (m == WM_KEYUP || m == WM_SYSKEYUP) {
    const UINT vk = static_cast<UINT>(msg.wParam);
    if (g_key.open && vk == g_key.vk) g_key.released = true;
    if (is_modifier_key(vk)) return;
  } else if (m == WM_CHAR || m == WM_SYSCHAR) {
    if (g_key.open && g_key.typed == 0) g_key.typed = character_of(msg);
  } else if (is_mouse_button(m)) {
    finish_key(msg.hwnd);
  } else if (m != WM_MOUSEWHEEL && m != WM_MOUSEHWHEEL) {
    return;
  }
  g_input_window = msg.hwnd;
}

void input_looked(const MSG& msg) noexcept {
  follow_recording();
  if (g_key.released) finish_key(msg.hwnd);
}

void input_dispatched(const MSG& msg, int taker) noexcept {
  if (!g_key.open || !g_key.fresh || !is_key_press(msg.message) || msg.hwnd != g_key.window) return;
  if (taken_by(taker, g_key.vk, g_key.modifiers) || works_a_combo_list(g_key.window, g_key.vk, g_key.modifiers) ||
      asks_for_context_menu(g_key.vk, g_key.modifiers)) {
    g_key.claimed = true;
  }
  announce_key();
}

void input_sent(const CWPSTRUCT& sent) noexcept {
  follow_recording();
  if (g_foreign.window == nullptr) {
    if ((InSendMessageEx(nullptr) & (ISMEX_SEND | ISMEX_NOTIFY | ISMEX_CALLBACK)) != 0)
      g_foreign = {sent.hwnd, sent.message, 1};
  } else if (sent.hwnd == g_foreign.window && sent.message == g_foreign.message) {
    ++g_foreign.depth;
  }
  if (g_key.open && (sent.message == WM_ENTERMENULOOP || sent.message == WM_INITMENUPOPUP ||
                     sent.message == WM_CONTEXTMENU)) {
    g_key.dropped = true;
  }
}

void input_returned(const CWPRETSTRUCT& returned) noexcept {
  // A dialog asks the control with the focus whether it wants the key. A control that does not
  // want Enter leaves it to the dialog (its default button), so it activates nothing there; one
  // that does not want Tab or the arrows leaves them to the dialog, which moves the focus: a line
  // that acts on a control finds it and gives it the focus itself, so such a key is no line.
  if (g_key.open && returned.message == WM_GETDLGCODE && returned.hwnd == g_key.window) {
    const LRESULT wants = returned.lResult;
    if ((wants & DLGC_WANTALLKEYS) == 0) g_key.activation = false;
    const bool arrow = g_key.vk == VK_LEFT || g_key.vk == VK_RIGHT || g_key.vk == VK_UP || g_key.vk == VK_DOWN;
    if ((g_key.vk == VK_TAB && (wants & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) == 0) ||
        (arrow && (wants & (DLGC_WANTARROWS | DLGC_WANTALLKEYS)) == 0)) {
      g_key.dropped = true;
    }
  }
  if (g_foreign.window != nullptr && returned.hwnd == g_foreign.window && returned.message == g_foreign.message &&
      --g_foreign.depth <= 0) {
    g_foreign = {};
  }
}

void input_recording_ends() noexcept { finish_key(nullptr); }

bool user_made_change(int kind, HWND control) noexcept {
  follow_recording();
  if (kind == hkGET_MESSAGE) return true;
  return aimed_at(control, g_input_window) || aimed_at(control, g_foreign.window);
}

bool user_gave_command(int kind, WPARAM wParam) noexcept {
  follow_recording();
  if (kind == hkGET_MESSAGE) return true;
  // An accelerator is translated from the key message just taken, before anything else is taken.
  const bool key = g_last_taken == WM_KEYDOWN || g_last_taken == WM_SYSKEYDOWN || g_last_taken == WM_CHAR ||
                   g_last_taken == WM_SYSCHAR;
  return HIWORD(wParam) == 1 && key;
}

void claim_key() noexcept {
  if (g_key.open && g_key.fresh) g_key.claimed = true;
}

void drop_key() noexcept {
  if (g_key.open) g_key.dropped = true;
}

void mark_key_as_activation() noexcept {
  if (g_key.open && g_key.fresh) g_key.activation = true;
}

}  // namespace vantrel
