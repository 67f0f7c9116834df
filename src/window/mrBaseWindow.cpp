// The window path of an action, captured in the recorder process. Window handles are valid in
// both processes; what only the target application knows (its module, the names and dialog IDs
// it gives its windows) is asked for with registered messages, which the target thread answers
// while it waits for its record to be handled. During a recording, what a window of the recorded
// thread answered is asked only once (path_answers.h).
#include "window/mrBaseWindow.h"

#include <psapi.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "capture/protocol.h"
#include "capture/registered_messages.h"
#include "recorder/mrRecorder.h"
#include "recorder/script_text.h"
#include "support/handles.h"
#include "support/window_text.h"
#include "support/wtf8.h"
#include "window/mrBaseWindowFactory.h"
#include "window/path_answers.h"

namespace {

// A target that stops answering must not hang the recorder: an unanswered query counts as "no
// answer", which every step treats as an empty or zero field.
constexpr UINT kQueryTimeoutMs = 2000;
// Paths deeper than this are cut: no real window nesting comes close.
constexpr int kMaxPathDepth = 256;

// Asks `window` a question; false when there was nobody to ask or no answer in time (`answer`
// is then 0, which every step takes as "none").
bool ask(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& answer) noexcept {
  answer = 0;
  if (message == 0 || window == nullptr) return false;
  DWORD_PTR got = 0;
  if (SendMessageTimeoutA(window, message, wParam, lParam, SMTO_NORMAL, kQueryTimeoutMs, &got) == 0) return false;
  answer = static_cast<LRESULT>(got);
  return true;
}

// The windows from `window` up through its parents (GetParent), as far as a path and the roots
// of its entries reach, with the thread and process of each. Each GetParent or
// GetWindowThreadProcessId of another process's window costs a call to the window server; the
// path reads every window once instead of once per question.
struct ParentChain {
  std::vector<HWND> windows;  // windows[0] is the window; ends at a window without a parent
  std::vector<DWORD> threads;  // 0 for a handle that names no window
  std::vector<DWORD> processes;

  explicit ParentChain(HWND window) {
    windows.push_back(window);
    while (windows.size() < 2 * static_cast<size_t>(kMaxPathDepth) + 1) {
      HWND parent = GetParent(windows.back());
      if (parent == nullptr) break;
      windows.push_back(parent);
    }
    for (HWND w : windows) {
      DWORD pid = 0;
      threads.push_back(GetWindowThreadProcessId(w, &pid));
      processes.push_back(pid);
    }
  }
  // The parent of entry `i`, or null.
  HWND parent(size_t i) const noexcept { return i + 1 < windows.size() ? windows[i + 1] : nullptr; }
  // The top-most ancestor of entry `i`, at most kMaxPathDepth steps up.
  size_t root_index(size_t i) const noexcept {
    return std::min(i + static_cast<size_t>(kMaxPathDepth), windows.size() - 1);
  }
  HWND root(size_t i) const noexcept { return windows[root_index(i)]; }
};

// Reads an atom answer into `field` and deletes the atom (the application added one reference
// for this answer); any other answer leaves the field empty.
void read_atom_answer(LRESULT answer, char (&field)[kWindowTextSize]) noexcept {
  field[0] = '\0';
  if (!vantrel::is_atom_answer(answer)) return;
  const ATOM atom = static_cast<ATOM>(answer & 0xFFFF);
  try {
    vantrel::copy_utf8_field(field, kWindowTextSize, vantrel::atom_text(atom));
  } catch (...) {
    // Out of memory: the name stays empty.
  }
  GlobalDeleteAtom(atom);
}

// A window's text in the module's form (UTF-8), cut to the field at a character boundary.
void read_window_text(HWND window, char (&field)[kWindowTextSize]) noexcept {
  field[0] = '\0';
  try {
    vantrel::copy_utf8_field(field, kWindowTextSize, vantrel::window_text(window));
  } catch (...) {
    // Out of memory: the text stays empty.
  }
}

void copy_text(char (&field)[kWindowTextSize], const char* text) noexcept {
  const size_t n = vantrel::utf8_fit(text, kWindowTextSize - 1);
  std::memmove(field, text, n);
  field[n] = '\0';
}

// A path without its drive or device part ("\windows\system32\comdlg32.dll"): the image path
// the system keeps and the file a view was mapped from name the drive differently.
std::wstring without_drive(const std::wstring& path) {
  if (path.size() >= 2 && path[1] == L':') return path.substr(2);
  // "\Device\HarddiskVolume1\...", "\??\C:\...": from the third separator on.
  size_t at = 0;
  for (int i = 0; i < 3 && at != std::wstring::npos; ++i) at = path.find(L'\\', at + (i ? 1 : 0));
  if (at == std::wstring::npos) return path;
  return path.substr(at);
}

bool same_path(const std::wstring& a, const std::wstring& b) {
  const std::wstring x = without_drive(a), y = without_drive(b);
  return !x.empty() && lstrcmpiW(x.c_str(), y.c_str()) == 0;
}

// What the recorder knows of a process taking part in a recording: its image (the path the
// system keeps for it, and its name), read once, and which instances of it are modules of the
// system. Both are asked of the system, never read from the process's own loader lists, which a
// process that loads or frees a library meanwhile changes under the reader's feet (a walk of them
// can run in a circle for ever). The remembered process stays open, so that its id cannot be given
// to another process while it is remembered.
struct KnownProcess {
  DWORD pid;
  vantrel::unique_process process;
  std::wstring image;
  std::string name;
  std::vector<std::pair<HINSTANCE, bool>> system_instances;  // instance, made by the system
};

KnownProcess* known_process(DWORD pid) {
  static std::vector<std::unique_ptr<KnownProcess>> known;  // the recorder's thread only
  for (const auto& k : known) {
    if (k->pid == pid) return k.get();
  }
  vantrel::unique_process process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid));
  if (!process) return nullptr;
  // Read in UTF-16 so that a name outside the code page stays whole (see process_image_base_name).
  const std::string name = vantrel::process_image_base_name(process.get());
  if (name.empty()) return nullptr;
  wchar_t image[MAX_PATH * 2] = {};
  DWORD size = MAX_PATH * 2;
  if (!QueryFullProcessImageNameW(process.get(), 0, image, &size)) size = 0;
  // A few processes at most take part in a recording; the oldest is forgotten first.
  constexpr size_t kRemembered = 16;
  if (known.size() >= kRemembered) known.erase(known.begin());
  known.push_back(std::unique_ptr<KnownProcess>(
      new KnownProcess{pid, std::move(process), std::wstring(image, size), name, {}}));
  return known.back().get();
}

// The folders of the system's own modules.
bool in_system_folder(const std::wstring& path) {
  const size_t slash = path.find_last_of(L'\\');
  if (slash == std::wstring::npos) return false;
  const std::wstring folder = path.substr(0, slash);
  wchar_t system[MAX_PATH] = {};
  const UINT n = GetSystemDirectoryW(system, MAX_PATH);
  if (n > 0 && n < MAX_PATH && same_path(folder, system)) return true;
  wchar_t wow[MAX_PATH] = {};
  const UINT w = GetSystemWow64DirectoryW(wow, MAX_PATH);
  return w > 0 && w < MAX_PATH && same_path(folder, wow);
}

// Whether a module of the system, other than the program itself, made `window` (its instance):
// the file the instance was mapped from lies in the system's folder and is not the program's image.
bool made_by_system(KnownProcess& process, HWND window) {
  HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(window, GWLP_HINSTANCE));
  if (instance == nullptr || process.image.empty()) return false;
  for (const auto& known : process.system_instances) {
    if (known.first == instance) return known.second;
  }
  wchar_t path[MAX_PATH * 2] = {};
  const DWORD n = K32GetMappedFileNameW(process.process.get(), instance, path, MAX_PATH * 2);
  const std::wstring file = n > 0 && n < MAX_PATH * 2 ? std::wstring(path, n) : std::wstring();
  const bool system = !file.empty() && !same_path(file, process.image) && in_system_folder(file);
  process.system_instances.push_back({instance, system});
  return system;
}

// A handle that names no window has no process (0), so no separate IsWindow is needed.
void read_module(HWND window, DWORD pid, mrWindowInfo& info) noexcept {
  info.module_name[0] = '\0';
  if (pid == 0) return;
  try {
    KnownProcess* process = known_process(pid);
    if (process == nullptr) return;
    copy_text(info.module_name, process->name.c_str());
    if (made_by_system(*process, window)) info.flags |= kWindowInfoSystemModule;
  } catch (...) {
    // Out of memory: the name stays empty.
  }
}

// The name the application gives window `depth` of the chain (asked of its root), taken from
// `known` when the recording has asked it before.
void read_name(const ParentChain& chain, size_t depth, vantrel::PathAnswers* known, mrWindowInfo& info) {
  HWND window = chain.windows[depth];
  HWND root = chain.root(depth);
  const bool keep = known != nullptr && known->keeps(chain.threads[depth]) &&
                    known->keeps(chain.threads[chain.root_index(depth)]);
  if (keep) {
    if (const vantrel::NameAnswer* answer = known->name(window, root)) {
      copy_text(info.name, answer->name.c_str());
      return;
    }
  }
  LRESULT answer = 0;
  const bool answered =
      ask(root, vantrel::registered_messages().get_window_name, 0, reinterpret_cast<LPARAM>(window), answer);
  read_atom_answer(answer, info.name);
  if (keep && answered) known->remember_name(window, root, info.name);
}

// The dialog the parent of window `depth` belongs to: its template ID and resource library as
// the parent answers them, or else the dialog ID the parent's root gives it.
void read_dialog(const ParentChain& chain, size_t depth, vantrel::PathAnswers* known, mrWindowInfo& info) {
  HWND parent = chain.parent(depth);
  if (parent == nullptr) return;
  HWND root = chain.root(depth + 1);
  const bool keep = known != nullptr && known->keeps(chain.threads[depth + 1]) &&
                    known->keeps(chain.threads[chain.root_index(depth + 1)]);
  if (keep) {
    if (const vantrel::DialogAnswer* answer = known->dialog(parent, root)) {
      info.dialog_id = answer->template_id != 0 ? answer->template_id : answer->dialog_id;
      copy_text(info.res_library, answer->library.c_str());
      return;
    }
  }
  const vantrel::RegisteredMessages& messages = vantrel::registered_messages();
  vantrel::DialogAnswer got{root, 0, std::string(), 0};
  LRESULT answer = 0;
  bool answered = ask(parent, messages.get_dialog_template_id, 0, 0, answer);
  got.template_id = static_cast<uint32_t>(answer);
  if (got.template_id != 0) {
    answered = ask(parent, messages.get_dialog_res_library, 0, 0, answer) && answered;
    read_atom_answer(answer, info.res_library);
    got.library = info.res_library;
    info.dialog_id = got.template_id;
  } else {
    answered = ask(root, messages.get_window_idd, 0, reinterpret_cast<LPARAM>(parent), answer) && answered;
    got.dialog_id = static_cast<uint32_t>(answer);
    info.dialog_id = got.dialog_id;
  }
  if (keep && answered) known->remember_dialog(parent, got);
}

// The dialog probe: a child dialog without text or ID is labelled by its top-most, then
// left-most static text or group box lying close below its top edge.
struct ProbeState {
  mrWindowInfo* info;
  HWND dialog;
  RECT dialog_rect;
};

BOOL CALLBACK probe_candidate(HWND candidate, LPARAM param) noexcept {
  ProbeState& probe = *reinterpret_cast<ProbeState*>(param);
  if (GetParent(candidate) != probe.dialog) return TRUE;
  char class_name[kWindowTextSize] = {};
  GetClassNameA(candidate, class_name, kWindowTextSize);
  const LONG_PTR style = GetWindowLongPtrA(candidate, GWL_STYLE);
  const bool label = std::strcmp(class_name, "Static") == 0 ||
                     (std::strcmp(class_name, "Button") == 0 && (style & 0xF) == BS_GROUPBOX);
  if (!label) return TRUE;
  char text[kWindowTextSize] = {};
  read_window_text(candidate, text);
  if (text[0] == '\0') return TRUE;
  RECT r;
  if (!GetWindowRect(candidate, &r)) return TRUE;
  const LONG x = r.left - probe.dialog_rect.left;
  const LONG y = r.top - probe.dialog_rect.top;
  POINT& best = probe.info->label_pos;
  if (y < best.y || (y == best.y && x < best.x)) {
    best = {x, y};
    probe.info->id = GetWindowLongPtrA(candidate, GWLP_ID);
    copy_text(probe.info->text, text);
    copy_text(probe.info->class_name,
              IsWindowVisible(candidate) ? "mrDialogByVisControlClass" : "mrDialogByControlClass");
  }
  return TRUE;
}

}  // namespace

namespace vantrel {

std::string trim_module_name(const std::string& file_name) {
  std::string name = file_name;
  const size_t dot = name.find('.');
  if (dot != std::string::npos && dot != 0) {
    name.erase(dot);
    if (name.back() == 'G' || name.back() == 'g') name.pop_back();
  }
  return name;
}

}  // namespace vantrel

mrBaseWindow::mrBaseWindow(HWND hwnd, mrBaseWindowFactory* factory)
    : mrAction(factory), m_hwnd(hwnd), m_action_struct{maNONE, 0, 0, 0, 0} {
  fill_hierarchy(hwnd);
}

mrBaseWindow::~mrBaseWindow() = default;

mrCheckpoint::mrCheckpoint(HWND hwnd, mrBaseWindowFactory* factory, const char* path_class, bool checks_text)
    : mrBaseWindow(hwnd, factory) {
  if (m_path.empty()) return;
  if (path_class != nullptr) lstrcpynA(m_path.front().class_name, path_class, sizeof m_path.front().class_name);
  if (checks_text) m_path.front().text[0] = '\0';
}

void mrBaseWindow::get_script(std::string& out) {
  out.clear();
  // An action without a window (the message logger's) has nothing to find again: its text is a
  // comment of the job, kept inside the comment whatever window texts it quotes.
  if (m_path.empty()) {
    out = "  // " + vantrel::comment_text(m_action_string);
    return;
  }
  mrRecorder* recorder = m_factory != nullptr ? m_factory->get_recorder() : nullptr;
  if (recorder != nullptr) recorder->get_declaration(m_path, out);
  out += m_action_string;
}

void mrBaseWindow::fill_hierarchy(HWND hwnd) {
  if (hwnd == nullptr) return;
  const ParentChain chain(hwnd);
  mrRecorder* recorder = m_factory != nullptr ? m_factory->get_recorder() : nullptr;
  vantrel::PathAnswers* known = recorder != nullptr ? recorder->path_answers() : nullptr;
  if (known != nullptr) known->catch_up();
  for (size_t depth = 0; depth < chain.windows.size() && depth < static_cast<size_t>(kMaxPathDepth); ++depth) {
    HWND current = chain.windows[depth];
    mrWindowInfo info{};
    info.hwnd = current;
    info.flags = 0;
    read_module(current, chain.processes[depth], info);
    read_window_text(current, info.text);
    GetClassNameA(current, info.class_name, kWindowTextSize);
    read_name(chain, depth, known, info);
    info.id = GetWindowLongPtrA(current, GWLP_ID);
    info.style = GetWindowLongPtrA(current, GWL_STYLE);
    info.ex_style = GetWindowLongPtrA(current, GWL_EXSTYLE);
    read_dialog(chain, depth, known, info);
    HWND parent = chain.parent(depth);

    copy_text(info.module_name, vantrel::trim_module_name(info.module_name).c_str());

    if ((info.style & WS_CHILD) == 0) {
      info.flags |= kWindowInfoNotChild;
      info.id = 0;
    }

    if (std::strcmp(info.class_name, "#32770") == 0 && (info.style & WS_CHILD) != 0 &&
        info.id == 0 && info.text[0] == '\0') {
      info.label_pos = {kProbeStartX, kProbeStartY};
      ProbeState probe{&info, current, {}};
      GetWindowRect(current, &probe.dialog_rect);
      EnumChildWindows(current, probe_candidate, reinterpret_cast<LPARAM>(&probe));
    }

    info.is_main = parent == nullptr;
    m_path.push_back(info);
  }
}
