// Whose change a recording keeps and which keys become Keys lines, decided on windows of this test
// recorded on its own thread: the program's reactions to the user (a second combo box it selects,
// an edit it types into, a list view it selects in) against the user's input, a report posted
// from outside and another thread's message; and keys in a window no recorder claims, in an edit,
// in a menu and in a list box.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "capture/hooks.h"
#include "copydata_window.h"
#include "recorder/mrRecorder.h"
#include "testkit.h"
#include "user_input.h"
#include "window/mrBaseWindow.h"

namespace {

constexpr int kComboA = 101, kComboB = 102, kView = 103, kEdit = 104, kMirror = 105, kBoard = 106, kFruits = 107;
constexpr int kMenuExit = 40001;

// The program's reactions: a choice in combo A is followed in combo B, reported to itself as a
// change of B; each character typed into the edit is typed into the mirror edit as well.
LRESULT CALLBACK frame_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) noexcept {
  if (m == WM_COMMAND && LOWORD(wp) == kComboA && HIWORD(wp) == CBN_SELCHANGE) {
    HWND b = GetDlgItem(w, kComboB);
    SendMessageA(b, CB_SETCURSEL, SendMessageA(reinterpret_cast<HWND>(lp), CB_GETCURSEL, 0, 0), 0);
    SendMessageA(w, WM_COMMAND, MAKEWPARAM(kComboB, CBN_SELCHANGE), reinterpret_cast<LPARAM>(b));
    return 0;
  }
  if (m == WM_COMMAND && LOWORD(wp) == kEdit && HIWORD(wp) == EN_CHANGE) {
    SendMessageA(GetDlgItem(w, kMirror), WM_CHAR, 'm', 0);
    return 0;
  }
  return DefWindowProcA(w, m, wp, lp);
}


class InputContext : public ::testing::Test {
 protected:
  void SetUp() override {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&icc);
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    const struct {
      const char* name;
      WNDPROC proc;
    } classes[] = {{"InputFrame", frame_proc}, {"InputBoard", DefWindowProcA}};
    for (const auto& cls : classes) {
      WNDCLASSA wc{};
      wc.lpfnWndProc = cls.proc;
      wc.hInstance = instance;
      wc.lpszClassName = cls.name;
      wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
      RegisterClassA(&wc);
    }
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenuA(file, MF_STRING, kMenuExit, "E&xit");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
    frame_ = CreateWindowExA(0, "InputFrame", "Input", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 640, 420, nullptr,
                             bar, instance, nullptr);
    const auto child = [&](const char* cls, DWORD style, int id, int x, int y, int w, int h) {
      return CreateWindowExA(0, cls, "", WS_CHILD | WS_VISIBLE | WS_BORDER | style, x, y, w, h, frame_,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    };
    for (int id : {kComboA, kComboB}) {
      HWND combo = child("ComboBox", CBS_DROPDOWNLIST, id, id == kComboA ? 10 : 170, 10, 150, 120);
      for (const char* item : {"one", "two", "three"}) SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
      SendMessageA(combo, CB_SETCURSEL, 0, 0);
    }
    HWND view = child(WC_LISTVIEWA, LVS_LIST, kView, 10, 50, 150, 100);
    for (const char* item : {"north", "south", "east"}) {
      LVITEMA it{};
      it.mask = LVIF_TEXT;
      it.iItem = 99;
      it.pszText = const_cast<char*>(item);
      SendMessageA(view, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&it));
    }
    child("Edit", ES_AUTOHSCROLL, kEdit, 170, 50, 150, 24);
    child("Edit", ES_AUTOHSCROLL, kMirror, 170, 80, 150, 24);
    child("InputBoard", WS_TABSTOP, kBoard, 330, 50, 150, 100);
    HWND fruits = child("ListBox", LBS_NOTIFY, kFruits, 490, 50, 120, 100);
    for (const char* item : {"apple", "pear"}) SendMessageA(fruits, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    recorder_window_ = testkit::make_copydata_window();
    recorder_ = std::make_unique<mrRecorder>();
    testkit::copydata_recorder() = recorder_.get();
    ASSERT_TRUE(recorder_->start_recording(recorder_window_, GetCurrentThreadId()));
    SetForegroundWindow(frame_);
    testkit::wait_until([&] { return GetForegroundWindow() == frame_; }, 3000);
    testkit::pump_for(100);
  }

  void TearDown() override {
    recorder_->stop_recording();
    vantrel::remove_hooks();
    testkit::copydata_recorder() = nullptr;
    DestroyWindow(frame_);
    DestroyWindow(recorder_window_);
    recorder_.reset();
  }

  HWND item(int id) const { return GetDlgItem(frame_, id); }

  // Each action as "<control ID> <line>".
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    for (const auto& a : recorder_->get_actions()) {
      const auto* w = dynamic_cast<const mrBaseWindow*>(a.get());
      if (w == nullptr || w->get_path().empty()) continue;
      out.push_back(std::to_string(w->get_path().front().id) + " " + w->get_action_string());
    }
    return out;
  }
  bool lines_are(const std::vector<std::string>& expected) {
    return testkit::wait_until([&] { return lines() == expected; }, 3000);
  }

  static void post_and_pump(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    PostMessageA(w, m, wp, lp);
    testkit::pump_for(50);
  }

  void focus(HWND w) {
    SetFocus(w);
    testkit::pump_for(50);
  }

  std::unique_ptr<mrRecorder> recorder_;
  HWND frame_ = nullptr;
  HWND recorder_window_ = nullptr;
};

TEST_F(InputContext, TheUsersChangesAndNotTheProgramsReactions) {
  // A key press taken from the queue for combo A changes it; the program follows in B and tells
  // itself: only A is the user's.
  post_and_pump(item(kComboA), WM_KEYDOWN, VK_DOWN, 0);
  ASSERT_EQ(1, SendMessageA(item(kComboB), CB_GETCURSEL, 0, 0)) << "the program did not follow";
  ASSERT_TRUE(lines_are({"101 SelectItemByName(\"two\");"})) << ::testing::PrintToString(lines());

  // A report posted from outside (as the player does after choosing the item) is the user's.
  SendMessageA(item(kComboB), CB_SETCURSEL, 2, 0);
  post_and_pump(frame_, WM_COMMAND, MAKEWPARAM(kComboB, CBN_SELCHANGE), reinterpret_cast<LPARAM>(item(kComboB)));
  ASSERT_TRUE(lines_are({"101 SelectItemByName(\"two\");", "102 SelectItemByName(\"three\");"}))
      << ::testing::PrintToString(lines());

  // The program selecting in the list view itself: not the user's.
  LVITEMA state{};
  state.stateMask = state.state = LVIS_SELECTED;
  SendMessageA(item(kView), LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&state));
  testkit::pump_for(50);
  // The same message from another thread (a playback tool acting for the user): the user's.
  std::atomic<bool> sent{false};
  std::thread other([&] {
    LVITEMA third{};
    third.stateMask = third.state = LVIS_SELECTED;
    SendMessageA(item(kView), LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&third));
    sent = true;
  });
  testkit::wait_until([&] { return sent.load(); }, 3000);
  other.join();
  ASSERT_TRUE(lines_are({"101 SelectItemByName(\"two\");", "102 SelectItemByName(\"three\");",
                         "103 SelectItemByName(\"south\");", "103 AddToSelectionByName(\"east\");"}))
      << ::testing::PrintToString(lines());

  // A character the user types into the edit is its text; what the program types into the mirror
  // edit in reaction is not.
  post_and_pump(item(kEdit), WM_CHAR, 'h', 0);
  ASSERT_EQ("m", testkit::text_of(item(kMirror)));
  EXPECT_TRUE(lines_are({"101 SelectItemByName(\"two\");", "102 SelectItemByName(\"three\");",
                         "103 SelectItemByName(\"south\");", "103 AddToSelectionByName(\"east\");", "104 Text = \"h\";"}))
      << ::testing::PrintToString(lines());
}

TEST_F(InputContext, KeysThatNoOtherLineRecords) {
  using userinput::press;
  // The keys come from another thread while this one keeps handling its windows' messages (a menu
  // opened by a key runs its loop in this thread until a later key closes it).
  struct Step {
    const char* what;
    int focus;  // the control given the focus first, 0 none
    std::function<void()> input;
    std::vector<std::string> lines;  // all of them after the step
  };
  using userinput::chord;
  // Keys go to this thread's windows; each is given when this thread has taken the one before.
  userinput::set_target(frame_);
  const std::vector<Step> steps = {
      {"arrows and a letter in a window no recorder claims, one line", kBoard,
       [&] {
         press(VK_LEFT);
         press(VK_LEFT);
         press('A');
       },
       {"106 Keys(\"{LEFT}{LEFT}a\");"}},
      {"Ctrl+S and Shift+Tab there join it", 0, [&] {
         chord(VK_CONTROL, 'S');
         chord(VK_SHIFT, VK_TAB);
       },
       {"106 Keys(\"{LEFT}{LEFT}a^s+{TAB}\");"}},
      {"typing and moving the caret in an edit: its text only", kEdit,
       [&] {
         userinput::type_text("ab");
         press(VK_LEFT);
         press(VK_HOME);
       },
       {"106 Keys(\"{LEFT}{LEFT}a^s+{TAB}\");", "104 Text = \"ab\";"}},
      {"Enter in an edit that does nothing with it", 0,
       [&] { press(VK_RETURN); },
       {"106 Keys(\"{LEFT}{LEFT}a^s+{TAB}\");", "104 Text = \"ab\";", "104 Keys(\"{ENTER}\");"}},
      {"Alt+F opens the menu, Escape twice closes it: the menu's, no line", 0,
       [&] {
         chord(VK_MENU, 'F');
         press(VK_ESCAPE);
         press(VK_ESCAPE);
       },
       {"106 Keys(\"{LEFT}{LEFT}a^s+{TAB}\");", "104 Text = \"ab\";", "104 Keys(\"{ENTER}\");"}},
      {"an item chosen with the arrow and Enter on it: the selection and its activation", kFruits,
       [&] {
         press(VK_DOWN);
         press(VK_RETURN);
       },
       {"106 Keys(\"{LEFT}{LEFT}a^s+{TAB}\");", "104 Text = \"ab\";", "104 Keys(\"{ENTER}\");",
        "107 SelectItemByName(\"apple\");", "107 Select();"}},
  };
  for (const Step& s : steps) {
    if (s.focus != 0) focus(item(s.focus));
    std::atomic<bool> done{false};
    std::thread user([&] {
      s.input();
      done = true;
    });
    testkit::wait_until([&] { return done.load(); }, 20000);
    user.join();
    // The last key ends when the thread looks at its queue after its release.
    post_and_pump(frame_, WM_NULL, 0, 0);
    ASSERT_TRUE(lines_are(s.lines)) << s.what << "\n  got: " << ::testing::PrintToString(lines());
  }
}

}  // namespace
