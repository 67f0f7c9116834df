// Which hooked messages the four recorders take (so no other recorder sees them) and which they
// leave, decided on windows of this process: a table of messages offered straight to each factory.
#include <windows.h>
#include <commctrl.h>

#include "capture/factory_table.h"
#include "capture/registered_messages.h"
#include "lists_fixture.h"

namespace lists_test {
namespace {

// Owns one window of this process: a child of parent when one is given, otherwise an overlapped
// top window. It is destroyed with the object and cannot be copied, so no handle is destroyed
// twice.
class Window {
 public:
  Window(const char* cls, HWND parent, DWORD style = 0)
      : hwnd_(CreateWindowExA(0, cls, "", (parent ? WS_CHILD : WS_OVERLAPPEDWINDOW) | WS_VISIBLE | style, 0, 0,
                              200, 100, parent, nullptr, GetModuleHandleA(nullptr), nullptr)) {}
  ~Window() { DestroyWindow(hwnd_); }
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  HWND get() const { return hwnd_; }

 private:
  HWND hwnd_;
};

TEST(ListsConsumption, EachRecorderTakesWhatIsAddressedToItsControlsAndItsAnnouncements) {
  // Registers the list view, tab and track bar classes so the windows below can be created.
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES | ICC_TAB_CLASSES | ICC_BAR_CLASSES};
  InitCommonControlsEx(&icc);
  Window top("STATIC", nullptr);
  Window list("ListBox", top.get(), LBS_NOTIFY);
  Window disabled_list("ListBox", top.get(), LBS_NOTIFY | WS_DISABLED);
  Window view(WC_LISTVIEWA, top.get(), LVS_REPORT);
  Window tab(WC_TABCONTROLA, top.get());
  Window bar(TRACKBAR_CLASSA, top.get());
  Window scroll("ScrollBar", top.get());
  Window button("Button", top.get());
  ASSERT_NE(nullptr, bar.get());
  // The number the tab announcement was registered under. The cases send it once with a tab handle
  // in lParam and once without.
  const UINT bcg = vantrel::registered_messages().bcg_change_active_tab;
  const auto lp = [](const Window& w) { return reinterpret_cast<LPARAM>(w.get()); };
  // The WM_NOTIFY cases pass these headers' addresses as lParam, so they must stay alive through
  // the loop.
  NMHDR dblclk{view.get(), 0, static_cast<UINT>(NM_DBLCLK)};
  NMHDR tab_click{tab.get(), 0, static_cast<UINT>(NM_CLICK)};

  // kind is the hook kind handed to handle_message. 1 wraps the message in a MSG, as from the
  // queue; 2 wraps it in a CWPSTRUCT, as a sent message; any other value wraps it in a
  // CWPRETSTRUCT. taken is the expected answer.
  struct Case {
    const char* what;
    int slot;
    int kind;
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool taken;
  };
  // The same message can be taken under one kind and left under another: vantrel::kMsgTabActivated
  // is taken only from the queue, and list box kind 3 is not read at all. Notifications go to the
  // parent with the control in lParam, so the control's class decides.
  const Case cases[] = {
      {"click in a list box", ftLIST_BOX, 1, list.get(), WM_LBUTTONDOWN, MK_LBUTTON, 0, true},
      {"any message sent to a list box", ftLIST_BOX, 2, list.get(), WM_PAINT, 0, 0, true},
      {"list box hook kind 3 is not read", ftLIST_BOX, 3, list.get(), WM_PAINT, 0, 0, false},
      {"selection change of a disabled list box", ftLIST_BOX, 2, top.get(), WM_COMMAND,
       MAKEWPARAM(1, LBN_SELCHANGE), lp(disabled_list), true},
      {"other notification of a list box", ftLIST_BOX, 2, top.get(), WM_COMMAND, MAKEWPARAM(1, LBN_DBLCLK), lp(list),
       false},
      {"a button's command", ftLIST_BOX, 2, top.get(), WM_COMMAND, MAKEWPARAM(1, BN_CLICKED), lp(button), false},
      {"click in a list view", ftLIST_VIEW, 1, view.get(), WM_LBUTTONDOWN, MK_LBUTTON, 0, true},
      {"activation stays available to others", ftLIST_VIEW, 2, top.get(), WM_NOTIFY, 0,
       reinterpret_cast<LPARAM>(&dblclk), false},
      {"click on a tab control", ftTAB_CTRL, 1, tab.get(), WM_LBUTTONDOWN, MK_LBUTTON, 0, true},
      {"a tab control's other notification", ftTAB_CTRL, 2, top.get(), WM_NOTIFY, 0,
       reinterpret_cast<LPARAM>(&tab_click), false},
      {"registered announcement", ftTAB_CTRL, 2, top.get(), bcg, 1, lp(tab), true},
      {"registered announcement without a tab", ftTAB_CTRL, 2, top.get(), bcg, 1, 0, false},
      {"0x785 taken from the queue", ftTAB_CTRL, 1, top.get(), vantrel::kMsgTabActivated, 1, lp(tab), true},
      {"0x785 sent is no announcement", ftTAB_CTRL, 2, top.get(), vantrel::kMsgTabActivated, 1, lp(tab), false},
      {"drag on a track bar", ftTRACK_BAR, 1, bar.get(), WM_MOUSEMOVE, MK_LBUTTON, 0, true},
      {"end of a track bar's scroll", ftTRACK_BAR, 2, top.get(), WM_HSCROLL, SB_ENDSCROLL, lp(bar), true},
      {"end of a scroll bar's scroll", ftTRACK_BAR, 2, top.get(), WM_HSCROLL, SB_ENDSCROLL, lp(scroll), false},
      {"a track bar's step", ftTRACK_BAR, 2, top.get(), WM_VSCROLL, TB_LINEDOWN, lp(bar), false},
  };
  for (const Case& c : cases) {
    mrActionFactory* factory = vantrel::get_factory(c.slot, true);
    ASSERT_NE(nullptr, factory) << c.what;
    MSG msg{c.window, c.message, c.wParam, c.lParam, 0, {}};
    // The fields follow the Windows layouts: CWPSTRUCT is lParam, wParam, message, hwnd, and
    // CWPRETSTRUCT starts with the result.
    CWPSTRUCT cwp{c.lParam, c.wParam, c.message, c.window};
    CWPRETSTRUCT ret{0, c.lParam, c.wParam, c.message, c.window};
    const LPARAM hooked = c.kind == 1   ? reinterpret_cast<LPARAM>(&msg)
                          : c.kind == 2 ? reinterpret_cast<LPARAM>(&cwp)
                                        : reinterpret_cast<LPARAM>(&ret);
    // The two middle arguments are zero; only the hooked structure carries the message.
    EXPECT_EQ(c.taken, factory->handle_message(c.kind, 0, 0, hooked)) << c.what;
  }
}

}  // namespace
}  // namespace lists_test
