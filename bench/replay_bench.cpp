// vantrel-bench-replay: what replaying costs per action. It starts the demo, then times
//   - the floor: N bare clicks on a free point of the demo's frame, each SetCursorPos + SendInput
//     (down, up) followed by a message round trip to the demo so the click has been taken in;
//   - the replay: vantrel-play running a job of the same N clicks (Click on the main window),
//     less the time of the same job without clicks (engine start, player load and registration).
// It prints both figures per click and their ratio. Not a test: nothing here passes or fails.
// Usage: vantrel-bench-replay [CLICKS] (default 40); run inside a Wine session from build/bin.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

std::string bin_dir() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string dir = path;
  return dir.substr(0, dir.find_last_of("\\/") + 1);
}

double now_ms() {
  LARGE_INTEGER f, c;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&c);
  return 1000.0 * static_cast<double>(c.QuadPart) / static_cast<double>(f.QuadPart);
}

// Runs `command` to its end; its exit code, or -1.
int run(const std::string& command) {
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  std::string cmd = command;
  if (!CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return -1;
  CloseHandle(pi.hThread);
  DWORD code = 1;
  if (WaitForSingleObject(pi.hProcess, 600000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hProcess);
  return static_cast<int>(code);
}

// A client point of the frame that hits the frame itself, searched from its bottom-right corner.
POINT free_point(HWND w) {
  RECT r;
  GetClientRect(w, &r);
  for (int y = r.bottom - 4; y > 2; y -= 4)
    for (int x = r.right - 4; x > 2; x -= 4)
      if (ChildWindowFromPointEx(w, POINT{x, y}, CWP_SKIPINVISIBLE) == w) return POINT{x, y};
  return POINT{-1, -1};
}

void write_job(const std::string& path, int clicks, POINT p) {
  std::ofstream job(path, std::ios::binary | std::ios::trunc);
  job << "<job>\r\n<script language=\"JScript\">\r\n"
      << "var macro_player = new ActiveXObject(\"ZaderOruzev.ZaderOruzev\");\r\n"
      << "function Main() { return macro_player.MainWindow(\"demo\", \"\", \"VantrelDemoFrame\"); }\r\n"
      << "Main().SetFocus();\r\n";
  for (int i = 0; i < clicks; ++i) job << "Main().Click(1, " << p.x << ", " << p.y << ", 0);\r\n";
  job << "</script>\r\n</job>\r\n";
}

}  // namespace

int main(int argc, char** argv) {
  const int clicks = argc > 1 ? std::atoi(argv[1]) : 40;
  if (clicks <= 0) {
    std::fprintf(stderr, "usage: vantrel-bench-replay [CLICKS]\n");
    return 1;
  }
  const std::string bin = bin_dir();
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION demo{};
  std::string demo_cmd = "\"" + bin + "demo.exe\"";
  if (!CreateProcessA(nullptr, &demo_cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &demo)) {
    std::fprintf(stderr, "cannot start the demo\n");
    return 1;
  }
  HWND frame = nullptr;
  for (int i = 0; i < 300 && !(frame = FindWindowA("VantrelDemoFrame", nullptr)); ++i) Sleep(100);
  const POINT p = frame ? free_point(frame) : POINT{-1, -1};
  int status = 0;
  if (!frame || p.x < 0) {
    std::fprintf(stderr, "the demo's frame did not show\n");
    status = 1;
  } else {
    // The floor: bare clicks.
    SetForegroundWindow(frame);
    POINT screen = p;
    ClientToScreen(frame, &screen);
    const double floor_start = now_ms();
    for (int i = 0; i < clicks; ++i) {
      SetCursorPos(screen.x, screen.y);
      INPUT in[2] = {};
      in[0].type = in[1].type = INPUT_MOUSE;
      in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
      in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
      SendInput(2, in, sizeof(INPUT));
      SendMessageTimeoutA(frame, WM_NULL, 0, 0, SMTO_NORMAL, 5000, nullptr);
    }
    const double floor_ms = (now_ms() - floor_start) / clicks;

    const std::string empty_job = bin + "bench_replay_empty.wsf";
    const std::string click_job = bin + "bench_replay_clicks.wsf";
    write_job(empty_job, 0, p);
    write_job(click_job, clicks, p);
    const std::string play = "\"" + bin + "vantrel-play.exe\" ";
    run(play + "\"" + empty_job + "\"");  // registers the player once, warms the caches
    const double empty_start = now_ms();
    const int empty_rc = run(play + "\"" + empty_job + "\"");
    const double empty_ms = now_ms() - empty_start;
    const double job_start = now_ms();
    const int job_rc = run(play + "\"" + click_job + "\"");
    const double job_ms = now_ms() - job_start;
    if (empty_rc != 0 || job_rc != 0) {
      std::fprintf(stderr, "vantrel-play failed (exit codes %d, %d)\n", empty_rc, job_rc);
      status = 1;
    } else {
      const double per_action = (job_ms - empty_ms) / clicks;
      std::printf("replay: %.2f ms per replayed click (%d clicks: job %.0f ms, same job without clicks %.0f ms)\n",
                  per_action, clicks, job_ms, empty_ms);
      std::printf("floor:  %.2f ms per bare SendInput click with a round trip to the demo\n", floor_ms);
      std::printf("ratio:  %.1f\n", floor_ms > 0 ? per_action / floor_ms : 0.0);
    }
  }
  PostMessageA(frame, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(demo.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(demo.hProcess, 1);
  CloseHandle(demo.hProcess);
  CloseHandle(demo.hThread);
  return status;
}
