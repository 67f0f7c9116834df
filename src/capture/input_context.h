// What the hooked thread does for the user, as the hooks see it before any recorder does.
//
// - The user's input being handled: the last mouse button, wheel, key or character message the
//   thread took from its queue. It stays the one being handled until the next one is taken.
// - A message another thread sent the thread (a playback tool acts for the user that way): the
//   outermost one, until it returns.
//
// A change that a control reports (a selection, a text) is the user's when the user's input was
// aimed at that control (at it, at a window inside it, or at its drop-down list), when another
// thread's message to that control made it, or when the report itself was posted (a control
// reports its changes by sending; a report taken from the queue was posted from outside, as our
// player does). Anything else is the program reacting: a dialog that fills and selects its own
// boxes, a handler that changes a second control after the user changed the first. A menu or
// accelerator command is the user's when it was posted (a menu posts the command picked in it) or
// is an accelerator's (notification code 1) sent while a key is handled; a command a program sends
// itself from a handler is not.
//
// The same observation records the keys that no other line records, as Keys lines of the generic
// window recorder: a key press taken from the queue goes out (wrKEY) unless a recorder claimed it
// as part of a line of its own or a menu is open, and is finished (wrKEY_END) once its release
// has been handled (the thread looks at its queue again), when the next key press or a mouse
// button is taken, or when the stop key ends the recording. See capture/protocol.h for what the
// recorder makes of the two records.
#pragma once

#include <windows.h>

namespace vantrel {

// Hook side: the hook procedures call these with every message they see, before the recorders
// (input_dispatched after them).
void input_retrieved(const MSG& msg) noexcept;  // a message taken from the queue (PM_REMOVE)
void input_looked(const MSG& msg) noexcept;     // a message looked at and left there (PM_NOREMOVE)
// `taker` is the slot of the recorder that took the message (0 none).
void input_dispatched(const MSG& msg, int taker) noexcept;
void input_sent(const CWPSTRUCT& sent) noexcept;
void input_returned(const CWPRETSTRUCT& returned) noexcept;
// The stop key ends the recording: a key still being handled is finished first.
void input_recording_ends() noexcept;

// A selection or text change of `control`, reported by a notification seen with hook kind `kind`
// (capture/protocol.h HookKind), that the user made.
bool user_made_change(int kind, HWND control) noexcept;
// A WM_COMMAND of a menu or accelerator (no control in lParam), seen with hook kind `kind`, that
// the user gave.
bool user_gave_command(int kind, WPARAM wParam) noexcept;

// A recorder that makes the key press being taken part of a line of its own (moving the caret in
// an edit, keys inside a grid) claims it: it gets no Keys line.
void claim_key() noexcept;
// A recorder that takes what the key being handled did without any line of its own (a command on
// the ignore list) drops the key: it gets no Keys line either.
void drop_key() noexcept;
// A recorder for which the key press being taken activates the chosen item of its control (Enter
// in a list box) marks it: when nothing else records its effect, it is written Select() instead.
void mark_key_as_activation() noexcept;

}  // namespace vantrel
