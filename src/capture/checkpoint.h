// Checkpoints: the user points at a control and presses the checkpoint key (Ctrl+Shift+F11 unless
// the host set another), or the host asks for one; the factory whose control it is records what
// the control shows now as a check, "Verify(property, value);" on the control's declaration.
// Target side: recognising the request, finding the window under the mouse pointer and asking the
// factories. Recorder side: checking a checkpoint record and turning it into the job's text.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "capture/protocol.h"
#include "capture/record_check.h"
#include "support/platform.h"

namespace vantrel {

// ---- Target side ----

// True when `msg`, taken from the queue of the hooked thread, asks for a checkpoint: the
// checkpoint key pressed with its modifier keys (and no others), or the host's kMsgTakeCheckpoint.
bool is_checkpoint_request(const MSG& msg) noexcept;
// Takes the checkpoint at the mouse pointer and sends its record; a pointer over no window of
// this thread sends the record that says so.
void take_checkpoint() noexcept;

// For the factories' checkpoint(): the property and its value. A text or path that does not fit
// the record makes it a record of nothing, which says why.
VANTREL_API void set_checkpoint_text(mrCheckpointRec& record, uint32_t property, const std::string& text);
VANTREL_API void set_checkpoint_number(mrCheckpointRec& record, uint32_t property, int64_t number);
// The text a user sees on a window of this thread: its whole text; a status bar's part texts
// joined by "|".
VANTREL_API std::string shown_text(HWND window);
// The item of a tree or option tree the check is about.
VANTREL_API void set_checkpoint_item(mrCheckpointRec& record, uint32_t item_kind, const std::string& path);

// ---- Recorder side ----

// Checks `size` bytes of a checkpoint record: its size, the ends of its texts, its numbers' ranges,
// and (unless it records nothing, or `thread` is 0) that its window is a live window of `thread`.
VANTREL_API RecordVerdict check_checkpoint(const void* record, uint64_t size, DWORD thread) noexcept;
// The action text of a checked record: "Verify(\"Text\", \"Total: 42\");",
// "ItemByNumPath(\"1|2\").Verify(\"Checked\", true);".
VANTREL_API std::string checkpoint_line(const mrCheckpointRec& record);
// Why a record of slot 0 recorded nothing, for the host's live view.
VANTREL_API std::string checkpoint_refusal_text(uint32_t refusal);

}  // namespace vantrel
