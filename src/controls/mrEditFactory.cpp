#include "controls/mrEditFactory.h"

mrEditFactory::mrEditFactory() : mrBaseWindowFactory("Edit", "Edit") {}

mrFactoryType mrEditFactory::get_factory_type() { return ftEDIT; }

bool mrEditFactory::handle_message(int, int, WPARAM, LPARAM) { return false; }

void mrEditFactory::copy_data(const void*) {}

mrContextMenuRes mrEditFactory::context_menu_invoke(HWND, const char*, const POINT&) { return cmNOT_MINE; }
