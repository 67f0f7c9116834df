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
// The recorder window that last let a send time out; sends to it use the short wait.
HWND g_unresponsive_recorder = nullptr;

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

bool send_record(int kind, const void* record, uint64_t size) noexcept {
  SharedBlock& shared = shared_block();
  HWND recorder = shared.recorder_window;
  if (recorder == nullptr || record == nullptr) return false;
  HANDLE lock = send_lock();
  if (lock == nullptr || !acquire_send_lock(lock, kSendLockTimeoutMs)) return false;
  shared.send_busy = 1;

  g_copy_data.dwData = static_cast<ULONG_PTR>(static_cast<LONG_PTR>(kind));
  g_copy_data.cbData = static_cast<DWORD>(size);
  g_copy_data.lpData = const_cast<void*>(record);
  const DWORD timeout =
      recorder == g_unresponsive_recorder ? kRecordSendRetryTimeoutMs : kRecordSendTimeoutMs;
  DWORD_PTR ignored = 0;
  const LRESULT sent = SendMessageTimeoutA(recorder, WM_COPYDATA, 0,
                                           reinterpret_cast<LPARAM>(&g_copy_data), SMTO_NORMAL,
                                           timeout, &ignored);
  g_unresponsive_recorder = sent != 0 ? nullptr : recorder;

  shared.send_busy = 0;
  ReleaseMutex(lock);
  return sent != 0;
}

LRESULT send_message_remotely(HWND window, UINT message, WPARAM wParam, void* buffer,
                              uint64_t size) noexcept {
  if (size > kRemoteBufferSize) return 0;
  SharedBlock& shared = shared_block();
  shared.remote_message = message;
  if (buffer != nullptr && size != 0) std::memcpy(shared.remote_buffer, buffer, size);
  if (shared.remote_send_message == 0) {
    shared.remote_send_message = RegisterWindowMessageA(kMsgSendRemotely);
  }
  // A window the hook does not serve leaves the result alone: start from 0, not from the answer
  // of an earlier send.
  shared.remote_result = 0;
  SendMessageA(window, shared.remote_send_message, wParam, 0);
  if (buffer != nullptr && size != 0) std::memcpy(buffer, shared.remote_buffer, size);
  return shared.remote_result;
}

void serve_remote_send(HWND window, WPARAM wParam) noexcept {
  SharedBlock& shared = shared_block();
  shared.remote_result = SendMessageA(window, shared.remote_message, wParam,
                                      reinterpret_cast<LPARAM>(shared.remote_buffer));
}

}  // namespace vantrel
