#include "controls/mrTreeViewFactory.h"

mrTreeViewFactory::mrTreeViewFactory() : mrBaseWindowFactory("TreeCtrl", "SysTreeView32") {}

mrTreeViewFactory::mrTreeViewFactory(const char* name, const char* wrapped_type) : mrBaseWindowFactory(name, wrapped_type) {}

mrFactoryType mrTreeViewFactory::get_factory_type() { return ftTREE_VIEW; }

bool mrTreeViewFactory::handle_message(int, int, WPARAM, LPARAM) { return false; }

void mrTreeViewFactory::copy_data(const void*) {}

mrContextMenuRes mrTreeViewFactory::context_menu_invoke(HWND, const char*, const POINT&) { return cmNOT_MINE; }
