// The recorder of CAD views (factory slot 13). Its recognition of user actions comes with its
// own change; until then it takes no message and builds nothing from records.
#pragma once

#include "window/mrBaseWindowFactory.h"

class VANTREL_API mrCADViewFactory : public mrBaseWindowFactory {
 public:
  mrCADViewFactory();
  mrFactoryType get_factory_type() override;
  bool handle_message(int kind, int code, WPARAM wParam, LPARAM lParam) override;
  void copy_data(const void* record) override;
  mrContextMenuRes context_menu_invoke(HWND window, const char* class_name,
                                       const POINT& point) override;
};
