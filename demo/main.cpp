// The demo target application: a plain Win32 program (ANSI, no framework) that the recorder's
// tests and the main job drive. demo_protocol.h describes its windows, commands and answers.
#include <windows.h>
#include <commctrl.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include <initializer_list>

#include "app.h"
#include "demo_protocol.h"

namespace {

// "/command N" (repeatable): commands posted to the frame once it shows.
std::vector<WPARAM> startup_commands(const char* command_line) {
  std::vector<WPARAM> commands;
  const char* p = command_line;
  while (p && *p) {
    while (*p == ' ' || *p == '\t') ++p;
    // Tokens are separated by spaces or tabs, and "/command" is matched without regard to case.
    // strtoul with base 0 also takes 0x hex and leading-zero octal, so "/command 0x10" gives 16.
    if (_strnicmp(p, "/command", 8) == 0 && (p[8] == ' ' || p[8] == '\t')) {
      char* end = nullptr;
      const unsigned long id = std::strtoul(p + 9, &end, 0);
      // IDs outside 1..0xFFFF are dropped, since a command ID travels in the low word of
      // WM_COMMAND's wParam. When no digits follow, end equals p + 9 and scanning goes on from
      // there.
      if (end != p + 9 && id > 0 && id <= 0xFFFF) commands.push_back(static_cast<WPARAM>(id));
      p = end;
    } else {
      while (*p && *p != ' ' && *p != '\t') ++p;
    }
  }
  return commands;
}

bool is_dialog_message(MSG& msg) {
  const demo::AppWindows& a = demo::app();
  if (demo::lists_dialog_message(msg)) return true;
  // Each of the other dialogs gets only messages aimed at its children.
  for (HWND dlg : {a.controls, a.probe_visible, a.probe_hidden, a.probe_far}) {
    if (dlg && IsChild(dlg, msg.hwnd) && IsDialogMessageA(dlg, &msg)) return true;
  }
  return false;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR command_line, int show) {
  INITCOMMONCONTROLSEX icc = {};
  icc.dwSize = sizeof icc;
  icc.dwICC = ICC_BAR_CLASSES | ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES | ICC_TAB_CLASSES |
              ICC_UPDOWN_CLASS | ICC_USEREX_CLASSES | ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES;
  InitCommonControlsEx(&icc);

  if (!demo::register_frame_class(instance)) return 1;
  HWND frame = demo::create_frame(instance, show);
  if (!frame) return 1;
  // The commands are posted, so they run in order once the message loop below starts.
  for (WPARAM id : startup_commands(command_line)) PostMessageA(frame, WM_COMMAND, id, 0);

  HACCEL accelerators = LoadAcceleratorsA(instance, MAKEINTRESOURCEA(IDR_ACCELERATORS));
  MSG msg = {};
  BOOL got;
  while ((got = GetMessageA(&msg, nullptr, 0, 0)) != 0) {
    if (got == -1) return 1;
    // fault_takes sees every message first and may swallow it.
    if (demo::fault_takes(msg)) continue;
    // Accelerators are checked against the frame before dialog handling, so frame shortcuts still
    // work while a control in a dialog has focus.
    if (accelerators && demo::app().frame &&
        TranslateAcceleratorA(demo::app().frame, accelerators, &msg))
      continue;
    if (is_dialog_message(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  // After GetMessageA returns 0, msg holds WM_QUIT, whose wParam is the exit code.
  return static_cast<int>(msg.wParam);
}
