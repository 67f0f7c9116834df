// A small application for the recorder tool's tests to record: a frame titled "Record Target"
// (class "RecordTargetFrame") with one child pane (class "RecordPane", ID 1001). It ends when its
// frame is closed, or by itself after a minute so that a failed test leaves nothing behind.
#include <windows.h>

namespace {

LRESULT CALLBACK frame_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) noexcept {
  switch (msg) {
    case WM_TIMER:
      DestroyWindow(hwnd);
      return 0;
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
  wc.lpfnWndProc = frame_proc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = "RecordTargetFrame";
  RegisterClassA(&wc);
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "RecordPane";
  RegisterClassA(&wc);
  HWND frame = CreateWindowExA(0, "RecordTargetFrame", "Record Target", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                               50, 50, 320, 240, nullptr, nullptr, instance, nullptr);
  if (!frame) return 1;
  CreateWindowExA(0, "RecordPane", "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 100, frame,
                  reinterpret_cast<HMENU>(1001), instance, nullptr);
  SetTimer(frame, 1, 60000, nullptr);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return 0;
}
