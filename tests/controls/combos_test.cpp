// Combo boxes and the group combo recorded from real mouse and keyboard input: selections in
// drop-down lists (the list is a top-level "ComboLBox" window under Wine), by arrow keys, in an
// owner-drawn combo without texts, text typed into a drop-down combo's edit, and the group combo
// with its headings.
#include <gtest/gtest.h>

#include "demo_protocol.h"
#include "lab_session.h"

using lab::Demo;
using lab::Scenario;

namespace {

// Gives a drop-down-list combo the focus without changing its selection.
void focus_combo(Demo& d, int id, bool in_pane = false) {
  lab::click_center(d.item(id, in_pane));
  lab::press(VK_ESCAPE);
}

const Scenario kComboScenarios[] = {
    {"pick_from_dropped_list_by_mouse", true, [](Demo& d) { lab::pick_from_list(d, d.item(IDC_LAB_SIZE), 1); },
     [](const Demo& d) { return d.selection(IDC_LAB_SIZE) == 1; },
     {"  ComboBox_demoIDC_LAB_SIZE().SelectItemByName(\"Medium\");"}},
    {"select_by_arrow_key_and_item_with_quote_and_backslash", true,
     [](Demo& d) {
       focus_combo(d, IDC_LAB_SIZE);
       lab::press(VK_DOWN);
       lab::wait_for([&] { return d.selection(IDC_LAB_SIZE) == 1; });
       lab::press(VK_DOWN);
     },
     [](const Demo& d) { return d.selection(IDC_LAB_SIZE) == 2; },
     {"  ComboBox_demoIDC_LAB_SIZE().SelectItemByName(\"Medium\");",
      "  ComboBox_demoIDC_LAB_SIZE().SelectItemByName(\"Size \\\"L\\\" \\\\ wide\");"}},
    // Owner-drawn without stored strings: no text to give, so the index.
    {"owner_drawn_items_without_text_by_index", true, [](Demo& d) { lab::pick_from_list(d, d.item(IDC_LAB_COLOUR), 2); },
     [](const Demo& d) { return d.selection(IDC_LAB_COLOUR) == 2; },
     {"  ComboBox_demoIDC_LAB_COLOUR().SelectItem(2);"}},
    {"drop_down_combo_typed_then_picked", true,
     [](Demo& d) {
       HWND edit = GetWindow(d.item(IDC_LAB_CITY), GW_CHILD);
       lab::click_center(edit);
       lab::type_text("Lisbon");
       lab::wait_for([&] { return d.text(IDC_LAB_CITY) == "Lisbon"; });
       lab::pick_from_list(d, d.item(IDC_LAB_CITY), 3);
     },
     [](const Demo& d) { return d.text(IDC_LAB_CITY) == "Rome"; },
     // The combo's own edit has ID 1001, which the demo's header names IDC_TOOLBAR.
     {"  Edit_demoIDC_TOOLBAR().Text = \"Lisbon\";", "  ComboBox_demoIDC_LAB_CITY().SelectItemByName(\"Rome\");"}},
    // Steel under Metals, then the heading Woods (nothing), then an item under no heading, then
    // one with a quote and a backslash.
    {"group_combo_items_and_headings", true,
     [](Demo& d) {
       HWND material = d.item(IDC_LAB_MATERIAL);
       lab::pick_from_list(d, material, 2);
       lab::wait_for([&] { return d.selection(IDC_LAB_MATERIAL) == 2; });
       lab::pick_from_list(d, material, 4);
       lab::wait_for([&] { return d.selection(IDC_LAB_MATERIAL) == 4; });
       lab::pick_from_list(d, material, 0);
       lab::wait_for([&] { return d.selection(IDC_LAB_MATERIAL) == 0; });
       lab::pick_from_list(d, material, 6);
     },
     [](const Demo& d) { return d.selection(IDC_LAB_MATERIAL) == 6; },
     {"  GroupCombo_demoIDC_LAB_MATERIAL().SelectItemByName(\"Metals\", \"Steel\");",
      "  GroupCombo_demoIDC_LAB_MATERIAL().SelectItemByName(\"\", \"Any material\");",
      "  GroupCombo_demoIDC_LAB_MATERIAL().SelectItemByName(\"Woods\", \"Pine \\\"knotty\\\" \\\\ soft\");"}},
    // An extended combo box that is not a group combo is a plain combo box.
    {"extended_combo_not_a_group_combo", false,
     [](Demo& d) {
       focus_combo(d, IDC_LAYER_COMBOEX, true);
       lab::press(VK_DOWN);
     },
     [](const Demo& d) { return d.selection(IDC_LAYER_COMBOEX, true) == 1; },
     {"  ComboBox_demoIDC_LAYER_COMBOEX().SelectItemByName(\"Doors\");"}},
};

TEST(Combos, RecordedFromRealInput) {
  for (const Scenario& s : kComboScenarios) lab::run_scenario(s);
}

}  // namespace
