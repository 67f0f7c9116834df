#include "controls/mrCADTreeFactory.h"

mrCADTreeFactory::mrCADTreeFactory() : mrTreeViewFactory("CADTree", "CADTreeClass") {}

mrFactoryType mrCADTreeFactory::get_factory_type() { return ftCAD_TREE; }

bool mrCADTreeFactory::handle_message(int, int, WPARAM, LPARAM) { return false; }

void mrCADTreeFactory::copy_data(const void*) {}

mrContextMenuRes mrCADTreeFactory::context_menu_invoke(HWND, const char*, const POINT&) { return cmNOT_MINE; }
