// vantrel-bench: the module's speed beside its floors, measured under Wine on this machine. Each
// figure is printed with the floor it is compared with and the ratio, all from one run; variants
// are interleaved round by round so that a busy machine slows them alike, and medians are taken.
//   vantrel-bench [flood|click|jobs|live|namer|map]... [--rounds N] [--compare-namer EXE]
// (no name: all of them). "map" needs the product that "namer" generates (under P:\vbench);
// --compare-namer measures another build's vantrel-namer.exe beside ours (its map folder, two
// levels above it, must exist), for figures before and after a change.
// Runs from its own application folder (build/bench/app/bin): the stored map it writes for the
// recorder construction lies two levels above, in build/bench/file/ui_recording.
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <psapi.h>
#include <sys/stat.h>
#include <shlwapi.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../tools/record/live_view.h"
#include "bench_protocol.h"
#include "capture/factory_table.h"
#include "capture/protocol.h"
#include "product.h"
#include "recorder/mrRecorder.h"
#include "support/handles.h"
#include "window/mrBaseWindow.h"
#include "window/mrBaseWindowFactory.h"

namespace {

using vantrel_bench::kFloodPosted;
using vantrel_bench::kFloodSent;

int g_rounds = 5;

double now_us() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) * 1e6 / static_cast<double>(frequency.QuadPart);
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5))];
}

std::string exe_folder() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  PathRemoveFileSpecA(path);
  return path;
}

// The namer prints its progress to standard output; while it is timed that goes to a scratch file
// (Wine's NUL device costs a server call per write, which no real console or pipe does).
class QuietStdout {
 public:
  QuietStdout() {
    std::fflush(stdout);
    saved_ = _dup(1);
    const int nul = _open("vantrel-bench-output.txt", _O_WRONLY | _O_CREAT | _O_TRUNC, _S_IREAD | _S_IWRITE);
    if (nul >= 0) {
      _dup2(nul, 1);
      _close(nul);
    }
  }
  ~QuietStdout() {
    std::fflush(stdout);
    if (saved_ >= 0) {
      _dup2(saved_, 1);
      _close(saved_);
    }
  }

 private:
  int saved_ = -1;
};

void pump() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

// ---- the host side of the hook benchmarks ------------------------------------------------------

struct Host {
  mrRecorder* recorder = nullptr;  // records go to the module's recorder when set
  bool done = false;               // the click under way is complete at the host
  size_t actions_before = 0;
  HWND window = nullptr;
};
Host g_host;

LRESULT CALLBACK host_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) noexcept {
  if (msg == WM_COPYDATA) {
    const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (g_host.recorder != nullptr) {
      g_host.recorder->copy_data(cds->dwData, cds->lpData, cds->cbData);
      const auto& actions = g_host.recorder->get_actions();
      if (actions.size() > g_host.actions_before) {
        const auto* last = dynamic_cast<mrBaseWindow*>(actions.back().get());
        if (last != nullptr && last->get_action_string().compare(0, 6, "Click(") == 0) g_host.done = true;
      }
    } else {
      g_host.done = true;  // the forwarding hook sends the release only
    }
    return TRUE;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

struct Target {
  PROCESS_INFORMATION pi{};
  HWND frame = nullptr;
  HWND pane = nullptr;
  HWND button = nullptr;  // in a panel of the frame: three levels deep
  DWORD thread = 0;
  ~Target() {
    if (frame) PostMessageA(frame, WM_CLOSE, 0, 0);
    if (pi.hProcess) {
      if (WaitForSingleObject(pi.hProcess, 5000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
      CloseHandle(pi.hProcess);
      CloseHandle(pi.hThread);
    }
  }
};

bool start_target(Target& t) {
  std::string command = "\"" + exe_folder() + "\\vantrel-bench-target.exe\"";
  STARTUPINFOA si{};
  si.cb = sizeof si;
  if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &t.pi)) return false;
  for (int i = 0; i < 300 && t.button == nullptr; ++i) {
    t.frame = FindWindowA(nullptr, vantrel_bench::kTargetTitle);
    // Window classes of another process are not found by name: the children by their IDs.
    if (t.frame) {
      t.pane = GetDlgItem(t.frame, 1001);
      HWND panel = GetDlgItem(t.frame, vantrel_bench::kPanelId);
      if (panel) t.button = GetDlgItem(panel, vantrel_bench::kButtonId);
    }
    if (!t.button) Sleep(20);
  }
  t.thread = GetWindowThreadProcessId(t.frame, nullptr);
  return t.pane != nullptr && t.button != nullptr;
}

HWND make_host_window() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = host_proc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = vantrel_bench::kHostClass;
  RegisterClassA(&wc);
  // Not a message-only window: the forwarding hook finds it by its title.
  return CreateWindowExA(0, vantrel_bench::kHostClass, vantrel_bench::kHostTitle, WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                         wc.hInstance, nullptr);
}

// Our floor hooks (bench_hooks.cpp), set into the target's thread.
class FloorHooks {
 public:
  FloorHooks() : module_(LoadLibraryA("vantrel_bench_hooks.dll")) {}
  bool loaded() const { return module_ != nullptr; }
  void set_pass_through(DWORD thread) {
    const std::pair<int, const char*> hooks[] = {{WH_GETMESSAGE, "pass_getmsg"},
                                                 {WH_CALLWNDPROC, "pass_callwnd"},
                                                 {WH_CALLWNDPROCRET, "pass_callwndret"},
                                                 {WH_CBT, "pass_cbt"}};
    for (const auto& h : hooks) set(h.first, h.second, thread);
  }
  void set_forward(DWORD thread) { set(WH_GETMESSAGE, "forward_getmsg", thread); }
  void remove() {
    for (HHOOK h : hooks_) UnhookWindowsHookEx(h);
    hooks_.clear();
  }
  ~FloorHooks() { remove(); }

 private:
  void set(int kind, const char* name, DWORD thread) {
    auto proc = reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
    if (HHOOK h = SetWindowsHookExA(kind, proc, module_, thread)) hooks_.push_back(h);
  }
  HMODULE module_;
  std::vector<HHOOK> hooks_;
};

double flood(const Target& t, UINT kind, int count) {
  DWORD_PTR us = 0;
  SendMessageTimeoutA(t.frame, kind, static_cast<WPARAM>(count), 0, SMTO_NORMAL, 120000, &us);
  return static_cast<double>(us) / count;
}

void print_ratio(const char* what, double value, const char* unit, double floor, const char* floor_name, const char* goal) {
  std::printf("%-34s %10.2f %-10s %s %.2f %s  ratio %.2fx%s%s\n", what, value, unit, floor_name, floor, unit,
              floor > 0 ? value / floor : 0.0, goal[0] ? "  goal " : "", goal);
}

// ---- flood: hooked messages that are no user action ----------------------------------------------

void bench_flood() {
  Target t;
  FloorHooks floor;
  if (!floor.loaded() || !start_target(t)) {
    std::printf("flood: cannot start the target or load the floor hooks (%d, error %lu)\n", floor.loaded(), GetLastError());
    return;
  }
  mrRecorder recorder;
  HWND host = make_host_window();
  const int count = 300;
  enum Variant { kNone, kPass, kModule };
  std::vector<double> sent[3], posted[3];
  for (int round = 0; round < g_rounds; ++round) {
    for (int v = 0; v < 3; ++v) {
      const int variant = (v + round) % 3;  // each round starts with another variant
      if (variant == kPass) floor.set_pass_through(t.thread);
      if (variant == kModule && !recorder.start_recording(host, t.thread)) {
        std::printf("flood: the recording did not start\n");
        return;
      }
      sent[variant].push_back(flood(t, kFloodSent, count));
      posted[variant].push_back(flood(t, kFloodPosted, count));
      if (variant == kPass) floor.remove();
      if (variant == kModule) recorder.stop_recording();
      pump();
    }
  }
  std::printf("flood (%d messages x %d rounds; no hooks: sent %.2f us, posted %.2f us)\n", count, g_rounds,
              median(sent[kNone]), median(posted[kNone]));
  print_ratio("  sent, per message", median(sent[kModule]), "us", median(sent[kPass]), "pass-through", "<= 1.2x");
  print_ratio("  posted, per message", median(posted[kModule]), "us", median(posted[kPass]), "pass-through", "<= 1.2x");
  DestroyWindow(host);
}

// ---- click round trip ------------------------------------------------------------------------

// The module against two floors: a hook that only forwards a 40-byte record of the release
// ("forward-only"), and the same with our four pass-through hooks set as well ("hooked": what
// Wine charges for hooking the thread at all). Two targets: the plain pane (two levels; the
// generic recorder sends the press and the release) and the push button (three levels; the button
// recorder sends one record, at the release).
enum ClickVariant { kForwardOnly, kHookedFloor, kModule, kClickVariants };

// The median time from SendInput to the action complete at the host, per variant; `questions`
// gets the recorder's questions to the target per click under the module.
struct ClickFigures {
  std::vector<double> times[kClickVariants];
  double questions = 0;
};

LRESULT question_count(const Target& t) {
  DWORD_PTR n = 0;
  SendMessageTimeoutA(t.frame, vantrel_bench::kQuestionCount, 0, 0, SMTO_NORMAL, 5000, &n);
  return static_cast<LRESULT>(n);
}

void click_round(Target& t, FloorHooks& floor, mrRecorder& recorder, HWND target_window, int variant,
                 ClickFigures& figures) {
  if (variant == kModule) {
    recorder.start_recording(g_host.window, t.thread);
    g_host.recorder = &recorder;
  } else {
    if (variant == kHookedFloor) floor.set_pass_through(t.thread);
    floor.set_forward(t.thread);
    g_host.recorder = nullptr;
  }
  PostMessageA(t.frame, WM_NULL, 0, 0);  // the target notices the new hooks
  RECT r;
  GetWindowRect(target_window, &r);
  const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
  const int clicks = 10;
  const LRESULT asked_before = question_count(t);
  int done = 0;
  for (int c = 0; c < clicks; ++c) {
    SetForegroundWindow(t.frame);
    SetCursorPos(x + c % 5, y);
    pump();
    Sleep(30);  // spacing, so that two clicks are never one double click
    pump();
    g_host.done = false;
    g_host.actions_before = recorder.get_actions().size();
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    const double start = now_us();
    SendInput(2, in, sizeof(INPUT));
    const double deadline = start + 5e6;
    while (!g_host.done && now_us() < deadline) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
      pump();
    }
    if (g_host.done) {
      figures.times[variant].push_back((now_us() - start) / 1000.0);
      ++done;
    }
  }
  if (variant == kModule) {
    recorder.stop_recording();
    // Every recording starts knowing nothing: its first click asks, the others need not.
    if (done > 0) figures.questions = static_cast<double>(question_count(t) - asked_before) / done;
  } else {
    floor.remove();
  }
  g_host.recorder = nullptr;
  pump();
}

void print_clicks(const char* what, const ClickFigures& f) {
  std::printf("click round trip, %s (%zu clicks each; p95 module %.2f, hooked %.2f, forward-only %.2f ms; "
              "%.1f questions to the target per click, one recording of 10 clicks)\n",
              what, f.times[kModule].size(), percentile(f.times[kModule], 0.95),
              percentile(f.times[kHookedFloor], 0.95), percentile(f.times[kForwardOnly], 0.95), f.questions);
  print_ratio("  median, click to action", median(f.times[kModule]), "ms", median(f.times[kForwardOnly]),
              "forward-only", "");
  print_ratio("  median, click to action", median(f.times[kModule]), "ms", median(f.times[kHookedFloor]),
              "hooked", "<= 1.5x");
  // A busy machine delays single clicks by milliseconds; the fastest clicks show the cost itself.
  print_ratio("  fastest tenth, click to action", percentile(f.times[kModule], 0.1), "ms",
              percentile(f.times[kHookedFloor], 0.1), "hooked", "");
}

void bench_click() {
  Target t;
  FloorHooks floor;
  if (!floor.loaded() || !start_target(t)) {
    std::printf("click: cannot start the target or load the floor hooks (%d, error %lu)\n", floor.loaded(), GetLastError());
    return;
  }
  vantrel::com_apartment com;
  mrRecorder recorder;
  g_host.window = make_host_window();

  // The window path of the button, built against the target's windows, per level: outside a
  // recording (every question asked) and during one (what the target answered before is known).
  {
    auto* factory = dynamic_cast<mrBaseWindowFactory*>(vantrel::get_factory(ftWINDOW, true));
    std::vector<double> per_level[2];
    for (int recording = 0; recording < 2; ++recording) {
      if (recording) recorder.start_recording(g_host.window, t.thread);
      for (int i = 0; i < 21; ++i) {
        const double start = now_us();
        mrBaseWindow action(t.button, factory);
        if (recording && i == 0) continue;  // the first asks
        per_level[recording].push_back((now_us() - start) / std::max<size_t>(1, action.get_path().size()));
      }
      if (recording) recorder.stop_recording();
    }
    std::printf("window path (fill_hierarchy), per level: all asked %.1f us, answers known %.1f us\n",
                median(per_level[0]), median(per_level[1]));
  }

  ClickFigures pane, button;
  for (int round = 0; round < std::max(2, g_rounds / 2); ++round) {
    for (int v = 0; v < 2 * kClickVariants; ++v) {
      const int k = (v + round) % (2 * kClickVariants);  // each round starts with another variant
      const bool on_pane = k < kClickVariants;
      click_round(t, floor, recorder, on_pane ? t.pane : t.button, k % kClickVariants, on_pane ? pane : button);
    }
  }
  print_clicks("pane (2 levels, press and release records)", pane);
  print_clicks("button (3 levels, one record)", button);
  DestroyWindow(g_host.window);
  g_host.window = nullptr;
}

// ---- job generation and live view ---------------------------------------------------------------

LRESULT CALLBACK plain_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) noexcept {
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Real windows of this process, each with one recorded click: the actions that the larger
// recordings repeat. With `panels` set, the frame holds count / 10 panels of nine controls each
// (three levels, and the controls' IDs repeat from panel to panel, as in real dialogs); without,
// it holds `count` plain panes.
struct ActionSource {
  std::vector<HWND> windows;  // the frame first
  std::vector<std::unique_ptr<mrBaseWindow>> clicks;

  ActionSource(mrRecorder& recorder, int count, bool panels) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = plain_proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    for (const char* name : {"VantrelBenchFrame", "VantrelBenchPane", "VantrelBenchPanel"}) {
      wc.lpszClassName = name;
      RegisterClassA(&wc);
    }
    HWND frame = CreateWindowExA(0, "VantrelBenchFrame", "Bench Frame", WS_OVERLAPPEDWINDOW, 0, 0, 600, 400, nullptr,
                                 nullptr, wc.hInstance, nullptr);
    windows.push_back(frame);
    const auto child = [&](const char* cls, HWND parent, int id, int i) {
      return CreateWindowExA(0, cls, "", WS_CHILD | WS_VISIBLE, (i % 8) * 70, (i / 8 % 8) * 45, 60, 40, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), wc.hInstance, nullptr);
    };
    if (panels) {
      for (int p = 0; p < count / 10; ++p) {
        HWND panel = child("VantrelBenchPanel", frame, 3000 + p, p);
        windows.push_back(panel);
        for (int c = 0; c < 9; ++c) windows.push_back(child("VantrelBenchPane", panel, 2000 + c, c));
      }
    } else {
      for (int i = 0; i < count; ++i) windows.push_back(child("VantrelBenchPane", frame, 2000 + i, i));
    }
    for (size_t i = 1; i < windows.size(); ++i) {
      for (UINT message : {WM_LBUTTONDOWN, WM_LBUTTONUP}) {
        vantrel::mrWindowRec rec{};
        rec.kind = vantrel::wrMOUSE;
        rec.hwnd = reinterpret_cast<uint64_t>(windows[i]);
        rec.message = message;
        rec.wparam = message == WM_LBUTTONDOWN ? MK_LBUTTON : 0;
        rec.lparam = MAKELPARAM(5 + static_cast<int>(i % 50), 7);
        recorder.copy_data(ftWINDOW, &rec, sizeof rec);
      }
      clicks.emplace_back(new mrBaseWindow(*dynamic_cast<mrBaseWindow*>(recorder.get_actions().back().get())));
    }
    recorder.get_actions().clear();
  }
  ~ActionSource() {
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) DestroyWindow(*it);
  }
  std::unique_ptr<mrAction> action(size_t i) const { return std::make_unique<mrBaseWindow>(*clicks[i % clicks.size()]); }
};

// A recorder whose window tree the benchmark may empty: each save is that of a fresh recording.
struct SavingRecorder : mrRecorder {
  using mrRecorder::clear_windows;
};

// The job save as a user waits for it: the job made from the actions and written to a file. Two
// shapes of application: one frame holding every window (a large form), and a frame of panels of
// nine controls whose IDs repeat from panel to panel (many small dialogs; the identifiers collide).
void bench_jobs() {
  vantrel::com_apartment com;
  SavingRecorder recorder;
  struct Size {
    size_t actions;
    int windows;
  };
  const Size sizes[] = {{1000, 100}, {10000, 1000}, {50000, 2000}};
  const char* const shapes[] = {"one frame", "panels"};
  std::vector<std::unique_ptr<ActionSource>> sources[2];
  for (int shape = 0; shape < 2; ++shape)
    for (const Size& size : sizes) sources[shape].push_back(std::make_unique<ActionSource>(recorder, size.windows, shape == 1));
  std::vector<double> per_action[2][3];
  for (int round = 0; round < std::max(2, g_rounds / 2); ++round) {
    for (int v = 0; v < 6; ++v) {
      const int shape = (v + round) % 2, s = v / 2;
      auto& actions = recorder.get_actions();
      for (size_t i = 0; i < sizes[s].actions; ++i) actions.push_back(sources[shape][s]->action(i));
      recorder.clear_windows();
      std::string job;
      const double start = now_us();
      recorder.get_script(job);
      std::ofstream("vantrel-bench-job.wsf", std::ios::binary) << job;
      const double elapsed = now_us() - start;
      per_action[shape][s].push_back(elapsed / static_cast<double>(sizes[s].actions));
      actions.clear();
      recorder.clear_windows();
    }
  }
  for (int shape = 0; shape < 2; ++shape) {
    const auto whole_s = [&](int s) { return median(per_action[shape][s]) * static_cast<double>(sizes[s].actions) / 1e6; };
    std::printf("job save (made and written), %s, per action (1,000 actions over 100 windows %.2f us; whole saves "
                "%.3f / %.2f / %.2f s)\n", shapes[shape], median(per_action[shape][0]), whole_s(0), whole_s(1), whole_s(2));
    print_ratio("  10,000 actions, 1,000 windows", median(per_action[shape][1]), "us", median(per_action[shape][0]),
                "at 1,000", "");
    print_ratio("  50,000 actions, 2,000 windows", median(per_action[shape][2]), "us", median(per_action[shape][0]),
                "at 1,000", "<= 1.3x");
  }
}

void bench_live() {
  vantrel::com_apartment com;
  mrRecorder recorder;
  ActionSource source(recorder, 40, false);
  // A scratch file: Wine's NUL device costs a server call per write, which no console or pipe does.
  FILE* nul = std::fopen("vantrel-bench-live.txt", "w");
  const size_t sizes[] = {1000, 10000};
  std::vector<double> per_action[2];
  for (int round = 0; round < 2; ++round) {
    for (int s = 0; s < 2; ++s) {
      mrRecorder::action_list actions;
      record::LiveView view(nul);
      const double start = now_us();
      for (size_t i = 0; i < sizes[s]; ++i) {
        // A press, then the release that turns it into a click: two records per action.
        actions.push_back(source.action(i));
        auto* action = dynamic_cast<mrBaseWindow*>(actions.back().get());
        const std::string click = action->get_action_string();
        action->set_action_string("MouseDown" + click.substr(click.find('(')));
        view.show_changes(actions);
        action->set_action_string(click);
        view.show_changes(actions);
      }
      per_action[s].push_back((now_us() - start) / static_cast<double>(sizes[s]));
    }
  }
  if (nul) std::fclose(nul);
  std::printf("live view, per action, 2 records each (1,000 actions %.2f us)\n", median(per_action[0]));
  print_ratio("  at 10,000 actions", median(per_action[1]), "us", median(per_action[0]), "at 1,000", "<= 1.3x");
}

// ---- the namer over a generated product -----------------------------------------------------------

// Reads every file the namer reads for the product, whole, once: the floor. `expected` bytes in
// all (0: not known).
double read_bytes(const std::vector<std::string>& files, unsigned long long expected) {
  const double start = now_us();
  std::vector<char> buffer;
  unsigned long long total = 0;
  for (const std::string& file : files) {
    vantrel::unique_file f(CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!f) continue;
    const DWORD size = GetFileSize(f.get(), nullptr);
    buffer.resize(size + 1);
    DWORD got = 0;
    ReadFile(f.get(), buffer.data(), size, &got, nullptr);
    total += got;
  }
  if (expected != 0 && total != expected) std::printf("  (read %llu of %llu bytes)\n", total, expected);
  return now_us() - start;
}

void remove_tree(const std::string& folder) {
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = data.cFileName;
    if (name == "." || name == "..") continue;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      remove_tree(folder + "\\" + name);
      RemoveDirectoryA((folder + "\\" + name).c_str());
    } else {
      DeleteFileA((folder + "\\" + name).c_str());
    }
  } while (FindNextFileA(find, &data));
  FindClose(find);
}

std::string canonical(const std::string& path) {
  char out[MAX_PATH] = {};
  PathCanonicalizeA(out, path.c_str());
  return out;
}

// A child process run to its end with its output in a scratch file: its wall time from start to
// exit and its peak working set. Wine gives another process's counters only while it lives, so
// they are polled every 2 ms; the peak is the kernel's high-water mark, so the last poll holds it
// but for what the process took in its last milliseconds.
struct ChildRun {
  double ms = 0;
  double peak_mb = 0;
  DWORD exit_code = STILL_ACTIVE;
};

ChildRun run_child(const std::string& command_line) {
  ChildRun run;
  SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
  vantrel::unique_file out(CreateFileA("vantrel-bench-child.txt", GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
  STARTUPINFOA si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = si.hStdError = out.get();
  PROCESS_INFORMATION pi{};
  std::string command = command_line;
  const double start = now_us();
  if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi)) {
    return run;
  }
  SIZE_T peak = 0;
  while (WaitForSingleObject(pi.hProcess, 2) == WAIT_TIMEOUT) {
    PROCESS_MEMORY_COUNTERS pmc{};
    pmc.cb = sizeof pmc;
    if (GetProcessMemoryInfo(pi.hProcess, &pmc, sizeof pmc)) peak = std::max(peak, pmc.PeakWorkingSetSize);
  }
  run.ms = (now_us() - start) / 1000;
  run.peak_mb = static_cast<double>(peak) / (1024.0 * 1024.0);
  GetExitCodeProcess(pi.hProcess, &run.exit_code);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  return run;
}

std::string g_compare_namer;  // --compare-namer: another build's vantrel-namer.exe, measured alike

// `vantrel-namer build PROJECTS.XML --save` as a user runs it (a process of its own, which reads
// the product, builds the map, saves the archive and the constants script into its map folder and
// exits), against a process that only reads the same files. The map folder is emptied before
// each run, so every run saves a new map. The products lie under P:\vbench, made on first use.
void bench_namer() {
  const int sizes[] = {250, 500, 1000, 2000};
  constexpr int kSizes = sizeof sizes / sizeof sizes[0];
  vantrel_bench::Product products[kSizes];
  std::string folders[kSizes];
  for (int s = 0; s < kSizes; ++s) {
    folders[s] = "P:\\vbench\\p" + std::to_string(sizes[s]);
    // Generated once; later runs only list what is there.
    const bool complete = GetFileAttributesA((folders[s] + "\\.complete").c_str()) != INVALID_FILE_ATTRIBUTES;
    products[s] = vantrel_bench::write_product(folders[s], sizes[s], !complete);
    if (!complete) std::ofstream(folders[s] + "\\.complete") << "1";
  }
  struct Tool {
    std::string name, exe, map_folder;
    std::vector<ChildRun> runs[kSizes];
  };
  std::vector<Tool> tools;
  tools.push_back({"namer", exe_folder() + "\\vantrel-namer.exe", "", {}});
  if (!g_compare_namer.empty()) tools.push_back({"compared namer", g_compare_namer, "", {}});
  for (Tool& tool : tools) {
    tool.map_folder = canonical(tool.exe.substr(0, tool.exe.find_last_of('\\')) + "\\..\\..\\file\\ui_recording");
    if (GetFileAttributesA(tool.map_folder.c_str()) == INVALID_FILE_ATTRIBUTES) {
      std::printf("namer: %s has no map folder %s\n", tool.exe.c_str(), tool.map_folder.c_str());
      return;
    }
  }
  std::vector<ChildRun> floor[kSizes];
  const std::string self = exe_folder() + "\\vantrel-bench.exe";
  for (int round = 0; round < std::max(2, g_rounds / 2); ++round) {
    for (int i = 0; i < kSizes; ++i) {
      const int s = (i + round) % kSizes;
      for (size_t v = 0; v <= tools.size(); ++v) {
        const size_t variant = (v + static_cast<size_t>(round)) % (tools.size() + 1);  // each round starts with another
        if (variant == tools.size()) {
          floor[s].push_back(run_child("\"" + self + "\" read-product " + folders[s] + " " + std::to_string(sizes[s])));
          continue;
        }
        Tool& tool = tools[variant];
        remove_tree(tool.map_folder);
        tool.runs[s].push_back(run_child("\"" + tool.exe + "\" build " + folders[s] + "\\projects.xml --save"));
        if (tool.runs[s].back().exit_code != 0) {
          std::printf("namer: %s failed on %d projects (exit %lu; see vantrel-bench-child.txt)\n", tool.exe.c_str(),
                      sizes[s], tool.runs[s].back().exit_code);
          return;
        }
      }
    }
  }
  auto median_of = [](const std::vector<ChildRun>& runs, double ChildRun::*field) {
    std::vector<double> v;
    for (const ChildRun& r : runs) v.push_back(r.*field);
    return median(v);
  };
  // The fastest run of each: what a busy machine disturbed least (it slows the plain read's many
  // small server calls more than it slows anything else).
  auto fastest = [](const std::vector<ChildRun>& runs) {
    double best = 0;
    for (const ChildRun& r : runs) best = best == 0 ? r.ms : std::min(best, r.ms);
    return best;
  };
  std::printf("namer: build --save as a process, against a process reading the same files (%d rounds)\n",
              static_cast<int>(floor[0].size()));
  for (const Tool& tool : tools) {
    for (int s = 0; s < kSizes; ++s) {
      char what[96];
      std::snprintf(what, sizeof what, "  %s, %d projects (%.1f MB)", tool.name.c_str(), sizes[s],
                    static_cast<double>(products[s].bytes) / 1e6);
      print_ratio(what, median_of(tool.runs[s], &ChildRun::ms), "ms", median_of(floor[s], &ChildRun::ms), "plain read",
                  "<= 3x");
      std::printf("    fastest runs %.0f ms and %.0f ms: %.2fx\n", fastest(tool.runs[s]), fastest(floor[s]),
                  fastest(floor[s]) > 0 ? fastest(tool.runs[s]) / fastest(floor[s]) : 0.0);
    }
    for (int s = 0; s < kSizes; ++s) {
      char what[96];
      std::snprintf(what, sizeof what, "  %s, %d projects, peak", tool.name.c_str(), sizes[s]);
      print_ratio(what, median_of(tool.runs[s], &ChildRun::peak_mb), "MB", median_of(floor[s], &ChildRun::peak_mb),
                  "plain read", sizes[s] == 1000 ? "<= 60 MB" : "");
    }
    char what[96];
    std::snprintf(what, sizeof what, "  %s per project, 2,000 vs 250", tool.name.c_str());
    print_ratio(what, median_of(tool.runs[kSizes - 1], &ChildRun::ms) / sizes[kSizes - 1], "ms",
                median_of(tool.runs[0], &ChildRun::ms) / sizes[0], "at 250", "linear (about 1x)");
  }
}

// A namer whose map operations the benchmark may call.
struct BenchNamer : mrIDNamer {};

void bench_map() {
  vantrel::com_apartment com;
  const vantrel_bench::Product product = vantrel_bench::write_product("P:\\vbench\\p1000", 1000, false);

  // The stored map of the largest product, then recorders constructed over it.
  const std::string res_path = mrIDNamer::get_res_path();
  const std::string own_res = canonical(exe_folder() + "\\..\\..\\file\\ui_recording");
  if (res_path != own_res) {
    std::printf("recorder construction: the map folder %s is missing\n", own_res.c_str());
    return;
  }
  remove_tree(res_path);
  double save_ms = 0;
  {
    BenchNamer namer;
    QuietStdout quiet;
    namer.process_all_libs(product.description);
    const double start = now_us();
    namer.save_def_map();
    save_ms = (now_us() - start) / 1000;
  }
  std::printf("map save, 1,000 projects                %10.1f ms\n", save_ms);
  std::vector<double> construct;
  for (int i = 0; i < 3; ++i) {
    QuietStdout quiet;
    const double start = now_us();
    mrRecorder recorder;
    construct.push_back((now_us() - start) / 1000);
  }
  std::printf("recorder construction, 1,000-project map %10.1f ms  goal < 1000 ms\n", median(construct));
}

}  // namespace

int main(int argc, char** argv) {
  // The plain read of a product, as a process of its own: the namer benchmark's floor.
  if (argc == 4 && std::string(argv[1]) == "read-product") {
    read_bytes(vantrel_bench::product_files(argv[2], std::atoi(argv[3])), 0);
    return 0;
  }
  std::vector<std::string> chosen;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--rounds" && i + 1 < argc) {
      g_rounds = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--compare-namer" && i + 1 < argc) {
      g_compare_namer = argv[++i];
    } else if (a == "flood" || a == "click" || a == "jobs" || a == "live" || a == "namer" || a == "map") {
      chosen.push_back(a);
    } else {
      std::fprintf(stderr, "usage: vantrel-bench [flood|click|jobs|live|namer|map]... [--rounds N] [--compare-namer EXE]\n");
      return 2;
    }
  }
  if (chosen.empty()) chosen = {"flood", "click", "jobs", "live", "namer", "map"};
  const std::pair<const char*, std::function<void()>> benches[] = {
      {"flood", bench_flood}, {"click", bench_click}, {"jobs", bench_jobs}, {"live", bench_live}, {"namer", bench_namer}, {"map", bench_map}};
  for (const auto& b : benches) {
    if (std::find(chosen.begin(), chosen.end(), b.first) == chosen.end()) continue;
    b.second();
    std::fflush(stdout);
  }
  return 0;
}
