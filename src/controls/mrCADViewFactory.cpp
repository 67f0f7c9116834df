#include "controls/mrCADViewFactory.h"

mrCADViewFactory::mrCADViewFactory() : mrBaseWindowFactory("CADView", "CADViewClass") {}

mrFactoryType mrCADViewFactory::get_factory_type() { return ftCAD_VIEW; }

bool mrCADViewFactory::handle_message(int, int, WPARAM, LPARAM) { return false; }

void mrCADViewFactory::copy_data(const void*) {}

mrContextMenuRes mrCADViewFactory::context_menu_invoke(HWND, const char*, const POINT&) { return cmNOT_MINE; }
