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
#include "support/window_text.h"
#include "support/wtf8.h"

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
  // Every part is read in UTF-16 and the path is joined so: a Unicode dialog's folder or file name
  // may hold characters that no ANSI code page has.
  std::wstring folder;
  if (handlers.address_toolbar != nullptr) {
    // "Address: C:\folder"; a text without the separator names no folder.
    const std::wstring text = vantrel::to_wide(vantrel::window_text(handlers.address_toolbar));
    const size_t colon = text.find(L": ");
    if (colon != std::wstring::npos) folder = text.substr(colon + 2);
  }
  if (folder.empty()) {
    // The dialog's own folder: right also when the application keeps its current directory
    // (OFN_NOCHANGEDIR) and under Wine, whose dialog has no address toolbar.
    folder = vantrel::to_wide(vantrel::file_dialog_folder(handlers.dialog, 1000));
  }
  if (folder.empty()) {
    wchar_t current[MAX_PATH * 4] = {};
    const DWORD n = GetCurrentDirectoryW(MAX_PATH * 4, current);
    if (n > 0 && n < MAX_PATH * 4) folder = current;
  }

  const std::wstring name = vantrel::to_wide(vantrel::window_text(handlers.file_name_edit));
  std::wstring path;
  wchar_t combined[MAX_PATH] = {};
  // PathCombineW writes at most MAX_PATH characters; a longer path is joined by hand.
  if (folder.size() + name.size() + 2 < MAX_PATH) {
    if (PathCombineW(combined, folder.c_str(), name.c_str()) != nullptr) path = combined;
  } else if (PathIsRelativeW(name.c_str()) && !folder.empty()) {
    path = folder;
    if (path.back() != L'\\') path += L'\\';
    path += name;
  } else {
    path = name;
  }
  vantrel::copy_utf8_field(m_last_path, sizeof m_last_path, vantrel::to_utf8(path));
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
  // An atom holds up to 255 characters (UTF-16 units, whatever form adds it).
  const ATOM atom = vantrel::add_atom_text(m_last_path);
  if (atom != 0) {
    g_record.head.path_atom = atom;
    send_data(sizeof g_record.head, &g_record.head);
    return;
  }
  // Too long for an atom (or no atom to be had): the path travels behind the record.
  vantrel::copy_utf8_field(g_record.path, sizeof g_record.path, m_last_path);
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
      path = vantrel::atom_text(head.path_atom);
      GlobalDeleteAtom(head.path_atom);
      if (path.empty()) return;  // no name to be read: nothing true to write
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
