// Record sender and remote sends.
//
// Exclusion between senders is a named mutex rather than a flag polled with Sleep: a sender that
// dies while it holds it leaves it abandoned, and the next sender takes it over instead of waiting
// for ever; and the waiting thread keeps serving sent messages (the recorder may be querying it
// for the window path of the record in flight). The shared "send busy" byte still mirrors who is
// sending, for anyone who looks at the block.
#include "capture/transport.h"

#include <cstring>

#include "capture/protocol.h"
#include "capture/registered_messages.h"
#include "capture/shared_block.h"

namespace vantrel {
namespace {

constexpr char kSendLockName[] = "Vantrel.RecordSendLock";

// Per process: the record frame and the lock handle, opened on first use in this process.
COPYDATASTRUCT g_copy_data = {};
HANDLE g_send_lock = nullptr;

// The recording as this process took it at its first sight: the recorder window, its process,
// and the hook handles that identify that recording (a new start installs new hooks).
struct Recording {
  HWND window;
  DWORD process;
  HHOOK get_message_hook;
  HHOOK cbt_hook;
};
Recording g_recording = {};

// The recorder window that last let a send time out; records to it are dropped until a WM_NULL
// sent with a callback comes back answered.
HWND volatile g_unresponsive_recorder = nullptr;
DWORD g_last_probe = 0;

DWORD window_process(HWND window) noexcept {
  DWORD pid = 0;
  if (window == nullptr || GetWindowThreadProcessId(window, &pid) == 0) return 0;
  return pid;
}

VOID CALLBACK recorder_answered(HWND window, UINT, ULONG_PTR, LRESULT) noexcept {
  if (window == g_unresponsive_recorder) g_unresponsive_recorder = nullptr;
}

void mark_unresponsive(HWND recorder) noexcept {
  g_unresponsive_recorder = recorder;
  g_last_probe = GetTickCount();
  SendMessageCallbackA(recorder, WM_NULL, 0, 0, recorder_answered, 0);
}

// True when the recorder may be sent a record now; sends a new probe now and then while it is not.
bool recorder_answers(HWND recorder) noexcept {
  if (recorder != g_unresponsive_recorder) return true;
  if (GetTickCount() - g_last_probe >= kRecordAnswerTimeoutMs) mark_unresponsive(recorder);
  return false;
}

HANDLE send_lock() noexcept {
  if (g_send_lock == nullptr) {
    HANDLE h = CreateMutexA(nullptr, FALSE, kSendLockName);
    if (h != nullptr) {
      HANDLE expected = nullptr;
      // Two threads of one process may race here: keep the first handle.
      if (InterlockedCompareExchangePointer(&g_send_lock, h, expected) != nullptr) CloseHandle(h);
    }
  }
  return g_send_lock;
}

// Waits for the lock while serving sent messages; true when this thread now holds it.
bool acquire_send_lock(HANDLE lock, DWORD timeout_ms) noexcept {
  // Nobody else sending, the usual case: one look, without setting up a wait on the queue.
  const DWORD free_now = WaitForSingleObject(lock, 0);
  if (free_now == WAIT_OBJECT_0 || free_now == WAIT_ABANDONED_0) return true;
  const DWORD start = GetTickCount();
  for (;;) {
    const DWORD elapsed = GetTickCount() - start;
    if (elapsed >= timeout_ms) return false;
    const DWORD r = MsgWaitForMultipleObjects(1, &lock, FALSE, timeout_ms - elapsed, QS_SENDMESSAGE);
    if (r == WAIT_OBJECT_0 || r == WAIT_ABANDONED_0) return true;  // abandoned: its owner died
    if (r != WAIT_OBJECT_0 + 1) return false;
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
}

}  // namespace

HWND recording_window_fast() noexcept {
  const SharedBlock& shared = shared_block();
  HWND shared_window = shared.recorder_window;
  if (shared_window == nullptr) return nullptr;  // idle
  if (g_recording.window == nullptr || g_recording.get_message_hook != shared.get_message_hook ||
      g_recording.cbt_hook != shared.cbt_hook) {
    // First sight of this recording in this process.
    const DWORD process = window_process(shared_window);
    if (process == 0) return nullptr;
    if (shared.recorder_process != 0 && shared.recorder_process != process) return nullptr;
    g_recording = {shared_window, process, shared.get_message_hook, shared.cbt_hook};
  }
  return g_recording.window;
}

HWND recording_window() noexcept {
  HWND window = recording_window_fast();
  // Gone, or the handle now names a window of another process: the recording has no receiver.
  if (window == nullptr || window_process(window) != g_recording.process) return nullptr;
  return window;
}

void forget_recording() noexcept { g_recording = {}; }

bool send_record(int kind, const void* record, uint64_t size) noexcept {
  SharedBlock& shared = shared_block();
  // Only the cheap look before the lock: the recorder window is checked once it is held.
  if (record == nullptr || recording_window_fast() == nullptr) return false;
  HANDLE lock = send_lock();
  if (lock == nullptr) return false;
  if (!acquire_send_lock(lock, kSendLockTimeoutMs)) {
    // Another sender held the lock all that time: the host did not take its record either.
    if (recording_window() != nullptr) InterlockedIncrement(&shared.records_offered);
    return false;
  }
  HWND recorder = recording_window();  // the recording may have ended while this thread waited
  bool sent = false;
  if (recorder != nullptr && !recorder_answers(recorder)) {
    InterlockedIncrement(&shared.records_offered);  // dropped at once: the host still does not answer
  } else if (recorder != nullptr) {
    // Busy before counted: a recorder that finds this record counted but not arrived while the
    // flag is set knows that it is in flight, not lost.
    shared.send_busy = 1;
    InterlockedIncrement(&shared.records_offered);
    DWORD_PTR ignored = 0;
    if (SendMessageTimeoutA(recorder, WM_NULL, 0, 0, SMTO_NORMAL, kRecordAnswerTimeoutMs, &ignored) == 0) {
      mark_unresponsive(recorder);
    } else {
      g_copy_data.dwData = static_cast<ULONG_PTR>(static_cast<LONG_PTR>(kind));
      g_copy_data.cbData = static_cast<DWORD>(size);
      g_copy_data.lpData = const_cast<void*>(record);
      sent = SendMessageTimeoutA(recorder, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&g_copy_data),
                                 SMTO_NORMAL, kRecordSendTimeoutMs, &ignored) != 0;
      if (!sent) mark_unresponsive(recorder);
    }
    shared.send_busy = 0;
  }
  ReleaseMutex(lock);
  return sent;
}

LRESULT send_message_remotely(HWND window, UINT message, WPARAM wParam, void* buffer, uint64_t size,
                              bool* served) noexcept {
  if (served != nullptr) *served = false;
  if (size > kRemoteBufferSize || !remote_send_allowed(message)) return 0;
  SharedBlock& shared = shared_block();
  LONG request = InterlockedIncrement(&shared.remote_counter);
  if (request == 0) request = InterlockedIncrement(&shared.remote_counter);
  shared.remote_message = message;
  if (buffer != nullptr && size != 0) std::memcpy(shared.remote_buffer, buffer, size);
  if (shared.remote_send_message == 0) shared.remote_send_message = registered_messages().send_remotely;
  // A window the hook does not serve leaves the result alone: start from 0, not from the answer
  // of an earlier send.
  shared.remote_result = 0;
  shared.remote_served = 0;
  shared.remote_serial = request;
  DWORD_PTR ignored = 0;
  const bool answered = SendMessageTimeoutA(window, registered_messages().send_remotely, wParam,
                                            static_cast<LPARAM>(request), SMTO_NORMAL,
                                            kRemoteSendTimeoutMs, &ignored) != 0;
  const DWORD error = answered ? ERROR_SUCCESS : GetLastError();
  // Closed: a target that wakes up later serves nothing into the next request's buffer.
  InterlockedCompareExchange(&shared.remote_serial, 0, request);
  if (!answered || shared.remote_served != request) {
    shared.remote_result = 0;
    SetLastError(answered ? ERROR_SUCCESS : (error != 0 ? error : ERROR_TIMEOUT));
    return 0;
  }
  if (buffer != nullptr && size != 0) std::memcpy(buffer, shared.remote_buffer, size);
  if (served != nullptr) *served = true;
  return shared.remote_result;
}

void serve_remote_send(HWND window, WPARAM wParam, LPARAM request) noexcept {
  SharedBlock& shared = shared_block();
  const LONG serial = static_cast<LONG>(request);
  // Only the open request, and only a message the module itself sends remotely: whoever else
  // writes the shared block cannot make the target send itself anything else.
  if (serial == 0 || serial != shared.remote_serial) return;
  const UINT message = shared.remote_message;
  if (!remote_send_allowed(message)) return;
  const LRESULT result = SendMessageA(window, message, wParam, reinterpret_cast<LPARAM>(shared.remote_buffer));
  if (shared.remote_serial != serial) return;  // the recorder gave up meanwhile
  shared.remote_result = result;
  shared.remote_served = serial;
}

}  // namespace vantrel
