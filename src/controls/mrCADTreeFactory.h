// The recorder of the application's CAD tree (factory slot 10): a tree control that answers
// vokWM_REQUEST_CAD_TREE_INFORMATION with 165. Its selections and renames are recorded as those of
// any tree, declared as CADTree; the changes the application reports with vokWM_CAD_TREE_CHANGED
// (an item shown or hidden, checked or unchecked, coloured, starred or unstarred) become lines
// such as ItemByNumPath("1").Color = 255; and are never merged.
#pragma once

#include "controls/mrTreeViewFactory.h"

// An action on a CAD tree; its window is declared by the CAD tree recorder.
class VANTREL_API mrCADTree : public mrTreeView {
 public:
  mrCADTree(HWND hwnd, mrBaseWindowFactory* factory);
  mrCADTree(const mrCADTree&) = default;
  mrCADTree& operator=(const mrCADTree&) = default;
  ~mrCADTree() override;
};

class VANTREL_API mrCADTreeFactory : public mrTreeViewFactory {
 public:
  mrCADTreeFactory();
  mrFactoryType get_factory_type() override;
  bool handle_message(int kind, int code, WPARAM wParam, LPARAM lParam) override;
  void copy_data(const void* record) override;
  bool checkpoint(HWND window, const POINT& screen, vantrel::mrCheckpointRec& record) override;
  void checkpoint_data(const vantrel::mrCheckpointRec& record) override;
  mrContextMenuRes context_menu_invoke(HWND window, const char* class_name,
                                       const POINT& point) override;

  // The text a change of `kind` with `value` appends after "ItemByNumPath(...)."; empty for a
  // kind this recorder does not know.
  static std::string change_text(uint32_t kind, int32_t value);

 protected:
  mrBaseWindow* get_action(HWND window) override;

 private:
  static bool is_cad_tree(HWND window);
};
