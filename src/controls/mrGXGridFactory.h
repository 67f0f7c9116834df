// The recorder of the application's grids (factory slot 12): the text that ends up in a cell.
// A grid says what it is when asked with "MSG_GX_RequestGridInformation" (it answers 165) and
// hands out a cell's text through the same message; a changed cell is announced with message
// 0x79D to a window other than the grid. Each announcement becomes "SetText(row, column, text);"
// on the grid; repeated announcements for one cell keep the last text. Every message to a grid
// or to a control inside it (its cell editor) is taken, so no other recorder sees clicks there.
#pragma once

#include "window/mrBaseWindow.h"
#include "window/mrBaseWindowFactory.h"

class VANTREL_API mrGXGridFactory : public mrBaseWindowFactory {
 public:
  mrGXGridFactory();
  mrFactoryType get_factory_type() override;
  bool handle_message(int kind, int code, WPARAM wParam, LPARAM lParam) override;
  void copy_data(const void* record) override;
  bool checkpoint(HWND window, const POINT& screen, vantrel::mrCheckpointRec& record) override;
  void checkpoint_data(const vantrel::mrCheckpointRec& record) override;
  mrContextMenuRes context_menu_invoke(HWND window, const char* class_name,
                                       const POINT& point) override;
};

// The action: one cell of one grid.
class VANTREL_API mrGXGrid : public mrBaseWindow {
 public:
  // Throws std::invalid_argument when the grid's path cannot be captured.
  mrGXGrid(HWND grid, mrBaseWindowFactory* factory, uint32_t first, uint32_t second);
  bool is(HWND grid, uint32_t first, uint32_t second) const {
    return m_hwnd == grid && m_first == first && m_second == second;
  }

 private:
  uint32_t m_first;
  uint32_t m_second;
};
