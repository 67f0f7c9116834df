// Push buttons, check boxes, three-state boxes, radio buttons and an owner-drawn toggle recorded
// from real mouse and keyboard input on the demo's Control Lab.
#include <gtest/gtest.h>

#include "demo_protocol.h"
#include "lab_session.h"

using lab::Demo;
using lab::Scenario;

namespace {

void click_item(Demo& d, int id) { lab::click_center(d.item(id)); }

const Scenario kButtonScenarios[] = {
    {"push_button_by_mouse", true, [](Demo& d) { click_item(d, IDC_LAB_PRESS); },
     [](const Demo& d) { return d.text(IDC_LAB_PRESS_COUNT) == "Pressed 1 times"; },
     {"  Press_me().Click();"}},
    // The lab gives the focus to its first push button.
    {"push_button_by_space_bar", true, [](Demo&) { lab::press(VK_SPACE); },
     [](const Demo& d) { return d.text(IDC_LAB_PRESS_COUNT) == "Pressed 1 times"; },
     {"  Press_me().Click();"}},
    // The parent answers with a BN_CLICKED of a second button: swallowed within 100 ms.
    {"second_clicked_notification_swallowed", true, [](Demo& d) { click_item(d, IDC_LAB_PRESS_TWICE); },
     [](const Demo& d) { return d.text(IDC_LAB_PRESS_COUNT) == "Pressed 1 times"; },
     {"  Press_twice().Click();"}},
    {"check_box_checked_then_unchecked_by_mouse", true,
     [](Demo& d) {
       click_item(d, IDC_REMEMBER);
       lab::wait_for([&] { return d.check(IDC_REMEMBER) == BST_CHECKED; });
       click_item(d, IDC_REMEMBER);
     },
     [](const Demo& d) { return d.check(IDC_REMEMBER) == BST_UNCHECKED; },
     {"  Remember_me().Checked = true;", "  Remember_me().Checked = false;"}},
    // A toggle from the keyboard while the box's action is the last one rewrites that action.
    {"check_box_toggled_from_keyboard_while_last", true,
     [](Demo& d) {
       click_item(d, IDC_REMEMBER);
       lab::wait_for([&] { return d.check(IDC_REMEMBER) == BST_CHECKED; });
       lab::press(VK_SPACE);
     },
     [](const Demo& d) { return d.check(IDC_REMEMBER) == BST_UNCHECKED; },
     {"  Remember_me().Checked = false;"}},
    {"three_state_box_cycled_to_indeterminate", true,
     [](Demo& d) {
       click_item(d, IDC_LAB_TRISTATE);
       lab::wait_for([&] { return d.check(IDC_LAB_TRISTATE) == BST_CHECKED; });
       click_item(d, IDC_LAB_TRISTATE);
     },
     [](const Demo& d) { return d.check(IDC_LAB_TRISTATE) == BST_INDETERMINATE; },
     {"  Three_states().CheckedState = tsCHECKED;", "  Three_states().CheckedState = tsINDETERMINATE;"}},
    // The parent checks the non-automatic box while it handles BN_CLICKED: the state it leaves
    // is the one recorded.
    {"manual_check_box_toggled_by_its_parent", true, [](Demo& d) { click_item(d, IDC_LAB_MANUAL); },
     [](const Demo& d) { return d.check(IDC_LAB_MANUAL) == BST_CHECKED; },
     {"  Manual_check().Checked = true;"}},
    {"owner_drawn_toggle_by_mouse", true, [](Demo& d) { click_item(d, IDC_LAB_TOGGLE); },
     [](const Demo& d) { return d.check(IDC_LAB_TOGGLE) == BST_CHECKED; },
     {"  Toggle().Checked = true;"}},
    {"radio_buttons_by_mouse", true,
     [](Demo& d) {
       click_item(d, IDC_LAB_LARGE);
       lab::wait_for([&] { return d.check(IDC_LAB_LARGE) == BST_CHECKED; });
       click_item(d, IDC_LAB_SMALL);
     },
     [](const Demo& d) { return d.check(IDC_LAB_SMALL) == BST_CHECKED; },
     {"  Large().Click();", "  Small().Click();"}},
    {"caption_with_quote_and_backslash", true, [](Demo& d) { click_item(d, IDC_LAB_QUOTED); },
     [](const Demo& d) { return d.check(IDC_LAB_QUOTED) == BST_CHECKED; },
     {"  Say_hi__there().Checked = true;"}},
    // The dialog posts itself IDCANCEL's BN_CLICKED when closed from its system menu: only the
    // close is recorded (a click on Cancel after it would find no window when replayed).
    {"closed_from_system_menu_without_a_cancel_click", true,
     [](Demo&) {
       lab::chord(VK_MENU, VK_SPACE);
       testkit::pump_for(500);
       lab::press('C');
     },
     [](const Demo& d) { return IsWindow(d.lab()) == FALSE; },
     {"  ActiveDialog().Close();"}},
};

TEST(Buttons, RecordedFromRealInput) {
  for (const Scenario& s : kButtonScenarios) lab::run_scenario(s);
}

}  // namespace
