// The Control Lab part of the tour: opens Edit > Control Lab... from the keyboard and works its
// controls the way a user does (a push button, a check box, a three-state box clicked twice, the
// owner-drawn toggle, typing into an edit, spinning an up-down, picking items from a drop-down
// list and from the group combo), then closes the lab with its Close button.
#include <windows.h>

#include <functional>
#include <string>

#include "demo_protocol.h"
#include "resource.h"
#include "tour_input.h"

namespace {

using tour::click;
using tour::fail;
using tour::press;
using tour::step;
using tour::type_text;
using tour::wait_until;

POINT center_of(HWND w) {
  RECT r;
  GetClientRect(w, &r);
  return POINT{r.right / 2, r.bottom / 2};
}

void click_center(HWND w) { click(w, center_of(w)); }

bool click_until(HWND w, const std::function<bool()>& done) { return tour::click_until(w, center_of(w), done); }

// Opens the combo's list with a click on its arrow and clicks item `index`.
bool pick(HWND combo, int index) {
  RECT r;
  GetClientRect(combo, &r);
  click(combo, POINT{r.right - 6, r.bottom / 2});
  DWORD pid = 0;
  GetWindowThreadProcessId(combo, &pid);
  HWND list = nullptr;
  if (!wait_until([&] { return (list = userinput::visible_window_of_class(pid, "ComboLBox")) != nullptr; }, 5000))
    return false;
  DWORD_PTR height = 0;
  SendMessageTimeoutA(list, LB_GETITEMHEIGHT, 0, 0, SMTO_NORMAL, 5000, &height);
  if (height == 0) return false;
  click(list, POINT{10, static_cast<LONG>(height * index + height / 2)});
  return wait_until([&] { return IsWindowVisible(list) == FALSE; }, 5000);
}

}  // namespace

int tour_control_lab(HWND frame) {
  step("Edit > Control Lab... from the keyboard (F10, E, L)");
  if (!tour::bring_to_front(frame)) return fail("the demo's main window did not come to the front");
  if (!tour::menu_keys(frame, "EL")) return fail("Edit > Control Lab... was not chosen");
  HWND lab = nullptr;
  if (!wait_until([&] { return (lab = FindWindowA(demo::kDialogClass, demo::kControlLabTitle)) != nullptr; }, 10000))
    return fail("the Control Lab did not open");
  if (!wait_until([&] { return GetForegroundWindow() == lab; }, 5000) || !tour::bring_to_front(lab))
    return fail("the Control Lab did not take the foreground");

  step("press a push button, check a box, cycle a three-state box, toggle the owner-drawn button");
  HWND presses = GetDlgItem(lab, IDC_LAB_PRESS_COUNT);
  const auto pressed = [&] {
    char text[64] = {};
    SendMessageTimeoutA(presses, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 5000,
                        nullptr);
    return text[0] != '\0' && std::string(text) != "Pressed 0 times";
  };
  if (!click_until(GetDlgItem(lab, IDC_LAB_PRESS), pressed)) return fail("the Control Lab's push button did not take the click");
  click_center(GetDlgItem(lab, IDC_REMEMBER));
  click_center(GetDlgItem(lab, IDC_LAB_TRISTATE));
  click_center(GetDlgItem(lab, IDC_LAB_TRISTATE));
  click_center(GetDlgItem(lab, IDC_LAB_TOGGLE));

  step("type into an edit and spin an up-down");
  click_center(GetDlgItem(lab, IDC_LAB_FIRST));
  type_text("Tour text");
  HWND spin = GetDlgItem(lab, IDC_LAB_COUNT_SPIN);
  RECT r;
  GetClientRect(spin, &r);
  click(spin, POINT{r.right / 2, r.bottom / 4});

  step("pick from a drop-down list and from the group combo");
  if (!pick(GetDlgItem(lab, IDC_LAB_SIZE), 1)) return fail("the size list did not drop down");
  if (!pick(GetDlgItem(lab, IDC_LAB_MATERIAL), 2)) return fail("the material list did not drop down");

  step("close the Control Lab");
  if (!click_until(GetDlgItem(lab, IDCANCEL), [&] { return !IsWindow(lab); })) return fail("the Control Lab stayed open");
  return 0;
}
