// Our own small layer for reading list controls of another process from the recorder: item texts
// of list boxes (the system marshals the list box text messages between processes) and bounded
// queries that give up on a target that does not answer, so a hung application cannot hang the
// recorder.
#pragma once

#include <windows.h>

#include <string>

#include "support/platform.h"

namespace vantrel {

// How long the recorder waits for a target's control to answer one query.
constexpr UINT kControlQueryTimeoutMs = 2000;

// SendMessageTimeoutA with that limit; `failed` when the window did not answer.
VANTREL_API LRESULT ask_control(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                LRESULT failed) noexcept;

}  // namespace vantrel

namespace zelListHelpers {

// The display text of item `index` of list box `list`; empty when it cannot be given (no such
// item, an owner-drawn box that keeps no strings, a target that does not answer). With `bounded`
// the text is cut to 259 bytes (whole characters), the size of the recorder's text fields.
VANTREL_API std::string get_list_item(HWND list, int index, bool bounded);

}  // namespace zelListHelpers
