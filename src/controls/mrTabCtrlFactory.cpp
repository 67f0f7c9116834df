#include "controls/mrTabCtrlFactory.h"

mrTabCtrlFactory::mrTabCtrlFactory() : mrBaseWindowFactory("TabCtrl", "") {}

mrFactoryType mrTabCtrlFactory::get_factory_type() { return ftTAB_CTRL; }

bool mrTabCtrlFactory::handle_message(int, int, WPARAM, LPARAM) { return false; }

void mrTabCtrlFactory::copy_data(const void*) {}

mrContextMenuRes mrTabCtrlFactory::context_menu_invoke(HWND, const char*, const POINT&) { return cmNOT_MINE; }
