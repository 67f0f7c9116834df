// Internals of the demo application shared by its sources: the windows it keeps track of, the
// window and dialog procedures, and the answers to the query messages.
#pragma once

#include <windows.h>

#include <string>

namespace demo {

// The demo's windows; one GUI thread owns them all.
struct AppWindows {
  HINSTANCE instance = nullptr;
  HWND frame = nullptr;
  HWND toolbar = nullptr;
  HWND status = nullptr;
  HWND controls = nullptr;
  HWND probe_visible = nullptr;
  HWND probe_hidden = nullptr;
  HWND probe_far = nullptr;
  HWND grid_pane = nullptr;  // the Planner pane under the controls pane
  HWND settings = nullptr;  // while the settings dialog is open
  HWND about = nullptr;     // while the about box is open
};
AppWindows& app();

// Registers the frame's window class; false on failure.
bool register_frame_class(HINSTANCE instance);
// Creates the frame with its toolbar, status bar, controls pane and untitled panels.
HWND create_frame(HINSTANCE instance, int show);

// Dialog procedures.
INT_PTR CALLBACK controls_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) noexcept;
INT_PTR CALLBACK panel_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) noexcept;
INT_PTR CALLBACK settings_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) noexcept;
INT_PTR CALLBACK about_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) noexcept;

// Shows `text` in the first section of the status bar.
void set_status(const char* text);

// Answers the four query messages for any of the demo's windows. Returns true and sets `result`
// when `msg` is one of them (the answer may still be 0).
bool answer_query(HWND self, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);

// Sends a query answer out of a dialog procedure.
inline INT_PTR dialog_result(HWND dlg, LRESULT result) {
  SetWindowLongPtrA(dlg, DWLP_MSGRESULT, result);
  return TRUE;
}

// The state dump for tests (state.cpp): counts a command the frame ran; lets an area describe
// the controls of its own window classes (the first registered prefix of a class name wins);
// answers kMsgDumpState.
void note_command(int id);
// The full path of the file last opened or saved through a file dialog.
void note_file(const char* path);
// The controls of `window` as it is closed with OK, dumped under `key` from then on (the last
// closing counts).
void note_closed_window(const char* key, HWND window);
using StateDescriber = std::string (*)(HWND control);
void register_state_describer(const char* class_prefix, StateDescriber describe);
bool answer_state_query(UINT msg, WPARAM wp, LRESULT& result);

// The input faults the player's tests ask for (kMsgInputFault): answers the request, and tells the
// message loop to skip a retrieved message (it has been dropped, or held and handled here).
bool answer_fault_request(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
bool fault_takes(MSG& msg);

// ---- Buttons, edit boxes, combo boxes and group combos ----
// The Control Lab (control_lab.cpp): the open dialog or null, whether a command opens it, and
// running it modally over `frame`.
HWND& control_lab();
bool is_control_lab_command(int id);
void run_control_lab(HWND frame);

// ---- List boxes, list views, tabs and track bars ----
// The Lists window (lists.cpp): opens it for IDM_VIEW_LISTS (true when `id` was that command),
// and lets it handle dialog keys for its controls.
bool lists_command(HWND frame, int id);
bool lists_dialog_message(MSG& msg);
HWND lists_window();

// ---- Tree views, the CAD tree and the CAD view ----
// Runs the model window's commands (IDM_VIEW_MODEL); false for any other command.
bool trees_command(HWND frame, int id);
// The name the frame gives the model window (a new atom reference), 0 for any other window.
LRESULT trees_window_name(HWND w);

// ---- Toolbars, menu bars, popup and context menus ----
// Puts the Tools menu into the menu bar and creates the Drawing and Measure toolbars.
void create_menu_windows(HWND frame, HINSTANCE instance);
// Places the two toolbars at (x, y) under each other; returns the y below them.
int layout_menu_windows(int x, int y);
// Height the two toolbars take in the frame's right-hand column.
int menu_windows_height();
// Commands of the Tools menu, the context menus and the two toolbars (and the item without ID).
void menu_command(HWND frame, int id);
// Shows the frame's or a control's context menu for WM_CONTEXTMENU from `target` at `screen`
// (lParam of the message); false when `target` has no context menu of the demo.
bool show_context_menu(HWND frame, HWND target, LPARAM screen);
// Answers the frame's two point queries for tests (kMsgMenuItemPoint, kMsgButtonPoint).
bool answer_point_query(HWND frame, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);

// ---- The grid, the option tree and the ribbon customiser ----
// Opens the Grid Lab dialog (modal).
void open_grid_lab(HWND frame);
// Creates the frame's Planner pane (hidden until the frame shows its children); null on failure.
HWND create_grid_pane(HWND frame, HINSTANCE instance);


// ---- A result that shows a moment late ----
// Run in the controls pane finishes a second later: the label IDC_RUN_RESULT then counts it
// ("Runs finished: N"), so a check of the label must wait for it.
void start_run(HWND pane);
// The pane's WM_TIMER; true when it was the run's.
bool run_timer(HWND pane, WPARAM timer);

// ---- Common file dialogs and the message logger ----

// ---- Hardening ----

// ---- Texts in every script ----
// Runs the Unicode window modally over `frame` (unicode.cpp).
void run_unicode_window(HWND frame);

}  // namespace demo
