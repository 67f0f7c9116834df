// The recorder of edit boxes (factory slot 8). The text a user types becomes one assignment of
// the final text, "Text = \"...\";": every EN_CHANGE reaching the edit's parent sends a record,
// and the recorder reads the edit's text when the record arrives and rewrites the last action
// while it is one on the same edit. Changes the program makes itself (WM_SETTEXT, EM_REPLACESEL
// sent to the edit) are not recorded; a finished spin of an up-down control counts as a change of
// its buddy. Every message addressed to an edit control or to an up-down with a buddy is consumed,
// so clicks inside them leave no generic Click line, and a context menu on an edit is not
// recorded at all.
#pragma once

#include "window/mrBaseWindow.h"
#include "window/mrBaseWindowFactory.h"

class VANTREL_API mrEdit : public mrBaseWindow {
 public:
  using mrBaseWindow::mrBaseWindow;
};

class VANTREL_API mrEditFactory : public mrBaseWindowFactory {
 public:
  // Program-made text changes that can be in progress at once, nested one in another.
  static constexpr int kEditsBeingSet = 5;

  mrEditFactory();
  mrFactoryType get_factory_type() override;
  bool handle_message(int kind, int code, WPARAM wParam, LPARAM lParam) override;
  void copy_data(const void* record) override;
  bool checkpoint(HWND window, const POINT& screen, vantrel::mrCheckpointRec& record) override;
  mrContextMenuRes context_menu_invoke(HWND window, const char* class_name,
                                       const POINT& point) override;

 private:
  void send_edit_record(HWND edit);
  // Edits in the middle of a WM_SETTEXT or EM_REPLACESEL, in the target process; null slots are
  // free.
  static HWND s_edits_being_set[kEditsBeingSet];
};
