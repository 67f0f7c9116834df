#include "controls/mrOpenSaveDialogFactory.h"

#include <commdlg.h>
#include <shlwapi.h>

#include <cstring>
#include <memory>
#include <stdexcept>

#include "capture/hooked_message.h"
#include "capture/protocol.h"
#include "recorder/mrRecorder.h"
#include "support/format.h"

namespace {

constexpr char kDialogClass[] = "mrOpenSaveDialogClass";
constexpr int kFileNameId = 1001;
constexpr int kFileNameIdExplorer = 1148;
constexpr int kFileTypeId = 1136;
constexpr int kShellViewId = 1121;
constexpr int kAddressToolbarId = 1001;

bool class_is(HWND w, const char* name) {
  char buf[64] = {};
  GetClassNameA(w, buf, sizeof buf);
  return std::strcmp(buf, name) == 0;
}

BOOL CALLBACK find_part(HWND w, LPARAM lp) noexcept {
  auto& h = *reinterpret_cast<mrOpenSaveHandlers*>(lp);
  const int id = GetDlgCtrlID(w);
  if (id == kAddressToolbarId && class_is(w, "ToolbarWindow32")) {
    h.address_toolbar = w;
  } else if ((id == kFileNameId || id == kFileNameIdExplorer) && class_is(w, "Edit")) {
    h.file_name_edit = w;
  } else if (id == kFileTypeId && class_is(w, "ComboBox")) {
    h.file_type_combo = w;
  } else if (id == kShellViewId && class_is(w, "SHELLDLL_DefView")) {
    h.shell_view = w;
  }
  const bool all = h.file_name_edit && h.file_type_combo && h.address_toolbar && h.shell_view;
  return all ? FALSE : TRUE;
}

// The one record of this process.
vantrel::mrOpenSaveLongRec g_record{};

}  // namespace

mrOpenSaveDialogFactory::mrOpenSaveDialogFactory()
    : mrBaseWindowFactory(), m_last_path{}, m_cancelled(0), m_dialog(nullptr) {}

mrFactoryType mrOpenSaveDialogFactory::get_factory_type() { return ftOPEN_SAVE_DIALOG; }

bool mrOpenSaveDialogFactory::is_open_save_dialog_message(HWND window, mrOpenSaveHandlers& handlers) {
  handlers = {};
  if (window == nullptr) return false;
  HWND dialog = window;
  while (dialog != nullptr && (GetWindowLongPtrA(dialog, GWL_STYLE) & DS_MODALFRAME) == 0)
    dialog = GetParent(dialog);
  if (dialog == nullptr) return false;
  EnumChildWindows(dialog, find_part, reinterpret_cast<LPARAM>(&handlers));
  handlers.dialog = dialog;
  return handlers.file_name_edit != nullptr && handlers.shell_view != nullptr;
}

void mrOpenSaveDialogFactory::set_last_path(const mrOpenSaveHandlers& handlers) {
  char folder[1040] = {};
  bool have_folder = false;
  if (handlers.address_toolbar != nullptr) {
    char text[1040] = {};
    GetWindowTextA(handlers.address_toolbar, text, sizeof text);
    // "Address: C:\folder"; a text without the separator names no folder.
    if (const char* colon = std::strstr(text, ": ")) {
      lstrcpynA(folder, colon + 2, sizeof folder);
      have_folder = true;
    }
  }
  if (!have_folder) {
    // The dialog's own folder: right also when the application keeps its current directory
    // (OFN_NOCHANGEDIR) and under Wine, whose dialog has no address toolbar.
    DWORD_PTR length = 0;
    if (SendMessageTimeoutA(handlers.dialog, CDM_GETFOLDERPATH, sizeof folder,
                            reinterpret_cast<LPARAM>(folder), SMTO_ABORTIFHUNG, 1000, &length) &&
        static_cast<LONG_PTR>(length) > 0 && folder[0] != '\0') {
      folder[sizeof folder - 1] = '\0';
      have_folder = true;
    }
  }
  if (!have_folder && GetCurrentDirectoryA(sizeof folder, folder) >= sizeof folder) folder[0] = '\0';

  char name[1040] = {};
  GetWindowTextA(handlers.file_name_edit, name, sizeof name);
  std::string path;
  char combined[MAX_PATH] = {};
  // PathCombineA writes at most MAX_PATH characters; a longer path is joined by hand.
  if (std::strlen(folder) + std::strlen(name) + 2 < MAX_PATH) {
    if (PathCombineA(combined, folder, name) != nullptr) path = combined;
  } else if (PathIsRelativeA(name) && folder[0] != '\0') {
    path = folder;
    if (path.back() != '\\') path += '\\';
    path += name;
  } else {
    path = name;
  }
  lstrcpynA(m_last_path, path.c_str(), sizeof m_last_path);
  m_dialog = handlers.dialog;
}

void mrOpenSaveDialogFactory::send_result(HWND dialog) {
  g_record = {};
  g_record.head.dialog = reinterpret_cast<uint64_t>(dialog);
  if (m_cancelled != 0) {
    g_record.head.result = vantrel::osCLOSED;
    send_data(sizeof g_record.head, &g_record.head);
    return;
  }
  g_record.head.result = vantrel::osFILE_CHOSEN;
  const size_t length = std::strlen(m_last_path);
  const ATOM atom = length <= 255 ? GlobalAddAtomA(m_last_path) : 0;
  if (atom != 0) {
    g_record.head.path_atom = atom;
    send_data(sizeof g_record.head, &g_record.head);
    return;
  }
  // Too long for an atom (or no atom to be had): the path travels behind the record.
  lstrcpynA(g_record.path, m_last_path, sizeof g_record.path);
  send_data(sizeof g_record, &g_record);
}

bool mrOpenSaveDialogFactory::handle_message(int kind, int, WPARAM, LPARAM lParam) {
  if (kind != vantrel::hkGET_MESSAGE && kind != vantrel::hkCALL_WINDOW &&
      kind != vantrel::hkCALL_WINDOW_RETURN)
    return false;
  const vantrel::HookedMessage m = vantrel::decode_hooked_message(kind, lParam);
  if (!m.valid || m.hwnd == nullptr) return false;

  if (kind == vantrel::hkCALL_WINDOW && m.message == WM_DESTROY && m.hwnd == m_dialog) {
    send_result(m_dialog);
    m_dialog = nullptr;
    m_cancelled = 0;
  }

  mrOpenSaveHandlers handlers;
  if (!is_open_save_dialog_message(m.hwnd, handlers)) {
    // A dialog being closed loses its parts before it goes: what still reaches it or its
    // controls (the return of its Cancel button's notification) stays the dialog's.
    return m_dialog != nullptr && (m.hwnd == m_dialog || IsChild(m_dialog, m.hwnd));
  }
  // From here on the message is the file dialog's: no other recorder sees it.
  if (kind == vantrel::hkCALL_WINDOW_RETURN || m.hwnd != handlers.dialog) return true;
  m_dialog = handlers.dialog;
  switch (m.message) {
    case WM_KILLFOCUS:
      set_last_path(handlers);
      break;
    case WM_COMMAND: {
      if (m.wParam == IDOK) {
        set_last_path(handlers);
        m_cancelled = 0;
      } else if (m.wParam == IDCANCEL) {
        m_cancelled = 1;
      } else if (HIWORD(m.wParam) == CBN_EDITCHANGE) {
        set_last_path(handlers);
      }
      break;
    }
    case WM_SYSCOMMAND:
      if ((m.wParam & 0xFFF0) == SC_CLOSE) m_cancelled = 1;
      break;
    default:
      break;
  }
  return true;
}

void mrOpenSaveDialogFactory::copy_data(const void* record) {
  mrRecorder* recorder = get_recorder();
  if (recorder == nullptr) return;
  const auto& head = *static_cast<const vantrel::mrOpenSaveRec*>(record);
  HWND dialog = reinterpret_cast<HWND>(head.dialog);
  if (head.result == vantrel::osFILE_CHOSEN) {
    std::string path;
    if (head.path_atom != 0) {
      char name[260] = {};
      const UINT got = GlobalGetAtomNameA(head.path_atom, name, sizeof name);
      GlobalDeleteAtom(head.path_atom);
      if (got == 0) return;  // no name to be read: nothing true to write
      path = name;
    } else {
      // The long form (the router checked its size): the path ends within its field.
      const auto& full = *static_cast<const vantrel::mrOpenSaveLongRec*>(record);
      path.assign(full.path, strnlen(full.path, sizeof full.path));
      if (path.empty()) return;
    }
    auto action = std::make_unique<mrOpenSaveDialog>(dialog, this);
    action->set_action_string("File(\"" + mrRecorder::quote_string(path) + "\");");
    recorder->get_actions().push_back(std::move(action));
  } else if (head.result == vantrel::osCLOSED) {
    auto& actions = recorder->get_actions();
    if (!actions.empty()) {
      const auto* tail = dynamic_cast<const mrOpenSaveDialog*>(actions.back().get());
      if (tail != nullptr && tail->get_hwnd() == dialog) return;  // the dialog has its action
    }
    auto action = std::make_unique<mrOpenSaveDialog>(dialog, this);
    action->set_action_string("Close();");
    actions.push_back(std::move(action));
  }
}

mrDeclarationRes mrOpenSaveDialogFactory::get_declaration(const mrWindowInfo* window,
                                                          std::string& declaration,
                                                          std::string& recursive_declaration,
                                                          std::string& variable_name) {
  if (window == nullptr || std::strcmp(window->class_name, kDialogClass) != 0) return drNONE;
  declaration = "OpenSaveDialog()";
  recursive_declaration = declaration;
  variable_name = "OpenSaveDialog";
  return drACTIVE_DIALOG;
}

mrContextMenuRes mrOpenSaveDialogFactory::context_menu_invoke(HWND, const char*, const POINT&) {
  return cmNOT_MINE;
}

mrOpenSaveDialog::mrOpenSaveDialog(HWND dialog, mrBaseWindowFactory* factory)
    : mrBaseWindow(dialog, factory) {
  if (m_path.empty()) throw std::invalid_argument("open/save dialog without a window path");
  lstrcpynA(m_path.front().class_name, kDialogClass, sizeof m_path.front().class_name);
}
