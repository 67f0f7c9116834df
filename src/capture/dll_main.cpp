// Process attach of Vantrel.dll. The module has no threads of its own, so per-thread attach and
// detach notifications are switched off; static initialisation (factory table, registered
// messages) has already run by the time DllMain is called.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(instance);
  return TRUE;
}
