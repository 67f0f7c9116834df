// The tour's visit to the Unicode window: View > Unicode Window... from the keyboard (F10, V, U),
// a word clicked in its list box, the next tab and a place three levels down its tree chosen from
// the keyboard (the tree fills each branch when it is first opened), a text beyond any code page
// typed into its edit box as characters, and OK. Real input, like the rest of the tour.
#include <windows.h>

#include "demo_protocol.h"
#include "resource.h"
#include "tour_input.h"
#include "unicode_tour.h"

namespace {

using tour::fail;
using tour::press;
using tour::step;

// The Unicode window of the demo, once it shows (found by its caption in UTF-16).
HWND unicode_window() { return FindWindowW(L"#32770", demo::kUnicodeTitle); }

POINT middle_of(HWND w) {
  RECT r;
  GetClientRect(w, &r);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

}  // namespace

int unicode_tour(HWND frame) {
  step("View > Unicode Window... from the keyboard (F10, V, U)");
  HWND dialog = tour::open_from_menu(frame, 'V', 'U', unicode_window);
  if (!dialog) return fail("the Unicode window did not open");
  if (!tour::wait_until([&] { return GetForegroundWindow() == dialog; }, 5000) || !tour::bring_to_front(dialog))
    return fail("the Unicode window did not take the foreground");

  step("click the third word of the Unicode window's list");
  HWND list = GetDlgItem(dialog, IDC_UNI_LIST);
  RECT item{};
  SendMessageW(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&item));
  if (!tour::click_until(list, POINT{(item.left + item.right) / 2, (item.top + item.bottom) / 2},
                         [&] { return SendMessageW(list, LB_GETCURSEL, 0, 0) == 2; }))
    return fail("the Unicode window's list did not take the click");

  step("the next tab, then a place three levels down the tree, from the keyboard");
  press(VK_TAB);
  press(VK_RIGHT);
  press(VK_TAB);
  for (const WORD vk : {VK_HOME, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RIGHT, VK_DOWN, VK_DOWN}) press(vk);

  step("type a text beyond any code page into the edit box");
  press(VK_TAB);
  userinput::type_wide(L"Gr\u00FC\u00DFe \u65E5\u672C\u8A9E \u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC \U0001F600");

  step("OK in the Unicode window");
  HWND ok = GetDlgItem(dialog, IDOK);
  tour::click(ok, middle_of(ok));
  if (!tour::wait_until([&] { return !IsWindow(dialog); }, 10000)) return fail("the Unicode window stayed open");
  return 0;
}
