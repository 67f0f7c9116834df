// The table of 18 factories (one object per slot and process, built when the module loads), the
// lookup of a factory by slot, the dispatcher the hooks call, and the walks over the table.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "capture/mrActionFactory.h"
#include "support/platform.h"

class mrRecorder;

namespace vantrel {

// The factory of `slot`, or null. With raw mode on and `ignore_raw_mode` false only slot 1 is found.
VANTREL_API mrActionFactory* get_factory(int slot, bool ignore_raw_mode) noexcept;

// Offers a hooked message to slots 17 down to 1 (18 down to 1 in diagnostic mode, see
// mrRecorder::set_diagnostic_mode) until one takes it, and answers the slot that took it (0 none).
// A message that arrives while a factory of this process is handling another one is dropped.
VANTREL_API int dispatch_message(int kind, int code, WPARAM wParam, LPARAM lParam) noexcept;

// Offers a checkpoint over `window` to the factories, top slot first, as messages are offered (what
// the factories' reading sends meanwhile is not dispatched); the first that takes it fills
// `record`, whose slot and window are then set unless it records nothing.
void checkpoint_walk(HWND window, const POINT& screen, mrCheckpointRec& record) noexcept;

// Walks of the recorder side (raw mode ignored).
// Slots 1-17 (1-18 in diagnostic mode), set_recorder.
VANTREL_API void bind_factories(mrRecorder* recorder) noexcept;
// Every slot bound to `recorder` goes back to no recorder.
VANTREL_API void unbind_factories(mrRecorder* recorder) noexcept;
// Slots 1-17 (1-18 in diagnostic mode), on_start_record.
VANTREL_API void notify_start_record() noexcept;
// Slots 17 down to 1; the first answer other than cmNOT_MINE (cmNOT_MINE when none).
VANTREL_API mrContextMenuRes context_menu_walk(HWND window, const char* class_name,
                                               const POINT& point);

// Slots 17 down to 1; the first answer other than drNONE (drNONE when none).
VANTREL_API mrDeclarationRes declaration_walk(const mrWindowInfo* window, std::string& declaration,
                                              std::string& recursive_declaration,
                                              std::string& variable_name);

// Test seam: puts `factory` (not owned; null restores the built-in one) into `slot` of this
// process and returns the factory that was there.
VANTREL_API mrActionFactory* replace_factory(int slot, mrActionFactory* factory) noexcept;

}  // namespace vantrel
