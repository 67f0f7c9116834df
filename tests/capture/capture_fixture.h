// Fixtures of the capture tests: a recorder window that hands records to an mrRecorder (or to a
// test's own handler), the target program in a second process, and probe factories that note
// what the dispatcher offers them.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "capture/factory_table.h"
#include "capture/hooked_message.h"
#include "capture/hooks.h"
#include "capture/shared_block.h"
#include "capture/transport.h"
#include "recorder/vantrel.h"
#include "target_protocol.h"
#include "testkit.h"

namespace capture_test {

// The window a host would own: WM_COPYDATA goes to the recorder (three-argument form) unless a
// test installs its own handler; the stop notification is counted.
class RecorderWindow {
 public:
  using copy_handler = std::function<void(const COPYDATASTRUCT&)>;

  explicit RecorderWindow(mrRecorder* recorder) : recorder_(recorder) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = &RecorderWindow::proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "VtCaptureRecorder";
    RegisterClassA(&wc);  // a second registration fails harmlessly
    window_ = CreateWindowExA(0, wc.lpszClassName, "recorder", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                              nullptr, nullptr, wc.hInstance, nullptr);
    SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~RecorderWindow() { DestroyWindow(window_); }
  RecorderWindow(const RecorderWindow&) = delete;
  RecorderWindow& operator=(const RecorderWindow&) = delete;

  HWND hwnd() const { return window_; }
  int stop_notifications() const { return stops_; }
  void set_handler(copy_handler handler) { handler_ = std::move(handler); }

 private:
  static LRESULT CALLBACK proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    auto* self = reinterpret_cast<RecorderWindow*>(GetWindowLongPtrA(w, GWLP_USERDATA));
    if (self != nullptr && m == WM_COPYDATA) {
      const auto& cds = *reinterpret_cast<const COPYDATASTRUCT*>(lp);
      if (self->handler_) {
        self->handler_(cds);
      } else if (self->recorder_ != nullptr) {
        self->recorder_->copy_data(cds.dwData, cds.lpData, cds.cbData);
      }
      return 1;
    }
    if (self != nullptr && m == vantrel::kStopNotification) {
      ++self->stops_;
      return 0;
    }
    return DefWindowProcA(w, m, wp, lp);
  }

  mrRecorder* recorder_;
  HWND window_ = nullptr;
  int stops_ = 0;
  copy_handler handler_;
};

// The target program, started in its own process.
class Target {
 public:
  bool start() {
    if (!process_.start("\"" + testkit::bin_dir() + "capture_targetG.exe\"")) return false;
    main_ = testkit::wait_for_top_window(process_.pid(), kTargetClass, kTargetTitle, 20000);
    // Answered only once the target has built all its windows and entered its message loop.
    return main_ != nullptr && send(kMsgPing) == kPingAnswer;
  }
  HWND main() const { return main_; }
  DWORD pid() const { return process_.pid(); }
  DWORD thread() const { return GetWindowThreadProcessId(main_, nullptr); }
  testkit::ChildProcess& process() { return process_; }
  HWND find(const char* cls, const char* text) const { return testkit::find_descendant(main_, cls, text); }

  LRESULT send(UINT m, WPARAM wp = 0, LPARAM lp = 0, DWORD timeout_ms = 10000) const {
    DWORD_PTR r = 0;
    if (!SendMessageTimeoutA(main_, m, wp, lp, SMTO_NORMAL, timeout_ms, &r)) return -1;
    return static_cast<LRESULT>(r);
  }
  // Lets the target retrieve a message, so that hooks set from here take effect in its thread.
  void pump_once() const {
    PostMessageA(main_, WM_NULL, 0, 0);
    const LRESULT marks = send(kMsgGetMarks);
    PostMessageA(main_, kMsgMark, 0, 0);
    testkit::wait_until([&] { return send(kMsgGetMarks) > marks; }, 10000);
  }
  // Posts a mark behind whatever was posted before and waits until the target has handled it;
  // returns the milliseconds that took, or -1 on timeout.
  long posted_round_trip(DWORD timeout_ms) const {
    const LRESULT marks = send(kMsgGetMarks);
    const DWORD start = GetTickCount();
    PostMessageA(main_, kMsgMark, 0, 0);
    if (!testkit::wait_until([&] { return send(kMsgGetMarks) > marks; }, timeout_ms)) return -1;
    return static_cast<long>(GetTickCount() - start);
  }

 private:
  testkit::ChildProcess process_;
  HWND main_ = nullptr;
};

// Posts a press and a release of the left button at client point (x, y).
inline void post_click(HWND w, int x, int y) {
  PostMessageA(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  PostMessageA(w, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

// The action strings of the recorder's list, in order.
inline std::vector<std::string> action_texts(const mrRecorder& recorder) {
  std::vector<std::string> out;
  for (const auto& a : recorder.get_actions()) {
    const auto* w = dynamic_cast<const mrBaseWindow*>(a.get());
    out.push_back(w != nullptr ? w->get_action_string() : std::string("?"));
  }
  return out;
}

// Leaves no recording behind, whatever a test did.
struct RecordingCleanup {
  ~RecordingCleanup() { vantrel::remove_hooks(); }
};

// A test against the target program, with its named push button found.
class TargetWithButton : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(target_.start());
    button_ = target_.find("Button", "Press");
    ASSERT_NE(nullptr, button_);
  }

  RecordingCleanup cleanup_;
  Target target_;
  HWND button_ = nullptr;
};

}  // namespace capture_test
