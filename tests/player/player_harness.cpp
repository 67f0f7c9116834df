/*
 * Gives the playback tests their shared machinery: the player DLL is registered once, a demo
 * process is started with its frame and pane found, a script is run through vantrel-play with its
 * output parsed, and control state is read across process boundaries. run_job puts the caller's
 * body between a fixed head and tail, so each job comes back as echoed lines, an optional caught
 * error and an "ended" flag. WindowThread keeps a test-owned window answering on its own thread
 * until the object is destroyed.
 */
#include "player_harness.h"

#include <commctrl.h>

#include <fstream>
#include <sstream>

#include "demo_protocol.h"

namespace player_test {

HRESULT register_player() {
  // The function-local static runs the lambda once per process; later calls return the cached
  // HRESULT, a failure included, and the DLL is never unloaded.
  static HRESULT result = [] {
    HMODULE dll = LoadLibraryA((testkit::bin_dir() + "vantrel-player.dll").c_str());
    if (!dll) return HRESULT_FROM_WIN32(GetLastError());
    // GetProcAddress yields a generic function pointer; casting through void(*)() first lets it be
    // cast to the export's real signature.
    auto reg = reinterpret_cast<HRESULT(WINAPI*)()>(
        reinterpret_cast<void (*)()>(GetProcAddress(dll, "DllRegisterServer")));
    return reg ? reg() : E_NOINTERFACE;
  }();
  return result;
}

Demo::Demo(const char* program) {
  if (!process.start("\"" + testkit::bin_dir() + program + "\"")) return;
  // The frame gets 20 s to appear by class and then 10 s to become visible; if it never appears,
  // pane stays null and ok() reports false.
  frame = testkit::wait_for_top_window(process.pid(), demo::kFrameClass, nullptr, 20000);
  if (!frame) return;
  testkit::wait_until([&] { return IsWindowVisible(frame) != FALSE; }, 10000);
  pane = GetDlgItem(frame, IDC_CONTROLS_PANE);
}

HWND Demo::control(int id) const { return GetDlgItem(pane, id); }
HWND Demo::frame_child(int id) const { return GetDlgItem(frame, id); }
std::string Demo::status() const { return text_of(frame_child(IDC_STATUSBAR)); }

HWND Demo::top_window(const char* title) const {
  return testkit::wait_for_top_window(process.pid(), nullptr, title, 0);
}

std::string text_of(HWND w) {
  char buf[1024] = {};
  DWORD_PTR r = 0;
  // The timeout and SMTO_ABORTIFHUNG keep a hung target from blocking the test; on failure buf
  // stays zeroed, so the result is "".
  SendMessageTimeoutA(w, WM_GETTEXT, sizeof buf, reinterpret_cast<LPARAM>(buf), SMTO_ABORTIFHUNG, 5000, &r);
  return buf;
}

int list_view_selection(HWND list, std::vector<int>* all) {
  int first = -1;
  // Index -1 starts the search before the first item, and each found index is fed back as the next
  // start until -1 comes back. Example: with items 2 and 5 selected, 2 is returned and `all` gets
  // 2, 5.
  for (LRESULT i = SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED); i >= 0;
       i = SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(i), LVNI_SELECTED)) {
    if (first < 0) first = static_cast<int>(i);
    if (all) all->push_back(static_cast<int>(i));
  }
  return first;
}

std::string tree_selection_text(HWND tree) {
  const LRESULT item = SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0);
  if (!item) return std::string();
  DWORD pid = 0;
  GetWindowThreadProcessId(tree, &pid);
  HANDLE p = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
  if (!p) return std::string();
  // TVM_GETITEM needs its TVITEM inside the tree's process, so one 1024-byte block holds the
  // struct at its start and the text buffer right after it, with 512 characters leaving room for
  // both.
  char* remote = static_cast<char*>(VirtualAllocEx(p, nullptr, 1024, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  TVITEMA tv = {};
  tv.mask = TVIF_TEXT;
  tv.hItem = reinterpret_cast<HTREEITEM>(item);
  tv.pszText = remote + sizeof tv;
  tv.cchTextMax = 512;
  WriteProcessMemory(p, remote, &tv, sizeof tv, nullptr);
  SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(remote));
  char text[512] = {};
  // Reading one byte less than `text` keeps its final zero, so the string stays terminated even
  // when the item text fills the buffer.
  ReadProcessMemory(p, remote + sizeof tv, text, sizeof text - 1, nullptr);
  VirtualFreeEx(p, remote, 0, MEM_RELEASE);
  CloseHandle(p);
  return text;
}

WindowThread::WindowThread(HWND (*make)()) : make_(make) {
  thread_ = CreateThread(nullptr, 0, run, this, 0, &thread_id_);
}

WindowThread::~WindowThread() {
  // The window is closed first; WM_QUIT then ends the GetMessage loop in run, and the wait is
  // capped at 5 s.
  if (HWND w = window_.load()) PostMessageA(w, WM_CLOSE, 0, 0);
  if (thread_ != nullptr) {
    PostThreadMessageA(thread_id_, WM_QUIT, 0, 0);
    WaitForSingleObject(thread_, 5000);
    CloseHandle(thread_);
  }
}

HWND WindowThread::window() const {
  testkit::wait_until([&] { return window_.load() != nullptr; }, 10000);
  return window_.load();
}

DWORD WINAPI WindowThread::run(LPVOID param) {
  auto* self = static_cast<WindowThread*>(param);
  // make_ runs on the new thread so the window belongs to it and is pumped there; the atomic store
  // is what window() polls for.
  self->window_ = self->make_();
  MSG m;
  while (GetMessageA(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  return 0;
}

HWND test_window(const char* class_name, const char* title, DWORD style, HWND owner, RECT at, WNDPROC proc,
                 UINT class_style, DWORD ex_style) {
  WNDCLASSA wc = {};
  wc.style = class_style;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpfnWndProc = proc ? proc : DefWindowProcA;
  wc.lpszClassName = class_name;
  RegisterClassA(&wc);  // a second registration fails harmlessly
  return CreateWindowExA(ex_style, class_name, title, style, at.left, at.top, at.right - at.left, at.bottom - at.top,
                         owner, nullptr, wc.hInstance, nullptr);
}

HWND test_edit(HWND parent, int id) {
  return CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 10, 10, 200, 24, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
}

bool soon(const std::function<bool()>& done) { return testkit::wait_until(done, 5000, 20); }

namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// kHead opens a try block that kTail closes, so an error thrown by the body is caught and echoed
// with the "error: " prefix that run_job looks for.
const char kHead[] =
    "var mpRECURSIVE_SEARCH = 64;\r\n"
    "var tsUNCHECKED = 0, tsCHECKED = 1, tsINDETERMINATE = 2;\r\n"
    "var macro_player = new ActiveXObject(\"ZaderOruzev.ZaderOruzev\");\r\n"
    "function Main_demo() { return macro_player.MainWindow(\"demo\", \"\", \"VantrelDemoFrame\"); }\r\n"
    "function Pane() { return Main_demo().ChildDialog(\"Controls\", 1003); }\r\n"
    "try {\r\n";
const char kTail[] =
    "\r\n  WScript.Echo(\"job ended\");\r\n"
    "} catch (e) {\r\n"
    "  WScript.Echo(\"error: \" + e.message);\r\n"
    "}\r\n"
    "WScript.Quit(0);\r\n";

}  // namespace

std::vector<std::string> JobRun::lines_with(const std::string& text) const {
  std::vector<std::string> out;
  for (const std::string& line : lines)
    if (line.find(text) != std::string::npos) out.push_back(line);
  return out;
}

JobRun run_job(const std::string& name, const std::string& body, const std::string& options) {
  JobRun run;
  const std::string dir = testkit::bin_dir();
  const std::string js = dir + "player_job_" + name + ".js";
  const std::string out = dir + "player_job_" + name + ".out";
  {
    std::ofstream f(js, std::ios::binary | std::ios::trunc);
    f << kHead << body << kTail;
  }
  // The handle is inheritable so the child writes stdout and stderr into the file; the parent
  // closes its copy right after CreateProcess.
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  HANDLE file = CreateFileA(out.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return run;
  STARTUPINFOA si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = file;
  si.hStdError = file;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION pi{};
  std::string command = "\"" + dir + "vantrel-play.exe\" " + options + (options.empty() ? "" : " ") + "\"" + js + "\"";
  const DWORD start = GetTickCount();
  const BOOL started = CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                      nullptr, &si, &pi);
  CloseHandle(file);
  if (!started) return run;
  // After 120 s the process is killed and ran stays false; the exit code is read only when it
  // ended on its own.
  if (WaitForSingleObject(pi.hProcess, 120000) != WAIT_OBJECT_0) {
    TerminateProcess(pi.hProcess, 1);
  } else {
    run.ran = true;
    GetExitCodeProcess(pi.hProcess, &run.exit_code);
  }
  run.milliseconds = GetTickCount() - start;
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  std::istringstream lines(read_file(out));
  // A trailing CR is dropped. "job ended" sets ended, an "error: " line keeps the text after its
  // 7-character prefix with the last one winning, and every other line is kept in order.
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == "job ended") run.ended = true;
    else if (line.rfind("error: ", 0) == 0) run.error = line.substr(7);
    else run.lines.push_back(line);
  }
  return run;
}

}  // namespace player_test
