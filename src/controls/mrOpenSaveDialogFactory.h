// The recorder of the common file dialogs (factory slot 15): an Open or Save As dialog is recorded
// as one action, "File(\"<path>\");" for the file chosen or "Close();" when the dialog was closed
// without one, and nothing of what the user did inside the dialog. In the target the factory
// recognises the dialog by its parts, takes every message of its windows, follows the dialog
// until it is destroyed and then sends one record.
//
// The dialog as Wine 8 shows it (explorer style), measured here: the file name box is a
// "ComboBoxEx32" holding a "ComboBox" and an "Edit", all three with ID 1148, as on Windows; its
// changes reach the dialog as CBN_EDITCHANGE. The shell view "SHELLDLL_DefView" (ID 1121) is
// created a moment after the dialog shows, so the first messages of the dialog are not yet
// recognised. The file type box is a "ComboBox" with ID 1136. There is no address toolbar with
// ID 1001: Wine's two toolbars have IDs 1184 and 1 and no window text. So under Wine the folder
// is asked of the dialog itself (CDM_GETFOLDERPATH), which is also right when the dialog shows
// another folder than the process's current directory (OFN_NOCHANGEDIR, or the folder the system
// remembers from the last use); the current directory is the last resort. A double click on a
// file puts its name into the file name box first, so it is recorded like a typed name.
#pragma once

#include <string>

#include "window/mrBaseWindow.h"
#include "window/mrBaseWindowFactory.h"

// The handles of one file dialog's parts.
struct mrOpenSaveHandlers {
  HWND dialog;
  HWND file_name_edit;   // ID 1001 or 1148, class "Edit"
  HWND file_type_combo;  // ID 1136, class "ComboBox"
  HWND shell_view;       // ID 1121, class "SHELLDLL_DefView"
  HWND address_toolbar;  // ID 1001, class "ToolbarWindow32"
};

class VANTREL_API mrOpenSaveDialogFactory : public mrBaseWindowFactory {
 public:
  mrOpenSaveDialogFactory();
  mrFactoryType get_factory_type() override;
  bool handle_message(int kind, int code, WPARAM wParam, LPARAM lParam) override;
  void copy_data(const void* record) override;
  mrDeclarationRes get_declaration(const mrWindowInfo* window, std::string& declaration,
                                   std::string& recursive_declaration,
                                   std::string& variable_name) override;
  mrContextMenuRes context_menu_invoke(HWND window, const char* class_name,
                                       const POINT& point) override;

 protected:
  // True when `window` lies in a common file dialog (its nearest ancestor with DS_MODALFRAME has
  // a file name box and a shell view); fills `handlers`.
  bool is_open_save_dialog_message(HWND window, mrOpenSaveHandlers& handlers);
  // Remembers the path the dialog's file name box names now.
  void set_last_path(const mrOpenSaveHandlers& handlers);

 private:
  void send_result(HWND dialog);

  char m_last_path[1040];
  uint32_t m_cancelled;
  HWND m_dialog;
};

// The action: one file dialog, with its path captured when the record arrived; the dialog itself
// is declared as the active dialog of its top-level window.
class VANTREL_API mrOpenSaveDialog : public mrBaseWindow {
 public:
  // Throws std::invalid_argument when the dialog's path cannot be captured.
  mrOpenSaveDialog(HWND dialog, mrBaseWindowFactory* factory);
};
