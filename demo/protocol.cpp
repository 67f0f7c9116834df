// The demo's answers to the query messages a recorder sends to identify its windows: names as
// global atoms (one new reference per answer, the asker deletes it), dialog template IDs, the
// resource library and the dialog IDs the frame assigns to its untitled panels. demo_protocol.h
// lists the exact answers.
#include <initializer_list>

#include "app.h"
#include "demo_protocol.h"

namespace demo {
namespace {

struct QueryMessages {
  UINT window_name;
  UINT template_id;
  UINT res_library;
  UINT window_idd;
};

const QueryMessages& queries() {
  static const QueryMessages q{
      RegisterWindowMessageA(kMsgGetWindowName),
      RegisterWindowMessageA(kMsgGetDialogTemplateID),
      RegisterWindowMessageA(kMsgGetDialogResLibrary),
      RegisterWindowMessageA(kMsgGetWindowIDD),
  };
  return q;
}

// The open dialog made from template `idd`, if it answers its template ID.
HWND dialog_by_template(int idd) {
  const AppWindows& a = app();
  switch (idd) {
    case IDD_CONTROLS: return a.controls;
    case IDD_SETTINGS: return a.settings;
    case IDD_ABOUT: return a.about;
    case IDD_CONTROL_LAB: return control_lab();
    default: return nullptr;
  }
}

int template_id_of(HWND w) {
  for (int idd : {IDD_CONTROLS, IDD_SETTINGS, IDD_ABOUT, IDD_CONTROL_LAB}) {
    if (w != nullptr && dialog_by_template(idd) == w) return idd;
  }
  return 0;
}

HWND resolve(const WindowName& entry) {
  if (entry.parent_dialog == 0) {
    if (entry.control_id == 0) return app().frame;
    if (entry.control_id == IDC_TOOLBAR) return app().toolbar;
    return dialog_by_template(entry.control_id);
  }
  HWND dlg = dialog_by_template(entry.parent_dialog);
  return dlg ? GetDlgItem(dlg, entry.control_id) : nullptr;
}

LRESULT name_of(HWND w) {
  if (w == nullptr) return 0;
  if (const LRESULT name = trees_window_name(w)) return name;
  for (const WindowName& entry : kWindowNames) {
    if (resolve(entry) == w) return GlobalAddAtomA(entry.name);
  }
  HWND dlg = dialog_by_template(kPlainNumberDialog);
  if (dlg && GetDlgItem(dlg, kPlainNumberControl) == w) return static_cast<LRESULT>(kPlainNumberName);
  return 0;
}

LRESULT window_idd_of(HWND p) {
  const AppWindows& a = app();
  if (p == nullptr) return 0;
  if (p == a.probe_visible) return IDD_PROBE_VISIBLE;
  if (p == a.probe_hidden) return IDD_PROBE_HIDDEN;
  if (p == a.probe_far) return IDD_PROBE_FAR;
  return 0;
}

// The one fault asked for: a message kind and how long to hold it (0: drop it).
struct InputFault {
  UINT message = 0;
  DWORD hold_ms = 0;
} g_fault;

}  // namespace

bool answer_fault_request(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  static const UINT request = RegisterWindowMessageA(kMsgInputFault);
  if (msg != request) return false;
  g_fault.message = static_cast<UINT>(wp);
  g_fault.hold_ms = static_cast<DWORD>(lp);
  result = 1;
  return true;
}

bool fault_takes(MSG& msg) {
  if (g_fault.message == 0 || msg.message != g_fault.message) return false;
  const DWORD hold = g_fault.hold_ms;
  g_fault = InputFault{};
  if (hold == 0) return true;  // lost
  Sleep(hold);                 // the application does not answer meanwhile
  return false;
}

bool answer_query(HWND self, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  const QueryMessages& q = queries();
  if (msg < 0xC000) return false;  // registered messages only
  if (answer_state_query(msg, wp, result)) return true;
  if (answer_fault_request(msg, wp, lp, result)) return true;
  if (msg == q.window_name) {
    result = name_of(reinterpret_cast<HWND>(lp));
  } else if (msg == q.template_id) {
    result = template_id_of(self);
  } else if (msg == q.res_library) {
    result = template_id_of(self) != 0 ? GlobalAddAtomA(kResLibrary) : 0;
  } else if (msg == q.window_idd) {
    result = window_idd_of(reinterpret_cast<HWND>(lp));
  } else {
    return false;
  }
  return true;
}

}  // namespace demo
