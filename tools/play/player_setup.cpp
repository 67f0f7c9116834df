/*
 * Finds the playback COM server through its ProgID and registry entry. When the registration is
 * missing or names a file that is gone, it registers the DLL beside the runner.
 * ensure_player_registered ties these steps together, and the path it returns feeds load_player,
 * which fetches the step-log entry points from that module. Registration uses DllRegisterServer
 * under Wine and DllInstall(TRUE, "user") elsewhere.
 */
#include "player_setup.h"

#include <objbase.h>

#include "text.h"

namespace play {

const wchar_t kPlayerProgId[] = L"ZaderOruzev.ZaderOruzev";

// Wine is recognised by an ntdll export that the lookup does not find on Windows.
bool running_on_wine() {
  const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// Follows ProgID to CLSID, then to the InprocServer32 default value under HKEY_CLASSES_ROOT. Any
// failure gives "". `size` is in bytes, as RegGetValueW expects.
std::string registered_player_path() {
  CLSID clsid;
  if (FAILED(CLSIDFromProgID(kPlayerProgId, &clsid))) return std::string();
  wchar_t guid[64] = {};
  if (!StringFromGUID2(clsid, guid, 64)) return std::string();
  const std::wstring key = L"CLSID\\" + std::wstring(guid) + L"\\InprocServer32";
  wchar_t path[MAX_PATH * 4] = {};
  DWORD size = sizeof path;
  if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, path,
                   &size) != ERROR_SUCCESS)
    return std::string();
  return narrow(path, wcsnlen(path, MAX_PATH * 4));
}

bool register_player(const std::string& dll, std::string& error) {
  // Checked first, so a missing file gets a plain message rather than a load error code.
  if (GetFileAttributesW(widen(dll).c_str()) == INVALID_FILE_ATTRIBUTES) {
    error = "the playback object is not registered and " + dll + " is missing";
    return false;
  }
  const HMODULE module = LoadLibraryW(widen(dll).c_str());
  if (!module) {
    error = "cannot load " + dll + " (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  HRESULT hr = E_FAIL;
  if (running_on_wine()) {
    typedef HRESULT(STDAPICALLTYPE * RegisterFn)();
    const auto reg = reinterpret_cast<RegisterFn>(reinterpret_cast<void*>(GetProcAddress(module, "DllRegisterServer")));
    hr = reg ? reg() : E_NOTIMPL;
  } else {
    typedef HRESULT(STDAPICALLTYPE * InstallFn)(BOOL, LPCWSTR);
    const auto install = reinterpret_cast<InstallFn>(reinterpret_cast<void*>(GetProcAddress(module, "DllInstall")));
    hr = install ? install(TRUE, L"user") : E_NOTIMPL;
  }
  // The module is freed once the call returns; the registration it wrote stays.
  FreeLibrary(module);
  if (FAILED(hr)) {
    char code[16];
    wsprintfA(code, "%08lx", static_cast<unsigned long>(hr));
    error = "cannot register the playback object from " + dll + " (0x" + code + ")";
    return false;
  }
  return true;
}

std::string ensure_player_registered(const std::string& folder, std::string& error) {
  std::string path = registered_player_path();
  // A registration whose file still exists is used as it is.
  if (!path.empty() && GetFileAttributesW(widen(path).c_str()) != INVALID_FILE_ATTRIBUTES) return path;
  const std::string beside = folder + "vantrel-player.dll";
  // With no DLL beside the runner, this returns the stale or empty registered path without an
  // error.
  if (GetFileAttributesW(widen(beside).c_str()) == INVALID_FILE_ATTRIBUTES) return path;
  if (!register_player(beside, error)) return std::string();
  // Read again, so the caller gets the path the registry now names.
  return registered_player_path();
}

PlayerModule load_player(const std::string& path) {
  PlayerModule player;
  // An empty path or a failed load gives a module with every member null or zero.
  if (path.empty()) return player;
  player.module = LoadLibraryW(widen(path).c_str());
  if (!player.module) return player;
  player.set_observer = reinterpret_cast<VantrelPlayerSetObserverFn>(
      reinterpret_cast<void*>(GetProcAddress(player.module, "VantrelPlayerSetObserver")));
  const auto step_size = reinterpret_cast<VantrelPlayerStepSizeFn>(
      reinterpret_cast<void*>(GetProcAddress(player.module, "VantrelPlayerStepSize")));
  // `step_size` stays 0 when the module has no such export.
  if (step_size) player.step_size = step_size();
  return player;
}

}  // namespace play
