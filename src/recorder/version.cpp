/*
 * Reports the interface version to hosts through an unmangled C export.
 */
#include "recorder/vantrel.h"

// Returns a string literal, so callers never free it.
extern "C" const char* vantrel_version(void) { return "0.1.0"; }
