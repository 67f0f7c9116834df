// What the player learns from inside the target: a message hook (WH_GETMESSAGE) that the player
// sets on each GUI thread it gives input to, and a small block of memory it shares with that hook.
//
// Why: real input is queued for the target and handled whenever the target's thread reads its
// queue; a message round trip does not tell when that is, because a thread takes sent messages
// before posted ones and posted ones before input. So every input event the player gives carries a
// mark in its extra information (GetMessageExtraInfo), and the hook notes the mark of a batch's last
// event when the thread retrieves it. Posted messages before input, input in order: when the
// last event has been retrieved, everything the batch caused before it (the characters a key
// press was translated into, the messages a press posted) has been handled, and one message round
// trip afterwards waits for the last event's own handling.
//
// The hook also
// - lets marked input reach only the window the step names (or, for menu keys and held modifier
//   keys, a window of the step's top-level window or a menu of its thread): an event the thread
//   would hand to any other window is turned into WM_NULL and the window noted, so the step fails
//   naming it and nothing is typed or clicked there;
// - takes fences: a registered message the player posts after its own posted messages, noted when
//   retrieved (everything posted before it has been handled then) and never seen by the
//   application; a fence may ask the thread to give a window the keyboard focus itself (no
//   cross-thread SetFocus, which waits for the other thread without a time limit);
// - counts the commands (WM_COMMAND, WM_SYSCOMMAND) posted to the thread's windows, so that a
//   menu pick can tell that its command reached the application;
// - wakes a waiting player on every message the thread retrieves, while the player waits for a
//   condition on a window (wait_until below).
// The hook runs in the target's process: it does no more than compare a few numbers unless one of
// those things happens, and never fails the application (it always calls the next hook).
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace player {

// Where a marked input event may go.
enum class Reach {
  Window,    // the expected window or a window inside it (mouse events, typed keys)
  TopLevel,  // any window of the expected window's top-level window, or a menu of its thread
  Anywhere,  // any window of the thread (the project's tools and tests, VantrelPlayerGiveInput)
};

// One input batch as the target took it.
struct Taken {
  bool retrieved = false;      // the batch's last event was retrieved by the thread
  HWND diverted_to = nullptr;  // an event would have gone to this window instead (it was dropped)
  bool misplaced = false;      // a button event came at another point than the batch's (it was dropped)
  bool partly_pressed = false;  // ... after another button event of the batch went through
  bool moved_elsewhere = false;  // the batch ended in a move, and a late move took the pointer elsewhere
};

class TargetLink {
 public:
  struct Block;  // the memory shared with the hook

  // The link to the GUI thread that owns `w`: its hook is set on first use. Fails (the step gets the
  // error) when the hook cannot be set.
  static TargetLink& of(HWND w);
  // Removes every hook the player set (the last playback object is going away).
  static void release_all();

  DWORD thread_id() const { return thread_id_; }

  // A new input batch whose events may reach `expected` (see Reach).
  unsigned long long begin(HWND expected);
  // Gives `events` of `batch` (SendInput) after marking them: their extra information carries the
  // batch number and where each may go (`reach`, one per event); the last event of the batch is
  // marked as such. Does not wait.
  void send(std::vector<INPUT>& events, const std::vector<Reach>& reach, unsigned long long batch, bool ends_batch);
  // Waits until the last event of `batch` has been retrieved, then makes one round trip to `w` (to
  // the thread when `w` is gone); at most `timeout_ms`.
  Taken wait_taken(unsigned long long batch, HWND w, DWORD timeout_ms);

  // Posts a fence to `w` (behind everything posted to it so far) and waits until the thread
  // retrieved it; with `focus`, the thread then gives `w` the keyboard focus. False when the thread
  // did not retrieve it within `timeout_ms`.
  bool fence(HWND w, DWORD timeout_ms, bool focus = false);
  // A fence after which the thread has put the top-level window `w` on top of the Z order itself.
  bool raise(HWND w, DWORD timeout_ms);
  // Whether keyboard or mouse input waits in the thread's queue now (asked with a fence); false
  // when the thread did not answer.
  bool input_pending(HWND w, DWORD timeout_ms);

  // While it lives, the thread's sent commands are counted too (a WH_CALLWNDPROC hook, set only for
  // that while: it costs the application a little on every message it sends itself), and the
  // clicks `control` reports (BN_CLICKED, which a push button sends its parent).
  class SentCommands {
   public:
    SentCommands(TargetLink& link, HWND control);
    ~SentCommands();
    SentCommands(const SentCommands&) = delete;
    SentCommands& operator=(const SentCommands&) = delete;
    unsigned long long clicks() const;

   private:
    Block* block_;
    HHOOK hook_ = nullptr;
  };

  // What the hook saw last, for an error: the last batch taken and the last move's point.
  std::string seen() const;

  // Commands (WM_COMMAND, WM_SYSCOMMAND) the thread has retrieved so far, and the last one's wParam.
  unsigned long long commands() const;
  WPARAM last_command() const;

  // Waits until `done()` holds: evaluated now, then again whenever the thread has retrieved a
  // message, the thread has ended, or 100 ms passed without either (a window may change through a
  // message the thread takes without retrieving it); false when `timeout_ms` passes first. Pumps
  // this thread's messages meanwhile.
  bool wait_until(const std::function<bool()>& done, DWORD timeout_ms);
  // Waits until the thread has retrieved a message (or ended), at most `max_ms`.
  void wait_progress(DWORD max_ms);

  TargetLink(const TargetLink&) = delete;
  TargetLink& operator=(const TargetLink&) = delete;
  ~TargetLink();

 private:
  explicit TargetLink(DWORD thread_id);
  // Waits on the hook's event (or the thread's end) for at most `ms`, pumping this thread.
  void wait_event(DWORD ms);
  // Waits until `seen()` holds, woken by the hook; false after `timeout_ms` or the thread's end.
  bool wait_for(const std::function<bool()>& seen, DWORD timeout_ms);
  LONG64 next_number();
  // Posts a fence with `flags` to `w` (to the thread's queue when null) and waits until it is retrieved.
  bool post_fence(HWND w, LPARAM flags, DWORD timeout_ms);
  bool alive() const;

  // Whether `batch`, which ended in a move, has been taken by a move to its point; or a move to
  // another point came after it and took the pointer there.
  bool moved_there(LONG64 batch) const;
  // A batch ending in a move whose pointer is at its point while the thread has no mouse input left.
  bool move_absorbed(LONG64 batch, DWORD timeout_ms);
  bool moved_elsewhere(LONG64 batch) const;

  DWORD thread_id_ = 0;
  HWND waiting_on_ = nullptr;  // the window whose thread the step waits for, for a watchdog
  unsigned long long caught_up_batch_ = ~0ULL;  // the last batch whose first events followed a fence
  LONG64 move_batch_ = -1;  // the last batch that ended in a move, its point, and the moves before it
  POINT move_to_ = {};
  LONG64 moves_before_ = 0;
  HANDLE thread_ = nullptr;
  HANDLE mapping_ = nullptr;
  Block* block_ = nullptr;
  HANDLE event_ = nullptr;
  HHOOK hook_ = nullptr;
};

}  // namespace player
