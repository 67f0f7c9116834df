// Every notification code of the table of both forms reaches its recorder in both forms: a tree and
// a CAD tree of this thread, a recording of this thread, and each tree notification sent to the
// trees' parent in its ANSI and its Unicode form, by the tree in answer to a mouse press taken from
// the queue for it (what no user's input made is the program's own change and gives no line). The two a tree recorder takes (a selection, the
// end of a label edit) give their lines, with the label read in the form it came in; the others
// give none; a notification without a text or whose item is gone gives no line and no crash.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "capture/notifications.h"
#include "capture_fixture.h"

namespace {

using capture_test::action_texts;

// The notification a tree is to send its parent when it next takes a mouse press.
struct Pending {
  HWND parent;
  UINT_PTR id;
  LPARAM structure;
};
Pending g_pending = {};

LRESULT CALLBACK notify_on_press(HWND w, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR) {
  if (msg == WM_MBUTTONDOWN && g_pending.structure != 0) {
    const Pending p = g_pending;
    g_pending = {};
    SendMessageW(p.parent, WM_NOTIFY, p.id, p.structure);
    return 0;
  }
  return DefSubclassProc(w, msg, wp, lp);
}

// A tree control of this thread below a parent window that takes every notification; the CAD
// tree answers the CAD tree query as the application's does.
class Trees {
 public:
  Trees() {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"VtNotifyParent";
    RegisterClassW(&wc);
    parent_ = CreateWindowExW(0, wc.lpszClassName, L"trees", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 300,
                              nullptr, nullptr, wc.hInstance, nullptr);
    tree_ = make_tree(1);
    cad_tree_ = make_tree(2);
    SetWindowSubclass(cad_tree_, answer_cad_query, 1, 0);
    for (HWND tree : {tree_, cad_tree_}) SetWindowSubclass(tree, notify_on_press, 2, 0);
  }
  ~Trees() {
    for (HWND tree : {tree_, cad_tree_}) RemoveWindowSubclass(tree, notify_on_press, 2);
    RemoveWindowSubclass(cad_tree_, answer_cad_query, 1);
    DestroyWindow(parent_);
  }
  Trees(const Trees&) = delete;
  Trees& operator=(const Trees&) = delete;

  HWND parent() const { return parent_; }
  HWND tree(bool cad) const { return cad ? cad_tree_ : tree_; }
  // The root items: "first", "second" (with a child "child"), "third".
  HTREEITEM item(HWND tree, int position) const {
    HTREEITEM item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    for (int i = 1; i < position; ++i)
      item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)));
    return item;
  }

 private:
  HWND make_tree(int id) {
    HWND tree = CreateWindowExW(0, WC_TREEVIEWW, L"", WS_CHILD | WS_VISIBLE | TVS_EDITLABELS, 0, 0, 140, 140,
                                parent_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    HTREEITEM second = nullptr;
    for (const wchar_t* label : {L"first", L"second", L"third"}) {
      TVINSERTSTRUCTW ins = {};
      ins.hParent = TVI_ROOT;
      ins.hInsertAfter = TVI_LAST;
      ins.item.mask = TVIF_TEXT;
      ins.item.pszText = const_cast<wchar_t*>(label);
      HTREEITEM made = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins)));
      if (std::wstring(label) == L"second") second = made;
    }
    TVINSERTSTRUCTW child = {};
    child.hParent = second;
    child.hInsertAfter = TVI_LAST;
    child.item.mask = TVIF_TEXT;
    child.item.pszText = const_cast<wchar_t*>(L"child");
    SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&child));
    return tree;
  }

  static LRESULT CALLBACK answer_cad_query(HWND w, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR) {
    if (msg == vantrel::vokWM_REQUEST_CAD_TREE_INFORMATION()) return vantrel::kCadTreeAnswer;
    return DefSubclassProc(w, msg, wp, lp);
  }

  HWND parent_ = nullptr;
  HWND tree_ = nullptr;
  HWND cad_tree_ = nullptr;
};

// A tree notification in one form, sent by the tree while it handles a mouse press. The structures
// of the two forms have one layout: the Unicode one is filled, and the label pointer is the form's
// own text.
void notify(HWND parent, HWND tree, UINT code, HTREEITEM item, const void* label) {
  NMTVDISPINFOW info = {};
  NMTREEVIEWW nm = {};
  nm.hdr.hwndFrom = tree;
  nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(tree));
  nm.hdr.code = code;
  const vantrel::Notification meaning = vantrel::notification_of(code).meaning;
  if (meaning == vantrel::Notification::tree_end_label_edit || meaning == vantrel::Notification::tree_begin_label_edit ||
      meaning == vantrel::Notification::tree_get_display_info || meaning == vantrel::Notification::tree_set_display_info) {
    info.hdr = nm.hdr;
    info.item.mask = TVIF_TEXT | TVIF_HANDLE;
    info.item.hItem = item;
    info.item.pszText = static_cast<wchar_t*>(const_cast<void*>(label));
    g_pending = {parent, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&info)};
  } else {
    nm.action = TVC_BYMOUSE;
    nm.itemNew.mask = TVIF_HANDLE | TVIF_TEXT;
    nm.itemNew.hItem = item;
    nm.itemNew.pszText = static_cast<wchar_t*>(const_cast<void*>(label));
    g_pending = {parent, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm)};
  }
  PostMessageW(tree, WM_MBUTTONDOWN, MK_MBUTTON, 0);
  testkit::pump_for(20);
  g_pending = {};
}

class TreeNotifications : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(recorder_.start_recording(window_.hwnd(), GetCurrentThreadId()));
    testkit::pump_for(50);  // the hooks take effect with the thread's next message retrieval
  }
  void TearDown() override { recorder_.stop_recording(); }
  // What one notification adds to the recording (nothing: an empty text).
  std::string line_of(HWND tree, UINT code, HTREEITEM item, const void* label) {
    recorder_.get_actions().clear();
    notify(trees_.parent(), tree, code, item, label);
    const std::vector<std::string> texts = action_texts(recorder_);
    return texts.empty() ? std::string() : texts.back();
  }

  capture_test::RecordingCleanup cleanup_;
  mrRecorder recorder_;
  capture_test::RecorderWindow window_{&recorder_};
  Trees trees_;
};

TEST_F(TreeNotifications, EveryCodeInBothFormsReachesItsRecorder) {
  const char ansi_label[] = "Gruss";
  const wchar_t wide_label[] = L"Gr\u00FC\u00DFe \u65E5\u672C \U0001F600";
  for (const bool cad : {false, true}) {
    HWND tree = trees_.tree(cad);
    const HTREEITEM second = trees_.item(tree, 2);
    for (const vantrel::NotificationForms& forms : vantrel::kNotificationForms) {
      if (forms.name[0] != 'T' || forms.name[1] != 'V') continue;  // the tree's own notifications
      for (const bool wide : {false, true}) {
        const UINT code = wide ? forms.wide : forms.ansi;
        const void* label = wide ? static_cast<const void*>(wide_label) : ansi_label;
        const std::string what = std::string(cad ? "CAD tree " : "tree ") + forms.name + (wide ? "W" : "A");
        std::string expected;
        if (forms.meaning == vantrel::Notification::tree_selection_changed) {
          expected = "SelectItem(\"2\");";
        } else if (forms.meaning == vantrel::Notification::tree_end_label_edit) {
          expected = wide ? "ItemByNumPath(\"2\").Text = \"Gr\\u00FC\\u00DFe \\u65E5\\u672C \\uD83D\\uDE00\""
                          : "ItemByNumPath(\"2\").Text = \"Gruss\"";
        }
        EXPECT_EQ(expected, line_of(tree, code, second, label)) << what;
        const auto& actions = recorder_.get_actions();
        if (!expected.empty() && !actions.empty()) {
          const auto* action = dynamic_cast<const mrBaseWindow*>(actions.back().get());
          ASSERT_NE(nullptr, action);
          EXPECT_STREQ(cad ? "CADTreeClass" : "SysTreeView32", action->get_path().front().class_name) << what;
        }
      }
    }
  }
}

TEST_F(TreeNotifications, NoTextOrNoItemGivesNoLine) {
  HWND tree = trees_.tree(false);
  const HTREEITEM third = trees_.item(tree, 3);
  struct Case {
    const char* what;
    UINT code;
    HTREEITEM item;
    const void* label;
  } cases[] = {
      {"edit cancelled (ANSI)", TVN_ENDLABELEDITA, third, nullptr},
      {"edit cancelled (Unicode)", TVN_ENDLABELEDITW, third, nullptr},
      {"selection of no item (ANSI)", TVN_SELCHANGEDA, nullptr, nullptr},
      {"selection of no item (Unicode)", TVN_SELCHANGEDW, nullptr, nullptr},
      {"edit of no item", TVN_ENDLABELEDITW, nullptr, L"x"},
  };
  for (const Case& c : cases) EXPECT_EQ("", line_of(tree, c.code, c.item, c.label)) << c.what;
  // An item the tree no longer has.
  SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(third));
  EXPECT_EQ("", line_of(tree, TVN_SELCHANGEDW, third, nullptr)) << "deleted item";
  EXPECT_EQ("", line_of(tree, TVN_ENDLABELEDITA, third, "gone")) << "deleted item";
  // The tree still records.
  EXPECT_EQ("SelectItem(\"1\");", line_of(tree, TVN_SELCHANGEDW, trees_.item(tree, 1), nullptr));
}

TEST(NotificationTable, EachCodeHasOneMeaningAndForm) {
  for (const vantrel::NotificationForms& forms : vantrel::kNotificationForms) {
    EXPECT_NE(forms.ansi, forms.wide) << forms.name;
    const vantrel::NotificationCode a = vantrel::notification_of(forms.ansi);
    const vantrel::NotificationCode w = vantrel::notification_of(forms.wide);
    EXPECT_TRUE(a.meaning == forms.meaning && !a.wide) << forms.name << "A";
    EXPECT_TRUE(w.meaning == forms.meaning && w.wide) << forms.name << "W";
  }
  for (const UINT single : {static_cast<UINT>(LVN_ITEMCHANGED), static_cast<UINT>(NM_DBLCLK), static_cast<UINT>(TCN_SELCHANGE)})
    EXPECT_TRUE(vantrel::notification_of(single).meaning == vantrel::Notification::none) << single;
}

}  // namespace
