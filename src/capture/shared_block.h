// The state that the recorder process and the hooked target process must both see. It lives in
// the ".SHARED" section of Vantrel.dll, which Windows maps once for every process that loads the
// module; everything else in the module exists once per process.
#pragma once

#include <windows.h>

#include <cstdint>

#include "support/platform.h"

namespace vantrel {

constexpr int kMaxIgnoredCommands = 16;
constexpr size_t kRemoteBufferSize = 1024;
constexpr size_t kForgetRingSize = 256;

// A window whose answers the recorder must forget: destroyed (its handle may name a new window
// next), or given a new text (the application may name windows by their texts).
struct ForgetEntry {
  HWND window;
  uint32_t destroyed;  // 1: destroyed; 0: only its text changed
  uint32_t reserved;
};

// Field order as the hook protocol lists it; all zero when the module loads.
struct SharedBlock {
  int32_t ignore_count;
  int32_t ignore_list[kMaxIgnoredCommands];
  HWND logged_window;
  uint32_t logged_window_locked;
  HWND last_mouse_window;
  uint8_t send_busy;  // set while a record is in flight; the exclusion itself is the send lock
  uint8_t raw_mode;
  uint32_t remote_send_message;
  HWND recorder_window;
  uint32_t remote_message;
  HHOOK cbt_hook;
  HHOOK call_window_ret_hook;
  HHOOK call_window_hook;
  HHOOK get_message_hook;
  LRESULT remote_result;
  char remote_buffer[kRemoteBufferSize];
  uint8_t logger_mode;  // diagnostic mode: the message logger (slot 18) is offered every message first
  // Kept beyond the documented fields. The process that owns the recorder window, so that a claim
  // left by a killed host can be recognised and taken over. Remote sends are numbered: the target
  // serves only the request that is still open and marks it served, so a request that timed out
  // can neither be served late nor leave its result for the next one.
  uint32_t recorder_process;
  volatile LONG remote_counter;
  volatile LONG remote_serial;  // the open request, 0 when none
  volatile LONG remote_served;  // the last request the target served
  uint32_t checkpoint_key;      // the checkpoint key (protocol.h); 0 for the default
  // The records the hooked target tried to hand to the recorder window during the running
  // recording (reset when it starts): the recorder compares it with the records it received to
  // tell the user how many were dropped because the host did not take them in time.
  volatile LONG records_offered;
  // Windows of the recorded thread whose answers the recorder must forget, written by the hooks
  // (one hooked thread writes) as they see them destroyed or retitled: entry n goes to
  // forget_ring[n % kForgetRingSize] before forget_serial becomes n + 1. The recorder reads what
  // was added since its last look; one that fell more than a ring behind forgets everything.
  volatile LONG forget_serial;
  ForgetEntry forget_ring[kForgetRingSize];
  // Diagnostic mode: the window the recorder is asking for its hot item while it makes a line of
  // the log (null when it is not asking). The hooks log no line of that question: every line would
  // bring another.
  HWND logger_question;
};

// The one shared instance (defined in shared_block.cpp). Exported so that test programs and tools
// can look at the state a recording leaves behind.
VANTREL_API SharedBlock& shared_block() noexcept;

}  // namespace vantrel
