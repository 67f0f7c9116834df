// The message logger (factory slot 18): a diagnostic factory that reports the raw messages of one
// chosen window. It sits outside the dispatch range and only receives records; its recognition and
// log lines come with their own change.
#pragma once

#include "window/mrBaseWindowFactory.h"

class VANTREL_API mrLoggerFactory : public mrBaseWindowFactory {
 public:
  mrLoggerFactory();
  mrFactoryType get_factory_type() override;
  void on_start_record() override;
  bool handle_message(int kind, int code, WPARAM wParam, LPARAM lParam) override;
  void copy_data(const void* record) override;
  mrDeclarationRes get_declaration(const mrWindowInfo* window, std::string& declaration,
                                   std::string& recursive_declaration,
                                   std::string& variable_name) override;
  mrContextMenuRes context_menu_invoke(HWND window, const char* class_name,
                                       const POINT& point) override;
};
