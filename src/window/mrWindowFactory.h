// The generic window recorder (factory slot 1): it sees every message that the control recorders
// declined and records mouse button actions on any window as MouseDown, MouseUp, Click and
// DoubleClick lines, menu and accelerator commands the user gave as Command lines, closing a
// window from its system menu as Close, and keys that no other line records as Keys lines. It
// also declares every window that no other factory declares.
#pragma once

#include <string>

#include "window/mrBaseWindow.h"
#include "window/mrBaseWindowFactory.h"

// Keys the user pressed in one window whose effect no other line records: Keys("..."). The last
// key may still be open, its handling not over: a record that arrives meanwhile is its effect
// recorded as a line of its own, and the key is dropped (mrWindowFactory::drop_open_key).
class VANTREL_API mrKeys : public mrBaseWindow {
 public:
  mrKeys(HWND hwnd, mrBaseWindowFactory* factory, uint32_t vk, uint32_t modifiers, uint32_t plain);

  bool is_open() const { return m_open; }
  bool is_activation() const { return m_activation; }
  // Ends the open key with the character it typed (0 none): its token joins the line. A key that
  // `activates` the chosen item of its control is written Select() when it is Enter.
  void close(uint32_t typed, bool activates);
  // Takes the keys of `later`, a closed run on the same window, behind its own.
  void append(const mrKeys& later);
  const std::string& keys() const { return m_keys; }

 private:
  void update_line();

  std::string m_keys;  // the closed keys, written
  bool m_open;
  bool m_activation;   // the key activates the chosen item of its control: Select();
  uint32_t m_vk;
  uint32_t m_modifiers;
  uint32_t m_plain;
};

class VANTREL_API mrWindowFactory : public mrBaseWindowFactory {
 public:
  mrWindowFactory();
  mrFactoryType get_factory_type() override;
  bool handle_message(int kind, int code, WPARAM wParam, LPARAM lParam) override;
  void copy_data(const void* record) override;
  bool checkpoint(HWND window, const POINT& screen, vantrel::mrCheckpointRec& record) override;
  mrDeclarationRes get_declaration(const mrWindowInfo* window, std::string& declaration,
                                   std::string& recursive_declaration,
                                   std::string& variable_name) override;
  mrContextMenuRes context_menu_invoke(HWND window, const char* class_name,
                                       const POINT& point) override;

  // True for the two records of a key (wrKEY, wrKEY_END).
  static bool is_key_record(uint64_t kind, const void* record);
  // A record other than a key's arrives: a key still open had its effect recorded by it.
  static void drop_open_key(mrRecorder& recorder);

 private:
  void copy_mouse(const vantrel::mrWindowRec& record);
  void copy_key(const vantrel::mrWindowRec& record);
  bool handle_command(int kind, HWND hwnd, WPARAM wParam, LPARAM lParam);
  void send_window_record(uint32_t kind, HWND hwnd, uint32_t message, WPARAM wParam, LPARAM lParam);
};
