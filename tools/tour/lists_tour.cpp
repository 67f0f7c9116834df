// The tour's visit to the lists: View > Lists... from the keyboard, a tab of the toolbar library's
// tab window, an item of the multiple-selection list box, then a fruit in the controls pane's
// single-selection list box. Real input, like the rest of the tour.
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "demo_protocol.h"
#include "lists_tour.h"
#include "resource.h"
#include "tour_input.h"

namespace {

using tour::fail;
using tour::step;

using tour::click;
using tour::wait_until;

POINT centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// A tab's rectangle: TCM_GETITEMRECT fills memory of the tab's own process.
RECT tab_rect(HWND tab, int index) {
  RECT r{};
  DWORD pid = 0;
  GetWindowThreadProcessId(tab, &pid);
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
  if (!process) return r;
  void* remote = VirtualAllocEx(process, nullptr, sizeof r, MEM_COMMIT, PAGE_READWRITE);
  if (remote) {
    DWORD_PTR ok = 0;
    SIZE_T done = 0;
    if (SendMessageTimeoutA(tab, TCM_GETITEMRECT, index, reinterpret_cast<LPARAM>(remote), SMTO_NORMAL, 5000, &ok) && ok)
      ReadProcessMemory(process, remote, &r, sizeof r, &done);
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  }
  CloseHandle(process);
  return r;
}

// A list box item's rectangle (the system copies this one between processes).
POINT item_point(HWND list, int index) {
  RECT r{};
  SendMessageA(list, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r));
  return centre(r);
}

}  // namespace

int lists_tour(HWND frame) {
  step("View > Lists... from the keyboard (F10, V, L)");
  if (!tour::bring_to_front(frame)) return fail("the demo's main window did not come to the front");
  if (!tour::menu_keys(frame, "VL")) return fail("View > Lists... was not chosen");
  HWND lists = nullptr;
  if (!wait_until([&] { return (lists = FindWindowA(demo::kDialogClass, demo::kListsTitle)) != nullptr; }, 10000))
    return fail("the Lists window did not open");
  if (!wait_until([&] { return GetForegroundWindow() == lists && IsWindowVisible(lists); }, 5000) || !tour::bring_to_front(lists))
    return fail("the Lists window did not take the foreground");

  step("click the tab Layout 1 of the sheets");
  HWND sheets = GetDlgItem(lists, IDC_SHEETS_TAB);
  const RECT layout = tab_rect(sheets, 1);
  if (IsRectEmpty(&layout)) return fail("the sheets tab window gave no tab rectangle");
  click(sheets, centre(layout));

  step("click Large in the Sizes list");
  HWND sizes = GetDlgItem(lists, IDC_SIZES_LIST);
  click(sizes, item_point(sizes, 2));

  step("click Banana in the Fruits list");
  if (!tour::bring_to_front(frame)) return fail("the demo's main window did not come back to the front");
  HWND fruits = GetDlgItem(GetDlgItem(frame, IDC_CONTROLS_PANE), IDC_FRUIT_LIST);
  click(fruits, item_point(fruits, 1));
  return 0;
}
