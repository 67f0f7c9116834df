// The recorder of edit boxes (factory slot 8), rich edit controls included (to a user a rich edit
// is an edit box). The text a user types becomes one assignment of the final text,
// "Text = \"...\";": every EN_CHANGE reaching the edit's parent sends a record, and the recorder
// reads the edit's text when the record arrives and rewrites the last action while it is one on
// the same edit. A rich edit reports EN_CHANGE only when its program asks for it: its text is
// compared as well whenever a key or mouse button the user pressed in it is released. Changes the
// program makes itself (WM_SETTEXT, EM_REPLACESEL sent to the edit, and any change the user's input
// did not make) are not recorded; a finished spin of an up-down control counts as a change of its
// buddy. Every message addressed to an edit control or to an up-down with a buddy is consumed,
// so clicks inside them leave no generic Click line, and a context menu on an edit is not
// recorded at all. Keys that type or move the caret are the edit's; other keys (Enter in a box
// that does nothing with it, F-keys) are left to the Keys lines.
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

 protected:
  // Edit classes ("Edit...") and the rich edit classes.
  bool is_wrapped_type(const char* class_name) const override;

 private:
  void send_edit_record(HWND edit);
  // A rich edit the user presses keys or buttons in: its text is taken at the first press and
  // compared at every release with the text last taken; a change sends a record.
  void follow_rich_edit(HWND edit, UINT message);
  // Edits in the middle of a WM_SETTEXT or EM_REPLACESEL, in the target process; null slots are
  // free.
  static HWND s_edits_being_set[kEditsBeingSet];
};
