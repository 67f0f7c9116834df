// The application the hook benchmarks run against: a frame with one plain child pane that no
// control recorder claims. Asked by the benchmark (sent messages, so the answer is the figure), it
// floods its own pane with messages that are no user action and answers the time it took:
//   kFloodSent:   wParam sends of a private message to the pane;
//   kFloodPosted: wParam posts of it, each retrieved and dispatched by a message loop.
#include <windows.h>

#include "bench_protocol.h"

namespace {

HWND g_pane = nullptr;
LONG g_received = 0;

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
  if (msg == vantrel_bench::kFloodMessage) {
    ++g_received;
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK frame_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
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
  HWND frame = CreateWindowExA(0, vantrel_bench::kTargetClass, vantrel_bench::kTargetTitle, WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                               50, 50, 400, 300, nullptr, nullptr, instance, nullptr);
  g_pane = CreateWindowExA(0, "VantrelBenchPane", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 20, 20, 300, 200, frame,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(1001)), instance, nullptr);
  MSG m;
  while (GetMessageA(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  return 0;
}
