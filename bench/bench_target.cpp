// The application the hook benchmarks run against: a frame with one plain child pane that no
// control recorder claims, and a panel holding a push button (three levels deep). Asked by the
// benchmark (sent messages, so the answer is the figure), it floods its own pane with messages
// that are no user action and answers the time it took:
//   kFloodSent:   wParam sends of a private message to the pane;
//   kFloodPosted: wParam posts of it, each retrieved and dispatched by a message loop;
// and it counts the registered messages other threads send its windows (the recorder's questions
// about them, which it answers as an application that knows none of them): kQuestionCount.
#include <windows.h>

#include "bench_protocol.h"

namespace {

HWND g_pane = nullptr;
LONG g_received = 0;
LRESULT g_questions = 0;

// A registered message (0xC000 and up) sent from another thread.
void count_question(UINT msg) {
  if (msg >= 0xC000 && msg <= 0xFFFF && InSendMessage()) ++g_questions;
}

LONGLONG now_us() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return t.QuadPart * 1000000 / frequency.QuadPart;
}

LRESULT CALLBACK pane_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  count_question(msg);
  if (msg == vantrel_bench::kFloodMessage) {
    ++g_received;
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK panel_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  count_question(msg);
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK frame_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  count_question(msg);
  switch (msg) {
    case vantrel_bench::kQuestionCount:
      return g_questions;
    case vantrel_bench::kFloodSent: {
      MSG m;
      PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);  // hooks set from outside apply from here on
      const LONGLONG start = now_us();
      for (WPARAM i = 0; i < wParam; ++i) SendMessageA(g_pane, vantrel_bench::kFloodMessage, i, 0);
      return static_cast<LRESULT>(now_us() - start);
    }
    case vantrel_bench::kFloodPosted: {
      MSG m;
      PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);
      g_received = 0;
      const LONGLONG start = now_us();
      for (WPARAM i = 0; i < wParam; ++i) PostMessageA(g_pane, vantrel_bench::kFloodMessage, i, 0);
      while (g_received < static_cast<LONG>(wParam) &&
             PeekMessageA(&m, g_pane, vantrel_bench::kFloodMessage, vantrel_bench::kFloodMessage, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
      }
      return static_cast<LRESULT>(now_us() - start);
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  WNDCLASSA wc{};
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpfnWndProc = frame_proc;
  wc.lpszClassName = vantrel_bench::kTargetClass;
  RegisterClassA(&wc);
  wc.lpfnWndProc = pane_proc;
  wc.lpszClassName = "VantrelBenchPane";
  RegisterClassA(&wc);
  wc.lpfnWndProc = panel_proc;
  wc.lpszClassName = "VantrelBenchPanel";
  RegisterClassA(&wc);
  HWND frame = CreateWindowExA(0, vantrel_bench::kTargetClass, vantrel_bench::kTargetTitle, WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                               50, 50, 400, 340, nullptr, nullptr, instance, nullptr);
  g_pane = CreateWindowExA(0, "VantrelBenchPane", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 20, 20, 300, 200, frame,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(1001)), instance, nullptr);
  HWND panel = CreateWindowExA(0, "VantrelBenchPanel", "", WS_CHILD | WS_VISIBLE, 20, 225, 300, 40, frame,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(vantrel_bench::kPanelId)), instance, nullptr);
  CreateWindowExA(0, "Button", vantrel_bench::kButtonText, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 5, 120, 30, panel,
                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(vantrel_bench::kButtonId)), instance, nullptr);
  MSG m;
  while (GetMessageA(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  return 0;
}
