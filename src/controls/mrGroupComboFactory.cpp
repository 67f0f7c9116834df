#include "controls/mrGroupComboFactory.h"

mrGroupComboFactory::mrGroupComboFactory() : mrComboBoxFactory("GroupCombo", "zelGroupComboClass") {}

mrFactoryType mrGroupComboFactory::get_factory_type() { return ftGROUP_COMBO; }

bool mrGroupComboFactory::handle_message(int, int, WPARAM, LPARAM) { return false; }

void mrGroupComboFactory::copy_data(const void*) {}

mrContextMenuRes mrGroupComboFactory::context_menu_invoke(HWND, const char*, const POINT&) { return cmNOT_MINE; }
