// The two channels between the processes. Records travel from the hooked target thread to the
// recorder window by WM_COPYDATA, one at a time across all processes; remote sends let the
// recorder have the target's call-window hook send a message inside the target, with a buffer in
// the shared block that both processes address.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "support/platform.h"

namespace vantrel {

// How long a sender waits for the recorder to handle one record before it drops it, and for
// another sender to finish. A recorder that has let a send time out gets a short wait until it
// answers again, so a hung host slows the target only once.
constexpr DWORD kRecordSendTimeoutMs = 5000;
constexpr DWORD kRecordSendRetryTimeoutMs = 250;
constexpr DWORD kSendLockTimeoutMs = kRecordSendTimeoutMs + 1000;

// Sends one record of `kind` to the shared recorder window. True when the recorder window took
// it; false when no recording is active, the recorder did not answer in time, or the send lock
// could not be had. While waiting, the calling thread keeps answering messages sent to it.
VANTREL_API bool send_record(int kind, const void* record, uint64_t size) noexcept;

// Recorder side: has the target's call-window hook send `message` to `window` with `wParam` and
// the shared buffer as lParam. `size` bytes of `buffer` (may be null) go into the shared buffer
// before and are copied back after. Returns the target's result; 0 when size exceeds the shared
// buffer or the hook did not serve the window.
VANTREL_API LRESULT send_message_remotely(HWND window, UINT message, WPARAM wParam, void* buffer,
                                          uint64_t size) noexcept;

// Target side of a remote send, run by the call-window hook.
void serve_remote_send(HWND window, WPARAM wParam) noexcept;

}  // namespace vantrel
