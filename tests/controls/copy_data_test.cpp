// The combo box recorder's text for a selection record, on a combo box of this process: the item's
// text quoted, or its index when there is no text (an empty item, nothing selected).
#include <gtest/gtest.h>

#include <windows.h>

#include "capture/factory_table.h"
#include "capture/protocol.h"
#include "recorder/vantrel.h"
#include "window/mrBaseWindow.h"

TEST(Combos, SelectionRecordGivesTheItemTextOrItsIndex) {
  HWND combo = CreateWindowExA(0, "ComboBox", "", WS_POPUP | CBS_DROPDOWNLIST, 0, 0, 100, 100, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(nullptr, combo);
  for (const char* item : {"Blue", "", "Q\"uote\\d"}) SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  mrRecorder recorder;
  const struct {
    int64_t index;
    const char* text;
  } cases[] = {
      {0, "SelectItemByName(\"Blue\");"},
      {1, "SelectItem(1);"},
      {-1, "SelectItem(-1);"},
      {2, "SelectItemByName(\"Q\\\"uote\\\\d\");"},
      {7, "SelectItem(7);"},
  };
  for (const auto& c : cases) {
    const vantrel::mrComboRec record{vantrel::crSELECTION_CHANGED, 0, reinterpret_cast<uint64_t>(combo), c.index};
    recorder.copy_data(ftCOMBO_BOX, &record, sizeof record);
    ASSERT_FALSE(recorder.get_actions().empty());
    const auto* made = dynamic_cast<const mrBaseWindow*>(recorder.get_actions().back().get());
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(c.text, made->get_action_string()) << c.index;
  }
  EXPECT_EQ(5u, recorder.get_actions().size()) << "each selection is an action of its own";
  DestroyWindow(combo);
}
