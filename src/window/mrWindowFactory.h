// The generic window recorder (factory slot 1): it sees every message that the control recorders
// declined and records mouse button actions on any window as MouseDown, MouseUp, Click and
// DoubleClick lines, menu and accelerator commands as Command lines and closing a window from its
// system menu as Close. It also declares every window that no other factory declares.
#pragma once

#include "window/mrBaseWindowFactory.h"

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

 private:
  void copy_mouse(const vantrel::mrWindowRec& record);
  bool handle_command(int kind, HWND hwnd, WPARAM wParam, LPARAM lParam);
  void send_window_record(uint32_t kind, HWND hwnd, uint32_t message, WPARAM wParam, LPARAM lParam);
};
