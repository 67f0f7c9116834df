#include "controls/mrListViewFactory.h"

mrListViewFactory::mrListViewFactory() : mrBaseWindowFactory("ListView", "SysListView32") {}

mrFactoryType mrListViewFactory::get_factory_type() { return ftLIST_VIEW; }

bool mrListViewFactory::handle_message(int, int, WPARAM, LPARAM) { return false; }

void mrListViewFactory::copy_data(const void*) {}

mrContextMenuRes mrListViewFactory::context_menu_invoke(HWND, const char*, const POINT&) { return cmNOT_MINE; }
