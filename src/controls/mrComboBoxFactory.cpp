#include "controls/mrComboBoxFactory.h"

mrComboBoxFactory::mrComboBoxFactory() : mrBaseWindowFactory("ComboBox", "") {}

mrComboBoxFactory::mrComboBoxFactory(const char* name, const char* wrapped_type) : mrBaseWindowFactory(name, wrapped_type) {}

mrFactoryType mrComboBoxFactory::get_factory_type() { return ftCOMBO_BOX; }

bool mrComboBoxFactory::handle_message(int, int, WPARAM, LPARAM) { return false; }

void mrComboBoxFactory::copy_data(const void*) {}

mrContextMenuRes mrComboBoxFactory::context_menu_invoke(HWND, const char*, const POINT&) { return cmNOT_MINE; }
