// An in-process automation object that faults inside the runner during a player step, as a
// playback object of another build can: `new ActiveXObject("Vantrel.CrashFixture")`, then
// `.Open()` shows a window "Crash Fixture" (class VantrelCrashFixture) on the job's own thread.
// When its text is first asked (the player's finder does so while it looks for it), the window's
// procedure waits on a worker thread of the object that writes through a null pointer. The fault
// is on a thread of its own because the system swallows one raised in a window procedure called
// back from a message. Registered by the test that uses it.
#include <windows.h>
#include <objbase.h>

namespace {

// {6A1F3C52-8E0B-4D7A-9C35-2B7E41D0F9A8}
const CLSID kClsid = {0x6a1f3c52, 0x8e0b, 0x4d7a, {0x9c, 0x35, 0x2b, 0x7e, 0x41, 0xd0, 0xf9, 0xa8}};
constexpr DISPID kOpen = 1;

HINSTANCE g_module = nullptr;
bool g_armed = false;

DWORD WINAPI worker(LPVOID) {
  volatile int* nowhere = nullptr;
  *nowhere = 1;
  return 0;
}

LRESULT CALLBACK fixture_proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (g_armed && msg == WM_GETTEXT) {
    // The caller waits on the object's worker, which faults.
    g_armed = false;
    if (HANDLE t = CreateThread(nullptr, 0, &worker, nullptr, 0, nullptr)) WaitForSingleObject(t, INFINITE);
  }
  return DefWindowProcW(w, msg, wp, lp);
}

HRESULT open_window() {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = &fixture_proc;
  wc.hInstance = g_module;
  wc.lpszClassName = L"VantrelCrashFixture";
  RegisterClassW(&wc);
  HWND w = CreateWindowExW(0, wc.lpszClassName, L"Crash Fixture", WS_OVERLAPPEDWINDOW, 40, 40, 300, 200, nullptr,
                           nullptr, g_module, nullptr);
  if (!w) return HRESULT_FROM_WIN32(GetLastError());
  ShowWindow(w, SW_SHOWNOACTIVATE);
  g_armed = true;
  return S_OK;
}

class Fixture final : public IDispatch {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (riid == IID_IUnknown || riid == IID_IDispatch) {
      *out = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG n = InterlockedDecrement(&refs_);
    if (n == 0) delete this;
    return static_cast<ULONG>(n);
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    if (count != 1 || lstrcmpiW(names[0], L"Open") != 0) {
      for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
      return DISP_E_UNKNOWNNAME;
    }
    ids[0] = kOpen;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*,
                                   UINT*) override {
    if (id != kOpen) return DISP_E_MEMBERNOTFOUND;
    if (result) VariantInit(result);
    return open_window();
  }

 private:
  LONG refs_ = 1;
};

class Factory final : public IClassFactory {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
      *out = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** out) override {
    *out = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    Fixture* f = new Fixture;
    const HRESULT hr = f->QueryInterface(riid, out);
    f->Release();
    return hr;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
};

Factory g_factory;

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) g_module = module;
  return TRUE;
}

STDAPI DllGetClassObject(REFCLSID clsid, REFIID riid, LPVOID* out) {
  if (clsid != kClsid) {
    *out = nullptr;
    return CLASS_E_CLASSNOTAVAILABLE;
  }
  return g_factory.QueryInterface(riid, out);
}

// The window's procedure lives here: the module stays loaded.
STDAPI DllCanUnloadNow() { return S_FALSE; }
