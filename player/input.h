// Input the way a user gives it, and messages that never wait forever.
// - Every message to the target goes through send(): SendMessageTimeout with SMTO_ABORTIFHUNG,
//   so a hung target ends the step with an error instead of hanging the job.
// - Mouse and keyboard lines are replayed with SendInput after the target's top-level window has
//   been brought to the foreground; the input lands where the user's did.
// - Common-control messages that carry a pointer need memory in the target's process
//   (RemoteMemory); the system marshals no pointer of a WM_USER message between processes.
#pragma once

#include <windows.h>

#include <string>

namespace player {

// SendMessageTimeoutA; fails with "the window ... does not answer" after `timeout_ms`.
LRESULT send(HWND w, UINT msg, WPARAM wp, LPARAM lp, DWORD timeout_ms = 5000);
// The same, but gives false instead of failing (for probes that may meet any window).
bool try_send(HWND w, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result, DWORD timeout_ms = 2000);
void post(HWND w, UINT msg, WPARAM wp, LPARAM lp);
// The same two in the Unicode form (SendMessageTimeoutW), for the messages whose texts the system
// copies between processes (WM_GETTEXT, WM_SETTEXT, LB_GETTEXT, ...): their texts are UTF-16, so
// no character outside the machine's code page is lost on the way.
LRESULT send_wide(HWND w, UINT msg, WPARAM wp, LPARAM lp, DWORD timeout_ms = 5000);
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

// Brings the top-level window of `w` to the foreground and waits until it is there.
void bring_to_front(HWND w);
// Gives `w` the keyboard focus (its top-level window first), trying again for up to two seconds
// while the focus of w's thread is elsewhere.
void focus(HWND w);
// Whether the keyboard focus of w's thread is on `w` or a window inside it.
bool focus_is_in(HWND w);

enum class MouseStep { Down, Up, Click, DoubleClick };
// Button 1 left, 2 right, 3 middle; (x, y) client coordinates of `w`; keys the MK_SHIFT /
// MK_CONTROL flags held during the step.
void mouse(HWND w, int button, int x, int y, MouseStep step, int keys);
// Clicks the middle of a client rectangle of `w`.
void click_rect(HWND w, const RECT& r, int button = 1, MouseStep step = MouseStep::Click);

// Presses and releases one virtual key, with Ctrl / Shift / Alt held when asked.
void key(WORD vk, bool ctrl = false, bool shift = false, bool alt = false);
// Types text as characters (each one a key press the target turns into WM_CHAR).
void type_text(const std::string& text);
void type_wide(const std::wstring& text);

// Waits (pumping this thread's messages) until the target thread of `w` has handled what was
// sent to it so far; false when it does not answer.
bool settle(HWND w);

}  // namespace player
