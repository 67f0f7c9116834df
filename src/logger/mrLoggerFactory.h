// The message logger (factory slot 18): a diagnostic factory that, instead of recognising a
// control, reports the raw messages of one chosen window of the target, one action per message
// whose text is a log line. The user picks the window with the keyboard: Ctrl with the mouse over
// a window starts, Shift stops, and a window created while logging takes over (and locks the
// choice until the next recording). It is offered messages only in diagnostic mode
// (mrRecorder::set_diagnostic_mode), and then first: it takes every message, so nothing else is
// recorded meanwhile.
//
// Wine hands the call-window-return hook a result of 0 for a message sent from another thread, so
// under Wine such "R" lines read Res=00000000; messages the application sends itself carry their
// real result.
#pragma once

#include <string>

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

  // The log line of one record, as copy_data appends it (the live window is asked for the
  // WM_CREATE details and the toolbar hot item).
  static std::string make_line(const vantrel::mrLoggerRec& record);

 private:
  // The Windows name of a message number, or its number as four hex digits.
  static void get_message_text(uint32_t message, std::string& name);
};
