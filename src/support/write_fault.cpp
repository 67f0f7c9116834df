/*
 * Counts the write steps taken since set_write_fault and refuses only the step whose number equals
 * the chosen one.
 */
#include "support/write_fault.h"

namespace vantrel {
namespace {
unsigned g_fail_at = 0;
unsigned g_steps = 0;
}  // namespace

void set_write_fault(unsigned fail_at) {
  g_fail_at = fail_at;
  g_steps = 0;
}

unsigned write_steps_taken() { return g_steps; }

bool write_step_allowed() {
  ++g_steps;
  return g_fail_at == 0 || g_steps != g_fail_at;
}

}  // namespace vantrel
