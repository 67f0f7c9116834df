/*
 * Provides the WScript object that a job script sees. It is two IDispatch objects on one base,
 * which maps names to ids by their place in a member table and checks the kind of call before a
 * subclass handles it. WScript answers Echo, Quit, Sleep and its name and path properties through
 * the WScriptHost it was given. Arguments exposes the host's argument strings by index and by
 * count. Errors go back to the engine as DISP_E_EXCEPTION carrying a readable description.
 */
#include "wscript.h"

#include <oleauto.h>

#include <cmath>
#include <cwchar>

#include "support/long_text.h"
#include "text.h"

namespace play {

namespace {

// One automation member: its name and what it does with the caller's arguments (in JScript's
// order, first argument first).
struct Member {
  const wchar_t* name;
  WORD kinds;  // DISPATCH_METHOD / DISPATCH_PROPERTYGET accepted
};

// The engine turns DISP_E_EXCEPTION into a script error whose text is `message`; with no
// EXCEPINFO, only the code is returned.
HRESULT fail(EXCEPINFO* info, const std::string& message) {
  if (info) {
    *info = EXCEPINFO{};
    info->bstrSource = SysAllocString(L"WScript");
    info->bstrDescription = SysAllocString(widen(message).c_str());
    info->scode = E_INVALIDARG;
  }
  return DISP_E_EXCEPTION;
}

// Base of our two automation objects: reference counting, the type-info stubs, name lookup.
class DispatchBase : public IDispatch {
 public:
  // The member table is not copied, so it must outlive the object; the tables below are static.
  DispatchBase(const char* name, const Member* members, size_t count) : name_(name), members_(members), count_(count) {}
  virtual ~DispatchBase() = default;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDispatch) {
      *out = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }
  // The count starts at 1 (refs_), so whoever creates the object owns its first reference and the
  // last Release deletes it.
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = InterlockedDecrement(&refs_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }
  // No type information is offered, so the engine resolves every name through GetIDsOfNames.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (count) *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info) *info = nullptr;
    return DISP_E_BADINDEX;
  }
  // Names match without regard to case. The id is the table index plus one, so it never collides
  // with DISPID_VALUE (0): e.g. "quit" maps to 2, which is kQuit.
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    HRESULT result = S_OK;
    for (UINT i = 0; i < count; ++i) {
      ids[i] = DISPID_UNKNOWN;
      if (i > 0) {  // named arguments: none of our members take any
        result = DISP_E_UNKNOWNNAME;
        continue;
      }
      for (size_t m = 0; m < count_; ++m)
        if (_wcsicmp(names[i], members_[m].name) == 0) ids[i] = static_cast<DISPID>(m + 1);
      if (ids[i] == DISPID_UNKNOWN) result = DISP_E_UNKNOWNNAME;
    }
    return result;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO* info, UINT*) override {
    // DISPID_VALUE, the object called as a function as in WScript.Arguments(0), goes on to call();
    // any other id must lie within 1..count_.
    if (id != DISPID_VALUE && (id < 1 || static_cast<size_t>(id) > count_)) return DISP_E_MEMBERNOTFOUND;
    // E.g. WScript.Echo read without parentheses arrives as a property get on a method and gets
    // the "is a method" message.
    if (id != DISPID_VALUE && !(flags & members_[id - 1].kinds)) {
      const std::string member = std::string(name_) + "." + narrow(members_[id - 1].name, wcslen(members_[id - 1].name));
      if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) return fail(info, member + " cannot be assigned");
      if (members_[id - 1].kinds & DISPATCH_METHOD)
        return fail(info, member + " is a method, not a property: call it, " + member + "(...)");
      return fail(info, member + " is a property, not a method: write " + member + " without (...)");
    }
    std::vector<const VARIANT*> args;
    if (params) {
      if (params->cNamedArgs) return DISP_E_NONAMEDARGS;
      // rgvarg holds the arguments last first, so walking it backwards yields JScript's order.
      for (UINT i = params->cArgs; i-- > 0;) {
        const VARIANT* v = &params->rgvarg[i];
        if (V_VT(v) == (VT_VARIANT | VT_BYREF)) v = V_VARIANTREF(v);
        args.push_back(v);
      }
    }
    // Initialised before call(), so a member that sets nothing returns VT_EMPTY, which value_text
    // shows as "undefined".
    if (result) VariantInit(result);
    return call(id, args, result, info);
  }

 protected:
  // `id` is the member's place in the table plus one, or DISPID_VALUE.
  virtual HRESULT call(DISPID id, const std::vector<const VARIANT*>& args, VARIANT* result, EXCEPINFO* info) = 0;

  // NaN and infinity are rejected along with values that cannot become numbers.
  static bool to_number(const VARIANT* v, double& out) {
    VARIANT n;
    VariantInit(&n);
    if (FAILED(VariantChangeType(&n, const_cast<VARIANT*>(v), 0, VT_R8))) return false;
    out = V_R8(&n);
    return std::isfinite(out);
  }
  // A null `result`, where the caller ignores the value, is left alone.
  static void set_text(VARIANT* result, const std::string& text) {
    if (!result) return;
    V_VT(result) = VT_BSTR;
    V_BSTR(result) = SysAllocString(widen(text).c_str());
  }

 private:
  const char* name_;
  const Member* members_;
  size_t count_;
  LONG refs_ = 1;
};

// A value as the job wrote it, for messages: strings quoted, long ones cut.
std::string shown_value(const VARIANT& v) {
  const std::string text = vantrel::text_start(value_text(v), 100);
  // Only strings are quoted, so 5 and "5" can be told apart in a message.
  return V_VT(&v) == VT_BSTR ? "\"" + text + "\"" : text;
}

// The exit code a value stands for: numbers only (true is no exit code), whole, 0 to 255.
bool exit_code(const VARIANT& v, int& code) {
  // Booleans and strings are not in this list, so true and "3" are refused even though both could
  // convert to a number.
  switch (V_VT(&v)) {
    case VT_I1: case VT_I2: case VT_I4: case VT_I8: case VT_INT:
    case VT_UI1: case VT_UI2: case VT_UI4: case VT_UI8: case VT_UINT:
    case VT_R4: case VT_R8: case VT_DECIMAL: case VT_CY:
      break;
    default:
      return false;
  }
  VARIANT n;
  VariantInit(&n);
  if (FAILED(VariantChangeType(&n, const_cast<VARIANT*>(&v), 0, VT_R8))) return false;
  const double d = V_R8(&n);
  // E.g. 2.5 fails the floor test and 256 fails the range; NaN fails both comparisons, so the
  // negated test rejects it.
  if (!(d >= 0 && d <= 255) || d != std::floor(d)) return false;
  code = static_cast<int>(d);
  return true;
}

// WScript.Arguments.Item(i), also reached as WScript.Arguments(i).
HRESULT argument_item(const std::vector<std::string>& values, const std::vector<const VARIANT*>& args,
                      VARIANT* result, EXCEPINFO* info) {
  VARIANT n;
  VariantInit(&n);
  // The index goes through VariantChangeType, so a string such as "1" is accepted as well.
  if (args.size() != 1 || FAILED(VariantChangeType(&n, const_cast<VARIANT*>(args[0]), 0, VT_R8)))
    return fail(info, "WScript.Arguments.Item needs one number, the argument's index");
  const double index = V_R8(&n);
  // With two arguments, index 1 gives the second, and index 2 fails with "(the job has 2)".
  if (!(index >= 0 && index < static_cast<double>(values.size()) && index == std::floor(index)))
    return fail(info, "WScript.Arguments.Item: no argument " + value_text(*args[0]) + " (the job has " +
                          std::to_string(values.size()) + ")");
  if (result) {
    V_VT(result) = VT_BSTR;
    V_BSTR(result) = SysAllocString(widen(values[static_cast<size_t>(index)]).c_str());
  }
  return S_OK;
}

const Member kArgumentMembers[] = {
    {L"Item", DISPATCH_METHOD | DISPATCH_PROPERTYGET},
    {L"Count", DISPATCH_METHOD | DISPATCH_PROPERTYGET},
    {L"length", DISPATCH_PROPERTYGET},
};

class Arguments : public DispatchBase {
 public:
  explicit Arguments(const std::vector<std::string>& values)
      : DispatchBase("WScript.Arguments", kArgumentMembers, sizeof kArgumentMembers / sizeof kArgumentMembers[0]), values_(values) {}

 protected:
  HRESULT call(DISPID id, const std::vector<const VARIANT*>& args, VARIANT* result, EXCEPINFO* info) override {
    // Count (2) and length (3) both give the count; Item (1) and DISPID_VALUE, the collection
    // called directly, both take the index path.
    if (id == 2 || id == 3) {
      if (result) {
        V_VT(result) = VT_I4;
        V_I4(result) = static_cast<LONG>(values_.size());
      }
      return S_OK;
    }
    return argument_item(values_, args, result, info);
  }

 private:
  std::vector<std::string> values_;
};

// Must follow the order of kWScriptMembers, since an id is the table position plus one.
enum WScriptMember : DISPID {
  kEcho = 1, kQuit, kSleep, kArguments, kName, kVersion, kScriptName, kScriptFullName, kPath, kFullName,
};

const Member kWScriptMembers[] = {
    {L"Echo", DISPATCH_METHOD},
    {L"Quit", DISPATCH_METHOD},
    {L"Sleep", DISPATCH_METHOD},
    {L"Arguments", DISPATCH_METHOD | DISPATCH_PROPERTYGET},
    {L"Name", DISPATCH_PROPERTYGET},
    {L"Version", DISPATCH_PROPERTYGET},
    {L"ScriptName", DISPATCH_PROPERTYGET},
    {L"ScriptFullName", DISPATCH_PROPERTYGET},
    {L"Path", DISPATCH_PROPERTYGET},
    {L"FullName", DISPATCH_PROPERTYGET},
};

std::string file_name_of(const std::string& path) {
  // The colon counts as a separator, so "C:job.wsf" gives "job.wsf".
  const size_t cut = path.find_last_of("\\/:");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string folder_without_separator(const std::string& path) {
  const size_t cut = path.find_last_of("\\/");
  // A path with no separator gives an empty folder.
  return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

// Waits `ms` milliseconds while this thread's messages keep flowing (the engine and the player
// live in this apartment).
void pumping_sleep(DWORD ms) {
  // The deadline is fixed once; each wake dispatches every queued message and then waits only for
  // the time left. 0 ms returns at once.
  const ULONGLONG end = GetTickCount64() + ms;
  for (;;) {
    const ULONGLONG now = GetTickCount64();
    if (now >= end) return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
}

class WScript : public DispatchBase {
 public:
  explicit WScript(WScriptHost* host)
      : DispatchBase("WScript", kWScriptMembers, sizeof kWScriptMembers / sizeof kWScriptMembers[0]), host_(host) {}

 protected:
  HRESULT call(DISPID id, const std::vector<const VARIANT*>& args, VARIANT* result, EXCEPINFO* info) override {
    switch (id) {
      case kEcho: {
        std::string line;
        // Arguments are joined by single spaces: Echo("a", 1, true) gives "a 1 true".
        for (size_t i = 0; i < args.size(); ++i) line += (i ? " " : "") + value_text(*args[i]);
        host_->echo(line);
        return S_OK;
      }
      case kQuit: {
        // An exit code is a whole number from 0 to 255: the range every shell and CI system
        // reads alike (a larger one is cut to its low byte on the way, 256 becoming 0, success).
        if (args.size() > 1) return fail(info, "WScript.Quit takes at most one argument, the exit code");
        int code = 0;
        // With no argument the exit code is 0.
        if (args.size() == 1 && !exit_code(*args[0], code))
          return fail(info, "WScript.Quit: the exit code must be a whole number from 0 to 255, not " +
                                shown_value(*args[0]));
        host_->quit(code);
        return S_OK;
      }
      case kSleep: {
        double ms = 0;
        // The upper bound is 86400000 ms.
        if (args.size() != 1 || !to_number(args[0], ms) || ms < 0 || ms > 24.0 * 3600 * 1000)
          return fail(info, "WScript.Sleep needs one number of milliseconds (0 to one day)");
        // The activity is set for the duration of the sleep, so a stop during it names the call,
        // and it is cleared afterwards.
        if (host_->activity) host_->activity("WScript.Sleep(" + value_text(*args[0]) + ")");
        pumping_sleep(static_cast<DWORD>(ms));
        if (host_->activity) host_->activity(std::string());
        return S_OK;
      }
      case kArguments: {
        if (!args.empty()) return argument_item(host_->arguments, args, result, info);  // WScript.Arguments(i)
        if (result) {
          V_VT(result) = VT_DISPATCH;
          // A new collection on every access, holding its own copy of the values; its one
          // reference passes to the engine through `result`.
          V_DISPATCH(result) = new Arguments(host_->arguments);
        }
        return S_OK;
      }
      case kName:
        set_text(result, "Vantrel job runner");
        return S_OK;
      case kVersion:
        set_text(result, "1.0");
        return S_OK;
      case kScriptName:
        set_text(result, file_name_of(host_->job_path));
        return S_OK;
      case kScriptFullName:
        set_text(result, host_->job_full_path);
        return S_OK;
      case kPath:
        set_text(result, folder_without_separator(host_->runner_path));
        return S_OK;
      case kFullName:
        set_text(result, host_->runner_path);
        return S_OK;
      default:
        return DISP_E_MEMBERNOTFOUND;
    }
  }

 private:
  WScriptHost* host_;
};

}  // namespace

// The caller owns the single reference; `host` must outlive the object, which keeps only the
// pointer.
IDispatch* make_wscript(WScriptHost* host) { return new WScript(host); }

}  // namespace play
