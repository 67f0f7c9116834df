#include "controls/mrListBoxFactory.h"

mrListBoxFactory::mrListBoxFactory() : mrBaseWindowFactory("ListBox", "ListBox") {}

mrFactoryType mrListBoxFactory::get_factory_type() { return ftLIST_BOX; }

bool mrListBoxFactory::handle_message(int, int, WPARAM, LPARAM) { return false; }

void mrListBoxFactory::copy_data(const void*) {}

mrContextMenuRes mrListBoxFactory::context_menu_invoke(HWND, const char*, const POINT&) { return cmNOT_MINE; }
