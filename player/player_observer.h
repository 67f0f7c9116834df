// The playback object's step log: how a job runner in the same process learns of every step the
// player takes. The runner loads vantrel-player.dll (the same file the COM registration names, so
// the script engine's ActiveXObject gets the same module) and calls VantrelPlayerSetObserver; from
// then on the player calls `on_step` once for every action and property assignment a job makes,
// and once for a finder chain that fails, on the thread that runs the job, after the step ended.
// `on_step_start` comes before such a step begins, and `on_wait` before each call of a step that
// waits on another process or on the system (a message to the target, bringing a window to the
// front, a focus change, input), with a null wait when that call returned: a runner's watchdog
// can so tell which step did not end and what it is waiting in. Both may be null. Strings and
// windows are valid only during the call.
//
// The fields of VantrelPlayerStep after `error` came later: a runner reads them only when the
// player's VantrelPlayerStepSize export says that its steps are that long (an older player has
// neither).
#ifndef VANTREL_PLAYER_OBSERVER_H
#define VANTREL_PLAYER_OBSERVER_H

#include <windows.h>

extern "C" {

struct VantrelPlayerStep {
  const char* call;       // the member and its arguments as JScript text: Click(1, 10, 20, 0), Text = "abc"
  const char* chain;      // the finder chain as the job wrote it: MainWindow("demo", "", "VantrelDemoFrame").Button("OK", 1)
  const char* found;      // what each level found, outermost first, one per line:
                          // VantrelDemoFrame "Vantrel Demo" id=0 hwnd=0x10040 (or: not found)
  HWND window;            // the window the step acted on; null when the chain failed
  HWND top_level;         // its top-level window (GetAncestor(GA_ROOT)); null when none
  double milliseconds;    // the step's time, finders and waits included
  HRESULT result;         // S_OK, or the error the job receives
  const char* error;      // the error's message, "" on success
  int check;              // 1 for a check (Verify), 0 for any other step
  const char* expected;   // a check: the value it waited for, as the job writes it ("Total: 42", true)
  const char* actual;     // a check: the value it read last ("" when it could read none)
  int attempts;           // 1, or more when input the application lost was given again (once per input)
  const char* note;       // why it was given again, "" when it was not
};

struct VantrelPlayerStepStart {
  const char* call;            // as in VantrelPlayerStep
  const char* chain;
  unsigned long find_timeout;  // how long this step may look for its windows, in milliseconds
};

struct VantrelPlayerWait {
  const char* what;       // the call that waits: "SendMessageTimeout", "SetForegroundWindow", "SetFocus", ...
  HWND window;            // the window it waits on; null when none
  UINT message;           // for a message: its number
  unsigned long timeout;  // the call's own limit in milliseconds; 0 when it has none (it should return at once)
};

struct VantrelPlayerObserver {
  void* context;
  void (*on_step)(void* context, const VantrelPlayerStep* step);
  void (*on_step_start)(void* context, const VantrelPlayerStepStart* step);
  void (*on_wait)(void* context, const VantrelPlayerWait* wait);
};

// Installs `observer` (copied; null removes it). Exported by vantrel-player.dll under this name.
typedef void(WINAPI* VantrelPlayerSetObserverFn)(const VantrelPlayerObserver* observer);

// The size of the VantrelPlayerStep the player passes (sizeof as the player was built). Exported
// under this name by players that fill `attempts` and `note`.
typedef size_t(WINAPI* VantrelPlayerStepSizeFn)();
}

#endif
