// Item texts and headings of combo boxes in another process. See zelComboHelpers.h for the group
// combo convention.
#include "controls/zelComboHelpers.h"

#include <commctrl.h>

#include <cstring>
#include <vector>

#include "support/format.h"
#include "support/handles.h"
#include "support/window_text.h"
#include "support/wtf8.h"

namespace {

// A combo box that stops answering gives no text rather than hanging the recorder.
constexpr UINT kAnswerTimeoutMs = 2000;
// Longest item text read (characters, without the terminating zero).
constexpr int kMaxItemText = 1023;

bool ask(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& answer) {
  DWORD_PTR result = 0;
  if (SendMessageTimeoutA(window, message, wParam, lParam, SMTO_NORMAL, kAnswerTimeoutMs, &result) == 0)
    return false;
  answer = static_cast<LRESULT>(result);
  return true;
}

bool is_combo_ex(HWND combo) {
  char name[32] = {};
  GetClassNameA(combo, name, sizeof name);
  return std::strncmp(name, "ComboBoxEx32", 12) == 0;
}

// A block of memory lent in the process of a window, freed when it goes.
class RemoteBlock {
 public:
  RemoteBlock(HWND window, size_t size) : size_(size) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid == 0) return;
    process_.reset(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid));
    if (!process_) return;
    address_ = VirtualAllocEx(process_.get(), nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  }
  ~RemoteBlock() {
    if (address_ != nullptr) VirtualFreeEx(process_.get(), address_, 0, MEM_RELEASE);
  }
  RemoteBlock(const RemoteBlock&) = delete;
  RemoteBlock& operator=(const RemoteBlock&) = delete;

  bool valid() const { return address_ != nullptr; }
  char* address() const { return static_cast<char*>(address_); }
  bool write(size_t offset, const void* data, size_t size) {
    SIZE_T done = 0;
    return offset + size <= size_ &&
           WriteProcessMemory(process_.get(), address() + offset, data, size, &done) != FALSE && done == size;
  }
  bool read(size_t offset, void* data, size_t size) {
    SIZE_T done = 0;
    return offset + size <= size_ &&
           ReadProcessMemory(process_.get(), address() + offset, data, size, &done) != FALSE && done == size;
  }

 private:
  vantrel::unique_process process_;
  void* address_ = nullptr;
  size_t size_;
};

// Item `index` of an extended combo box: its text, indentation and item data.
struct ComboExItem {
  bool valid = false;
  std::string text;
  int indent = 0;
  LPARAM data = 0;
};

// Asks the control for item `index` in the form T (COMBOBOXEXITEMW or COMBOBOXEXITEMA) with the
// structure and its text buffer in the control's process; the text comes back in `text`.
template <typename Item, typename Char>
bool ask_combo_ex_item(HWND combo, UINT message, int index, Item& filled, std::vector<Char>& text) {
  const size_t text_offset = sizeof(Item);
  RemoteBlock block(combo, text_offset + (kMaxItemText + 1) * sizeof(Char));
  if (!block.valid()) return false;
  Item item = {};
  item.mask = CBEIF_TEXT | CBEIF_INDENT | CBEIF_LPARAM;
  item.iItem = index;
  item.pszText = reinterpret_cast<Char*>(block.address() + text_offset);
  item.cchTextMax = kMaxItemText + 1;
  const Char zero = 0;
  if (!block.write(0, &item, sizeof item) || !block.write(text_offset, &zero, sizeof zero)) return false;
  LRESULT answer = 0;
  if (!ask(combo, message, 0, reinterpret_cast<LPARAM>(block.address()), answer) || answer == 0) return false;
  text.assign(kMaxItemText + 1, 0);
  if (!block.read(0, &filled, sizeof filled) || !block.read(text_offset, text.data(), kMaxItemText * sizeof(Char)))
    return false;
  // The control may point pszText at a text of its own instead of filling our buffer.
  return filled.pszText == item.pszText;
}

ComboExItem read_combo_ex_item(HWND combo, int index) {
  ComboExItem out;
  if (index < 0) return out;
  if (IsWindowUnicode(combo)) {
    COMBOBOXEXITEMW filled = {};
    std::vector<wchar_t> text;
    if (!ask_combo_ex_item(combo, CBEM_GETITEMW, index, filled, text)) return out;
    out.text = vantrel::to_utf8(text.data(), wcsnlen(text.data(), kMaxItemText));
    out.indent = filled.iIndent;
    out.data = filled.lParam;
  } else {
    COMBOBOXEXITEMA filled = {};
    std::vector<char> text;
    if (!ask_combo_ex_item(combo, CBEM_GETITEMA, index, filled, text)) return out;
    out.text = vantrel::ansi_field_to_utf8(text.data(), kMaxItemText);
    out.indent = filled.iIndent;
    out.data = filled.lParam;
  }
  out.valid = true;
  return out;
}

std::string read_combo_text(HWND combo, int index, bool owner_data_text) {
  DWORD_PTR answer = 0;
  if (SendMessageTimeoutW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0, SMTO_NORMAL, kAnswerTimeoutMs,
                          &answer) == 0) {
    return std::string();
  }
  const LRESULT length = static_cast<LRESULT>(answer);
  if (length == CB_ERR) return std::string();
  const LONG_PTR style = GetWindowLongPtrA(combo, GWL_STYLE);
  const bool owner_drawn = (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
  if (owner_drawn && (style & CBS_HASSTRINGS) == 0) {
    // The item holds data of the application's own, not a text.
    if (!owner_data_text) return std::string();
    LRESULT data = 0;
    if (!ask(combo, CB_GETITEMDATA, static_cast<WPARAM>(index), 0, data) || data == CB_ERR) return std::string();
    return vantrel::format("%I64d", static_cast<long long>(data));
  }
  if (length <= 0 || length > kMaxItemText) return std::string();
  return vantrel::combo_box_item(combo, index, kAnswerTimeoutMs);
}

}  // namespace

namespace zelListHelpers {

std::string get_combo_item(HWND combo, int index, bool owner_data_text) {
  if (combo == nullptr || index < 0 || !IsWindow(combo)) return std::string();
  if (is_combo_ex(combo)) return read_combo_ex_item(combo, index).text;
  return read_combo_text(combo, index, owner_data_text);
}

}  // namespace zelListHelpers

namespace zelGroupComboHelpers {

bool check_combo_type(HWND combo) {
  return combo != nullptr && is_combo_ex(combo) && GetPropA(combo, kGroupComboProperty) != nullptr;
}

int get_item_heading(HWND combo, int index) {
  if (index < 0) return -1;
  const ComboExItem item = read_combo_ex_item(combo, index);
  if (!item.valid) return -1;
  if (item.data == kGroupHeadingData) return index;
  if (item.indent <= 0) return -1;
  for (int above = index - 1; above >= 0; --above) {
    const ComboExItem candidate = read_combo_ex_item(combo, above);
    if (!candidate.valid) return -1;
    if (candidate.data == kGroupHeadingData) return above;
  }
  return -1;
}

}  // namespace zelGroupComboHelpers
