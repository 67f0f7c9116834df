#include "controls/mrGXGridFactory.h"

mrGXGridFactory::mrGXGridFactory() : mrBaseWindowFactory("GXGrid", "GXGridClass") {}

mrFactoryType mrGXGridFactory::get_factory_type() { return ftGX_GRID; }

bool mrGXGridFactory::handle_message(int, int, WPARAM, LPARAM) { return false; }

void mrGXGridFactory::copy_data(const void*) {}

mrContextMenuRes mrGXGridFactory::context_menu_invoke(HWND, const char*, const POINT&) { return cmNOT_MINE; }
