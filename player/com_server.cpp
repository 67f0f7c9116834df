// COM plumbing of vantrel-player.dll: the playback object (a hand-written IDispatch over the
// member table), its class factory, the DLL entry points, registration (machine-wide with
// DllRegisterServer, per user with DllInstall) and the step log's observer.
#include <windows.h>
#include <objbase.h>
#include <oleauto.h>

#include <chrono>
#include <cstring>
#include <string>

#include "core.h"
#include "input.h"
#include "members.h"
#include "player_observer.h"
#include "support/long_text.h"
#include "target_link.h"
#include "wait_note.h"

namespace player {

// {61218C49-509B-4DFA-9B49-72567086A54A}
const CLSID kClsid = {0x61218c49, 0x509b, 0x4dfa, {0x9b, 0x49, 0x72, 0x56, 0x70, 0x86, 0xa5, 0x4a}};
// {37A54CE5-E7E2-4266-8E21-A67AA9DBB652}: the dispinterface of the type library
const IID kDispIid = {0x37a54ce5, 0xe7e2, 0x4266, {0x8e, 0x21, 0xa6, 0x7a, 0xa9, 0xdb, 0xb6, 0x52}};
// The registry keys are built from this text rather than from kClsid, so both must name the same
// class.
const char kClsidText[] = "{61218C49-509B-4DFA-9B49-72567086A54A}";
// Written as the class's TypeLib value, and parsed back by CLSIDFromString in unregister_in to
// remove the type library's registration.
const char kLibidText[] = "{E839D9EC-F49C-4779-A485-8F32EDFC7362}";
// Both ProgIDs are registered and point at the class; only the first is written as the class's own
// ProgID value.
const char* const kProgIds[] = {"ZaderOruzev.ZaderOruzev", "Vantrel.Player"};

namespace {

// Set once at process attach in DllMain; module_path reads it for the InprocServer32 path and the
// type library load.
HMODULE g_module = nullptr;
// Live PlayerObjects: each constructor increments it and each destructor decrements it;
// DllCanUnloadNow and the release of the target hooks depend on it.
LONG g_objects = 0;
// Raised and lowered only by IClassFactory::LockServer; DllCanUnloadNow refuses while it is above
// zero.
LONG g_locks = 0;
// Initialized at process attach and deleted at detach, so every reader and
// VantrelPlayerSetObserver run between those two points.
CRITICAL_SECTION g_observer_lock;
// All null means no observer; each reporting function checks its own callback before building any
// text.
VantrelPlayerObserver g_observer = {nullptr, nullptr, nullptr, nullptr};

// Returns a copy taken under the lock, so the callbacks run outside it and a new observer set
// meanwhile does not change the one this call uses.
VantrelPlayerObserver current_observer() {
  EnterCriticalSection(&g_observer_lock);
  const VantrelPlayerObserver observer = g_observer;
  LeaveCriticalSection(&g_observer_lock);
  return observer;
}

// Each vocabulary name becomes an entry {name text, kind, on_name handler}; an entry's position in
// kMembers gives its DISPID (index + 1).
#define VANTREL_PLAYER_FINDER(name) {#name, MemberKind::Finder, on_##name},
#define VANTREL_PLAYER_ACTION(name) {#name, MemberKind::Action, on_##name},
#define VANTREL_PLAYER_PROPERTY(name) {#name, MemberKind::Property, on_##name},
const Member kMembers[] = {VANTREL_PLAYER_VOCABULARY(VANTREL_PLAYER_FINDER, VANTREL_PLAYER_ACTION,
                                                     VANTREL_PLAYER_PROPERTY)};
#undef VANTREL_PLAYER_FINDER
#undef VANTREL_PLAYER_ACTION
#undef VANTREL_PLAYER_PROPERTY
// Bounds the DISPID check in Invoke and the name search in GetIDsOfNames.
constexpr size_t kMemberCount = sizeof kMembers / sizeof kMembers[0];
constexpr size_t kLongestMessage = 2000;

// The texts are kept as locals because the step holds only c_str pointers, which stay valid just
// while the callback runs.
void report_step_start(const Call& call) {
  const VantrelPlayerObserver observer = current_observer();
  if (!observer.on_step_start) return;
  const std::string text = call.text_of_call();
  const std::string chain = call.node()->chain();
  VantrelPlayerStepStart step = {};
  step.call = text.c_str();
  step.chain = chain.c_str();
  step.find_timeout = call.node()->settings->find_timeout_ms;
  observer.on_step_start(observer.context, &step);
}

// attempts counts the first try plus the second tries noted, so one second try reports 2;
// top_level is null when the call has no window.
void report_step(const Call& call, double ms, HRESULT result, const std::string& error, const SecondTries& tries) {
  const VantrelPlayerObserver observer = current_observer();
  if (!observer.on_step) return;
  const std::string text = call.text_of_call();
  const std::string chain = call.node()->chain();
  VantrelPlayerStep step = {};
  step.call = text.c_str();
  step.chain = chain.c_str();
  step.found = call.found.c_str();
  step.window = call.window;
  step.top_level = call.window ? GetAncestor(call.window, GA_ROOT) : nullptr;
  step.milliseconds = ms;
  step.result = result;
  step.error = error.c_str();
  step.check = call.check ? 1 : 0;
  step.expected = call.expected.c_str();
  step.actual = call.actual.c_str();
  step.attempts = 1 + tries.count;
  step.note = tries.why.c_str();
  observer.on_step(observer.context, &step);
}

class PlayerObject final : public IDispatch {
 public:
  // refs_ starts at 1, so the creator owns the first reference.
  explicit PlayerObject(NodePtr node) : node_(std::move(node)) { InterlockedIncrement(&g_objects); }
  ~PlayerObject() {
    // The last object of the playback object takes the hooks it set in the targets with it.
    if (InterlockedDecrement(&g_objects) == 0) TargetLink::release_all();
  }

  // The type library's dispinterface IID is answered too, with the same IDispatch.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == kDispIid) {
      *out = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&refs_); }
  // Returns the count as decremented; at zero the object is deleted and its destructor may release
  // the target hooks.
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = InterlockedDecrement(&refs_);
    if (left == 0) delete this;
    return left;
  }

  // No type information is offered, so a caller binds by name through GetIDsOfNames.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info) *info = nullptr;
    return DISP_E_BADINDEX;
  }

  // Only the first name, the member, is resolved; any later name is a named argument, gets
  // DISPID_UNKNOWN and makes the result DISP_E_UNKNOWNNAME. The match ignores case and does not
  // stop at the first hit, so the last matching entry wins: the entry at index 2 answers DISPID 3.
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    if (!names || !ids) return E_POINTER;
    HRESULT hr = S_OK;
    for (UINT i = 0; i < count; ++i) {
      ids[i] = DISPID_UNKNOWN;
      if (i > 0) {  // we take no named arguments
        hr = DISP_E_UNKNOWNNAME;
        continue;
      }
      const std::string name = narrow(names[i]);
      for (size_t m = 0; m < kMemberCount; ++m) {
        if (_stricmp(kMembers[m].name, name.c_str()) == 0) ids[i] = static_cast<DISPID>(m + 1);
      }
      if (ids[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
  }

  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO* excep, UINT* arg_err) override {
    if (arg_err) *arg_err = 0;
    // Checked before the range test, because DISPID_VALUE is 0 and would otherwise be rejected as
    // an unknown member.
    if (id == DISPID_VALUE && (flags & DISPATCH_PROPERTYGET)) {
      // The object as a value: its chain, so that WScript.Echo(window) shows what it stands for.
      if (result) {
        VariantInit(result);
        result->vt = VT_BSTR;
        result->bstrVal = SysAllocString(widen(node_->chain()).c_str());
      }
      return S_OK;
    }
    // Rejects 0 with any flags other than a property get, negative ids, and ids past the table.
    if (id < 1 || static_cast<size_t>(id) > kMemberCount) return DISP_E_MEMBERNOTFOUND;
    const Member& member = kMembers[id - 1];
    // A put by reference counts as an assignment too.
    const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    if (member.kind != MemberKind::Property && put)
      return exception(excep, std::string(member.name) + " is a method, not a property: it cannot be assigned");
    // A finder or action must come with DISPATCH_METHOD; a plain property get of one is refused
    // here.
    if (member.kind != MemberKind::Property && !(flags & DISPATCH_METHOD)) {
      // Read without a call (obj.Click): a function value we do not have.
      return exception(excep, std::string(member.name) + " is a method, not a property: call it, " + member.name +
                                  "(...)");
    }
    // Initialized before the handler so that it can store its return value there.
    if (result) VariantInit(result);
    Call call(member.name, node_, params, flags, result);
    // Only actions and property assignments reach the observer; finders and property reads run
    // unreported.
    const bool logged = member.kind == MemberKind::Action || (member.kind == MemberKind::Property && put);
    const auto start = std::chrono::steady_clock::now();
    std::string error;
    // Taken and dropped here so that the tries taken after the handler are only those noted during
    // this call.
    take_second_tries();
    try {
      // Inside the try, so a failure while building the start report becomes this call's error as
      // well.
      if (logged) report_step_start(call);
      member.handler(call);
    } catch (const PlayerError& e) {
      // A PlayerError's message is passed on as it is; the other arms prefix the member's name.
      error = e.message;
    } catch (const std::bad_alloc&) {
      error = std::string(member.name) + ": out of memory";
    } catch (...) {
      error = std::string(member.name) + ": internal error";
    }
    // A message that quotes a long text the target holds stays readable (the job's own texts are
    // shortened where they are quoted).
    error = vantrel::message_cut(error, kLongestMessage);
    // The time includes the start report as well as the handler.
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const HRESULT hr = error.empty() ? S_OK : DISP_E_EXCEPTION;
    const SecondTries tries = take_second_tries();
    // The observer gets E_FAIL for a failed step, while the caller gets DISP_E_EXCEPTION.
    if (logged) report_step(call, ms, error.empty() ? S_OK : E_FAIL, error, tries);
    if (error.empty()) return S_OK;
    // Clears whatever the handler stored before it failed, so no value comes back with the error.
    if (result) VariantClear(result);
    exception(excep, error);
    return hr;
  }

 private:
  // The error the job receives as a JScript Error with this message.
  static HRESULT exception(EXCEPINFO* excep, const std::string& message) {
    // The EXCEPINFO is filled only when given, but the caller always gets DISP_E_EXCEPTION.
    if (excep) {
      std::memset(excep, 0, sizeof *excep);
      excep->wCode = 0;
      excep->scode = E_FAIL;
      excep->bstrSource = SysAllocString(L"Vantrel.Player");
      excep->bstrDescription = SysAllocString(widen(message).c_str());
    }
    return DISP_E_EXCEPTION;
  }

  LONG refs_ = 1;
  NodePtr node_;
};

// A single static instance: AddRef and Release return fixed values and count nothing, so the
// factory is never deleted.
class Factory final : public IClassFactory {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
      *out = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  // Each instance gets a fresh root node with its own Settings. QueryInterface adds the caller's
  // reference and Release drops the creator's, so a failed query deletes the object; an exception
  // from an allocation becomes E_OUTOFMEMORY.
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    try {
      auto root = std::make_shared<Node>();
      root->settings = std::make_shared<Settings>();
      root->kind = NodeKind::Root;
      PlayerObject* object = new PlayerObject(root);
      const HRESULT hr = object->QueryInterface(riid, out);
      object->Release();
      return hr;
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    if (lock) InterlockedIncrement(&g_locks);
    else InterlockedDecrement(&g_locks);
    return S_OK;
  }
};

Factory g_factory;

// ---- registration -------------------------------------------------------------------------------

// The player's texts are UTF-8: the module's path is read and written in UTF-16, so a folder name
// outside the machine's code page is registered as it is.
std::string module_path() {
  // GetModuleFileNameW cuts a longer path to this buffer, which keeps it terminated.
  wchar_t path[MAX_PATH * 4] = {};
  GetModuleFileNameW(g_module, path, MAX_PATH * 4);
  return narrow(path);
}

// Creates the key and any missing parent keys, then writes a REG_SZ; a null name writes the key's
// default value. The size is in bytes and includes the terminator: "Apartment" gives (9 + 1) * 2 =
// 20.
LONG set_value(HKEY root, const std::string& key, const char* name, const std::string& value) {
  HKEY k = nullptr;
  LONG rc = RegCreateKeyExW(root, widen(key).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr);
  if (rc != ERROR_SUCCESS) return rc;
  const std::wstring wide_value = widen(value);
  rc = RegSetValueExW(k, name ? widen(name).c_str() : nullptr, 0, REG_SZ,
                      reinterpret_cast<const BYTE*>(wide_value.c_str()),
                      static_cast<DWORD>((wide_value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(k);
  return rc;
}

// The per-user type library calls, looked up at run time (not every SDK declares them).
using RegisterForUserFn = HRESULT(WINAPI*)(ITypeLib*, OLECHAR*, OLECHAR*);
using UnregisterForUserFn = HRESULT(WINAPI*)(REFGUID, WORD, WORD, LCID, SYSKIND);

// Looks only in an already loaded oleaut32.dll and yields null when the module or the export is
// missing; the cast goes through a plain function pointer type.
template <typename Fn>
Fn oleaut32_proc(const char* name) {
  HMODULE oleaut = GetModuleHandleA("oleaut32.dll");
  FARPROC proc = oleaut ? GetProcAddress(oleaut, name) : nullptr;
  return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(proc));
}

// classes is empty for HKEY_CLASSES_ROOT or "Software\\Classes\\" for the user's hive. The put
// lambda stops writing after the first failure, which is returned as HRESULT_FROM_WIN32.
HRESULT register_in(HKEY root, const std::string& classes, bool per_user) {
  const std::string clsid_key = classes + "CLSID\\" + kClsidText;
  const std::string path = module_path();
  LONG rc = ERROR_SUCCESS;
  auto put = [&](const std::string& key, const char* name, const std::string& value) {
    if (rc == ERROR_SUCCESS) rc = set_value(root, key, name, value);
  };
  put(clsid_key, nullptr, "Vantrel playback object");
  put(clsid_key + "\\InprocServer32", nullptr, path);
  put(clsid_key + "\\InprocServer32", "ThreadingModel", "Apartment");
  put(clsid_key + "\\ProgID", nullptr, kProgIds[0]);
  put(clsid_key + "\\TypeLib", nullptr, kLibidText);
  for (const char* progid : kProgIds) {
    put(classes + progid, nullptr, "Vantrel playback object");
    put(classes + progid + "\\CLSID", nullptr, kClsidText);
  }
  if (rc != ERROR_SUCCESS) return HRESULT_FROM_WIN32(rc);
  // The type library embedded as resource 1, for <reference object="..."/> in a job.
  ITypeLib* lib = nullptr;
  const std::wstring wpath = widen(path);
  // REGKIND_NONE only loads the library; it is registered below, per user or machine-wide, and a
  // missing per-user function gives E_NOTIMPL.
  HRESULT hr = LoadTypeLibEx(wpath.c_str(), REGKIND_NONE, &lib);
  if (FAILED(hr)) return hr;
  if (per_user) {
    auto for_user = oleaut32_proc<RegisterForUserFn>("RegisterTypeLibForUser");
    hr = for_user ? for_user(lib, const_cast<LPOLESTR>(wpath.c_str()), nullptr) : E_NOTIMPL;
  } else {
    hr = RegisterTypeLib(lib, const_cast<LPOLESTR>(wpath.c_str()), nullptr);
  }
  lib->Release();
  return hr;
}

// Failed deletions are ignored, so this always returns S_OK; the type library is unregistered as
// version 1.0 for SYS_WIN64, per user only when that function is found.
HRESULT unregister_in(HKEY root, const std::string& classes, bool per_user) {
  RegDeleteTreeA(root, (classes + "CLSID\\" + kClsidText).c_str());
  for (const char* progid : kProgIds) RegDeleteTreeA(root, (classes + progid).c_str());
  GUID libid;
  if (SUCCEEDED(CLSIDFromString(widen(kLibidText).c_str(), &libid))) {
    auto for_user = oleaut32_proc<UnregisterForUserFn>("UnRegisterTypeLibForUser");
    if (!per_user) UnRegisterTypeLib(libid, 1, 0, LOCALE_NEUTRAL, SYS_WIN64);
    else if (for_user) for_user(libid, 1, 0, LOCALE_NEUTRAL, SYS_WIN64);
  }
  return S_OK;
}

}  // namespace

// Tells the observer that a wait begins; nothing is sent when no wait callback is set.
void note_wait(const char* what, HWND window, UINT message, DWORD timeout_ms) noexcept {
  const VantrelPlayerObserver observer = current_observer();
  if (!observer.on_wait) return;
  const VantrelPlayerWait wait = {what, window, message, timeout_ms};
  observer.on_wait(observer.context, &wait);
}

// A null wait tells the observer that the wait announced by note_wait has ended.
void note_wait_end() noexcept {
  const VantrelPlayerObserver observer = current_observer();
  if (observer.on_wait) observer.on_wait(observer.context, nullptr);
}

const Member* members(size_t& count) {
  count = kMemberCount;
  return kMembers;
}

// No object is made when the caller asked for no result; otherwise the new object's first
// reference belongs to the VARIANT.
void Call::return_object(NodePtr node) {
  if (!result_) return;
  VariantInit(result_);
  result_->vt = VT_DISPATCH;
  result_->pdispVal = new PlayerObject(std::move(node));
}

}  // namespace player

using namespace player;

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_module = instance;
    InitializeCriticalSection(&g_observer_lock);
    // The DLL gets no thread attach or detach notifications, since it needs none.
    DisableThreadLibraryCalls(instance);
  } else if (reason == DLL_PROCESS_DETACH) {
    DeleteCriticalSection(&g_observer_lock);
  }
  return TRUE;
}

HRESULT WINAPI DllGetClassObject(REFCLSID clsid, REFIID riid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // Only the one class is served, through the static factory.
  if (clsid != kClsid) return CLASS_E_CLASSNOTAVAILABLE;
  return g_factory.QueryInterface(riid, out);
}

HRESULT WINAPI DllCanUnloadNow() {
  // S_OK only with no live playback object and no factory lock.
  return g_objects == 0 && g_locks == 0 ? S_OK : S_FALSE;
}

// Machine-wide: HKEY_CLASSES_ROOT (the only place Wine looks a ProgID up).
HRESULT WINAPI DllRegisterServer() {
  return register_in(HKEY_CLASSES_ROOT, "", false);
}

HRESULT WINAPI DllUnregisterServer() {
  return unregister_in(HKEY_CLASSES_ROOT, "", false);
}

// Per user (regsvr32 /n /i:user vantrel-player.dll): HKEY_CURRENT_USER\Software\Classes, which
// Windows merges into HKEY_CLASSES_ROOT for that user and which needs no administrator.
HRESULT WINAPI DllInstall(BOOL install, PCWSTR) {
  return install ? register_in(HKEY_CURRENT_USER, "Software\\Classes\\", true)
                 : unregister_in(HKEY_CURRENT_USER, "Software\\Classes\\", true);
}

// Lets an observer check that its VantrelPlayerStep has the size this DLL fills.
size_t WINAPI VantrelPlayerStepSize() { return sizeof(VantrelPlayerStep); }

void WINAPI VantrelPlayerSetObserver(const VantrelPlayerObserver* observer) {
  EnterCriticalSection(&g_observer_lock);
  // A null pointer clears every callback and the context; otherwise the structure is copied, so
  // the caller's memory need not outlive the call.
  g_observer = observer ? *observer : VantrelPlayerObserver{nullptr, nullptr, nullptr, nullptr};
  LeaveCriticalSection(&g_observer_lock);
}

}  // extern "C"
