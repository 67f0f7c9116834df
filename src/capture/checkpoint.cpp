/*
 * Takes a checkpoint in the recorded application and turns it into a job line. When the checkpoint
 * key or the registered thread message arrives, take_checkpoint finds the control under the mouse
 * pointer and lets checkpoint_walk fill a record with one property and its value. Otherwise it
 * makes the record a refusal that says why, and sends the record either way. The set_checkpoint_*
 * helpers fill a record, and a text that does not fit turns it into a refusal. On the receiving
 * side, check_checkpoint vets each field before checkpoint_line writes a Verify call, and
 * checkpoint_refusal_text words a refusal.
 */
#include "capture/checkpoint.h"

#include <commctrl.h>

#include <cstring>
#include <vector>

#include "capture/factory_table.h"
#include "capture/hooks.h"
#include "capture/registered_messages.h"
#include "capture/shared_block.h"
#include "capture/transport.h"
#include "recorder/script_text.h"
#include "support/window_text.h"
#include "support/wtf8.h"

namespace vantrel {
namespace {

// The checkpoint reads windows of its own thread: the limit only matters for a window that
// another thread owns after all.
constexpr UINT kShownTextTimeoutMs = 2000;

// The high bit of GetKeyState gives the key's state as this thread's input had it when the message
// being handled was queued, not the state at this moment.
bool key_down(int vk) noexcept { return (GetKeyState(vk) & 0x8000) != 0; }

// The match ignores case and only compares a prefix, so the prefix "ComboBox" also matches
// "ComboBoxEx32".
bool class_begins(HWND w, const char* prefix) noexcept {
  char cls[64] = {};
  GetClassNameA(w, cls, sizeof cls);
  return _strnicmp(cls, prefix, std::strlen(prefix)) == 0;
}

// A group box's rectangle covers the controls inside it, so window_at passes over it and looks for
// a child that is not a group box.
bool is_group_box(HWND w) noexcept {
  char cls[16] = {};
  GetClassNameA(w, cls, sizeof cls);
  return _stricmp(cls, "Button") == 0 && (GetWindowLongPtrA(w, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
}

// The window the user points at. WindowFromPoint passes over labels (a static control answers
// the hit test as transparent) and disabled controls, and gives their parent: a visible child
// under the pointer other than a group box is the one meant.
HWND window_at(POINT screen) noexcept {
  HWND w = WindowFromPoint(screen);
  if (w == nullptr) return nullptr;
  // The search goes down one level only, taking children from the top of the z-order; the first
  // visible one whose rectangle holds the point wins.
  for (HWND child = GetWindow(w, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    RECT r;
    if (!IsWindowVisible(child) || is_group_box(child) || !GetWindowRect(child, &r) || !PtInRect(&r, screen)) continue;
    w = child;
    break;
  }
  // The combo box and edit inside a ComboBoxEx32 are parts of it: the user points at the whole.
  for (HWND part = w; part != nullptr && (class_begins(part, "ComboBox") || class_begins(part, "Edit"));
       part = GetParent(part)) {
    if (class_begins(part, "ComboBoxEx32")) return part;
  }
  return w;
}

// The whole record is cleared so that no slot, property or half-copied value stays behind. A slot
// of 0 with a refusal is the shape check_checkpoint accepts as a refusal.
void refuse(mrCheckpointRec& record, uint32_t refusal) noexcept {
  record = mrCheckpointRec{};
  record.refusal = refusal;
}

// The text must fit with its terminator and hold no NUL, because the field is read back only up to
// its first NUL. For example, a 1040-byte field takes at most 1039 characters.
bool copy_text(char* field, size_t size, const std::string& text) noexcept {
  if (text.size() >= size || text.find('\0') != std::string::npos) return false;
  std::memcpy(field, text.c_str(), text.size() + 1);
  return true;
}

// strnlen stops at the field's end, so a field without a NUL does not overrun.
std::string field_text(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

}  // namespace

// A request is either a thread message (no window) with the registered id, or a key press matching
// the checkpoint key. The id must not be 0, since a failed registration would otherwise match
// WM_NULL. The key keeps the virtual key in its low 16 bits and MOD_ flags above them, and the
// modifiers must match exactly, so a key set as Ctrl+F9 does not fire on Ctrl+Shift+F9.
bool is_checkpoint_request(const MSG& msg) noexcept {
  const UINT request = registered_messages().take_checkpoint;
  if (msg.hwnd == nullptr && request != 0 && msg.message == request) return true;
  if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
  const uint32_t key = shared_block().checkpoint_key != 0 ? shared_block().checkpoint_key : kDefaultCheckpointKey;
  if ((msg.wParam & 0xFFFF) != (key & 0xFFFF)) return false;
  const uint32_t modifiers = key >> 16;
  return key_down(VK_CONTROL) == ((modifiers & MOD_CONTROL) != 0) &&
         key_down(VK_SHIFT) == ((modifiers & MOD_SHIFT) != 0) && key_down(VK_MENU) == ((modifiers & MOD_ALT) != 0);
}

void take_checkpoint() noexcept {
  mrCheckpointRec record{};
  POINT screen{};
  GetCursorPos(&screen);
  HWND window = window_at(screen);
  // The walk reads the window through this thread, so a window of another thread or one of the
  // recorder's own is refused.
  if (window == nullptr || GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId() ||
      is_recorder_window(window)) {
    refuse(record, crNO_WINDOW);
  } else if (class_begins(window, "#32768")) {
    refuse(record, crMENU);
  } else {
    checkpoint_walk(window, screen, record);
    // A walk that found nothing to check and gave no reason still ends as a refusal, so a record
    // is sent in every case.
    if (record.slot == 0 && record.refusal == crNONE) refuse(record, crNO_WINDOW);
  }
  send_record(static_cast<int>(kCheckpointKind), &record, sizeof record);
}

void set_checkpoint_text(mrCheckpointRec& record, uint32_t property, const std::string& text) {
  record.property = property;
  // A value that is too long makes the whole record a refusal, which clears the property just set.
  if (!copy_text(record.value, sizeof record.value, text)) refuse(record, crTOO_LONG);
}

void set_checkpoint_number(mrCheckpointRec& record, uint32_t property, int64_t number) {
  record.property = property;
  record.number = number;
}

std::string shown_text(HWND window) {
  if (class_begins(window, STATUSCLASSNAMEA)) {
    const LRESULT parts = SendMessageW(window, SB_GETPARTS, 0, 0);
    std::string out;
    for (LRESULT i = 0; i < (parts > 0 ? parts : 1); ++i) {
      // The high word of the answer holds the part's drawing type, so only LOWORD is the length.
      const LRESULT length = LOWORD(SendMessageW(window, SB_GETTEXTLENGTHW, static_cast<WPARAM>(i), 0));
      std::vector<wchar_t> text(static_cast<size_t>(length) + 1, L'\0');
      if (length > 0) SendMessageW(window, SB_GETTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
      out += (i == 0 ? "" : "|") + to_utf8(text.data());
    }
    return out;
  }
  return asked_window_text(window, kCheckpointValueSize, kShownTextTimeoutMs);
}

void set_checkpoint_item(mrCheckpointRec& record, uint32_t item_kind, const std::string& path) {
  record.item_kind = item_kind;
  if (!copy_text(record.item, sizeof record.item, path)) refuse(record, crTOO_LONG);
}

RecordVerdict check_checkpoint(const void* data, uint64_t size, DWORD thread) noexcept {
  if (data == nullptr || size != kCheckpointRecSize) return RecordVerdict::bad_kind_or_size;
  mrCheckpointRec r;
  std::memcpy(&r, data, sizeof r);
  if (std::memchr(r.item, 0, sizeof r.item) == nullptr || std::memchr(r.value, 0, sizeof r.value) == nullptr)
    return RecordVerdict::bad_content;
  // A refusal record has slot 0, a known refusal and no window; anything else with slot 0 is
  // malformed.
  if (r.slot == 0) {
    const bool says_why = r.refusal != crNONE && r.refusal <= kLastCheckpointRefusal && r.hwnd == 0;
    return says_why ? RecordVerdict::accepted : RecordVerdict::bad_content;
  }
  if (r.slot > static_cast<uint32_t>(kLastRecorderSlot) || r.refusal != crNONE || r.property == cpNONE ||
      r.property > kLastCheckpointProperty || r.item_kind > kLastCheckpointItemKind ||
      (r.item_kind != ciNONE && r.item[0] == '\0'))
    return RecordVerdict::bad_content;
  if ((r.property == cpCHECKED || r.property == cpENABLED) && r.number != 0 && r.number != 1)
    return RecordVerdict::bad_content;
  if (r.property == cpCHECKED_STATE && (r.number < BST_UNCHECKED || r.number > BST_INDETERMINATE))
    return RecordVerdict::bad_content;
  if (r.property == cpCELL && (r.row < 1 || r.column < 1)) return RecordVerdict::bad_content;
  // A thread of 0 skips the ownership test. Otherwise the window must belong to that thread, or
  // the record counts as foreign_window.
  if (thread == 0) return RecordVerdict::accepted;
  HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(r.hwnd));
  if (window == nullptr || GetWindowThreadProcessId(window, nullptr) != thread) return RecordVerdict::foreign_window;
  return RecordVerdict::accepted;
}

std::string checkpoint_line(const mrCheckpointRec& r) {
  const std::string quoted_value = "\"" + quote_string(field_text(r.value, sizeof r.value)) + "\"";
  // Any nonzero number prints as true, though check_checkpoint admits only 0 and 1 for booleans.
  const char* const flag = r.number != 0 ? "true" : "false";
  std::string property, value;
  switch (r.property) {
    case cpTEXT: property = "Text"; value = quoted_value; break;
    case cpSELECTED: property = "Selected"; value = quoted_value; break;
    case cpCHECKED: property = "Checked"; value = flag; break;
    case cpENABLED: property = "Enabled"; value = flag; break;
    case cpPOS: property = "Pos"; value = std::to_string(r.number); break;
    case cpCHECKED_STATE:
      property = "CheckedState";
      value = r.number == BST_CHECKED ? "tsCHECKED" : r.number == BST_INDETERMINATE ? "tsINDETERMINATE" : "tsUNCHECKED";
      break;
    case cpCELL:
      // Row 2 and column 3 give Verify("Cell(2,3)", "x"); with a tree item "1|2" the call becomes
      // ItemByNumPath("1|2").Verify(...).
      property = "Cell(" + std::to_string(r.row) + "," + std::to_string(r.column) + ")";
      value = quoted_value;
      break;
    // A property the switch does not know yields an empty line.
    default: return std::string();
  }
  std::string item;
  const std::string path = "\"" + quote_string(field_text(r.item, sizeof r.item)) + "\"";
  if (r.item_kind == ciTREE_ITEM) item = "ItemByNumPath(" + path + ").";
  if (r.item_kind == ciOPTION_ITEM) item = "GetItemByPath(" + path + ").";
  return item + "Verify(\"" + property + "\", " + value + ");";
}

std::string checkpoint_refusal_text(uint32_t refusal) {
  switch (refusal) {
    case crNO_WINDOW: return "the mouse pointer is over no window of the recorded thread";
    case crTOO_LONG: return "the control's value is longer than a checkpoint takes (1039 characters)";
    case crMENU: return "the mouse pointer is over an open menu (check what its command changes instead)";
    default: return "no reason given";
  }
}

}  // namespace vantrel
