// Second process of the shared-section test: loads the probe DLL and exits with the value it
// finds there (or 1000000 when the DLL cannot be used).
#include <windows.h>

int main() {
  HMODULE dll = LoadLibraryA("shared_probe.dll");
  if (!dll) return 1000000;
  auto read = reinterpret_cast<LONG (*)()>(reinterpret_cast<void*>(GetProcAddress(dll, "probe_read")));
  if (!read) return 1000000;
  return static_cast<int>(read());
}
