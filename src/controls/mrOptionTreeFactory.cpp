#include "controls/mrOptionTreeFactory.h"

mrOptionTreeFactory::mrOptionTreeFactory() : mrBaseWindowFactory("OptionTree", "torOptionTree") {}

mrFactoryType mrOptionTreeFactory::get_factory_type() { return ftOPTION_TREE; }

bool mrOptionTreeFactory::handle_message(int, int, WPARAM, LPARAM) { return false; }

void mrOptionTreeFactory::copy_data(const void*) {}

mrContextMenuRes mrOptionTreeFactory::context_menu_invoke(HWND, const char*, const POINT&) { return cmNOT_MINE; }
