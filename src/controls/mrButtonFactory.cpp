#include "controls/mrButtonFactory.h"

mrButtonFactory::mrButtonFactory() : mrBaseWindowFactory("Button", "Button") {
  set_timeout(100);
}

mrFactoryType mrButtonFactory::get_factory_type() { return ftBUTTON; }

bool mrButtonFactory::handle_message(int, int, WPARAM, LPARAM) { return false; }

void mrButtonFactory::copy_data(const void*) {}

mrContextMenuRes mrButtonFactory::context_menu_invoke(HWND, const char*, const POINT&) { return cmNOT_MINE; }
