// Checks: Verify(property, expected) on any window or item of a job's chain. A check is also a
// wait: it reads the property again and again until it equals the expected value, and fails only
// when the find timeout (FindTimeout, 5000 ms unless the job sets it) has passed:
//   Verify("Text") on <chain>: expected "Total: 42", found "Total: 41" (after 5000 ms)
//
// Properties, read the way a user sees the control:
//   "Text"          a window's caption, an edit's or rich edit's whole text, a label's text, a
//                   status bar's part texts joined by "|"; a tree item's label; an option's value
//   "Checked"       true/false: check boxes and radio buttons, menu items, toolbar buttons, option
//                   tree check items (value "1"), CAD tree items (their check box)
//   "CheckedState"  tsUNCHECKED, tsCHECKED or tsINDETERMINATE: the same controls
//   "Selected"      the selected item's text of a combo box, group combo, list box, list view, tab
//                   control or ribbon customisation widget (several selected items: their texts
//                   joined by "|" in item order, "" for none); a tree's selected item as its
//                   numeric path ("1|2|1")
//   "Pos"           a track bar's position
//   "Enabled"       any window, a menu item or toolbar button; "Visible": any window
//   "Exists"        any window: false waits until the window is gone, true until it is there
//   "Cell(r,c)"     a grid cell's text (rows and columns count from 1)
//
// Between two reads the check waits on the target rather than for a fixed time: a bounded WM_NULL
// round trip (it returns once the target has handled what was sent to it before) and a short
// slice of this thread's message wait. Every read is bounded (SendMessageTimeout), so a target
// that hangs ends the check with an error within the wait.
#pragma once

#include "core.h"

namespace player {

void verify(Call& call);

}  // namespace player
