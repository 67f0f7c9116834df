// Installing and removing the four hooks of a recording, and the hook procedures that run on the
// target's GUI thread. The recording state is the shared recorder window: null means idle.
#pragma once

#include <windows.h>

#include <cstdint>

#include "support/platform.h"

namespace vantrel {

// Starts a recording into `recorder_window` of the thread `thread_id`; false (and nothing
// changed) when a recording is active in any process. A claim whose recorder window is gone or
// belongs to another process now (a killed host) is free.
VANTREL_API bool install_hooks(HWND recorder_window, uint32_t thread_id) noexcept;

// Removes the hooks (handles already gone are ignored) and returns to idle.
VANTREL_API void remove_hooks() noexcept;

// True when `window` is the recorder window (as this process took it at the recording's start) or
// one of its descendants.
VANTREL_API bool is_recorder_window(HWND window) noexcept;

// True when the active recording is the one this process started into `recorder_window`.
VANTREL_API bool recording_is_ours(HWND recorder_window) noexcept;

}  // namespace vantrel
