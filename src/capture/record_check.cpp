#include "capture/record_check.h"

#include <cstring>

#include "capture/protocol.h"

namespace vantrel {
namespace {

uint64_t read_u64(const void* record, size_t offset) noexcept {
  uint64_t v = 0;
  std::memcpy(&v, static_cast<const char*>(record) + offset, sizeof v);
  return v;
}

bool text_ends_in_field(const void* record, size_t offset) noexcept {
  return std::memchr(static_cast<const char*>(record) + offset, 0, kRecordTextSize) != nullptr;
}

// A handle that names no window has no thread (0), which is never the recorded thread.
bool window_of_thread(const void* record, size_t offset, DWORD thread) noexcept {
  HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(read_u64(record, offset)));
  if (window == nullptr) return false;
  return GetWindowThreadProcessId(window, nullptr) == thread;
}

}  // namespace

RecordVerdict check_record_window(uint64_t kind, const void* record, DWORD thread) noexcept {
  if (record == nullptr || kind < kFirstSlot || kind > kSlotCount) return RecordVerdict::bad_kind_or_size;
  if (thread == 0) return RecordVerdict::accepted;
  const RecordShape shape = record_shape(kind, 0);
  return window_of_thread(record, shape.window_offset, thread) ? RecordVerdict::accepted
                                                               : RecordVerdict::foreign_window;
}

RecordVerdict check_record(uint64_t kind, const void* record, uint64_t size, DWORD thread) noexcept {
  if (record == nullptr || !record_size_fits(kind, size)) return RecordVerdict::bad_kind_or_size;
  const RecordShape shape = record_shape(kind, size);
  for (int i = 0; i < shape.text_count; ++i) {
    if (!text_ends_in_field(record, shape.text_offsets[i])) return RecordVerdict::bad_content;
  }
  if (kind == ftTOOL_BAR) {
    const uint64_t items = (size - kToolbarChainHeadSize) / kToolbarItemSize;
    if (read_u64(record, kToolbarChainCountOffset) != items) return RecordVerdict::bad_content;
    for (uint64_t i = 0; i < items; ++i) {
      const size_t item = kToolbarChainHeadSize + static_cast<size_t>(i) * kToolbarItemSize;
      if (!text_ends_in_field(record, item + kToolbarItemWindowTextOffset) ||
          !text_ends_in_field(record, item + kToolbarItemTextOffset)) {
        return RecordVerdict::bad_content;
      }
    }
  }
  if (kind == ftOPEN_SAVE_DIALOG && size == kOpenSaveRecSize) {
    // A chosen file in the short form travels as an atom; without one its path would be looked for
    // behind the record, where the long form keeps it.
    mrOpenSaveRec head;
    std::memcpy(&head, record, sizeof head);
    if (head.result == osFILE_CHOSEN && head.path_atom == 0) return RecordVerdict::bad_content;
  }
  if (kind == ftCAD_TREE && size == kCadTreeChangeRecSize) {
    uint32_t marker = 0;
    std::memcpy(&marker, record, sizeof marker);
    if (marker != kCadTreeChangeMarker) return RecordVerdict::bad_content;
  }
  if (thread == 0) return RecordVerdict::accepted;
  return window_of_thread(record, shape.window_offset, thread) ? RecordVerdict::accepted
                                                               : RecordVerdict::foreign_window;
}

}  // namespace vantrel
