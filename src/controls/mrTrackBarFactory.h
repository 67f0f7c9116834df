// The recorder of track bars (factory slot 6): the position a slider has when the user ends a
// scroll with it (mouse release or key release, SB_ENDSCROLL), as "Pos = n;". Intermediate
// positions are not recorded. Every message addressed to a track bar is taken.
#pragma once

#include "capture/protocol.h"
#include "window/mrBaseWindow.h"
#include "window/mrBaseWindowFactory.h"

class VANTREL_API mrTrackBar : public mrBaseWindow {
 public:
  using mrBaseWindow::mrBaseWindow;
};

class VANTREL_API mrTrackBarFactory : public mrBaseWindowFactory {
 public:
  mrTrackBarFactory();
  mrFactoryType get_factory_type() override;
  bool handle_message(int kind, int code, WPARAM wParam, LPARAM lParam) override;
  void copy_data(const void* record) override;
  bool checkpoint(HWND window, const POINT& screen, vantrel::mrCheckpointRec& record) override;
  mrContextMenuRes context_menu_invoke(HWND window, const char* class_name,
                                       const POINT& point) override;

 protected:
  vantrel::mrTrackBarRec m_record{};
};
