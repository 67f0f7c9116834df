/*
 * Drives a JScript engine through ScriptHost, with the nested Site object answering the engine's
 * callbacks. create builds the engine and binds it to the Site; add_object stores an IDispatch in
 * the Site's map and announces its name to the engine; run feeds the blocks to the engine in
 * order; close shuts the engine down. The Site keeps the first error of a run, whether it came
 * through OnScriptError or from a failed ParseScriptText, and passes it once to the handler set
 * with on_error. The Site is reference-counted, so the engine's own reference can keep it alive
 * past ScriptHost's release.
 */
#include "script_host.h"

#include <activscp.h>

#include <map>

#include "text.h"

namespace play {

namespace {

// JScript's compile errors are its numbers 1000 to 1099 (facility "control", 0x800A....).
bool is_syntax_error(HRESULT code) {
  // For example, 0x800A03EA has 0x800A in its high half and 1002 in its low half, so it counts;
  // 0x800A01B6 has 438 in its low half and does not.
  const unsigned long c = static_cast<unsigned long>(code);
  return (c & 0xFFFF0000UL) == 0x800A0000UL && (c & 0xFFFF) >= 1000 && (c & 0xFFFF) < 1100;
}

}  // namespace

// The engine's view of us: named objects, and where its errors go.
class ScriptHost::Site final : public IActiveScriptSite, public IActiveScriptSiteWindow {
 public:
  // Each stored object carries one reference of its own, taken in add_object and dropped in the
  // destructor.
  std::map<std::wstring, IDispatch*> objects;
  // The blocks of the run in progress, indexed by the source context that run passes to
  // ParseScriptText; null outside run, so an error arriving then gets no file or line.
  const std::vector<ScriptBlock>* blocks = nullptr;
  // Set by the first error of a run; later errors are dropped until run clears it again.
  bool have_error = false;
  ScriptError error;
  // Points at ScriptHost's error_handler_ once run has started; null before that.
  std::function<void(const ScriptError&)>* handler = nullptr;

  virtual ~Site() {
    for (auto& o : objects) o.second->Release();
  }

  // Both interfaces share this object's one count. IUnknown is answered with the IActiveScriptSite
  // base, so every query for it yields the same pointer.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    if (riid == IID_IUnknown || riid == __uuidof(IActiveScriptSite)) {
      *out = static_cast<IActiveScriptSite*>(this);
    } else if (riid == __uuidof(IActiveScriptSiteWindow)) {
      *out = static_cast<IActiveScriptSiteWindow*>(this);
    } else {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }
  // The Site starts with the one reference ScriptHost holds; the last Release deletes it.
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = InterlockedDecrement(&refs_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  HRESULT STDMETHODCALLTYPE GetLCID(LCID* lcid) override {
    if (lcid) *lcid = LOCALE_USER_DEFAULT;
    return S_OK;
  }
  // Answers the engine's lookup of a name added with AddNamedItem by giving the stored object with
  // an added reference. A request that includes type information is refused even for a known name,
  // so named objects are reached only through IDispatch.
  HRESULT STDMETHODCALLTYPE GetItemInfo(LPCOLESTR name, DWORD mask, IUnknown** unknown, ITypeInfo** type) override {
    if (unknown) *unknown = nullptr;
    if (type) *type = nullptr;
    const auto found = objects.find(name ? name : L"");
    if (found == objects.end()) return TYPE_E_ELEMENTNOTFOUND;
    if (mask & SCRIPTINFO_ITYPEINFO) return TYPE_E_ELEMENTNOTFOUND;
    if ((mask & SCRIPTINFO_IUNKNOWN) && unknown) {
      *unknown = found->second;
      found->second->AddRef();
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDocVersionString(BSTR* version) override {
    if (version) *version = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE OnScriptTerminate(const VARIANT*, const EXCEPINFO*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnStateChange(SCRIPTSTATE) override { return S_OK; }
  // The deferred fill-in completes the EXCEPINFO before it is read; scode is preferred over the
  // 16-bit wCode, and an empty description becomes the code in hex, so 0x800A1391 reads "error
  // 0x800a1391".
  HRESULT STDMETHODCALLTYPE OnScriptError(IActiveScriptError* script_error) override {
    if (!script_error) return E_POINTER;
    EXCEPINFO info{};
    script_error->GetExceptionInfo(&info);
    if (info.pfnDeferredFillIn) info.pfnDeferredFillIn(&info);
    DWORD context = 0;
    ULONG line = 0;
    LONG column = 0;
    const bool positioned = SUCCEEDED(script_error->GetSourcePosition(&context, &line, &column));
    ScriptError e;
    e.code = info.scode ? info.scode : static_cast<HRESULT>(info.wCode);
    e.syntax = is_syntax_error(e.code);
    e.message = narrow_bstr(info.bstrDescription);
    if (e.message.empty()) e.message = "error 0x" + hex(static_cast<unsigned long>(e.code));
    if (blocks && context < blocks->size()) {
      e.file = (*blocks)[context].file;
      // The engine counts from the start line we gave it, which is zero-based.
      if (positioned) e.line = static_cast<unsigned>(line) + 1;
    }
    // The strings are freed whether or not this error is the one kept.
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrHelpFile);
    if (!have_error) {
      have_error = true;
      error = e;
      if (handler && *handler) (*handler)(e);
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE OnEnterScript() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnLeaveScript() override { return S_OK; }

  // The job has no window of its own for the engine's dialogs.
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override {
    if (window) *window = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return S_OK; }

  // Eight zero-padded lowercase hex digits: 0x80004005 gives "80004005".
  static std::string hex(unsigned long value) {
    char text[16];
    wsprintfA(text, "%08lx", value);
    return text;
  }

 private:
  LONG refs_ = 1;
};

// The Site is born with the single reference that the destructor releases after close.
ScriptHost::ScriptHost() : site_(new Site) {}

ScriptHost::~ScriptHost() {
  close();
  site_->Release();
}

// Resolves the ProgID, creates the engine in process, attaches the Site and calls InitNew. engine_
// is set only when every step succeeded, so after a failure run answers "no script engine".
bool ScriptHost::create(std::string& error) {
  CLSID clsid;
  if (FAILED(CLSIDFromProgID(L"JScript", &clsid))) {
    error = "the JScript engine is not registered";
    return false;
  }
  IActiveScript* engine = nullptr;
  HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IActiveScript),
                                reinterpret_cast<void**>(&engine));
  if (FAILED(hr)) {
    error = "cannot create the JScript engine (0x" + Site::hex(static_cast<unsigned long>(hr)) + ")";
    return false;
  }
  IActiveScriptParse* parse = nullptr;
  hr = engine->QueryInterface(__uuidof(IActiveScriptParse), reinterpret_cast<void**>(&parse));
  if (SUCCEEDED(hr)) hr = engine->SetScriptSite(site_);
  if (SUCCEEDED(hr)) hr = parse->InitNew();
  // The parse interface is needed here only for InitNew; run asks for it again.
  if (parse) parse->Release();
  if (FAILED(hr)) {
    engine->Release();
    error = "cannot start the JScript engine (0x" + Site::hex(static_cast<unsigned long>(hr)) + ")";
    return false;
  }
  engine_ = engine;
  return true;
}

// The new reference is taken before an old object of the same name is released, so adding the same
// object twice never drops its count to zero. Without an engine the object is only stored.
void ScriptHost::add_object(const std::wstring& name, IDispatch* object) {
  object->AddRef();
  auto& slot = site_->objects[name];
  if (slot) slot->Release();
  slot = object;
  if (engine_) engine_->AddNamedItem(name.c_str(), SCRIPTITEM_ISVISIBLE);
}

// Points the Site at these blocks and the handler, starts the engine, then parses the blocks in
// order until one fails. Whichever error is recorded first wins: a failed ParseScriptText builds
// its own error only when OnScriptError has not already recorded one.
bool ScriptHost::run(const std::vector<ScriptBlock>& blocks, ScriptError& error) {
  if (!engine_) {
    error.message = "no script engine";
    return false;
  }
  site_->blocks = &blocks;
  site_->handler = &error_handler_;
  site_->have_error = false;
  IActiveScriptParse* parse = nullptr;
  HRESULT hr = engine_->QueryInterface(__uuidof(IActiveScriptParse), reinterpret_cast<void**>(&parse));
  if (SUCCEEDED(hr)) hr = engine_->SetScriptState(SCRIPTSTATE_STARTED);
  for (size_t i = 0; SUCCEEDED(hr) && i < blocks.size(); ++i) {
    const std::wstring code = widen(blocks[i].text);
    EXCEPINFO info{};
    // A started engine runs each block as soon as it has parsed it.
    hr = parse->ParseScriptText(code.c_str(), nullptr, nullptr, nullptr, static_cast<DWORD_PTR>(i),
                                blocks[i].first_line - 1, SCRIPTTEXT_ISVISIBLE, nullptr, &info);
    if (FAILED(hr) && !site_->have_error) {
      ScriptError e;
      e.file = blocks[i].file;
      e.code = hr;
      e.message = narrow_bstr(info.bstrDescription);
      if (e.message.empty()) e.message = "the script engine failed (0x" + Site::hex(static_cast<unsigned long>(hr)) + ")";
      site_->have_error = true;
      site_->error = e;
      if (error_handler_) error_handler_(e);
    }
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrHelpFile);
  }
  if (parse) parse->Release();
  // Cleared so that an error reported after run returns does not index blocks that may be gone.
  site_->blocks = nullptr;
  if (site_->have_error) {
    error = site_->error;
    return false;
  }
  // A failure that recorded no error, such as a failed QueryInterface or SetScriptState, is
  // reported with its code alone.
  if (FAILED(hr)) {
    error.message = "the script engine failed (0x" + Site::hex(static_cast<unsigned long>(hr)) + ")";
    error.code = hr;
    return false;
  }
  return true;
}

// A second call does nothing, because engine_ is cleared; the Site's own object references stay
// until it is destroyed.
void ScriptHost::close() {
  if (!engine_) return;
  engine_->SetScriptState(SCRIPTSTATE_DISCONNECTED);
  engine_->Close();
  engine_->Release();
  engine_ = nullptr;
}

}  // namespace play
