// The controls pane's late result: Run finishes kRunResultDelayMs after it was pressed, and only
// then does the label IDC_RUN_RESULT count it. A job that checks the label right after clicking
// Run has to wait for it.
#include <cstdio>

#include "app.h"
#include "demo_protocol.h"

namespace demo {
namespace {

constexpr UINT_PTR kRunTimer = 0x52554E;  // "RUN"
int g_runs_finished = 0;

}  // namespace

void start_run(HWND pane) { SetTimer(pane, kRunTimer, kRunResultDelayMs, nullptr); }

bool run_timer(HWND pane, WPARAM timer) {
  if (timer != kRunTimer) return false;
  KillTimer(pane, kRunTimer);
  char text[64];
  std::snprintf(text, sizeof text, kRunResultFormat, ++g_runs_finished);
  SetDlgItemTextA(pane, IDC_RUN_RESULT, text);
  return true;
}

}  // namespace demo
