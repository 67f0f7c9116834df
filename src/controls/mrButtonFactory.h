// The recorder of buttons and check boxes (factory slot 7). A push or radio button pressed by
// the user becomes "Click();", a changed check box an assignment of its new state ("Checked =
// true;", or "CheckedState = tsCHECKED;" and its sisters for three-state boxes). The mouse release
// on the button and the BN_CLICKED that reaches its parent are merged into one action: the release
// arms a 100 ms timer that swallows the notification following it, and the check-state records
// rewrite the click they follow. Owner-drawn buttons whose check state changes shortly after a
// click are recorded like check boxes. Every message addressed to a button is consumed, so the
// generic recorder never adds a raw click beside the button's own action.
#pragma once

#include "window/mrBaseWindow.h"
#include "window/mrBaseWindowFactory.h"

class VANTREL_API mrButton : public mrBaseWindow {
 public:
  using mrBaseWindow::mrBaseWindow;
};

class VANTREL_API mrButtonFactory : public mrBaseWindowFactory {
 public:
  mrButtonFactory();
  mrButtonFactory(const mrButtonFactory&) = default;
  mrButtonFactory& operator=(const mrButtonFactory&) = default;

  mrFactoryType get_factory_type() override;
  // Returns the tracking of owner-drawn buttons to idle; unlike the base version it leaves the
  // command stack alone.
  void on_start_record() override;
  bool handle_message(int kind, int code, WPARAM wParam, LPARAM lParam) override;
  void copy_data(const void* record) override;
  bool checkpoint(HWND window, const POINT& screen, vantrel::mrCheckpointRec& record) override;
  // "CheckBox(...)" for check boxes, radio buttons and owner-drawn buttons, "Button(...)" for the
  // others, with the caption and the symbolic control ID.
  mrDeclarationRes get_declaration(const mrWindowInfo* window, std::string& declaration,
                                   std::string& recursive_declaration,
                                   std::string& variable_name) override;
  mrContextMenuRes context_menu_invoke(HWND window, const char* class_name,
                                       const POINT& point) override;

  // The action text of a check-state record for a button of `button_type` (low four style bits)
  // whose BM_GETCHECK answer is `state`.
  static std::string check_text(int button_type, LRESULT state);

 private:
  void reset();
  void clear_tracking();
  void send_button_record(uint32_t kind, HWND button);

  // True while the click of the last record is still being handled: the 100 ms timer runs, or
  // the message that made the click (a mouse release, an owner-drawn button's BN_CLICKED) has not
  // yet been followed by another retrieved message.
  bool click_pending() const;
  // Whether a BN_CLICKED of `control` is part of the pending click rather than a click of its own.
  bool swallowed(HWND control) const;

  HWND m_tracked_button;  // owner-drawn button whose check state is watched
  LRESULT m_last_check;   // its last BM_GETCHECK answer
  int32_t m_check_changed;
  // The button whose click is in the handling of the message being dispatched; cleared by the
  // next message the thread retrieves. The 100 ms alone can run out on a loaded machine before the
  // BN_CLICKED the same release causes arrives, which would record the click twice.
  HWND m_click_in_progress;
  // The button the last mouse click was on: its own BN_CLICKED is part of that click while the
  // timer runs; another button's (Enter on a dialog's default button right after) is a click of its own.
  HWND m_clicked_button = nullptr;
};
