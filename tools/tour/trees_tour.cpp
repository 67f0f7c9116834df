// The tour's visit to the trees and the model: the model window opened from the keyboard (F10, V,
// M); in the controls pane's project tree a click on Office, then on its first child Desk, and a
// rename of Desk; in the model window's CAD tree the first part coloured (its swatch), the second
// part of the assembly hidden (its icon), Outline selected and starred (S); in the CAD view a
// click, a rotating drag, the camera moved with the right arrow key, and a last click. Real input,
// like the rest of the tour.
#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <string>

#include "demo_protocol.h"
#include "resource.h"
#include "tour_input.h"
#include "trees_tour.h"

namespace {

using tour::fail;
using tour::press;
using tour::step;
using tour::type_text;

using tour::click;
using tour::drag;
using tour::wait_until;

HTREEITEM next_item(HWND tree, UINT relation, HTREEITEM item) {
  return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
}

// The item at a numeric path such as "3|1".
HTREEITEM item_at(HWND tree, const std::string& path) {
  HTREEITEM item = nullptr;
  size_t at = 0;
  for (;;) {
    const size_t bar = path.find('|', at);
    const int position = std::stoi(path.substr(at, bar == std::string::npos ? std::string::npos : bar - at));
    item = item == nullptr ? next_item(tree, TVGN_ROOT, nullptr) : next_item(tree, TVGN_CHILD, item);
    for (int i = 1; i < position && item != nullptr; ++i) item = next_item(tree, TVGN_NEXT, item);
    if (item == nullptr || bar == std::string::npos) return item;
    at = bar + 1;
  }
}

// Sends a tree message whose lParam points to `size` bytes of `data` in the tree's own process.
bool remote_send(HWND tree, UINT msg, WPARAM wp, void* data, SIZE_T size) {
  DWORD pid = 0;
  GetWindowThreadProcessId(tree, &pid);
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
  if (!process) return false;
  bool ok = false;
  void* remote = VirtualAllocEx(process, nullptr, size, MEM_COMMIT, PAGE_READWRITE);
  if (remote) {
    SIZE_T done = 0;
    DWORD_PTR answer = 0;
    ok = WriteProcessMemory(process, remote, data, size, &done) &&
         SendMessageTimeoutA(tree, msg, wp, reinterpret_cast<LPARAM>(remote), SMTO_NORMAL, 5000, &answer) &&
         ReadProcessMemory(process, remote, data, size, &done);
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  }
  CloseHandle(process);
  return ok;
}

RECT label_rect(HWND tree, HTREEITEM item) {
  RECT r{};
  std::memcpy(&r, &item, sizeof item);  // the item goes in, the rectangle comes out
  if (!remote_send(tree, TVM_GETITEMRECT, TRUE, &r, sizeof r)) return RECT{};
  return r;
}

POINT label_point(HWND tree, const std::string& path) {
  const RECT r = label_rect(tree, item_at(tree, path));
  return POINT{r.left + 6, (r.top + r.bottom) / 2};
}

// The middle of the part of an item's row where the tree's hit test answers `flag`.
POINT hit_point(HWND tree, const std::string& path, UINT flag) {
  HTREEITEM item = item_at(tree, path);
  const RECT label = label_rect(tree, item);
  const int y = (label.top + label.bottom) / 2;
  int first = -1, last = -1;
  for (int x = label.left - 1; x >= 0; --x) {
    TVHITTESTINFO ht{};
    ht.pt = {x, y};
    remote_send(tree, TVM_HITTEST, 0, &ht, sizeof ht);
    const bool on = ht.hItem == item && (ht.flags & flag) != 0;
    if (on && last < 0) last = x;
    if (on) first = x;
    if (!on && last >= 0) break;
  }
  return POINT{(first + last) / 2, y};
}

}  // namespace

POINT tree_label_point(HWND tree, const std::string& path) { return label_point(tree, path); }

int trees_tour(HWND frame) {
  step("View > Model Window from the keyboard (F10, V, M)");
  HWND model = tour::open_from_menu(frame, 'V', 'M', [] { return FindWindowA(demo::kDialogClass, demo::kModelTitle); });
  if (!model) return fail("the model window did not open");
  HWND cad_tree = GetDlgItem(model, IDC_CAD_TREE);
  HWND view = GetDlgItem(model, IDC_CAD_VIEW);
  if (!cad_tree || !view) return fail("the model window has no CAD tree or view");

  if (!tour::bring_to_front(frame)) return fail("the demo's main window did not come back to the front");
  HWND pane = GetDlgItem(frame, IDC_CONTROLS_PANE);
  HWND tree = pane ? GetDlgItem(pane, IDC_PROJECT_TREE) : nullptr;
  if (!tree) return fail("the project tree is missing");

  step("project tree: Office, then its first child Desk");
  SendMessageA(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item_at(tree, "3|2")));
  click(tree, label_point(tree, "3"));
  click(tree, label_point(tree, "3|1"));

  step("project tree: rename Desk (a second, slow click on its label)");
  // Slow: after the double-click time, so that the tree takes it as a click on the selected label.
  Sleep(GetDoubleClickTime() + 100);
  click(tree, label_point(tree, "3|1"));
  if (!wait_until([&] { return SendMessageA(tree, TVM_GETEDITCONTROL, 0, 0) != 0; }, 5000))
    return fail("the label editor did not open");
  type_text("Writing desk");
  press(VK_RETURN);
  if (!wait_until([&] { return SendMessageA(tree, TVM_GETEDITCONTROL, 0, 0) == 0; }, 5000))
    return fail("the label editor stayed open");

  if (!tour::bring_to_front(model)) return fail("the model window did not come to the front");

  step("CAD tree: colour Assembly (its swatch), hide Column (its icon), star Outline (S)");
  const RECT assembly = label_rect(cad_tree, item_at(cad_tree, "1"));
  click(cad_tree, POINT{assembly.right + 9, (assembly.top + assembly.bottom) / 2});
  click(cad_tree, hit_point(cad_tree, "1|2", TVHT_ONITEMICON));
  click(cad_tree, label_point(cad_tree, "2|1"));
  press('S');

  step("CAD view: a click, a rotating drag, the camera moved with the right arrow, a click");
  click(view, POINT{40, 40});
  drag(view, POINT{100, 100}, POINT{160, 110});
  press(VK_RIGHT);
  click(view, POINT{60, 60});
  return 0;
}
