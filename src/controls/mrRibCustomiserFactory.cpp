#include "controls/mrRibCustomiserFactory.h"

mrRibCustomiserFactory::mrRibCustomiserFactory() : mrBaseWindowFactory("RibCustomisationWidget", "RibCustomiserClass") {}

mrFactoryType mrRibCustomiserFactory::get_factory_type() { return ftRIB_CUSTOMISER; }

bool mrRibCustomiserFactory::handle_message(int, int, WPARAM, LPARAM) { return false; }

void mrRibCustomiserFactory::copy_data(const void*) {}

mrContextMenuRes mrRibCustomiserFactory::context_menu_invoke(HWND, const char*, const POINT&) { return cmNOT_MINE; }
