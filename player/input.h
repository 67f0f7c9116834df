// Input the way a user gives it, given only where the step says, and waits that end when the
// application has handled what it was given (never on a timer).
// - Every message to the target goes through send(): SendMessageTimeout with SMTO_ABORTIFHUNG,
//   so a hung target ends the step with an error instead of hanging the job. Nothing the player
//   calls waits for a window of another thread without a time limit: no SetFocus or ShowWindow
//   across threads, no AttachThreadInput; the target's own thread sets its focus (target_link.h).
// - Mouse and keyboard lines are replayed with SendInput. Before a click the step's top-level
//   window is brought to the foreground, and the click's point must lie on the window (not outside
//   it, not on another window covering it) and the window must take input (it and the windows
//   around it enabled); before every key the foreground and the keyboard focus must be where the
//   step needs them. Otherwise the step fails naming the window in the way, and nothing is given.
// - Each batch of input carries a mark; the step waits until the target's thread has retrieved
//   its last event and then makes one round trip (target_link.h). Events the thread would hand to
//   another window are dropped in the target and fail the step.
// - Two single clicks are never given within the double-click time and area of each other (the
//   second waits for the double-click time to pass), so they stay two clicks; a double click is
//   given in one go.
// - Common-control messages that carry a pointer need memory in the target's process
//   (RemoteMemory); the system marshals no pointer of a WM_USER message between processes.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace player {

// How long a step waits for the target: a message's answer, a batch of input to be taken, a
// posted message to be handled.
constexpr DWORD kAnswerMs = 5000;
// How long a step waits for the foreground and the focus to come where it needs them (right after
// a dialog closed, its owner may still be taking the foreground back).
constexpr DWORD kFocusWaitMs = 2000;

// SendMessageTimeoutA; fails with "the window ... does not answer" after `timeout_ms`.
LRESULT send(HWND w, UINT msg, WPARAM wp, LPARAM lp, DWORD timeout_ms = kAnswerMs);
// The same, but gives false instead of failing (for probes that may meet any window).
bool try_send(HWND w, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result, DWORD timeout_ms = 2000);
// Fails with the message send() gives for a window that did not answer (or went away).
[[noreturn]] void fail_unanswered(HWND w, DWORD timeout_ms);
// Posts a message and waits until the window's thread has handled it (and what it posted in turn
// before the thread took the next message of ours).
void post(HWND w, UINT msg, WPARAM wp, LPARAM lp);
// Waits until the thread of `w` has handled what was posted to `w` so far.
void wait_handled(HWND w);
// send() and try_send() in the Unicode form (SendMessageTimeoutW), for the messages whose texts the
// system copies between processes (WM_GETTEXT, WM_SETTEXT, LB_GETTEXT, ...): their texts are
// UTF-16, so no character outside the machine's code page is lost on the way.
LRESULT send_wide(HWND w, UINT msg, WPARAM wp, LPARAM lp, DWORD timeout_ms = kAnswerMs);
bool try_send_wide(HWND w, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result, DWORD timeout_ms = 2000);

std::string class_of(HWND w);
std::string text_of(HWND w);  // WM_GETTEXT (Unicode form) through send(), as UTF-8
std::string describe(HWND w);  // VantrelDemoFrame "Vantrel Demo" id=0 hwnd=0x10040

// A block of memory in the process that owns a window, freed when it goes.
class RemoteMemory {
 public:
  RemoteMemory(HWND w, size_t size);
  ~RemoteMemory();
  RemoteMemory(const RemoteMemory&) = delete;
  RemoteMemory& operator=(const RemoteMemory&) = delete;
  void write(const void* data, size_t size, size_t offset = 0);
  void read(void* data, size_t size, size_t offset = 0) const;
  LPARAM address(size_t offset = 0) const {
    return reinterpret_cast<LPARAM>(static_cast<char*>(base_) + offset);
  }

 private:
  HANDLE process_ = nullptr;
  void* base_ = nullptr;
  size_t size_ = 0;
};

// Brings the top-level window of `w` (its enabled pop-up while a modal dialog disables it) to the
// foreground; fails naming the window that keeps it.
void bring_to_front(HWND w);
// Gives `w` the keyboard focus (its top-level window to the foreground first), waiting up to
// kFocusWaitMs while that is not possible yet; fails naming the window that has the foreground
// or the focus.
void focus(HWND w);
// Whether the keyboard focus of w's thread is on `w` or a window inside it.
bool focus_is_in(HWND w);

// Waits until `done()` holds, reading it again whenever the thread of `w` has retrieved a message
// (see TargetLink::wait_until); false after `timeout_ms`. For waits on a window's state: a pop-up
// that opens, a dialog that closes, a control that shows a value.
bool wait_until(HWND w, const std::function<bool()>& done, DWORD timeout_ms);

// How long the effect of input the target took may take to show before the input counts as lost
// (and is given once more). The round trip after a batch ends its handling only while the thread
// takes no sent message in the middle of it; a thread that does (a hook that asks another process,
// a call that waits with messages) shows the effect a little later.
constexpr DWORD kEffectWaitMs = 2000;
// wait_until(w, effect, kEffectWaitMs): whether the effect of the input just given shows.
bool effect_shows(HWND w, const std::function<bool()>& effect);

// Waits until the thread of `w` has retrieved a message, at most `max_ms`.
void wait_for_progress(HWND w, DWORD max_ms);

enum class MouseStep { Down, Up, Click, DoubleClick };
// Button 1 left, 2 right, 3 middle; (x, y) client coordinates of `w`; keys the MK_SHIFT /
// MK_CONTROL flags held during the step. Fails (nothing given) when the point lies outside the
// virtual screen or outside `w`, or on another window, or when `w` takes no input.
void mouse(HWND w, int button, int x, int y, MouseStep step, int keys);
// Clicks the middle of a client rectangle of `w`.
void click_rect(HWND w, const RECT& r, int button = 1, MouseStep step = MouseStep::Click);

// Presses and releases one virtual key, with Ctrl / Shift / Alt held when asked, for the window
// that has the focus in the top-level window of `w` (or a menu of its thread): the top-level
// window must be in the foreground.
void key(HWND w, WORD vk, bool ctrl = false, bool shift = false, bool alt = false);
// Types text as characters (each one a key press the target turns into WM_CHAR) into `w`, which
// must have the keyboard focus (checked before every character).
void type_text(HWND w, const std::string& text);

// Notes the step that runs now gave some input a second time (the application lost it), and why:
// the step log says so.
void note_second_try(const std::string& why);
struct SecondTries {
  int count = 0;     // inputs given a second time
  std::string why;   // their reasons, "; " between them
};
// The step's notes so far, cleared.
SecondTries take_second_tries();

}  // namespace player
