// The recorder side's check of a record before a factory reads it. Any local process can send
// WM_COPYDATA to the recorder window, so a record is taken only when its size can be one of its
// kind, its fixed text fields end inside their fields, its own rules hold, and its action window
// is a live window of the recorded thread.
#pragma once

#include <windows.h>

#include <cstdint>

#include "support/platform.h"

namespace vantrel {

enum class RecordVerdict {
  accepted,
  bad_kind_or_size,  // unknown kind, null data, or a size its kind cannot have
  bad_content,       // a text field without its zero, a chain count that disagrees with its size,
                     // a short CAD tree record without its marker
  foreign_window,    // the action window is not a live window of the recorded thread
};

// Checks `size` bytes of a record of `kind`. `thread` is the recorded thread; 0 skips the window
// check (a recorder that never started a recording has no thread to compare with).
VANTREL_API RecordVerdict check_record(uint64_t kind, const void* record, uint64_t size,
                                       DWORD thread) noexcept;

// Only the window check, for hosts that do not pass the record's size (the record is then taken
// to have its kind's size; every kind's action window lies in its first 16 bytes).
VANTREL_API RecordVerdict check_record_window(uint64_t kind, const void* record,
                                              DWORD thread) noexcept;

}  // namespace vantrel
