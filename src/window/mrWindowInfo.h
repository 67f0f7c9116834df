// One step of a window path: a fixed-size description of one window as the recorder saw it when
// the record arrived (module, text, class, the name and dialog IDs the target application gives
// it, control ID and styles). A path runs from the window itself (entry 0) up its parents to a
// window without parent.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

constexpr size_t kWindowTextSize = 260;

// `flags` bit: the window is not a child window.
constexpr uint32_t kWindowInfoNotChild = 0x10;
// `flags` bit: a module of the system made the window (a common dialog, a message box and their
// controls), not the application: its IDs are the system's.
constexpr uint32_t kWindowInfoSystemModule = 0x20;

struct mrWindowInfo {
  char module_name[kWindowTextSize];  // main module of the owning process, trimmed ("demo")
  char text[kWindowTextSize];
  char class_name[kWindowTextSize];
  char name[kWindowTextSize];         // the application's name for the window; empty when none
  char res_library[kWindowTextSize];  // library holding the parent's dialog template
  int64_t id;                         // control ID; 0 for a window that is not a child
  int64_t style;
  int64_t ex_style;
  uint32_t flags;
  HWND hwnd;
  POINT label_pos;  // dialog probe: (0, 0) no probe, (32767, 64) nothing found
  bool is_main;     // the window has no parent
  uint32_t dialog_id;  // ID of the dialog (template) that contains the window
};

// Label position a dialog probe starts from, and keeps when it finds no label.
constexpr LONG kProbeStartX = 32767;
constexpr LONG kProbeStartY = 64;

// A window path; the action that holds it owns the entries.
using mrWindowPath = std::vector<mrWindowInfo>;
