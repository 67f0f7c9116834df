// The recorder of the application's ribbon customisation widget (factory slot 17, the first one
// offered every message): the entry selected in it. The widget says what it is when asked with
// "MSG_REQUEST_RIB_CUSTOMISATION_WIDGET_DATA" (it answers 165), receives the grid
// selection-changed message itself whenever its selection changes, and hands out the selected
// entry's text through the same query. The job sets "Selected = ..." on the widget; successive
// selections in one widget keep the last. Every message to the widget or to a control inside it
// is taken.
#pragma once

#include "window/mrBaseWindow.h"
#include "window/mrBaseWindowFactory.h"

class VANTREL_API mrRibCustomiserFactory : public mrBaseWindowFactory {
 public:
  mrRibCustomiserFactory();
  mrFactoryType get_factory_type() override;
  bool handle_message(int kind, int code, WPARAM wParam, LPARAM lParam) override;
  void copy_data(const void* record) override;
  bool checkpoint(HWND window, const POINT& screen, vantrel::mrCheckpointRec& record) override;
  void checkpoint_data(const vantrel::mrCheckpointRec& record) override;
  mrDeclarationRes get_declaration(const mrWindowInfo* window, std::string& declaration,
                                   std::string& recursive_declaration,
                                   std::string& variable_name) override;
  mrContextMenuRes context_menu_invoke(HWND window, const char* class_name,
                                       const POINT& point) override;
};

// The action: the selection of one widget.
class VANTREL_API mrRibCustomiser : public mrBaseWindow {
 public:
  // Throws std::invalid_argument when the widget's path cannot be captured.
  mrRibCustomiser(HWND widget, mrBaseWindowFactory* factory);
};
