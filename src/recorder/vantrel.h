// The host's interface to Vantrel.dll: include this header and link against Vantrel.lib.
// The recorder object, the namer and the factories are exported as classes with their members.
#pragma once

#include "support/platform.h"

// Version of the interface; a host may compare it with what it was built against.
extern "C" VANTREL_API const char* vantrel_version(void);
