// vantrel-bench-replay: what replaying costs per step, for four kinds of step, each beside its
// floor, all in one run. It starts the demo, then for each kind and for jobs of 40 and of 400
// steps times
//   - the replay: vantrel-play running a job of N such steps, less the time of the same job without
//     them (engine start, player load and registration), divided by N;
//   - the floor: the same input given directly, N times, each followed by one message round trip
//     to the demo:
//       click      Click(1, x, y, 0) on a free point of the frame (two points in turn, farther
//                  apart than the double-click area, as two recorded clicks are); floor: the
//                  cursor put there and a press and release by SendInput;
//       typing     Text = "..." into the controls pane's name edit (two texts of 12 characters in
//                  turn); floor: EM_SETSEL over the text and the 24 key events by SendInput;
//       selection  SelectItemByName on the fruit list box (two fruits in turn); floor: the
//                  messages the step sends (LB_SETCURSEL and the LBN_SELCHANGE notification);
//       menu       Tools > Show Grid from the menu bar; floor: F10, T, G by SendInput.
//     The floor's round trip returns before the input has been handled (a thread answers a sent
//     message before it takes its input), so where the demo shows the effect (the typed text, its
//     count of commands) the floor's time runs until it does. Between variants the demo is given
//     time to take what is still queued, untimed, so that no variant's input reaches the next.
// Rounds are interleaved (each round runs every variant once) and medians are taken, so that a
// busy machine slows them alike. Not a test: nothing here passes or fails.
// Usage: vantrel-bench-replay [--rounds R] [--steps N,M] (defaults 3 and 40,400); run inside a
// Wine session from build/bin.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kControlsPane = 1003;
constexpr int kNameEdit = 1022;
constexpr int kFruitList = 1041;
constexpr int kGridCommand = 41300;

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

void round_trip(HWND w) { SendMessageTimeoutA(w, WM_NULL, 0, 0, SMTO_NORMAL, 5000, nullptr); }

// The demo's state dump (demo_protocol.h), received by a window of ours.
std::string g_state;
LRESULT CALLBACK state_proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_COPYDATA) {
    const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lp);
    g_state.assign(static_cast<const char*>(cds->lpData), cds->cbData);
    return TRUE;
  }
  return DefWindowProcA(w, msg, wp, lp);
}

std::string demo_state(HWND demo) {
  static HWND receiver = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = state_proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "VantrelBenchState";
    RegisterClassA(&wc);
    return CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
  }();
  g_state.clear();
  SendMessageTimeoutA(demo, RegisterWindowMessageA("VantrelDemo_DumpState"), reinterpret_cast<WPARAM>(receiver), 0,
                      SMTO_NORMAL, 10000, nullptr);
  return g_state;
}

// How often the demo ran command `id`, from its state dump.
int command_count(HWND demo, int id) {
  const std::string state = demo_state(demo);
  const std::string key = std::to_string(id) + "x";
  for (size_t at = state.find(key); at != std::string::npos; at = state.find(key, at + 1)) {
    if (at > 0 && state[at - 1] != '[' && state[at - 1] != ',') continue;
    return std::atoi(state.c_str() + at + key.size());
  }
  return 0;
}

std::string text_of(HWND w) {
  char text[256] = {};
  SendMessageTimeoutA(w, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 5000, nullptr);
  return text;
}

// Untimed: lets the demo take whatever input is still queued.
void drain(HWND w) {
  for (int i = 0; i < 5; ++i) {
    Sleep(100);
    round_trip(w);
  }
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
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
  if (WaitForSingleObject(pi.hProcess, 900000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hProcess);
  return static_cast<int>(code);
}

// A client point of the frame that hits the frame itself, searched from its bottom-right corner,
// with a second such point 12 pixels to its left.
bool free_points(HWND w, POINT& a, POINT& b) {
  RECT r;
  GetClientRect(w, &r);
  for (int y = r.bottom - 4; y > 2; y -= 4)
    for (int x = r.right - 4; x > 16; x -= 4)
      if (ChildWindowFromPointEx(w, POINT{x, y}, CWP_SKIPINVISIBLE) == w &&
          ChildWindowFromPointEx(w, POINT{x - 12, y}, CWP_SKIPINVISIBLE) == w) {
        a = POINT{x, y};
        b = POINT{x - 12, y};
        return true;
      }
  return false;
}

void send_inputs(std::vector<INPUT>& in) { SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT)); }

INPUT key_event(WORD vk, WORD scan, DWORD flags) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.wScan = scan;
  in.ki.dwFlags = flags;
  return in;
}

void press_keys(std::initializer_list<WORD> keys) {
  std::vector<INPUT> in;
  for (WORD vk : keys) {
    const WORD scan = static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
    in.push_back(key_event(vk, scan, 0));
    in.push_back(key_event(vk, scan, KEYEVENTF_KEYUP));
  }
  send_inputs(in);
}

const char* const kTexts[] = {"Ground floor", "Roof terrace"};
const char* const kFruits[] = {"Apple", "Mango"};

struct Kind {
  const char* name;
  std::function<std::string(int i)> line;  // the job's line for step i
  std::function<void(int i)> floor;        // the floor's input for step i
  double goal;                             // the goal for the ratio, 0 for none
  // Waits until the demo shows the effect of the floor's `steps` steps (null: nothing to see).
  std::function<void(int steps)> handled;
};

std::string job_head() {
  return "<job>\r\n<script language=\"JScript\">\r\n"
         "var macro_player = new ActiveXObject(\"ZaderOruzev.ZaderOruzev\");\r\n"
         "function Main() { return macro_player.MainWindow(\"demo\", \"\", \"VantrelDemoFrame\"); }\r\n"
         "function Pane() { return Main().ChildDialog(\"Controls\", 1003); }\r\n"
         "Main().SetFocus();\r\n";
}

// A job of the kind's first line and `steps` more; the job with none is subtracted, so the
// difference is `steps` steps of the kind (the first one finds the windows for the first time).
void write_job(const std::string& path, const Kind& kind, int steps) {
  std::ofstream job(path, std::ios::binary | std::ios::trunc);
  job << job_head() << kind.line(-1) << "\r\n";
  for (int i = 0; i < steps; ++i) job << kind.line(i) << "\r\n";
  job << "</script>\r\n</job>\r\n";
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 3;
  std::vector<int> sizes = {40, 400};
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc) {
      rounds = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--steps") && i + 1 < argc) {
      sizes.clear();
      for (const char* p = argv[++i]; *p;) {
        char* end = nullptr;
        const long n = std::strtol(p, &end, 10);
        if (end == p || n <= 0) break;
        sizes.push_back(static_cast<int>(n));
        p = *end == ',' ? end + 1 : end;
      }
    } else {
      std::fprintf(stderr, "usage: vantrel-bench-replay [--rounds R] [--steps N,M]\n");
      return 1;
    }
  }
  if (rounds <= 0 || sizes.empty()) {
    std::fprintf(stderr, "usage: vantrel-bench-replay [--rounds R] [--steps N,M]\n");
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
  for (int i = 0; frame && i < 100 && !IsWindowVisible(frame); ++i) Sleep(100);
  POINT points[2] = {};
  HWND pane = frame ? GetDlgItem(frame, kControlsPane) : nullptr;
  HWND edit = pane ? GetDlgItem(pane, kNameEdit) : nullptr;
  HWND fruits = pane ? GetDlgItem(pane, kFruitList) : nullptr;
  int status = 0;
  if (!frame || !edit || !fruits || !free_points(frame, points[0], points[1])) {
    std::fprintf(stderr, "the demo's frame did not show\n");
    status = 1;
  } else {
    POINT screen[2] = {points[0], points[1]};
    ClientToScreen(frame, &screen[0]);
    ClientToScreen(frame, &screen[1]);
    int grid_commands = 0;  // the demo's count of Show Grid commands before a floor
    const int fruit_index[2] = {0, static_cast<int>(SendMessageA(fruits, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                                   reinterpret_cast<LPARAM>(kFruits[1])))};
    const Kind kinds[] = {
        {"click",
         [&](int i) {
           const POINT p = points[(i + 2) % 2];
           return "Main().Click(1, " + std::to_string(p.x) + ", " + std::to_string(p.y) + ", 0);";
         },
         [&](int i) {
           SetCursorPos(screen[i % 2].x, screen[i % 2].y);
           std::vector<INPUT> in(2);
           in[0].type = in[1].type = INPUT_MOUSE;
           in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
           in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
           send_inputs(in);
           round_trip(frame);
         },
         10, nullptr},
        {"typing", [&](int i) { return std::string("Pane().Edit(1022).Text = \"") + kTexts[(i + 2) % 2] + "\";"; },
         [&](int i) {
           SendMessageTimeoutA(edit, EM_SETSEL, 0, -1, SMTO_NORMAL, 5000, nullptr);
           std::vector<INPUT> in;
           for (const char* c = kTexts[i % 2]; *c; ++c) {
             in.push_back(key_event(0, static_cast<unsigned char>(*c), KEYEVENTF_UNICODE));
             in.push_back(key_event(0, static_cast<unsigned char>(*c), KEYEVENTF_UNICODE | KEYEVENTF_KEYUP));
           }
           send_inputs(in);
           round_trip(edit);
         },
         5,
         [&](int steps) {
           const std::string last = kTexts[(steps - 1) % 2];
           for (int i = 0; i < 20000 && text_of(edit) != last; ++i) Sleep(0);
         }},
        {"selection",
         [&](int i) { return std::string("Pane().ListBox(1041).SelectItemByName(\"") + kFruits[(i + 2) % 2] + "\");"; },
         [&](int i) {
           SendMessageTimeoutA(fruits, LB_SETCURSEL, fruit_index[i % 2], 0, SMTO_NORMAL, 5000, nullptr);
           PostMessageA(pane, WM_COMMAND, MAKEWPARAM(kFruitList, LBN_SELCHANGE), reinterpret_cast<LPARAM>(fruits));
           round_trip(fruits);
         },
         0, nullptr},
        {"menu",
         [&](int i) {
           return std::string("Main().MainMenu().GetItemByID(\"&Tools\", 0).Expand().GetItemByID(\"Show &Grid\", "
                              "41300).Checked = ") +
                  ((i + 2) % 2 ? "true;" : "false;");
         },
         [&](int) {
           press_keys({VK_F10, 'T', 'G'});
           round_trip(frame);
         },
         0,
         [&](int steps) {
           for (int i = 0; i < 20000 && command_count(frame, kGridCommand) < grid_commands + steps; ++i) Sleep(0);
         }},
    };
    const std::string play = "\"" + bin + "vantrel-play.exe\" ";
    auto job_path = [&](const Kind& kind, int steps) {
      return bin + "bench_replay_" + kind.name + "_" + std::to_string(steps) + ".wsf";
    };
    for (const Kind& kind : kinds) {
      write_job(job_path(kind, 0), kind, 0);
      for (const int steps : sizes) write_job(job_path(kind, steps), kind, steps);
    }
    run(play + "\"" + job_path(kinds[0], 0) + "\"");  // registers the player once, warms the caches
    // replay[kind][size] and floor[kind][size]: per-step times of each round.
    std::map<std::string, std::map<int, std::vector<double>>> replay, floor;
    auto timed = [&](const std::string& job, double& ms) {
      const double start = now_ms();
      const int rc = run(play + "\"" + job + "\"");
      ms = now_ms() - start;
      if (rc != 0) std::fprintf(stderr, "vantrel-play failed on %s (exit code %d)\n", job.c_str(), rc);
      return rc == 0;
    };
    for (int round = 0; round < rounds && status == 0; ++round) {
      for (const Kind& kind : kinds) {
        double empty_ms = 0;
        if (!timed(job_path(kind, 0), empty_ms)) status = 1;
        for (size_t s = 0; s < sizes.size() && status == 0; ++s) {
          const int steps = sizes[s];
          double job_ms = 0;
          if (!timed(job_path(kind, steps), job_ms)) {
            status = 1;
            break;
          }
          replay[kind.name][steps].push_back((job_ms - empty_ms) / steps);
          // The floor's input goes to the same windows the job's did, with the frame in front
          // (after the typing job the name edit has the focus).
          SetForegroundWindow(frame);
          drain(frame);
          grid_commands = command_count(frame, kGridCommand);
          const double floor_start = now_ms();
          for (int i = 0; i < steps; ++i) kind.floor(i);
          if (kind.handled) kind.handled(steps);
          floor[kind.name][steps].push_back((now_ms() - floor_start) / steps);
          drain(frame);
        }
        if (status) break;
      }
    }
    if (status == 0) {
      std::printf("%-10s %7s %12s %12s %8s %6s\n", "step", "steps", "replay", "floor", "ratio", "goal");
      for (const Kind& kind : kinds) {
        double first = 0;
        for (const int steps : sizes) {
          const double r = median(replay[kind.name][steps]), f = median(floor[kind.name][steps]);
          if (first == 0) first = r;
          char goal[32] = "-";
          if (kind.goal > 0) std::snprintf(goal, sizeof goal, "<=%gx", kind.goal);
          std::printf("%-10s %7d %9.2f ms %9.3f ms %7.1fx %6s\n", kind.name, steps, r, f, f > 0 ? r / f : 0.0, goal);
        }
        if (sizes.size() > 1)
          std::printf("%-10s linear: per step at %d steps is %.2fx that at %d\n", kind.name, sizes.back(),
                      first > 0 ? median(replay[kind.name][sizes.back()]) / first : 0.0, sizes.front());
      }
    }
  }
  if (frame) PostMessageA(frame, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(demo.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(demo.hProcess, 1);
  CloseHandle(demo.hProcess);
  CloseHandle(demo.hThread);
  return status;
}
