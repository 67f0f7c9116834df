#include "controls/mrOpenSaveDialogFactory.h"

mrOpenSaveDialogFactory::mrOpenSaveDialogFactory() : mrBaseWindowFactory() {}

mrFactoryType mrOpenSaveDialogFactory::get_factory_type() { return ftOPEN_SAVE_DIALOG; }

bool mrOpenSaveDialogFactory::handle_message(int, int, WPARAM, LPARAM) { return false; }

void mrOpenSaveDialogFactory::copy_data(const void*) {}

mrContextMenuRes mrOpenSaveDialogFactory::context_menu_invoke(HWND, const char*, const POINT&) { return cmNOT_MINE; }
