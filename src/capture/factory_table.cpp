// One factory object per slot, built during static initialisation of every process that loads
// the module, and the dispatcher that offers hooked messages to them.
#include "capture/factory_table.h"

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
// thread (for instance because the factory sent a message to a window) is not offered again.
volatile bool g_dispatching = false;

// The highest slot that is offered messages and bound to a recorder: the message logger's only in
// diagnostic mode.
int top_slot() noexcept { return shared_block().logger_mode != 0 ? kSlotCount : kLastRecorderSlot; }

}  // namespace

mrActionFactory* get_factory(int slot, bool ignore_raw_mode) noexcept {
  if (shared_block().raw_mode != 0 && !ignore_raw_mode) {
    return slot == ftWINDOW ? g_table[ftWINDOW] : nullptr;
  }
  if (slot < kFirstSlot || slot > kSlotCount) return nullptr;
  return g_table[slot];
}

int dispatch_message(int kind, int code, WPARAM wParam, LPARAM lParam) noexcept {
  if (g_dispatching) return 0;
  g_dispatching = true;
  int taker = 0;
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
    if (taken) {
      taker = slot;
      break;
    }
  }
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
