/* The playback object's input for the project's own programs (the demo's tour, the tests): input
   given the way the player gives its own (target_link.h): marked, and waited for until the GUI
   thread it is meant for has retrieved its last event and handled it. The program loads
   vantrel-player.dll and calls VantrelPlayerGiveInput, exported under that name. While it waits,
   the calling thread keeps answering the messages sent to it and dispatches its own. */
#ifndef VANTREL_PLAYER_INPUT_API_H
#define VANTREL_PLAYER_INPUT_API_H

#include <windows.h>

extern "C" {

/* Gives `count` events (SendInput) for the GUI thread that owns `window`; they may reach any
   window of it. Returns 1 when the thread took them within `timeout_ms`; 0 otherwise, with the
   reason in `error` (at most `error_size` bytes, always terminated). With no events (`count` 0)
   it waits until the thread has read its queue and what its display has reported so far (under
   Wine a focus change the display reported late can move the foreground then). */
typedef int(WINAPI* VantrelPlayerGiveInputFn)(HWND window, const INPUT* events, unsigned count, unsigned timeout_ms,
                                              char* error, unsigned error_size);
}

#endif
