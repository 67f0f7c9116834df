#include "controls/mrToolBarFactory.h"

mrToolBarFactory::mrToolBarFactory() : mrBaseWindowFactory() {
  set_timeout(1000);
}

mrFactoryType mrToolBarFactory::get_factory_type() { return ftTOOL_BAR; }

bool mrToolBarFactory::handle_message(int, int, WPARAM, LPARAM) { return false; }

void mrToolBarFactory::copy_data(const void*) {}

mrContextMenuRes mrToolBarFactory::context_menu_invoke(HWND, const char*, const POINT&) { return cmNOT_MINE; }
