#include "controls/mrTrackBarFactory.h"

mrTrackBarFactory::mrTrackBarFactory() : mrBaseWindowFactory("TrackBar", "msctls_trackbar32") {}

mrFactoryType mrTrackBarFactory::get_factory_type() { return ftTRACK_BAR; }

bool mrTrackBarFactory::handle_message(int, int, WPARAM, LPARAM) { return false; }

void mrTrackBarFactory::copy_data(const void*) {}

mrContextMenuRes mrTrackBarFactory::context_menu_invoke(HWND, const char*, const POINT&) { return cmNOT_MINE; }
