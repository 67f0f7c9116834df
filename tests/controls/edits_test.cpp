// Edit boxes recorded from real typing and spinning on the demo's Control Lab, and the changes
// the program makes itself, which are not recorded.
#include <gtest/gtest.h>

#include "demo_protocol.h"
#include "lab_session.h"

using lab::Demo;
using lab::Scenario;

namespace {

void type_into(Demo& d, int id, const std::string& text) {
  lab::click_center(d.item(id));
  lab::type_text(text);
}

std::string long_text() {
  std::string text;
  for (int i = 0; text.size() < 300; ++i) text += static_cast<char>('a' + i % 26);
  return text;
}

const Scenario kEditScenarios[] = {
    {"typing_one_edit", true, [](Demo& d) { type_into(d, IDC_LAB_FIRST, "hello"); },
     [](const Demo& d) { return d.text(IDC_LAB_FIRST) == "hello"; },
     {"  Edit_demoIDC_LAB_FIRST().Text = \"hello\";"}},
    {"typing_first_second_first", true,
     [](Demo& d) {
       type_into(d, IDC_LAB_FIRST, "one");
       type_into(d, IDC_LAB_SECOND, "two");
       type_into(d, IDC_LAB_FIRST, "!");
     },
     [](const Demo& d) { return d.text(IDC_LAB_FIRST).size() == 4; },
     {"  Edit_demoIDC_LAB_FIRST().Text = \"one\";", "  Edit_demoIDC_LAB_SECOND().Text = \"two\";",
      "  Edit_demoIDC_LAB_FIRST().Text = \"one!\";"}},
    {"typed_quote_and_backslash", true, [](Demo& d) { type_into(d, IDC_LAB_SECOND, "say \"hi\" \\ now"); },
     [](const Demo& d) { return d.text(IDC_LAB_SECOND) == "say \"hi\" \\ now"; },
     {"  Edit_demoIDC_LAB_SECOND().Text = \"say \\\"hi\\\" \\\\ now\";"}},
    {"text_of_300_characters_cut_to_259", true, [](Demo& d) { type_into(d, IDC_LAB_LONG, long_text()); },
     [](const Demo& d) { return d.text(IDC_LAB_LONG).size() == 300; },
     {"  Edit_demoIDC_LAB_LONG().Text = \"" + long_text().substr(0, 259) + "\";"},
     // The replay types the 259 recorded characters.
     [](const std::string& state) {
       std::string implied = state;
       const size_t at = implied.find(long_text());
       if (at != std::string::npos) implied.replace(at, long_text().size(), long_text().substr(0, 259));
       return implied;
     }},
    // WM_SETTEXT and EM_REPLACESEL sent by the program.
    {"program_made_changes_not_recorded", true,
     [](Demo& d) {
       lab::click_center(d.item(IDC_LAB_FILL));
       lab::wait_for([&] { return d.text(IDC_LAB_NOTE) == demo::kLabFillText; });
       lab::click_center(d.item(IDC_LAB_APPEND));
     },
     [](const Demo& d) { return d.text(IDC_LAB_NOTE) == std::string(demo::kLabFillText) + demo::kLabAppendText; },
     {"  Fill().Click();", "  Append().Click();"}},
    // Six nested program-made changes: five are marked as the program's while they run, and the
    // sixth, which no slot is left for, was not made by the user's input either.
    {"six_nested_program_changes", true, [](Demo& d) { lab::click_center(d.item(IDC_LAB_CHAIN)); },
     [](const Demo& d) { return d.text(IDC_LAB_CHAIN6) == "link 6"; },
     {"  Chain().Click();"}},
    // EN_CHANGE (and CBN_SELCHANGE) from a disabled and a hidden control, not caused by
    // WM_SETTEXT.
    {"disabled_and_hidden_controls_changed_by_program", true, [](Demo& d) { lab::click_center(d.item(IDC_LAB_STAMP)); },
     [](const Demo& d) {
       return d.text(IDC_LAB_DISABLED_EDIT) == "x" && d.text(IDC_LAB_HIDDEN_EDIT) == "x" &&
              d.selection(IDC_LAB_DISABLED_COMBO) == 1 && d.selection(IDC_LAB_HIDDEN_COMBO) == 1;
     },
     {"  Stamp().Click();"}},
    {"up_down_spun_twice", true,
     [](Demo& d) {
       lab::click_spin(d.item(IDC_LAB_COUNT_SPIN), true);
       lab::wait_for([&] { return d.text(IDC_LAB_COUNT) == "6"; });
       lab::click_spin(d.item(IDC_LAB_COUNT_SPIN), true);
     },
     [](const Demo& d) { return d.text(IDC_LAB_COUNT) == "7"; },
     {"  Edit_demoIDC_LAB_COUNT().Text = \"7\";"}},
    // A right click opens the edit's own context menu; neither it nor Escape is recorded.
    {"context_menu_on_edit_not_recorded", true,
     [](Demo& d) {
       lab::click(d.item(IDC_LAB_FIRST), POINT{8, 6}, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
       lab::wait_for([&] { return userinput::open_menus(d.frame()) > 0; });
       lab::press(VK_ESCAPE);
     },
     [](const Demo&) { return true; },
     {}},
};

TEST(Edits, RecordedFromRealInput) {
  for (const Scenario& s : kEditScenarios) lab::run_scenario(s);
}

}  // namespace
