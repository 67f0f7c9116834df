// A small target application for the capture tests. Its main window holds a named button, a
// static whose name answer is a plain number, three child dialogs for the dialog probe and an
// owned pop-up dialog with an edit box; it answers the query messages the way a real target does,
// serves the remote-send probe, and on request sends records from several threads at once.
#include <windows.h>

#include <cstring>
#include <stdexcept>
#include <thread>
#include <vector>

#include "capture/factory_table.h"
#include "capture/protocol.h"
#include "capture/registered_messages.h"
#include "capture/shared_block.h"
#include "capture/transport.h"
#include "target_protocol.h"
#include "window/mrBaseWindowFactory.h"

using namespace capture_test;

namespace {

HWND g_main = nullptr;
HWND g_button = nullptr;
HWND g_number_static = nullptr;
HWND g_probed_dialog = nullptr;
HWND g_owned_dialog = nullptr;
WNDPROC g_dialog_proc = nullptr;
LRESULT g_marks = 0;
LRESULT g_cancels = 0;
LRESULT g_name_answers = 0;
LRESULT g_questions = 0;
LRESULT g_hook_presses = 0;
HHOOK g_own_hook = nullptr;

// The test-only switch for faults inside factories: stands in a slot for the factory that was
// there, throws from handle_message and passes everything else on.
class ThrowingFactory : public mrActionFactory {
 public:
  explicit ThrowingFactory(mrActionFactory* inner) : inner_(inner) {}
  mrFactoryType get_factory_type() override { return inner_->get_factory_type(); }
  void on_start_record() override { inner_->on_start_record(); }
  bool handle_message(int, int, WPARAM, LPARAM) override { throw std::runtime_error("injected fault"); }
  void copy_data(const void* record) override { inner_->copy_data(record); }
  mrDeclarationRes get_declaration(const mrWindowInfo* w, std::string& d, std::string& r,
                                   std::string& v) override {
    return inner_->get_declaration(w, d, r, v);
  }
  mrContextMenuRes context_menu_invoke(HWND w, const char* c, const POINT& p) override {
    return inner_->context_menu_invoke(w, c, p);
  }

 private:
  mrActionFactory* inner_;
};

int g_throwing_slot = 0;
ThrowingFactory* g_thrower = nullptr;

void throw_in_slot(int slot) {
  if (g_throwing_slot != 0) {
    vantrel::replace_factory(g_throwing_slot, nullptr);
    delete g_thrower;
    g_thrower = nullptr;
    g_throwing_slot = 0;
  }
  if (slot < 1 || slot > 18) return;
  g_thrower = new ThrowingFactory(vantrel::get_factory(slot, true));
  vantrel::replace_factory(slot, g_thrower);
  g_throwing_slot = slot;
}

// The target's own get-message hook, set before any recording: the module's hooks, set later,
// come first in the chain and must pass every message on to it.
LRESULT CALLBACK own_get_message_hook(int code, WPARAM wp, LPARAM lp) {
  if (code >= 0 && wp == PM_REMOVE && reinterpret_cast<const MSG*>(lp)->message == WM_LBUTTONDOWN) {
    ++g_hook_presses;
  }
  return CallNextHookEx(g_own_hook, code, wp, lp);
}

// Reads the ignore list the way the hooks in this process do.
class IgnoreProbe : public mrBaseWindowFactory {
 public:
  mrFactoryType get_factory_type() override { return ftWINDOW; }
  bool handle_message(int, int, WPARAM, LPARAM) override { return false; }
  void copy_data(const void*) override {}
  mrContextMenuRes context_menu_invoke(HWND, const char*, const POINT&) override { return cmNOT_MINE; }
  static bool ignored(int id) { return is_ignore(id); }
};

void send_records(DWORD index, DWORD count) {
  for (DWORD i = 0; i < count; ++i) {
    SenderRecord r = {};
    r.pid = GetCurrentProcessId();
    r.thread_index = index;
    r.sequence = i;
    vantrel::send_record(ftLOGGER, &r, sizeof(r));
  }
}

// Counts the window path's questions, whichever window they are asked of.
void count_question(UINT m) {
  const vantrel::RegisteredMessages& q = vantrel::registered_messages();
  if (m == q.get_window_name || m == q.get_dialog_template_id || m == q.get_dialog_res_library ||
      m == q.get_window_idd) {
    ++g_questions;
  }
}

LRESULT CALLBACK owned_dialog_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  const vantrel::RegisteredMessages& q = vantrel::registered_messages();
  count_question(m);
  if (m == q.get_dialog_template_id) return kOwnedTemplateId;
  if (m == q.get_dialog_res_library) return GlobalAddAtomA(kResLibrary);
  if (m == WM_COMMAND && LOWORD(wp) == IDCANCEL) {
    ++g_cancels;  // a dialog-based application would close here
    return 0;
  }
  return CallWindowProcA(g_dialog_proc, w, m, wp, lp);
}

HWND child(const char* cls, const char* text, DWORD style, int x, int y, int cx, int cy, HWND parent, int id);

LRESULT CALLBACK main_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  const vantrel::RegisteredMessages& q = vantrel::registered_messages();
  count_question(m);
  if (m == q.get_window_name) {
    if (reinterpret_cast<HWND>(lp) == g_button) {
      ++g_name_answers;
      return GlobalAddAtomA(kButtonName);
    }
    if (reinterpret_cast<HWND>(lp) == g_number_static) return 0x1234;
    return 0;
  }
  if (m == q.get_window_idd) return reinterpret_cast<HWND>(lp) == g_probed_dialog ? kProbedDialogIdd : 0;
  switch (m) {
    case kMsgRemoteProbe: {
      char* buffer = reinterpret_cast<char*>(lp);
      for (WPARAM i = 0; i < wp; ++i) buffer[i] = static_cast<char>(buffer[i] + 1);
      const bool shared = buffer == vantrel::shared_block().remote_buffer;
      return 0x55 + (shared ? 0x100 : 0);
    }
    case kMsgPing:
      return kPingAnswer;
    case kMsgHang:
      Sleep(static_cast<DWORD>(wp));
      return 0;
    case kMsgGetNameAnswers:
      return g_name_answers;
    case kMsgGetQuestions:
      return g_questions;
    case kMsgReplaceButton: {
      DestroyWindow(g_button);
      g_button = child("Button", "Press", WS_VISIBLE, 10, 10, 80, 24, g_main, kNamedButtonId);
      return reinterpret_cast<LRESULT>(g_button);
    }
    case kMsgGetCancels:
      return g_cancels;
    case kMsgThrowInSlot:
      throw_in_slot(static_cast<int>(wp));
      return 1;
    case kMsgGetHookCalls:
      return g_hook_presses;
    case kMsgMark:
      ++g_marks;
      return 0;
    case kMsgGetMarks:
      return g_marks;
    case kMsgStartSenders: {
      const DWORD threads = static_cast<DWORD>(wp);
      const DWORD count = static_cast<DWORD>(lp);
      for (DWORD t = 0; t < threads; ++t) std::thread(send_records, t, count).detach();
      return 1;
    }
    case kMsgIsIgnored:
      return IgnoreProbe::ignored(static_cast<int>(wp)) ? 1 : 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(w, m, wp, lp);
  }
}

HWND child(const char* cls, const char* text, DWORD style, int x, int y, int cx, int cy, HWND parent,
           int id) {
  return CreateWindowExA(0, cls, text, WS_CHILD | style, x, y, cx, cy, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
}

// A child dialog with no text and no ID, holding the given labels.
HWND child_dialog(int x, int y) { return child("#32770", "", WS_VISIBLE, x, y, 200, 120, g_main, 0); }

}  // namespace

int main() {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = main_proc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = kTargetClass;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  RegisterClassA(&wc);
  g_main = CreateWindowExA(0, kTargetClass, kTargetTitle, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20,
                           760, 520, nullptr, nullptr, wc.hInstance, nullptr);
  g_button = child("Button", "Press", WS_VISIBLE, 10, 10, 80, 24, g_main, kNamedButtonId);
  g_number_static = child("Static", "Plain", WS_VISIBLE, 100, 10, 80, 24, g_main, kNumberNamedStaticId);

  g_probed_dialog = child_dialog(10, 50);  // labelled by the visible "Options"
  child("Static", "Second", WS_VISIBLE, 5, 30, 60, 16, g_probed_dialog, 2003);
  child("Static", "Options", WS_VISIBLE, 20, 10, 60, 16, g_probed_dialog, kProbeLabelId);
  child("Static", "", WS_VISIBLE, 0, 0, 60, 16, g_probed_dialog, 2004);  // empty text: skipped
  child("Edit", "in probed", WS_VISIBLE, 20, 60, 100, 20, g_probed_dialog, 2005);

  HWND hidden_dialog = child_dialog(220, 50);  // labelled by a hidden static
  child("Static", "Hidden", 0, 10, 10, 60, 16, hidden_dialog, kHiddenLabelId);
  child("Edit", "in hidden", WS_VISIBLE, 20, 60, 100, 20, hidden_dialog, 2006);

  HWND far_dialog = child_dialog(430, 50);  // its only label lies 80 pixels down: no label
  child("Static", "Far", WS_VISIBLE, 10, 80, 60, 16, far_dialog, 2007);
  child("Edit", "in far", WS_VISIBLE, 20, 20, 100, 20, far_dialog, 2008);

  g_owned_dialog = CreateWindowExA(0, "#32770", kOwnedDialogTitle,
                                   WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_MODALFRAME, 100, 300, 300,
                                   150, g_main, nullptr, nullptr, nullptr);
  g_dialog_proc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
      g_owned_dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(owned_dialog_proc)));
  child("Edit", "owned edit", WS_VISIBLE, 10, 10, 120, 20, g_owned_dialog, kOwnedEditId);

  g_own_hook = SetWindowsHookExA(WH_GETMESSAGE, own_get_message_hook, nullptr, GetCurrentThreadId());
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (IsDialogMessageA(g_owned_dialog, &msg)) continue;  // the owned dialog's keyboard, as dialogs do
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return 0;
}
