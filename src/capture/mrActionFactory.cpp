/*
 * Gives the factory base its out-of-line destructor and default checkpoint hooks that take
 * nothing.
 */
#include "capture/mrActionFactory.h"

mrActionFactory::~mrActionFactory() = default;

// False leaves the window to the next factory slot in the checkpoint walk.
bool mrActionFactory::checkpoint(HWND, const POINT&, vantrel::mrCheckpointRec&) { return false; }

void mrActionFactory::checkpoint_data(const vantrel::mrCheckpointRec&) {}
