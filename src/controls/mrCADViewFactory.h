// The recorder of the application's CAD view (factory slot 13): a window that answers
// "MSG_QX_GetViewPosition" with wParam 1 by 1 and hands out its camera position as text. Every
// mouse button press, release and double click in it is recorded with the view's client size
// (MouseDown/MouseUp/Click/DoubleClick with six numbers: button, x, y, width, height, keys). Before
// a mouse action the job sets the camera where it was when the user acted
// (SetCameraPosition("<position>", width, height)); a drag that moved the camera is recorded as the
// camera position it left.
#pragma once

#include <map>
#include <string>

#include "window/mrBaseWindow.h"
#include "window/mrBaseWindowFactory.h"

// A mouse or camera action on a CAD view; its window is declared by the CAD view recorder.
class VANTREL_API mrCADView : public mrBaseWindow {
 public:
  mrCADView(HWND hwnd, mrBaseWindowFactory* factory);
  mrCADView(const mrCADView&) = default;
  mrCADView& operator=(const mrCADView&) = default;
  ~mrCADView() override;
};

class VANTREL_API mrCADViewFactory : public mrBaseWindowFactory {
 public:
  mrCADViewFactory();
  ~mrCADViewFactory() override;
  mrFactoryType get_factory_type() override;
  // Forgets the camera positions the previous recording's job set.
  void on_start_record() override;
  bool handle_message(int kind, int code, WPARAM wParam, LPARAM lParam) override;
  void copy_data(const void* record) override;
  mrDeclarationRes get_declaration(const mrWindowInfo* window, std::string& declaration,
                                   std::string& recursive_declaration,
                                   std::string& variable_name) override;
  mrContextMenuRes context_menu_invoke(HWND window, const char* class_name,
                                       const POINT& point) override;

  // Asks a window whether it is a CAD view.
  static bool is_cad_view(HWND window);
  // The view's camera position text ("" when it gives none).
  static std::string position_text(HWND view);
  // The view's client width and height, each counted inclusively (right - left + 1).
  static SIZE view_size(HWND view);

 private:
  // Per view, the camera key ("<position>_<width>_<height>") that the job last set.
  std::map<HWND, std::string> m_camera_keys;
};
