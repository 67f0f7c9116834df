// Argument conversion: JScript passes small whole numbers as VT_I4, other numbers as VT_R8,
// strings as VT_BSTR and booleans as VT_BOOL; omitted trailing arguments are simply missing, and
// an assignment passes its value as the named argument DISPID_PROPERTYPUT.
#include <cmath>
#include <cstdio>

#include "core.h"
#include "support/long_text.h"
#include "support/wtf8.h"

namespace player {

// Throws PlayerError, so every fail call below ends its function; as_flag relies on this to need
// no return after its fail.
void fail(const std::string& message) { throw PlayerError{message}; }

// The player's texts are UTF-8 (WTF-8: lossless for every UTF-16 text, see support/wtf8.h), so a
// text from the job and a text from a window compare equal exactly when their UTF-16 forms do.
std::string narrow(const wchar_t* text, int length) {
  // A negative length converts up to the terminator; otherwise exactly `length` UTF-16 units are
  // converted, which is how BSTRs are read below.
  if (!text) return std::string();
  return length < 0 ? vantrel::to_utf8(text) : vantrel::to_utf8(text, static_cast<size_t>(length));
}

std::wstring widen(const std::string& text) { return vantrel::to_wide(text); }

std::string ansi_text(const char* text) {
  if (!text || !*text) return std::string();
  // The count includes the terminator, so n of 1 or less means there is nothing to convert.
  const int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (n <= 1) return std::string();
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, &wide[0], n);
  return narrow(wide.c_str());
}

std::string to_ansi(const std::string& text) {
  const std::wstring wide = widen(text);
  if (wide.empty()) return std::string();
  // Passing the explicit size leaves out any terminator, so out holds exactly the converted bytes.
  const int n = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  if (n <= 0) return std::string();
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), &out[0], n, nullptr, nullptr);
  return out;
}

namespace {

const VARIANT& deref(const VARIANT& v) {
  // Follows by-reference variants down to the value they hold, through any number of levels.
  if (v.vt == (VT_BYREF | VT_VARIANT) && v.pvarVal) return deref(*v.pvarVal);
  return v;
}

bool is_missing(const VARIANT& v) {
  return v.vt == VT_ERROR && v.scode == static_cast<SCODE>(DISP_E_PARAMNOTFOUND);
}

const char* type_name(const VARIANT& v) {
  // The by-reference flag is masked out so a number passed by reference is still named a number.
  switch (v.vt & ~VT_BYREF) {
    case VT_BSTR: return "a string";
    case VT_BOOL: return "a boolean";
    case VT_EMPTY: return "undefined";
    case VT_NULL: return "null";
    case VT_DISPATCH: return "an object";
    case VT_I1: case VT_I2: case VT_I4: case VT_I8: case VT_UI1: case VT_UI2: case VT_UI4:
    case VT_UI8: case VT_INT: case VT_UINT: case VT_R4: case VT_R8: return "a number";
    default: return "a value of another type";
  }
}

// Accepts every integer type, and a float only when it is whole and within ±9.0e18, inside long
// long's range: 3.0 gives 3, while 2.5 and 1e19 give false.
bool whole_number(const VARIANT& v, long long& out) {
  switch (v.vt) {
    case VT_I1: out = v.cVal; return true;
    case VT_I2: out = v.iVal; return true;
    case VT_I4: out = v.lVal; return true;
    case VT_INT: out = v.intVal; return true;
    case VT_I8: out = v.llVal; return true;
    case VT_UI1: out = v.bVal; return true;
    case VT_UI2: out = v.uiVal; return true;
    case VT_UI4: out = v.ulVal; return true;
    case VT_UINT: out = v.uintVal; return true;
    case VT_R4:
    case VT_R8: {
      const double d = v.vt == VT_R4 ? v.fltVal : v.dblVal;
      if (std::floor(d) != d || std::fabs(d) > 9.0e18) return false;
      out = static_cast<long long>(d);
      return true;
    }
    default: return false;
  }
}

// Longer texts are shown by their start in calls, chains and messages.
constexpr size_t kShownTextLength = 200;

// Escapes backslash, quote, newline, return and tab by name and other control bytes as \xNN, byte
// 1 becoming \x01; text over 200 bytes is cut, so 250 bytes show 200 and then a note counting the
// 50 left.
std::string quote(const std::string& whole) {
  const bool cut = whole.size() > kShownTextLength;
  const std::string s = cut ? whole.substr(0, kShownTextLength) : whole;
  std::string out = "\"";
  for (const char c : s) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '\\') out += "\\\\";
    else if (c == '"') out += "\\\"";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else if (u < 0x20) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", u);
      out += hex;
    } else {
      out += c;
    }
  }
  out += '"';
  if (cut) out += "...[" + vantrel::count_text(whole.size() - s.size()) + " more characters]";
  return out;
}

}  // namespace

std::string script_text(const std::string& text) { return quote(text); }

std::string script_value(const VARIANT& value) {
  const VARIANT& v = deref(value);
  long long n = 0;
  // The length comes from SysStringLen, the BSTR's stored length, rather than from a terminator.
  if (v.vt == VT_BSTR) return quote(narrow(v.bstrVal, static_cast<int>(SysStringLen(v.bstrVal))));
  if (v.vt == VT_BOOL) return v.boolVal ? "true" : "false";
  // Checked before the float branch, so 4.0 prints as 4 and only fractional or very large floats
  // reach %g.
  if (whole_number(v, n)) return std::to_string(n);
  if (v.vt == VT_R8 || v.vt == VT_R4) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", v.vt == VT_R8 ? v.dblVal : v.fltVal);
    return buf;
  }
  if (v.vt == VT_EMPTY) return "undefined";
  if (v.vt == VT_NULL) return "null";
  return "[object]";
}

Call::Call(const char* member, NodePtr node, DISPPARAMS* params, WORD flags, VARIANT* result)
    : member_(member), node_(std::move(node)), result_(result) {
  // For an assignment with one index argument, cArgs is 2 and cNamedArgs 1: rgvarg[0] becomes
  // value_, positional drops to 1, and index 1 gives args_ = {rgvarg[1]}.
  UINT positional = params ? params->cArgs : 0;
  put_ = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
  if (put_ && params && params->cArgs > 0) {
    // The assigned value is the named argument DISPID_PROPERTYPUT, always rgvarg[0].
    value_ = &deref(params->rgvarg[0]);
    positional -= 1;
  }
  // rgvarg holds the arguments last first; the named ones come before the positional ones.
  const UINT named = params ? params->cNamedArgs : 0;
  for (UINT i = 0; i < positional; ++i) {
    const UINT index = (params->cArgs - 1) - i;
    // Reaching the named range ends the walk, so named arguments never become positional ones.
    if (index < named) break;
    args_.push_back(&deref(params->rgvarg[index]));
  }
  // A missing argument in the middle is an error later; trailing missing ones are simply absent.
  while (!args_.empty() && is_missing(*args_.back())) args_.pop_back();
}

// at() throws std::out_of_range for an index past the arguments given.
const VARIANT& Call::arg(size_t i) const { return *args_.at(i); }

// Messages read "2 arguments" for 2 to 2, "1 or 2 arguments" for 1 to 2 and "1 to 3 arguments" for
// wider ranges.
void Call::expect_count(size_t min, size_t max) const {
  if (args_.size() >= min && args_.size() <= max) return;
  std::string want;
  if (min == max) want = std::to_string(min);
  else if (max == min + 1) want = std::to_string(min) + " or " + std::to_string(max);
  else want = std::to_string(min) + " to " + std::to_string(max);
  fail(std::string(member_) + ": expects " + want + (max == 1 && min == 1 ? " argument" : " arguments") +
       ", got " + std::to_string(args_.size()));
}

// Returns false, not an error, for an index past the given arguments.
bool Call::is_text(size_t i) const { return i < args_.size() && arg(i).vt == VT_BSTR; }

namespace {

std::string describe(const char* member, size_t i, const char* name) {
  return std::string(member) + ": argument " + std::to_string(i + 1) + " (" + name + ")";
}

std::string as_text(const VARIANT& v, const std::string& what) {
  // Only VT_BSTR is taken; numbers are not turned into text.
  if (v.vt != VT_BSTR) fail(what + " must be a string, not " + type_name(v));
  return narrow(v.bstrVal, static_cast<int>(SysStringLen(v.bstrVal)));
}

long long as_number(const VARIANT& v, const std::string& what) {
  long long n = 0;
  // A float that is not whole is reported with its value, as in "must be a whole number, not 2.5";
  // any other non-number is reported by its type.
  if (v.vt == VT_R8 || v.vt == VT_R4) {
    if (!whole_number(v, n)) fail(what + " must be a whole number, not " + script_value(v));
    return n;
  }
  if (!whole_number(v, n)) fail(what + " must be a number, not " + type_name(v));
  return n;
}

bool as_flag(const VARIANT& v, const std::string& what) {
  long long n = 0;
  if (v.vt == VT_BOOL) return v.boolVal != VARIANT_FALSE;
  // Besides booleans, the numbers 0 and 1 are taken; 2 or a string fails.
  if (whole_number(v, n) && (n == 0 || n == 1)) return n == 1;
  fail(what + " must be true or false, not " + type_name(v));
}

}  // namespace

std::string Call::text(size_t i, const char* name) const {
  return as_text(arg(i), describe(member_, i, name));
}
long long Call::number(size_t i, const char* name) const {
  return as_number(arg(i), describe(member_, i, name));
}
bool Call::flag(size_t i, const char* name) const {
  return as_flag(arg(i), describe(member_, i, name));
}

namespace {
std::string describe_put(const char* member, const char* name) {
  return std::string(member) + ": the assigned value (" + name + ")";
}
}  // namespace

std::string Call::put_text(const char* name) const {
  // value_ is unset when the call is not an assignment or the assignment came with no arguments.
  if (!value_) fail(std::string(member_) + ": no value assigned");
  return as_text(*value_, describe_put(member_, name));
}
long long Call::put_number(const char* name) const {
  if (!value_) fail(std::string(member_) + ": no value assigned");
  return as_number(*value_, describe_put(member_, name));
}
bool Call::put_flag(const char* name) const {
  if (!value_) fail(std::string(member_) + ": no value assigned");
  return as_flag(*value_, describe_put(member_, name));
}

std::string Call::text_of_call() const {
  // Rebuilds the call as script text, such as Text = "x" or Cell(1, 2), with each value written as
  // script_value shows it.
  if (put_) return std::string(member_) + " = " + (value_ ? script_value(*value_) : "undefined");
  std::string out = std::string(member_) + "(";
  for (size_t i = 0; i < args_.size(); ++i) {
    if (i) out += ", ";
    out += script_value(*args_[i]);
  }
  return out + ")";
}

void Call::return_text(const std::string& text) {
  // A caller that wants no result passes a null result_, and then nothing is written.
  if (!result_) return;
  VariantInit(result_);
  const std::wstring w = widen(text);
  result_->vt = VT_BSTR;
  // The length is taken from the wide text, so the BSTR's length matches it even with zeros
  // inside.
  result_->bstrVal = SysAllocStringLen(w.c_str(), static_cast<UINT>(w.size()));
}

void Call::return_number(long long n) {
  if (!result_) return;
  VariantInit(result_);
  result_->vt = VT_I4;
  // Returned as a 32-bit VT_I4.
  result_->lVal = static_cast<LONG>(n);
}

void Call::return_flag(bool b) {
  if (!result_) return;
  VariantInit(result_);
  result_->vt = VT_BOOL;
  result_->boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
}

std::shared_ptr<Node> child_node(const Call& call, NodeKind kind) {
  auto node = std::make_shared<Node>();
  // The child shares its parent's settings and keeps a pointer to the parent, which chain walks.
  node->settings = call.node()->settings;
  node->parent = call.node();
  node->kind = kind;
  node->call = call.text_of_call();
  return node;
}

std::string Node::chain() const {
  // The root and parentless nodes start the chain with their own call text; below them, calls join
  // with dots, so a parent chain "a" and call "b(1)" give "a.b(1)", and an empty chain above
  // leaves just the call.
  if (kind == NodeKind::Root || !parent) return call;
  const std::string above = parent->chain();
  return above.empty() ? call : above + "." + call;
}

}  // namespace player
