// A small target for the runner's tests of what a real application does to a replay now and then:
// it stops answering in the middle of a step, its window goes away while it is brought to the
// front, it never shows a window. Window class "VantrelStallTarget", title "Stall Target", an edit
// (ID 100) and a button "Hang" (ID 200). Options:
//   --focus-stall SECONDS   the edit takes SECONDS to handle WM_SETFOCUS (the thread does nothing else)
//   --vanish-on-activate    the window destroys itself when it is activated again, after it lost
//                           the foreground once
//   --title TEXT            another title (a second target that covers the first)
//   --hang-after MS         the window's thread stops answering MS milliseconds after the start
//   --no-window             shows no window at all (and runs until it is ended)
// The button "Hang" makes the thread stop answering for good. The process runs until its window
// is closed or it is ended.
#include <windows.h>

#include <cstdlib>
#include <cstring>

namespace {

DWORD g_focus_stall_ms = 0;
bool g_vanish = false;
bool g_was_inactive = false;
WNDPROC g_edit_proc = nullptr;

LRESULT CALLBACK edit_proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_SETFOCUS && g_focus_stall_ms) Sleep(g_focus_stall_ms);
  return CallWindowProcA(g_edit_proc, w, msg, wp, lp);
}

LRESULT CALLBACK frame_proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND:
      if (LOWORD(wp) == 200) Sleep(INFINITE);
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wp) == WA_INACTIVE) g_was_inactive = true;
      if (g_vanish && g_was_inactive && LOWORD(wp) != WA_INACTIVE) {
        DestroyWindow(w);
        return 0;
      }
      break;
    case WM_TIMER:
      KillTimer(w, wp);
      Sleep(INFINITE);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcA(w, msg, wp, lp);
}

}  // namespace

int main(int argc, char** argv) {
  DWORD hang_after = 0;
  const char* title = "Stall Target";
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--focus-stall") && i + 1 < argc) g_focus_stall_ms = 1000u * std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--vanish-on-activate")) g_vanish = true;
    else if (!std::strcmp(argv[i], "--hang-after") && i + 1 < argc) hang_after = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--no-window")) Sleep(INFINITE);
    else if (!std::strcmp(argv[i], "--title") && i + 1 < argc) title = argv[++i];
  }
  WNDCLASSA wc = {};
  wc.lpfnWndProc = frame_proc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "VantrelStallTarget";
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  RegisterClassA(&wc);
  HWND frame = CreateWindowExA(0, "VantrelStallTarget", title, WS_OVERLAPPEDWINDOW, 100, 100, 360, 200, nullptr,
                               nullptr, wc.hInstance, nullptr);
  HWND edit = CreateWindowExA(WS_EX_CLIENTEDGE, "Edit", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10, 10, 200, 24, frame,
                              reinterpret_cast<HMENU>(100), wc.hInstance, nullptr);
  CreateWindowExA(0, "Button", "Hang", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 50, 100, 28, frame,
                  reinterpret_cast<HMENU>(200), wc.hInstance, nullptr);
  g_edit_proc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(edit_proc)));
  ShowWindow(frame, SW_SHOW);
  if (hang_after) SetTimer(frame, 1, hang_after, nullptr);
  MSG m;
  while (GetMessageA(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  return 0;
}
