// The recorder of toolbars and menus (factory slot 14). In the target it follows the user's way
// through a toolbar, the menu bar, a context menu and any chain of popup menus and popup toolbars
// opened from them, keeps the chain of open windows on a stack, and when the command of the item
// last picked reaches the application it sends one record describing the whole chain. In the
// recorder that record becomes one mrToolBar action whose window path replays the chain.
#pragma once

#include <windows.h>

#include <vector>

#include "capture/hooked_message.h"
#include "capture/protocol.h"
#include "window/mrBaseWindow.h"
#include "window/mrBaseWindowFactory.h"

class VANTREL_API mrToolBarFactory : public mrBaseWindowFactory {
 public:
  mrToolBarFactory();
  mrFactoryType get_factory_type() override;
  void on_start_record() override;
  bool handle_message(int kind, int code, WPARAM wParam, LPARAM lParam) override;
  void copy_data(const void* record) override;
  mrDeclarationRes get_declaration(const mrWindowInfo* window, std::string& declaration,
                                   std::string& recursive_declaration,
                                   std::string& variable_name) override;
  mrContextMenuRes context_menu_invoke(HWND window, const char* class_name,
                                       const POINT& point) override;

  static bool is_old_bcg_toolbar_class(const char* class_name);  // "BCGToolBar..."
  static bool is_new_bcg_toolbar_class(const char* class_name);  // "BCGPToolBar..."
  static bool is_bcg_toolbar_class(const char* class_name);

  // Item reading on the target's thread (public for the tests, which drive real windows).
  // A new record for `hwnd` with menu handle `hmenu`, no item.
  static vantrel::mrToolbarRec new_record(HWND hwnd, HMENU hmenu);
  // The item at `index` of the record's menu or toolbar; false for a separator or a failed read.
  static bool read_item(vantrel::mrToolbarRec& rec, int index);
  // The toolbar button under `point` (client coordinates); false for a menu or no button.
  static bool hit_test(vantrel::mrToolbarRec& rec, POINT point);
  // The item WM_MENUSELECT names with `wParam` in the record's menu.
  static bool read_menu_select(vantrel::mrToolbarRec& rec, WPARAM wParam);

  vantrel::mrToolbarTracking get_tracking() const { return m_tracking; }
  const std::vector<vantrel::mrToolbarRec>& get_stack() const { return m_stack; }
  const std::vector<vantrel::mrToolbarRec>& get_snapshot() const { return m_snapshot; }

 protected:
  void reset();
  void set_start_event(HWND window, POINT point, vantrel::mrToolbarTracking tracking);
  void set_mouse(HWND window, POINT point);
  bool is_tracking() const { return m_tracking != vantrel::ttNONE; }
  bool is_tracking_popup() const;
  bool is_in_stack(HWND window) const;
  vantrel::mrToolbarRec* get_window_by_hwnd(HWND window);
  vantrel::mrToolbarRec* get_window_by_hmenu(HMENU menu);
  void remove_from(HWND window);
  void remove_from_excl(HWND window);
  void make_snapshot();
  void command_invoked();

 private:
  bool handle_tracked(int kind, const vantrel::HookedMessage& m, const char* class_name, bool& consumed);
  bool handle_start(const vantrel::HookedMessage& m, const char* class_name);
  void in_stack_message(const vantrel::HookedMessage& m, const char* class_name);

  std::vector<vantrel::mrToolbarRec> m_stack;
  std::vector<vantrel::mrToolbarRec> m_snapshot;
  HWND m_mouse_window;
  POINT m_mouse_point;
  int m_command_pending;
  vantrel::mrToolbarTracking m_tracking;
  HWND m_start_window;
  POINT m_start_point;
  uint64_t m_record_count;
  // A toolbar button pressed and not yet released (the chain's press), and a button whose press
  // outlasted the timeout: its release is no click and starts no chain.
  HWND m_pressed_window = nullptr;
  HWND m_held_window = nullptr;
  // The context menu of the chain was asked for from the keyboard.
  bool m_by_key = false;
};

// A command picked from a chain of toolbars and menus: the path runs from the item picked
// outwards (the item, the popup that holds it, the item that opened that popup, ... the main menu
// or the current context menu) and on through the windows above the chain's window.
class VANTREL_API mrToolBar : public mrBaseWindow {
 public:
  // `data` is the chain record as received (head and items); its size has been checked.
  mrToolBar(const void* data, mrToolBarFactory* factory);

 protected:
  void add_window_info(const vantrel::mrToolbarRec& rec, int popup);
};
