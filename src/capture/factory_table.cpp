// One factory object per slot, built during static initialisation of every process that loads
// the module, and the dispatcher that offers hooked messages to them.
#include "capture/factory_table.h"

#include <commctrl.h>

#include "capture/shared_block.h"
#include "controls/mrButtonFactory.h"
#include "controls/mrCADTreeFactory.h"
#include "controls/mrCADViewFactory.h"
#include "controls/mrComboBoxFactory.h"
#include "controls/mrEditFactory.h"
#include "controls/mrGXGridFactory.h"
#include "controls/mrGroupComboFactory.h"
#include "controls/mrListBoxFactory.h"
#include "controls/mrListViewFactory.h"
#include "controls/mrOpenSaveDialogFactory.h"
#include "controls/mrOptionTreeFactory.h"
#include "controls/mrRibCustomiserFactory.h"
#include "controls/mrTabCtrlFactory.h"
#include "controls/mrToolBarFactory.h"
#include "controls/mrTrackBarFactory.h"
#include "controls/mrTreeViewFactory.h"
#include "logger/mrLoggerFactory.h"
#include "window/mrWindowFactory.h"

namespace vantrel {
namespace {

// Defined in one translation unit, so they are built in this order before the table below.
mrWindowFactory g_window;
mrComboBoxFactory g_combo_box;
mrListBoxFactory g_list_box;
mrListViewFactory g_list_view;
mrTabCtrlFactory g_tab_ctrl;
mrTrackBarFactory g_track_bar;
mrButtonFactory g_button;
mrEditFactory g_edit;
mrTreeViewFactory g_tree_view;
mrCADTreeFactory g_cad_tree;
mrOptionTreeFactory g_option_tree;
mrGXGridFactory g_gx_grid;
mrCADViewFactory g_cad_view;
mrToolBarFactory g_tool_bar;
mrOpenSaveDialogFactory g_open_save_dialog;
mrGroupComboFactory g_group_combo;
mrRibCustomiserFactory g_rib_customiser;
mrLoggerFactory g_logger;

mrActionFactory* const g_builtin[kSlotCount + 1] = {
    nullptr,      &g_window,      &g_combo_box,   &g_list_box,  &g_list_view,
    &g_tab_ctrl,  &g_track_bar,   &g_button,      &g_edit,      &g_tree_view,
    &g_cad_tree,  &g_option_tree, &g_gx_grid,     &g_cad_view,  &g_tool_bar,
    &g_open_save_dialog, &g_group_combo, &g_rib_customiser, &g_logger,
};

mrActionFactory* g_table[kSlotCount + 1] = {
    nullptr,      &g_window,      &g_combo_box,   &g_list_box,  &g_list_view,
    &g_tab_ctrl,  &g_track_bar,   &g_button,      &g_edit,      &g_tree_view,
    &g_cad_tree,  &g_option_tree, &g_gx_grid,     &g_cad_view,  &g_tool_bar,
    &g_open_save_dialog, &g_group_combo, &g_rib_customiser, &g_logger,
};

// Set while a factory of this process handles a message: what arrives meanwhile on the hooked
// thread (for instance because the factory sent a message to a window) is not offered again, but
// in diagnostic mode (below).
volatile bool g_dispatching = false;

// The highest slot that is offered messages and bound to a recorder: the message logger's only in
// diagnostic mode.
int top_slot() noexcept { return shared_block().logger_mode != 0 ? kSlotCount : kLastRecorderSlot; }

// Diagnostic mode. While the logger hands a line to the recorder, the hooked thread serves the
// messages sent to it meanwhile: another thread's (a test tool asking a box for its text), and
// those the application sends while it answers one. They are the user's to see like any other, so
// a copy of each waits here and is offered once the line is out, in the order they came. Only the
// messages the logger may report wait (those of the logged window, and a window's creation, which
// can take the logging over); the recorder's own question about the line is no message of the log.
struct Deferred {
  int kind;
  int code;
  WPARAM wParam;
  CWPRETSTRUCT message;   // a CWPSTRUCT's fields with no result
  CREATESTRUCTA create;   // WM_CREATE: a copy of the creation data (gone once it has returned)
};
// A ring: messages keep arriving while the ones before them are handed over.
constexpr unsigned kDeferredSize = 256;
Deferred g_deferred[kDeferredSize];
unsigned g_deferred_first = 0;  // the next to offer
unsigned g_deferred_end = 0;    // one past the last that waits

// The recorder's questions being answered: the recorder names the window while it asks, but the
// return hook may run after its answer has reached the recorder.
HWND g_question_window = nullptr;
int g_open_questions = 0;

bool is_recorder_question(int kind, const CWPRETSTRUCT& m) noexcept {
  if (m.message != TB_GETHOTITEM || m.hwnd == nullptr) return false;
  if (kind == hkCALL_WINDOW) {
    if (m.hwnd != shared_block().logger_question) return false;
    if (m.hwnd != g_question_window) g_open_questions = 0;
    g_question_window = m.hwnd;
    ++g_open_questions;
    return true;
  }
  if (g_open_questions == 0 || m.hwnd != g_question_window) return false;
  --g_open_questions;
  return true;
}

// The message a window-procedure hook saw (with no result before the procedure ran); false for
// the other kinds.
bool sent_message(int kind, LPARAM lParam, CWPRETSTRUCT& m) noexcept {
  if (lParam == 0) return false;
  if (kind == hkCALL_WINDOW) {
    const CWPSTRUCT& sent = *reinterpret_cast<const CWPSTRUCT*>(lParam);
    m = {0, sent.lParam, sent.wParam, sent.message, sent.hwnd};
    return true;
  }
  if (kind == hkCALL_WINDOW_RETURN) {
    m = *reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    return true;
  }
  return false;
}

void defer(int kind, int code, WPARAM wParam, LPARAM lParam) noexcept {
  const SharedBlock& shared = shared_block();
  CWPRETSTRUCT m = {};
  // The logger's waits take nothing from the queue: only sent messages arrive during them.
  if (shared.logger_mode == 0 || shared.logged_window == nullptr || !sent_message(kind, lParam, m))
    return;
  const bool creation =
      kind == hkCALL_WINDOW && m.message == WM_CREATE && shared.logged_window_locked == 0;
  if ((m.hwnd != shared.logged_window && !creation) || is_recorder_question(kind, m)) return;
  if (g_deferred_end - g_deferred_first == kDeferredSize) {
    // Counted as a record the recorder did not take: the log notes the loss where it happened.
    InterlockedIncrement(&shared_block().records_offered);
    return;
  }
  Deferred& d = g_deferred[g_deferred_end++ % kDeferredSize];
  d = {kind, code, wParam, m, {}};
  if (creation && m.lParam != 0) d.create = *reinterpret_cast<const CREATESTRUCTA*>(m.lParam);
}

// Offers a message to the factories from the highest slot down; the slot that took it, or 0.
int offer(int kind, int code, WPARAM wParam, LPARAM lParam) noexcept {
  for (int slot = top_slot(); slot >= kFirstSlot; --slot) {
    mrActionFactory* factory = get_factory(slot, false);
    if (factory == nullptr) continue;
    bool taken = false;
    try {
      taken = factory->handle_message(kind, code, wParam, lParam);
    } catch (...) {
      // Whatever a factory threw stays here and counts as declining: the factories below still
      // see the message, and the hooked application goes on as if nothing was seen.
    }
    if (taken) return slot;
  }
  return 0;
}

// Offers what waited, with the dispatcher still busy. What arrives meanwhile waits behind it for
// the next message the thread handles: a program that keeps sending to the window while lines are
// handed over must not keep the thread from its queue. A message of no window is posted to the
// thread for that (one without a window is never a line of the log).
void offer_deferred() noexcept {
  const unsigned end = g_deferred_end;
  while (g_deferred_first != end) {
    Deferred d = g_deferred[g_deferred_first++ % kDeferredSize];
    if (d.kind == hkCALL_WINDOW) {
      if (d.message.message == WM_CREATE && d.message.lParam != 0)
        d.message.lParam = reinterpret_cast<LPARAM>(&d.create);
      CWPSTRUCT sent = {d.message.lParam, d.message.wParam, d.message.message, d.message.hwnd};
      offer(d.kind, d.code, d.wParam, reinterpret_cast<LPARAM>(&sent));
    } else {
      offer(d.kind, d.code, d.wParam, reinterpret_cast<LPARAM>(&d.message));
    }
  }
  if (g_deferred_first == g_deferred_end) {
    g_deferred_first = g_deferred_end = 0;
  } else {
    PostMessageA(nullptr, WM_NULL, 0, 0);
  }
}

}  // namespace

mrActionFactory* get_factory(int slot, bool ignore_raw_mode) noexcept {
  if (shared_block().raw_mode != 0 && !ignore_raw_mode) {
    return slot == ftWINDOW ? g_table[ftWINDOW] : nullptr;
  }
  if (slot < kFirstSlot || slot > kSlotCount) return nullptr;
  return g_table[slot];
}

int dispatch_message(int kind, int code, WPARAM wParam, LPARAM lParam) noexcept {
  if (g_dispatching) {
    defer(kind, code, wParam, lParam);
    return 0;
  }
  CWPRETSTRUCT sent = {};
  if (shared_block().logger_mode != 0 && sent_message(kind, lParam, sent) && is_recorder_question(kind, sent)) {
    return 0;
  }
  g_dispatching = true;
  offer_deferred();  // what came before this message
  const int taker = offer(kind, code, wParam, lParam);
  offer_deferred();
  g_dispatching = false;
  return taker;
}

void checkpoint_walk(HWND window, const POINT& screen, mrCheckpointRec& record) noexcept {
  if (g_dispatching) return;
  g_dispatching = true;
  for (int slot = kLastRecorderSlot; slot >= kFirstSlot; --slot) {
    mrActionFactory* factory = get_factory(slot, false);
    if (factory == nullptr) continue;
    mrCheckpointRec filled{};
    bool taken = false;
    try {
      taken = factory->checkpoint(window, screen, filled);
    } catch (...) {
      taken = false;  // declining, as with messages
    }
    if (!taken) continue;
    record = filled;
    if (record.refusal == crNONE) {
      record.slot = static_cast<uint32_t>(slot);
      if (record.hwnd == 0) record.hwnd = reinterpret_cast<uint64_t>(window);
    }
    break;
  }
  g_dispatching = false;
}

void bind_factories(mrRecorder* recorder) noexcept {
  for (int slot = kFirstSlot; slot <= top_slot(); ++slot) {
    if (mrActionFactory* f = get_factory(slot, true)) f->set_recorder(recorder);
  }
}

void unbind_factories(mrRecorder* recorder) noexcept {
  for (int slot = kFirstSlot; slot <= kSlotCount; ++slot) {
    mrActionFactory* f = get_factory(slot, true);
    if (f != nullptr && f->get_recorder() == recorder) f->set_recorder(nullptr);
  }
}

void notify_start_record() noexcept {
  for (int slot = kFirstSlot; slot <= top_slot(); ++slot) {
    try {
      if (mrActionFactory* f = get_factory(slot, true)) f->on_start_record();
    } catch (...) {
    }
  }
}

mrDeclarationRes declaration_walk(const mrWindowInfo* window, std::string& declaration,
                                  std::string& recursive_declaration, std::string& variable_name) {
  for (int slot = kLastRecorderSlot; slot >= kFirstSlot; --slot) {
    mrActionFactory* f = get_factory(slot, true);
    if (f == nullptr) continue;
    const mrDeclarationRes r =
        f->get_declaration(window, declaration, recursive_declaration, variable_name);
    if (r != drNONE) return r;
  }
  return drNONE;
}

mrContextMenuRes context_menu_walk(HWND window, const char* class_name, const POINT& point) {
  for (int slot = kLastRecorderSlot; slot >= kFirstSlot; --slot) {
    mrActionFactory* f = get_factory(slot, true);
    if (f == nullptr) continue;
    const mrContextMenuRes r = f->context_menu_invoke(window, class_name, point);
    if (r != cmNOT_MINE) return r;
  }
  return cmNOT_MINE;
}

mrActionFactory* replace_factory(int slot, mrActionFactory* factory) noexcept {
  if (slot < kFirstSlot || slot > kSlotCount) return nullptr;
  mrActionFactory* previous = g_table[slot];
  g_table[slot] = factory != nullptr ? factory : g_builtin[slot];
  return previous;
}

}  // namespace vantrel
