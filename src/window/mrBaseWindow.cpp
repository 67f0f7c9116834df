// The window path of an action, captured in the recorder process. Window handles are valid in
// both processes; what only the target application knows (its module, the names and dialog IDs
// it gives its windows) is asked for with registered messages, which the target thread answers
// while it waits for its record to be handled.
#include "window/mrBaseWindow.h"

#include <psapi.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "capture/protocol.h"
#include "capture/registered_messages.h"
#include "recorder/mrRecorder.h"
#include "recorder/script_text.h"
#include "support/handles.h"
#include "support/window_text.h"
#include "support/wtf8.h"
#include "window/mrBaseWindowFactory.h"

namespace {

// A target that stops answering must not hang the recorder: an unanswered query counts as "no
// answer", which every step treats as an empty or zero field.
constexpr UINT kQueryTimeoutMs = 2000;
// Paths deeper than this are cut: no real window nesting comes close.
constexpr int kMaxPathDepth = 256;

LRESULT query(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  if (message == 0 || window == nullptr) return 0;
  DWORD_PTR answer = 0;
  if (SendMessageTimeoutA(window, message, wParam, lParam, SMTO_NORMAL, kQueryTimeoutMs, &answer) ==
      0) {
    return 0;
  }
  return static_cast<LRESULT>(answer);
}

// The windows from `window` up through its parents (GetParent), as far as a path and the roots
// of its entries reach. Each GetParent of another process's window costs a call to the window
// server; the path reads every parent once instead of once per question.
struct ParentChain {
  std::vector<HWND> windows;  // windows[0] is the window; ends at a window without a parent

  explicit ParentChain(HWND window) {
    windows.push_back(window);
    while (windows.size() < 2 * static_cast<size_t>(kMaxPathDepth) + 1) {
      HWND parent = GetParent(windows.back());
      if (parent == nullptr) break;
      windows.push_back(parent);
    }
  }
  // The parent of entry `i`, or null.
  HWND parent(size_t i) const noexcept { return i + 1 < windows.size() ? windows[i + 1] : nullptr; }
  // The top-most ancestor of entry `i`, at most kMaxPathDepth steps up.
  HWND root(size_t i) const noexcept {
    return windows[std::min(i + static_cast<size_t>(kMaxPathDepth), windows.size() - 1)];
  }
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

// The module name of process `pid`, read from the process once and remembered. The remembered
// process stays open, so that its id cannot be given to another process while it is remembered.
std::string module_name_of(DWORD pid) {
  struct Known {
    DWORD pid;
    vantrel::unique_process process;
    std::string name;
  };
  static std::vector<Known> known;  // the recorder's thread only
  for (const Known& k : known) {
    if (k.pid == pid) return k.name;
  }
  vantrel::unique_process process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
  if (!process) return std::string();
  // The image name the system keeps for the process, read in UTF-16 so that a name outside the
  // code page stays whole (see process_image_base_name).
  const std::string name = vantrel::process_image_base_name(process.get());
  if (name.empty()) return std::string();
  // A few processes at most take part in a recording; the oldest is forgotten first.
  constexpr size_t kRemembered = 16;
  if (known.size() >= kRemembered) known.erase(known.begin());
  known.push_back(Known{pid, std::move(process), name});
  return name;
}

// A handle that names no window has no process (0), so no separate IsWindow is needed.
void read_module_name(HWND window, char (&field)[kWindowTextSize]) noexcept {
  field[0] = '\0';
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid == 0) return;
  try {
    copy_text(field, module_name_of(pid).c_str());
  } catch (...) {
    // Out of memory: the name stays empty.
  }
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
  const vantrel::RegisteredMessages& messages = vantrel::registered_messages();
  const ParentChain chain(hwnd);
  for (size_t depth = 0; depth < chain.windows.size() && depth < static_cast<size_t>(kMaxPathDepth); ++depth) {
    HWND current = chain.windows[depth];
    mrWindowInfo info{};
    info.hwnd = current;
    info.flags = 0;
    read_module_name(current, info.module_name);
    read_window_text(current, info.text);
    GetClassNameA(current, info.class_name, kWindowTextSize);
    read_atom_answer(query(chain.root(depth), messages.get_window_name, 0,
                           reinterpret_cast<LPARAM>(current)),
                     info.name);
    info.id = GetWindowLongPtrA(current, GWLP_ID);
    info.style = GetWindowLongPtrA(current, GWL_STYLE);
    info.ex_style = GetWindowLongPtrA(current, GWL_EXSTYLE);

    HWND parent = chain.parent(depth);
    if (parent != nullptr) {
      info.dialog_id = static_cast<uint32_t>(query(parent, messages.get_dialog_template_id, 0, 0));
      if (info.dialog_id != 0) {
        read_atom_answer(query(parent, messages.get_dialog_res_library, 0, 0), info.res_library);
      } else {
        info.dialog_id = static_cast<uint32_t>(
            query(chain.root(depth + 1), messages.get_window_idd, 0, reinterpret_cast<LPARAM>(parent)));
      }
    }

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
