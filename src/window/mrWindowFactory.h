// The generic window recorder (factory slot 1): it sees every message that the control recorders
// declined and records mouse button actions on any window as MouseDown, MouseUp, Click and
// DoubleClick lines.
#pragma once

#include "window/mrBaseWindowFactory.h"

class VANTREL_API mrWindowFactory : public mrBaseWindowFactory {
 public:
  mrWindowFactory();
  mrFactoryType get_factory_type() override;
  bool handle_message(int kind, int code, WPARAM wParam, LPARAM lParam) override;
  void copy_data(const void* record) override;
  mrContextMenuRes context_menu_invoke(HWND window, const char* class_name,
                                       const POINT& point) override;

 private:
  void copy_mouse(const vantrel::mrWindowRec& record);
};
