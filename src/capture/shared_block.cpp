#include "capture/shared_block.h"

#include "support/platform.h"

namespace vantrel {
namespace {
// Explicitly initialised: GCC only honours the section attribute on initialised data.
VANTREL_SHARED SharedBlock g_shared = {};
}  // namespace

SharedBlock& shared_block() noexcept { return g_shared; }

}  // namespace vantrel
