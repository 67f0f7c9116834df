// A seam for the savers of the resource map: every step that writes to disk (a block of an
// archive, a line block of a script, an XML file, the replacing of an old file) asks first. Tests
// make the Nth step fail to show that an interrupted save leaves the previous files whole.
#pragma once

#include "support/platform.h"

namespace vantrel {

// From now on, fail the `fail_at`-th write step (1-based); 0 never fails. Resets the step count.
VANTREL_API void set_write_fault(unsigned fail_at);
// Write steps taken since the last set_write_fault.
VANTREL_API unsigned write_steps_taken();
// Called by a writer before each step: false means "fail this step".
VANTREL_API bool write_step_allowed();

}  // namespace vantrel
