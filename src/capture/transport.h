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

// A record goes out in two steps. The recorder window must first answer a WM_NULL within
// kRecordAnswerTimeoutMs: a host that retrieves no messages (hung) costs the target at most that
// once. The record itself may then take kRecordSendTimeoutMs to handle: a slow host gets every
// record and slows the target by its own time. After either times out, records to that window
// are dropped at once until it answers again (a WM_NULL sent with a callback tells).
constexpr DWORD kRecordAnswerTimeoutMs = 1000;
constexpr DWORD kRecordSendTimeoutMs = 5000;
constexpr DWORD kSendLockTimeoutMs = kRecordAnswerTimeoutMs + kRecordSendTimeoutMs + 1000;
// How long the recorder waits for the target to serve a remote send.
constexpr DWORD kRemoteSendTimeoutMs = 2000;

// Sends one record of `kind` to the recorder window of the active recording as this process took
// it at the recording's start. True when the recorder window took it; false when no recording is
// active, its window is gone or no longer its process's, the recorder did not answer in time, or
// the send lock could not be had. While waiting, the calling thread keeps answering messages sent
// to it.
VANTREL_API bool send_record(int kind, const void* record, uint64_t size) noexcept;

// Target side: the recorder window of the active recording as this process sees it, or null. The
// window and its process are taken from the shared block at the recording's first sight (a new
// set of hooks) and kept in this process's memory: a later change of the shared field by another
// process redirects nothing.
HWND recording_window() noexcept;
// The same, for the own-window test of the hooks: no liveness check, cheap enough for every message.
HWND recording_window_fast() noexcept;
// Forgets the recording this process took (the stop key ended it).
void forget_recording() noexcept;

// Recorder side: has the target's call-window hook send `message` to `window` with `wParam` and
// the shared buffer as lParam. `size` bytes of `buffer` (may be null) go into the shared buffer
// before and are copied back after. Returns the target's result. Only the messages of
// kRemoteSendMessages are sent. Returns 0 and leaves `buffer` as it was, with `*served` false
// (when given), when size exceeds the shared buffer, the message is not allowed, the hook did not
// serve the window, or the target did not answer within kRemoteSendTimeoutMs (GetLastError then
// gives ERROR_TIMEOUT).
VANTREL_API LRESULT send_message_remotely(HWND window, UINT message, WPARAM wParam, void* buffer,
                                          uint64_t size, bool* served = nullptr) noexcept;

// Target side of a remote send, run by the call-window hook.
void serve_remote_send(HWND window, WPARAM wParam, LPARAM request) noexcept;

}  // namespace vantrel
