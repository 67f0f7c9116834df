// The player's hook in the target and the block it shares with it (see target_link.h). The hook
// side runs on the target's GUI thread, inside its GetMessage or PeekMessage, and is kept to a few
// comparisons; the player side runs on the job's thread.
#include "target_link.h"

#include <cstdio>
#include <map>
#include <memory>

#include "core.h"
#include "input.h"
#include "wait_note.h"

namespace player {

// Shared by the player and the hook of one thread; the player creates it before it sets the hook,
// the hook opens it by its own thread's ID. Every field is written by one side only, except the
// batch counter (the players that link the same thread, one after the other).
struct TargetLink::Block {
  volatile LONG64 next_batch;       // batch and fence numbers
  volatile LONG64 expected_window;  // where marked input may go (see Reach)
  volatile LONG64 expected_root;
  volatile LONG64 taken;            // the last batch whose last event was retrieved
  volatile LONG64 diverted_batch;   // the last batch with an event that would have reached another window
  volatile LONG64 diverted_window;  // that window
  volatile LONG64 fence;            // the last fence retrieved
  volatile LONG64 pending_input;    // HIWORD(GetQueueStatus(QS_INPUT)) at the last probing fence
  volatile LONG64 commands;         // commands retrieved
  volatile LONG64 last_command;     // the last one's wParam
  volatile LONG64 clicks_watched;   // the control whose BN_CLICKED is counted (SentCommands)
  volatile LONG64 clicks;           // its BN_CLICKED seen
  volatile LONG64 watchers;         // > 0: the hook signals every retrieval
  volatile LONG64 moves;            // mouse moves retrieved
  volatile LONG64 move_point;       // the last one's point (screen; x in the low 32 bits, y above)
  volatile LONG64 press_point;      // where marked button events must be (as move_point; -1: anywhere)
  volatile LONG64 misplaced_batch;  // the last batch with a button event elsewhere (it was dropped)
  volatile LONG64 pressed_batch;    // the last batch with a button event that went through
  volatile LONG64 held;             // the buttons (MK_ bits) a marked press holds down
  volatile LONG64 pointer_to;       // where a pointer fence puts the pointer (as move_point)
};

namespace {

LONG64 packed(POINT p) { return (static_cast<LONG64>(p.y) << 32) | static_cast<ULONG32>(p.x); }
POINT unpacked(LONG64 v) { return POINT{static_cast<LONG>(static_cast<ULONG32>(v & 0xFFFFFFFF)), static_cast<LONG>(v >> 32)}; }
bool close_to(POINT a, POINT b) { return a.x >= b.x - 1 && a.x <= b.x + 1 && a.y >= b.y - 1 && a.y <= b.y + 1; }

// The extra information of a marked event: a tag, the batch number, whether the event ends its
// batch and where it may go. 64 bits here; the batch number is cut to the bits that remain.
constexpr int kTagShift = sizeof(ULONG_PTR) == 8 ? 48 : 24;
constexpr ULONG_PTR kTag = sizeof(ULONG_PTR) == 8 ? 0x5654 : 0x56;
constexpr ULONG_PTR kLastFlag = 1;
constexpr ULONG_PTR kTopLevelFlag = 2;
constexpr ULONG_PTR kAnywhereFlag = 4;
constexpr int kBatchShift = 3;
constexpr ULONG_PTR kBatchMask = (ULONG_PTR(1) << (kTagShift - kBatchShift)) - 1;

// Fence flags (lParam).
constexpr LPARAM kFenceFocus = 1;
constexpr LPARAM kFenceProbe = 2;
// How long a batch that ends in a move is waited for before a move that made no message is looked for.
constexpr DWORD kAbsorbedMoveMs = 300;
constexpr LPARAM kFenceRaise = 4;
constexpr LPARAM kFencePointer = 8;
// How long the target's thread is given to put the pointer where a batch starts.
constexpr DWORD kPointerFenceMs = 5000;

bool is_mark(ULONG_PTR extra) { return (extra >> kTagShift) == kTag; }
LONG64 batch_of(ULONG_PTR extra) { return static_cast<LONG64>((extra >> kBatchShift) & kBatchMask); }

UINT fence_message() {
  static const UINT message = RegisterWindowMessageW(L"Vantrel.Player.Fence");
  return message;
}

void link_name(wchar_t* out, size_t size, const wchar_t* what, DWORD thread) {
  _snwprintf(out, size, L"Local\\Vantrel.Player.%ls.%lu", what, static_cast<unsigned long>(thread));
  out[size - 1] = L'\0';
}

// ---- the hook side --------------------------------------------------------------------------------

// The blocks of the hooked threads of this process (one in the usual case). A slot is claimed by
// its thread once and then written by it alone.
struct HookSlot {
  volatile LONG thread;
  TargetLink::Block* block;
  HANDLE event;
  bool catching_up;  // the thread is reading its display's events for a fence
};
HookSlot g_slots[16];

HookSlot* slot_of_this_thread() {
  const LONG self = static_cast<LONG>(GetCurrentThreadId());
  for (HookSlot& s : g_slots)
    if (s.thread == self) return s.block ? &s : nullptr;
  for (HookSlot& s : g_slots) {
    if (InterlockedCompareExchange(&s.thread, self, 0) != 0) continue;
    wchar_t name[64];
    link_name(name, 64, L"Link", static_cast<DWORD>(self));
    // The handle stays open for the thread's life: it keeps the block's name, so that the next
    // player to link this thread finds the same block (a view alone does not keep the name).
    if (HANDLE mapping = OpenFileMappingW(FILE_MAP_READ | FILE_MAP_WRITE, FALSE, name)) {
      s.block = static_cast<TargetLink::Block*>(MapViewOfFile(mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, 0));
      if (!s.block) CloseHandle(mapping);
    }
    link_name(name, 64, L"Event", static_cast<DWORD>(self));
    s.event = OpenEventW(EVENT_MODIFY_STATE, FALSE, name);
    if (!s.event && s.block) {
      UnmapViewOfFile(s.block);
      s.block = nullptr;
    }
    return s.block ? &s : nullptr;
  }
  return nullptr;
}

bool is_input(UINT m) {
  return (m >= WM_KEYFIRST && m <= WM_KEYLAST) || (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) ||
         (m >= WM_NCMOUSEMOVE && m <= WM_NCXBUTTONDBLCLK);
}

// The button (as its MK_ bit) a mouse message presses or releases; 0 for any other message.
LONG64 button_of(UINT m) {
  switch (m) {
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: case WM_LBUTTONUP:
    case WM_NCLBUTTONDOWN: case WM_NCLBUTTONDBLCLK: case WM_NCLBUTTONUP: return MK_LBUTTON;
    case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK: case WM_RBUTTONUP:
    case WM_NCRBUTTONDOWN: case WM_NCRBUTTONDBLCLK: case WM_NCRBUTTONUP: return MK_RBUTTON;
    case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: case WM_MBUTTONUP:
    case WM_NCMBUTTONDOWN: case WM_NCMBUTTONDBLCLK: case WM_NCMBUTTONUP: return MK_MBUTTON;
    case WM_XBUTTONDOWN: case WM_XBUTTONDBLCLK: case WM_XBUTTONUP:
    case WM_NCXBUTTONDOWN: case WM_NCXBUTTONDBLCLK: case WM_NCXBUTTONUP: return MK_XBUTTON1 | MK_XBUTTON2;
    default: return 0;
  }
}

bool is_release(UINT m) {
  return m == WM_LBUTTONUP || m == WM_RBUTTONUP || m == WM_MBUTTONUP || m == WM_XBUTTONUP || m == WM_NCLBUTTONUP ||
         m == WM_NCRBUTTONUP || m == WM_NCMBUTTONUP || m == WM_NCXBUTTONUP;
}

bool is_menu_window(HWND w) {
  wchar_t cls[16] = {};
  return GetClassNameW(w, cls, 16) && lstrcmpW(cls, L"#32768") == 0;
}

// A menu the input opened takes the rest of it (a press on a drop-down arrow opens a menu, which
// takes the release), as it would the user's.
bool reaches(HWND w, const TargetLink::Block& b, ULONG_PTR extra) {
  if (extra & kAnywhereFlag) return true;
  if (extra & kTopLevelFlag) {
    const HWND root = reinterpret_cast<HWND>(b.expected_root);
    return w == nullptr || w == root || IsChild(root, w) || is_menu_window(w);
  }
  const HWND expected = reinterpret_cast<HWND>(b.expected_window);
  return w == expected || IsChild(expected, w) || is_menu_window(w);
}

// Whether `w` lies in a modal dialog of the step's top-level window (its owner, now disabled):
// one that was open before the step fails the step before its input is given (the window takes no
// input), so such a dialog was opened by the batch's own events (a double click that opens one).
bool opened_by_the_batch(HWND w, const TargetLink::Block& b) {
  const HWND root = w ? GetAncestor(w, GA_ROOT) : nullptr;
  const HWND step_root = reinterpret_cast<HWND>(b.expected_root);
  if (!root || !step_root || root == step_root || IsWindowEnabled(step_root)) return false;
  for (HWND o = GetWindow(root, GW_OWNER); o; o = GetWindow(o, GW_OWNER))
    if (o == step_root) return true;
  return false;
}

void note_command(TargetLink::Block& b, WPARAM wp, LPARAM lp) {
  b.last_command = static_cast<LONG64>(wp);
  if (HIWORD(wp) == BN_CLICKED && lp != 0 && static_cast<LONG64>(lp) == b.clicks_watched) InterlockedIncrement64(&b.clicks);
  MemoryBarrier();
  InterlockedIncrement64(&b.commands);
}

// Under Wine the thread reads its display's events (focus, mapping, crossing) only when it waits
// for messages with nothing else to take; a thread kept busy with messages and input reads them
// much later, and a focus change the display reported long ago then cancels a menu just opened
// (WM_CANCELMODE) or takes the foreground back to a window the job left. The thread reads them now,
// before the input a fence precedes. Windows has no such events: nothing to do there.
void catch_up_with_display(HookSlot& slot) {
  static const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
  if (!wine || slot.catching_up) return;
  slot.catching_up = true;
  MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  slot.catching_up = false;
}

void observe(MSG& m) {
  HookSlot* slot = slot_of_this_thread();
  if (!slot) return;
  TargetLink::Block& b = *slot->block;
  bool signal = b.watchers > 0;
  if (is_input(m.message)) {
    const ULONG_PTR extra = static_cast<ULONG_PTR>(GetMessageExtraInfo());
    if (m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE) {
      // A move can be merged in the queue with a later one (the display's own answer to the
      // pointer's move), which then carries its extra information: noted by its point as well.
      b.move_point = packed(m.pt);
      MemoryBarrier();
      InterlockedIncrement64(&b.moves);
      signal = true;
    }
    // A move says which buttons are down (a release the thread never took clears them too).
    if (m.message == WM_MOUSEMOVE) b.held &= static_cast<LONG64>(m.wParam);
    if (const LONG64 bit = button_of(m.message)) {
      if (is_release(m.message)) b.held &= ~bit;
      else if (is_mark(extra)) b.held |= bit;
    }
    if (!is_mark(extra) && b.held != 0 && (m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE) &&
        !close_to(m.pt, unpacked(b.press_point))) {
      // The display answers each move of the pointer with one of its own, sometimes late: while a
      // button the player pressed is held, an answer to an earlier move would drag the pointer
      // back to where the player had it before (a camera turned, a selection stretched).
      m.message = WM_NULL;
    }
    if (is_mark(extra)) {
      const bool moving = m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE;
      const bool mouse = (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) ||
                         (m.message >= WM_NCMOUSEMOVE && m.message <= WM_NCXBUTTONDBLCLK);
      if (mouse && !moving && b.press_point != -1 && !close_to(m.pt, unpacked(b.press_point))) {
        // A late move of the display's took the pointer elsewhere: the press is not the step's.
        b.misplaced_batch = batch_of(extra);
        m.message = WM_NULL;
        signal = true;
      } else if (mouse && !moving && reaches(m.hwnd, b, extra)) {
        b.pressed_batch = batch_of(extra);
      } else if (!reaches(m.hwnd, b, extra)) {
        // A release the press's own effect sent elsewhere (the key that opened a dialog, let go
        // over the dialog) is dropped there; anything else fails the step.
        // A modal dialog the batch's own events opened takes none of its remaining events either.
        const bool release = m.message == WM_KEYUP || m.message == WM_SYSKEYUP || is_release(m.message);
        if (!release && !opened_by_the_batch(m.hwnd, b)) {
          b.diverted_window = static_cast<LONG64>(reinterpret_cast<INT_PTR>(m.hwnd));
          b.diverted_batch = batch_of(extra);
        }
        m.message = WM_NULL;  // never reaches a window the step did not name
        signal = true;
      }
      if (extra & kLastFlag) {
        b.taken = batch_of(extra);
        signal = true;
      }
    }
  } else if (m.message == fence_message() && m.message != 0) {
    catch_up_with_display(*slot);
    // The window comes to the top of the Z order from its own thread, at once (an activation
    // alone leaves the restacking to the display's later answer under Wine).
    if ((m.lParam & kFenceRaise) && m.hwnd)
      SetWindowPos(m.hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if ((m.lParam & kFenceFocus) && m.hwnd) SetFocus(m.hwnd);
    if (m.lParam & kFencePointer) {
      // Put by this thread, the display's answers to the pointer's earlier moves that it has not
      // read yet are old to it, and it drops them (see TargetLink::send).
      const POINT p = unpacked(b.pointer_to);
      SetCursorPos(p.x, p.y);
    }
    if (m.lParam & kFenceProbe) b.pending_input = HIWORD(GetQueueStatus(QS_INPUT));
    MemoryBarrier();
    b.fence = static_cast<LONG64>(m.wParam);
    m.message = WM_NULL;  // the application never sees it
    signal = true;
  } else if (m.message == WM_COMMAND || m.message == WM_SYSCOMMAND) {
    note_command(b, m.wParam, m.lParam);
    signal = true;
  }
  if (signal) SetEvent(slot->event);
}

LRESULT CALLBACK sent_hook(int code, WPARAM wp, LPARAM lp) noexcept {
  if (code == HC_ACTION && lp != 0) {
    const CWPSTRUCT& c = *reinterpret_cast<const CWPSTRUCT*>(lp);
    if (c.message == WM_COMMAND) {
      if (HookSlot* slot = slot_of_this_thread()) {
        note_command(*slot->block, c.wParam, c.lParam);
        SetEvent(slot->event);
      }
    }
  }
  return CallNextHookEx(nullptr, code, wp, lp);
}

LRESULT CALLBACK target_hook(int code, WPARAM wp, LPARAM lp) noexcept {
  if (code == HC_ACTION && wp == PM_REMOVE && lp != 0) observe(*reinterpret_cast<MSG*>(lp));
  return CallNextHookEx(nullptr, code, wp, lp);
}

// ---- the player side ------------------------------------------------------------------------------

SRWLOCK g_links_lock = SRWLOCK_INIT;
std::map<DWORD, std::unique_ptr<TargetLink>>& links() {
  static auto* all = new std::map<DWORD, std::unique_ptr<TargetLink>>();  // never destroyed: hooks go first
  return *all;
}

// The screen point of an absolute move event.
POINT absolute_point(const INPUT& in) {
  const int vx = GetSystemMetrics(SM_XVIRTUALSCREEN), vy = GetSystemMetrics(SM_YVIRTUALSCREEN);
  const int vw = GetSystemMetrics(SM_CXVIRTUALSCREEN), vh = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  return POINT{vx + static_cast<LONG>((static_cast<long long>(in.mi.dx) * (vw - 1) + 32767) / 65535),
               vy + static_cast<LONG>((static_cast<long long>(in.mi.dy) * (vh - 1) + 32767) / 65535)};
}

HMODULE this_module() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&target_hook), &module);
  return module;
}

void pump_own() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

}  // namespace

TargetLink::TargetLink(DWORD thread_id) : thread_id_(thread_id) {}

TargetLink::~TargetLink() {
  if (hook_) UnhookWindowsHookEx(hook_);
  if (block_) UnmapViewOfFile(block_);
  if (mapping_) CloseHandle(mapping_);
  if (event_) CloseHandle(event_);
  if (thread_) CloseHandle(thread_);
}

TargetLink& TargetLink::of(HWND w) {
  const DWORD thread = GetWindowThreadProcessId(w, nullptr);
  if (!thread) fail("the step's window is gone: " + describe(w));
  AcquireSRWLockExclusive(&g_links_lock);
  struct Unlock {
    ~Unlock() { ReleaseSRWLockExclusive(&g_links_lock); }
  } unlock;
  auto& all = links();
  auto found = all.find(thread);
  if (found != all.end() && found->second->alive()) return *found->second;
  if (found != all.end()) all.erase(found);  // a thread that ended; its ID came again
  std::unique_ptr<TargetLink> link(new TargetLink(thread));
  wchar_t name[64];
  link_name(name, 64, L"Link", thread);
  link->mapping_ = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, name);
  if (link->mapping_)
    link->block_ = static_cast<Block*>(MapViewOfFile(link->mapping_, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, 0));
  link_name(name, 64, L"Event", thread);
  link->event_ = CreateEventW(nullptr, FALSE, FALSE, name);
  link->thread_ = OpenThread(SYNCHRONIZE, FALSE, thread);
  if (!link->block_ || !link->event_) fail("cannot share memory with the thread of " + describe(w));
  fence_message();
  link->hook_ = SetWindowsHookExW(WH_GETMESSAGE, target_hook, this_module(), thread);
  if (!link->hook_) {
    char code[32];
    std::snprintf(code, sizeof code, "%lu", static_cast<unsigned long>(GetLastError()));
    fail("cannot watch the thread of " + describe(w) + " (error " + code + "; an elevated application?)");
  }
  TargetLink& result = *link;
  all[thread] = std::move(link);
  return result;
}

void TargetLink::release_all() {
  AcquireSRWLockExclusive(&g_links_lock);
  links().clear();
  ReleaseSRWLockExclusive(&g_links_lock);
}

bool TargetLink::alive() const { return !thread_ || WaitForSingleObject(thread_, 0) == WAIT_TIMEOUT; }

void TargetLink::wait_event(DWORD ms) {
  // A watchdog sees the step waiting for the target's thread to take its input or its fence.
  WaitNote note("MsgWaitForMultipleObjects", waiting_on_, 0, ms);
  HANDLE handles[2] = {event_, thread_};
  const DWORD count = thread_ ? 2 : 1;
  if (MsgWaitForMultipleObjects(count, handles, FALSE, ms, QS_ALLINPUT) == WAIT_OBJECT_0 + count) pump_own();
}

unsigned long long TargetLink::begin(HWND expected) {
  const LONG64 batch = next_number();
  block_->expected_window = static_cast<LONG64>(reinterpret_cast<INT_PTR>(expected));
  block_->expected_root = static_cast<LONG64>(reinterpret_cast<INT_PTR>(GetAncestor(expected, GA_ROOT)));
  MemoryBarrier();
  return static_cast<unsigned long long>(batch);
}

void TargetLink::send(std::vector<INPUT>& events, const std::vector<Reach>& reach, unsigned long long batch,
                      bool ends_batch) {
  if (events.empty()) return;
  for (size_t i = 0; i < events.size(); ++i) {
    ULONG_PTR extra = (kTag << kTagShift) | ((static_cast<ULONG_PTR>(batch) & kBatchMask) << kBatchShift);
    if (i < reach.size() && reach[i] == Reach::TopLevel) extra |= kTopLevelFlag;
    if (i < reach.size() && reach[i] == Reach::Anywhere) extra |= kAnywhereFlag;
    if (ends_batch && i + 1 == events.size()) extra |= kLastFlag;
    if (events[i].type == INPUT_MOUSE) events[i].mi.dwExtraInfo = extra;
    else if (events[i].type == INPUT_KEYBOARD) events[i].ki.dwExtraInfo = extra;
  }
  // The display answers each move of its pointer with a move of its own, which the thread that
  // owns the window below takes when it next reads the display: taken after the next input, it
  // would take the pointer back to where it was (a press elsewhere, a drag bent). The pointer is
  // put where a batch starts by the target's own thread first, which drops those answers: they
  // come from before its own move.
  // Every fence also has the thread read what its display reported meanwhile (see the hook): a
  // batch starts after one.
  if (events[0].type == INPUT_MOUSE && (events[0].mi.dwFlags & MOUSEEVENTF_ABSOLUTE)) {
    // That move is the player's own: a button the player holds drags the pointer there.
    block_->pointer_to = block_->press_point = packed(absolute_point(events[0]));
    MemoryBarrier();
    post_fence(nullptr, kFencePointer, kPointerFenceMs);
  } else if (caught_up_batch_ != batch) {
    post_fence(nullptr, 0, kPointerFenceMs);
  }
  caught_up_batch_ = batch;
  // Button events must happen where the batch put the pointer, or where it is now.
  POINT press = {};
  GetCursorPos(&press);
  for (const INPUT& in : events)
    if (in.type == INPUT_MOUSE && (in.mi.dwFlags & MOUSEEVENTF_ABSOLUTE)) press = absolute_point(in);
  block_->press_point = packed(press);
  MemoryBarrier();
  const INPUT& last = events.back();
  const DWORD move_only = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
  if (ends_batch && last.type == INPUT_MOUSE && (last.mi.dwFlags & MOUSEEVENTF_ABSOLUTE) &&
      (last.mi.dwFlags & ~move_only) == 0) {
    // The batch ends in a move to an absolute point: taken also when a move to that point is.
    move_batch_ = batch;
    move_to_ = absolute_point(last);
    moves_before_ = block_->moves;
  }
  UINT sent = 0;
  {
    WaitNote note("SendInput", nullptr);
    sent = SendInput(static_cast<UINT>(events.size()), events.data(), sizeof(INPUT));
  }
  if (sent != events.size()) fail("the system refused the input (another desktop or a higher integrity level in front?)");
}

bool TargetLink::moved_there(LONG64 batch) const {
  return batch == move_batch_ && block_->moves != moves_before_ && close_to(unpacked(block_->move_point), move_to_);
}

bool TargetLink::moved_elsewhere(LONG64 batch) const {
  POINT cursor = {};
  return batch == move_batch_ && block_->moves != moves_before_ && !close_to(unpacked(block_->move_point), move_to_) &&
         GetCursorPos(&cursor) && !close_to(cursor, move_to_);
}

bool TargetLink::move_absorbed(LONG64 batch, DWORD timeout_ms) {
  POINT cursor = {};
  if (batch != move_batch_ || block_->taken == batch || !GetCursorPos(&cursor) || !close_to(cursor, move_to_)) return false;
  return post_fence(nullptr, kFenceProbe, timeout_ms) && (block_->pending_input & (QS_MOUSEMOVE | QS_MOUSEBUTTON)) == 0;
}

LONG64 TargetLink::next_number() {
  return InterlockedIncrement64(&block_->next_batch) & static_cast<LONG64>(kBatchMask);
}

bool TargetLink::post_fence(HWND w, LPARAM flags, DWORD timeout_ms) {
  if (w) waiting_on_ = w;
  const LONG64 id = next_number();
  // A window's posted messages go with it: a fence to a window that closes meanwhile is given to
  // its thread instead.
  if (w && (!PostMessageW(w, fence_message(), static_cast<WPARAM>(id), flags) ||
            !wait_for([&] { return block_->fence == id || !IsWindow(w); }, timeout_ms)))
    return !IsWindow(w) && post_fence(nullptr, flags & ~(kFenceFocus | kFenceRaise), timeout_ms);
  if (w) return block_->fence == id || post_fence(nullptr, flags & ~(kFenceFocus | kFenceRaise), timeout_ms);
  return PostThreadMessageW(thread_id_, fence_message(), static_cast<WPARAM>(id), flags) &&
         wait_for([&] { return block_->fence == id; }, timeout_ms);
}

bool TargetLink::wait_for(const std::function<bool()>& seen, DWORD timeout_ms) {
  const DWORD start = GetTickCount();
  for (;;) {
    if (seen()) return true;
    const DWORD elapsed = GetTickCount() - start;
    if (elapsed >= timeout_ms || !alive()) return seen();
    wait_event(timeout_ms - elapsed);
  }
}

Taken TargetLink::wait_taken(unsigned long long batch, HWND w, DWORD timeout_ms) {
  waiting_on_ = w;
  Taken t;
  const LONG64 wanted = static_cast<LONG64>(batch);
  const auto seen = [&] { return block_->taken == wanted || moved_there(wanted) || moved_elsewhere(wanted); };
  // A move to the point where the pointer already is, or one the thread's windows do not get (the
  // point lies on a window of another thread), makes no message for the thread: once the pointer is
  // at the point and the thread has no mouse input left to take, the move has been given.
  const DWORD first = timeout_ms < kAbsorbedMoveMs ? timeout_ms : kAbsorbedMoveMs;
  bool done = wait_for(seen, first);
  if (!done && move_absorbed(wanted, timeout_ms)) {
    t.retrieved = true;
    return t;
  }
  if (!done) done = wait_for(seen, timeout_ms - first);
  t.retrieved = done && !moved_elsewhere(wanted);
  t.moved_elsewhere = !t.retrieved && moved_elsewhere(wanted);
  t.misplaced = block_->misplaced_batch == wanted;
  t.partly_pressed = t.misplaced && block_->pressed_batch == wanted;
  if (block_->diverted_batch == wanted) t.diverted_to = reinterpret_cast<HWND>(static_cast<INT_PTR>(block_->diverted_window));
  if (!t.retrieved) return t;
  // The last event has been retrieved; its own handling ends before the thread takes a sent
  // message again. When the input closed the window, a fence to its thread does the same.
  LRESULT r = 0;
  if (IsWindow(w) && try_send(w, WM_NULL, 0, 0, r, timeout_ms)) return t;
  if (IsWindow(w)) fail_unanswered(w, timeout_ms);
  post_fence(nullptr, 0, timeout_ms);
  return t;
}

bool TargetLink::fence(HWND w, DWORD timeout_ms, bool focus) {
  return post_fence(w, focus ? kFenceFocus : 0, timeout_ms);
}

bool TargetLink::raise(HWND w, DWORD timeout_ms) { return post_fence(w, kFenceRaise, timeout_ms); }

bool TargetLink::input_pending(HWND w, DWORD timeout_ms) {
  return post_fence(w, kFenceProbe, timeout_ms) && (block_->pending_input & (QS_KEY | QS_MOUSEBUTTON)) != 0;
}

std::string TargetLink::seen() const {
  const LONG64 at = block_->move_point;
  char text[240];
  std::snprintf(text, sizeof text, "it took batch %lld of %lld and %lld moves, the last to (%ld, %ld); wanted (%ld, %ld)",
                static_cast<long long>(block_->taken), static_cast<long long>(block_->next_batch & static_cast<LONG64>(kBatchMask)),
                static_cast<long long>(block_->moves), static_cast<long>(static_cast<LONG>(static_cast<ULONG32>(at & 0xFFFFFFFF))),
                static_cast<long>(at >> 32), static_cast<long>(move_to_.x), static_cast<long>(move_to_.y));
  return text;
}

TargetLink::SentCommands::SentCommands(TargetLink& link, HWND control) : block_(link.block_) {
  block_->clicks_watched = static_cast<LONG64>(reinterpret_cast<INT_PTR>(control));
  MemoryBarrier();
  hook_ = SetWindowsHookExW(WH_CALLWNDPROC, sent_hook, this_module(), link.thread_id_);
}

TargetLink::SentCommands::~SentCommands() {
  if (hook_) UnhookWindowsHookEx(hook_);
  block_->clicks_watched = 0;
}

unsigned long long TargetLink::SentCommands::clicks() const { return static_cast<unsigned long long>(block_->clicks); }

unsigned long long TargetLink::commands() const { return static_cast<unsigned long long>(block_->commands); }

WPARAM TargetLink::last_command() const { return static_cast<WPARAM>(block_->last_command); }

void TargetLink::wait_progress(DWORD max_ms) {
  InterlockedIncrement64(&block_->watchers);
  wait_event(max_ms);
  InterlockedDecrement64(&block_->watchers);
}

bool TargetLink::wait_until(const std::function<bool()>& done, DWORD timeout_ms) {
  InterlockedIncrement64(&block_->watchers);
  struct Unwatch {
    Block* b;
    ~Unwatch() { InterlockedDecrement64(&b->watchers); }
  } unwatch{block_};
  const DWORD start = GetTickCount();
  for (;;) {
    if (done()) return true;
    const DWORD elapsed = GetTickCount() - start;
    if (elapsed >= timeout_ms) return false;
    // The thread's retrievals wake us; a window can also change through a message its thread takes
    // without retrieving one (a sent message), or from another thread: look again after 100 ms.
    wait_event(timeout_ms - elapsed < 100 ? timeout_ms - elapsed : 100);
    if (!alive()) return done();
  }
}

}  // namespace player
