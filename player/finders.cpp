#include "finders.h"

#include <algorithm>
#include <cstring>
#include <cstdio>

#include "../src/support/control_classes.h"
#include "../src/support/wtf8.h"
#include "input.h"
#include "names.h"

namespace player {

namespace {

constexpr DWORD kProbeTimeoutMs = 1000;

BOOL CALLBACK collect(HWND w, LPARAM lp) {
  reinterpret_cast<std::vector<HWND>*>(lp)->push_back(w);
  return TRUE;
}

std::vector<HWND> top_levels() {
  std::vector<HWND> all;
  EnumWindows(collect, reinterpret_cast<LPARAM>(&all));
  return all;
}

void direct_below(HWND parent, const std::vector<HWND>& tops, std::vector<HWND>& out) {
  if (!parent) {
    for (HWND w : tops)
      if (!GetParent(w)) out.push_back(w);
    return;
  }
  std::vector<HWND> children;
  EnumChildWindows(parent, collect, reinterpret_cast<LPARAM>(&children));
  for (HWND c : children)
    if (GetParent(c) == parent) out.push_back(c);
  for (HWND w : tops)
    if (w != parent && GetParent(w) == parent) out.push_back(w);
}

bool prefix(const std::string& s, const char* p) { return s.compare(0, std::strlen(p), p) == 0; }

LONG_PTR style_of(HWND w) { return GetWindowLongPtrA(w, GWL_STYLE); }

UINT registered(const char* name) { return RegisterWindowMessageA(name); }

bool answers(HWND w, const char* message, WPARAM wp, LRESULT expected) {
  LRESULT r = 0;
  return try_send(w, registered(message), wp, 0, r, kProbeTimeoutMs) && r == expected;
}

bool is_check_type(HWND w) {
  switch (style_of(w) & 0xF) {
    case 2: case 3: case 4: case 5: case 6: case 9: case 11: return true;
    default: return false;
  }
}

// Picks the first visible window that passes `test`, else the first hidden one.
template <typename Test>
HWND pick(const std::vector<HWND>& candidates, Test test) {
  HWND hidden = nullptr;
  for (HWND w : candidates) {
    if (!test(w)) continue;
    if (IsWindowVisible(w)) return w;
    if (!hidden) hidden = w;
  }
  return hidden;
}

// The recorder writes a class filtered; a job written by hand may give it whole.
bool class_matches(const std::string& wanted, HWND w) {
  if (wanted.empty()) return true;
  const std::string cls = class_of(w);
  return cls == wanted || filter_class_name(cls) == wanted;
}

// The text the recorder wrote: GetWindowText, which reads the text the system keeps for a window
// of another process without sending it a message (so a hung window cannot stop the search); in
// UTF-16, as UTF-8 like the job's texts.
std::string caption_of(HWND w) {
  wchar_t text[1040] = {};
  GetWindowTextW(w, text, 1040);
  return narrow(text);
}

bool text_matches(const std::string& wanted, HWND w) {
  return wanted.empty() || caption_of(w) == wanted;
}

bool id_matches(long long wanted, HWND w) {
  return wanted == 0 || GetWindowLongPtrA(w, GWLP_ID) == wanted;
}

bool owned_by(HWND w, HWND owner) {
  for (HWND o = GetWindow(w, GW_OWNER); o; o = GetWindow(o, GW_OWNER))
    if (o == owner) return true;
  return false;
}

struct Label {
  HWND dialog;
  POINT best;
  HWND control;
};

BOOL CALLBACK probe_one(HWND candidate, LPARAM lp) {
  Label& label = *reinterpret_cast<Label*>(lp);
  if (GetParent(candidate) != label.dialog) return TRUE;
  const std::string cls = class_of(candidate);
  if (!(cls == "Static" || (cls == "Button" && (style_of(candidate) & 0xF) == BS_GROUPBOX))) return TRUE;
  if (caption_of(candidate).empty()) return TRUE;
  RECT d, r;
  if (!GetWindowRect(label.dialog, &d) || !GetWindowRect(candidate, &r)) return TRUE;
  const LONG x = r.left - d.left, y = r.top - d.top;
  if (y < label.best.y || (y == label.best.y && x < label.best.x)) {
    label.best = {x, y};
    label.control = candidate;
  }
  return TRUE;
}

// The recorder's dialog probe: the control that labels a caption-less child dialog, or null.
HWND labelling_control(HWND dialog) {
  Label label{dialog, {32767, 64}, nullptr};
  EnumChildWindows(dialog, probe_one, reinterpret_cast<LPARAM>(&label));
  return label.control;
}

bool is_file_dialog(HWND w) {
  if (!(style_of(w) & DS_MODALFRAME)) return false;
  std::vector<HWND> inner;
  EnumChildWindows(w, collect, reinterpret_cast<LPARAM>(&inner));
  for (HWND c : inner) {
    const std::string cls = class_of(c);
    const LONG_PTR id = GetWindowLongPtrA(c, GWLP_ID);
    if (cls == "SHELLDLL_DefView") return true;
    if (cls == "Edit" && (id == 1148 || id == 1152)) return true;
  }
  return false;
}

}  // namespace

std::vector<HWND> windows_below(HWND parent, bool recursive) {
  const std::vector<HWND> tops = top_levels();
  std::vector<HWND> out;
  direct_below(parent, tops, out);
  if (!recursive) return out;
  for (size_t i = 0; i < out.size(); ++i) {  // grows while it is walked: breadth first
    std::vector<HWND> more;
    direct_below(out[i], tops, more);
    for (HWND m : more)
      if (std::find(out.begin(), out.end(), m) == out.end()) out.push_back(m);
  }
  return out;
}

std::string app_name(HWND w) {
  HWND root = w;
  for (HWND p = GetParent(root); p; p = GetParent(p)) root = p;
  LRESULT r = 0;
  if (!try_send(root, registered("MSG_QX_GetWindowName"), 0, reinterpret_cast<LPARAM>(w), r, kProbeTimeoutMs))
    return std::string();
  const ATOM atom = static_cast<ATOM>(r & 0xFFFF);
  if ((atom & 0xC000) == 0) return std::string();
  char name[260] = {};
  GlobalGetAtomNameA(atom, name, sizeof name);
  GlobalDeleteAtom(atom);  // the application added one reference for us
  return name;
}

std::string module_of(HWND w) {
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  // The image name the system keeps for the process: asked of the system, never read from the
  // process's own loader lists, which a process that loads or frees a library changes under the
  // reader's feet (a walk of them can run in a circle for ever).
  // Read in UTF-16, so that a name outside the code page compares with the recorded one.
  std::string base;
  if (HANDLE p = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid)) {
    wchar_t path[MAX_PATH * 2] = {};
    DWORD size = MAX_PATH * 2;
    if (QueryFullProcessImageNameW(p, 0, path, &size)) {
      size_t start = size;
      while (start > 0 && path[start - 1] != L'\\' && path[start - 1] != L'/') --start;
      base = vantrel::to_utf8(path + start, size - start);
    }
    CloseHandle(p);
  }
  return trim_module_name(base);
}

bool control_matches(ControlKind kind, HWND w) {
  const std::string cls = class_of(w);
  switch (kind) {
    case ControlKind::Any: return true;
    case ControlKind::Button: return prefix(cls, "Button") && !is_check_type(w);
    case ControlKind::CheckBox: return prefix(cls, "Button") && is_check_type(w);
    case ControlKind::Edit: return prefix(cls, "Edit") || vantrel::is_rich_edit_class(cls.c_str());
    case ControlKind::ComboBox: return prefix(cls, "ComboBox");
    case ControlKind::GroupCombo: return prefix(cls, "ComboBoxEx32");
    case ControlKind::ListBox: return prefix(cls, "ListBox");
    case ControlKind::ListView: return prefix(cls, "SysListView32");
    case ControlKind::TabCtrl:
      return cls == "SysTabControl32" || prefix(cls, "BCGTab") || prefix(cls, "GXTabBeam");
    case ControlKind::TrackBar: return prefix(cls, "msctls_trackbar32");
    case ControlKind::TreeCtrl: return prefix(cls, "SysTreeView32");
    case ControlKind::CADTree:
      return prefix(cls, "CADTreeClass") ||
             (prefix(cls, "SysTreeView32") && answers(w, "vokWM_REQUEST_CAD_TREE_INFORMATION", 0, 165));
    case ControlKind::OptionTree: return prefix(cls, "torOptionTree");
    case ControlKind::GXGrid: return answers(w, "MSG_GX_RequestGridInformation", 0, 165);
    case ControlKind::CADView: return answers(w, "MSG_QX_GetViewPosition", 1, 1);
    case ControlKind::RibCustomiser: return answers(w, "MSG_REQUEST_RIB_CUSTOMISATION_WIDGET_DATA", 0, 165);
    case ControlKind::Toolbar:
      return cls == "ToolbarWindow32" || prefix(cls, "BCGToolBar") || prefix(cls, "BCGPToolBar");
  }
  return false;
}

HWND find_window(const WindowQuery& q, HWND parent) {
  switch (q.type) {
    case WindowQuery::Main:
      return pick(windows_below(parent, false), [&](HWND w) {
        return class_matches(q.class_name, w) && text_matches(q.text, w) &&
               (q.module.empty() || _stricmp(module_of(w).c_str(), q.module.c_str()) == 0);
      });
    case WindowQuery::ByName:
      return pick(windows_below(parent, true), [&](HWND w) {
        return control_matches(q.control, w) && app_name(w) == q.name;
      });
    case WindowQuery::ActiveDialog: {
      HWND disabled = nullptr;
      for (HWND w : top_levels()) {
        const LONG_PTR style = style_of(w);
        if (!IsWindowVisible(w) || !(style & WS_POPUP) || !(style & DS_MODALFRAME)) continue;
        if (parent && !owned_by(w, parent)) continue;
        if (IsWindowEnabled(w)) return w;
        if (!disabled) disabled = w;
      }
      return disabled;
    }
    case WindowQuery::ActiveDocument: {
      for (HWND w : windows_below(parent, true)) {
        if (class_of(w) != "MDIClient") continue;
        LRESULT active = 0;
        if (try_send(w, WM_MDIGETACTIVE, 0, 0, active, kProbeTimeoutMs) && active)
          return reinterpret_cast<HWND>(active);
      }
      return pick(windows_below(parent, true), [](HWND w) {
        return (GetWindowLongPtrA(w, GWL_EXSTYLE) & WS_EX_MDICHILD) != 0;
      });
    }
    case WindowQuery::Child:
      return pick(windows_below(parent, q.recursive), [&](HWND w) {
        return id_matches(q.id, w) && class_matches(q.class_name, w) && text_matches(q.text, w);
      });
    case WindowQuery::Dialog:
      return pick(windows_below(parent, q.recursive), [&](HWND w) {
        return id_matches(q.id, w) && class_of(w) == "#32770" && text_matches(q.text, w);
      });
    case WindowQuery::DialogByControl:
    case WindowQuery::DialogByVisibleControl:
      return pick(windows_below(parent, q.recursive), [&](HWND w) {
        if (class_of(w) != "#32770" || !(style_of(w) & WS_CHILD) || GetWindowLongPtrA(w, GWLP_ID) != 0 ||
            !caption_of(w).empty())
          return false;
        HWND label = labelling_control(w);
        if (!label || caption_of(label) != q.text || !id_matches(q.id, label)) return false;
        return (IsWindowVisible(label) != FALSE) == (q.type == WindowQuery::DialogByVisibleControl);
      });
    case WindowQuery::Control:
      return pick(windows_below(parent, q.recursive || q.control == ControlKind::CADView), [&](HWND w) {
        return id_matches(q.id, w) && control_matches(q.control, w) && text_matches(q.text, w);
      });
    case WindowQuery::OpenSave: {
      HWND top = parent ? GetAncestor(parent, GA_ROOT) : nullptr;
      for (HWND w : top_levels()) {
        if (!IsWindowVisible(w) || (top && !owned_by(w, top))) continue;
        if (is_file_dialog(w)) return w;
      }
      return nullptr;
    }
  }
  return nullptr;
}

namespace {

bool is_item_kind(NodeKind k) { return k != NodeKind::Root && k != NodeKind::Window; }

}  // namespace

namespace {

// Whether a window an earlier step found for `q` below `parent` may be taken again: it lives,
// hangs below the same window, is visible, and still passes the finder's tests that need no
// message (its class, ID and text; a name or an answer to a query cannot change while it lives).
// Finders of whatever is active now, or of the file dialog open now, always look again.
bool still_matches(const WindowQuery& q, const FoundWindow& f, HWND parent) {
  if (f.parent != parent || !IsWindow(f.window) || !IsWindowVisible(f.window)) return false;
  if (!q.recursive && q.type != WindowQuery::ByName && q.control != ControlKind::CADView &&
      GetParent(f.window) != parent)
    return false;
  switch (q.type) {
    case WindowQuery::Main:
      return class_matches(q.class_name, f.window) && text_matches(q.text, f.window);
    case WindowQuery::ByName:
      return true;
    case WindowQuery::Child:
      return id_matches(q.id, f.window) && class_matches(q.class_name, f.window) && text_matches(q.text, f.window);
    case WindowQuery::Dialog:
    case WindowQuery::DialogByControl:
    case WindowQuery::DialogByVisibleControl:
      return id_matches(q.id, f.window) && text_matches(q.text, f.window);
    case WindowQuery::Control:
      return id_matches(q.id, f.window) && text_matches(q.text, f.window);
    case WindowQuery::ActiveDialog:
    case WindowQuery::ActiveDocument:
    case WindowQuery::OpenSave:
      return false;
  }
  return false;
}

bool keeps(const WindowQuery& q) {
  return q.type != WindowQuery::ActiveDialog && q.type != WindowQuery::ActiveDocument && q.type != WindowQuery::OpenSave &&
         q.type != WindowQuery::DialogByControl && q.type != WindowQuery::DialogByVisibleControl;
}

}  // namespace

bool try_resolve(Call& call, Resolved& out) {
  std::vector<const Node*> chain;
  for (const Node* n = call.node().get(); n; n = n->parent.get()) chain.push_back(n);
  std::reverse(chain.begin(), chain.end());
  out = Resolved{};
  Settings& settings = *call.node()->settings;
  if (settings.found.size() > 512) settings.found.clear();
  HWND current = nullptr;
  std::string found;
  bool complete = true;
  for (const Node* n : chain) {
    if (is_item_kind(n->kind)) {
      out.items.push_back(n);
      continue;
    }
    if (n->kind != NodeKind::Window || !complete) continue;
    const WindowQuery& q = n->query;
    const std::string key = n->chain();
    const HWND parent = current;
    out.stopped_below = parent;
    const auto known = settings.found.find(key);
    if (known != settings.found.end() && still_matches(q, known->second, parent)) {
      current = known->second.window;
    } else {
      current = find_window(q, parent);
      if (current && keeps(q) && IsWindowVisible(current)) settings.found[key] = FoundWindow{current, parent};
    }
    if (!current) {
      found += n->call + ": not found\n";
      complete = false;
      continue;
    }
    found += describe(current) + "\n";
  }
  call.found = found;
  if (!complete) return false;
  out.stopped_below = nullptr;
  out.window = current;
  call.window = current;
  return true;
}

Resolved resolve(Call& call) {
  const DWORD timeout = call.node()->settings->find_timeout_ms;
  const DWORD start = GetTickCount();
  Resolved out;
  for (;;) {
    if (try_resolve(call, out)) return out;
    const DWORD elapsed = GetTickCount() - start;
    if (elapsed >= timeout) break;
    const DWORD round = timeout - elapsed < 50 ? timeout - elapsed : 50;
    if (out.stopped_below) {
      // The window above is there: its thread makes the missing one, so look again as it works.
      wait_for_progress(out.stopped_below, round);
    } else {
      // Not even the top-level window is there yet: look again in a moment.
      MSG m;
      while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
      }
      MsgWaitForMultipleObjects(0, nullptr, FALSE, round, QS_ALLINPUT);
    }
  }
  fail(not_found_message(call, out.stopped_below));
}

std::string not_found_message(const Call& call, HWND stopped_below) {
  const unsigned long timeout = call.node()->settings->find_timeout_ms;
  char head[64];
  // Below a window whose thread does not answer, the finders' questions go unanswered and a
  // window that is there is not found: say so rather than that it is missing.
  LRESULT answer = 0;
  if (stopped_below && IsWindow(stopped_below) && !try_send(stopped_below, WM_NULL, 0, 0, answer, kProbeTimeoutMs)) {
    std::snprintf(head, sizeof head, " within %lu ms: ", timeout);
    return "the window " + describe(stopped_below) + " does not answer (hung?): nothing below it could be looked for" +
           head + call.node()->chain();
  }
  std::snprintf(head, sizeof head, "window not found within %lu ms: ", timeout);
  return head + call.node()->chain();
}

HWND resolve_window(Call& call) {
  const Resolved r = resolve(call);
  if (!r.items.empty())
    fail(std::string(call.member()) + ": " + r.items.back()->call + " is an item, not a window");
  if (!r.window) fail(std::string(call.member()) + " needs a window: find one first (MainWindow(...))");
  return r.window;
}

}  // namespace player
