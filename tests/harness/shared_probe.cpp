// A test DLL with one 32-bit value in a shared section, declared the way Vantrel.dll does it.
#include <windows.h>

#include "support/platform.h"

VANTREL_SHARED volatile LONG g_probe_value = 0;

extern "C" __declspec(dllexport) void probe_write(LONG v) { g_probe_value = v; }
extern "C" __declspec(dllexport) LONG probe_read() { return g_probe_value; }
