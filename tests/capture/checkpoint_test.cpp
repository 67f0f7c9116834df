// Checkpoint records on the recorder's side: the job text each one makes, and the exact verdict on
// records any local process could forge (the recorder window takes WM_COPYDATA from anyone).
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>

#include "capture/checkpoint.h"
#include "capture/protocol.h"

namespace {

using vantrel::mrCheckpointRec;
using vantrel::RecordVerdict;

// Builds a window-slot record from a value-initialised one, so every field not set here (hwnd,
// row, column, refusal) starts at zero; the cases below depend on that, for instance a cell record
// gets its row and column only afterwards. The value and item texts are copied with their
// terminators, so they must fit those arrays.
mrCheckpointRec record_of(uint32_t property, int64_t number, const char* value, uint32_t item_kind = vantrel::ciNONE,
                          const char* item = "") {
  mrCheckpointRec r{};
  r.slot = ftWINDOW;
  r.property = property;
  r.number = number;
  r.item_kind = item_kind;
  std::strcpy(r.value, value);
  std::strcpy(r.item, item);
  return r;
}

TEST(CheckpointRecord, LineOfEachProperty) {
  struct Case {
    mrCheckpointRec record;
    const char* line;
  } cases[] = {
      {record_of(vantrel::cpTEXT, 0, "Total: \"42\" \\ net"), "Verify(\"Text\", \"Total: \\\"42\\\" \\\\ net\");"},
      {record_of(vantrel::cpSELECTED, 0, "Cream|Nuts"), "Verify(\"Selected\", \"Cream|Nuts\");"},
      {record_of(vantrel::cpSELECTED, 0, ""), "Verify(\"Selected\", \"\");"},
      {record_of(vantrel::cpCHECKED, 1, ""), "Verify(\"Checked\", true);"},
      {record_of(vantrel::cpCHECKED, 0, ""), "Verify(\"Checked\", false);"},
      {record_of(vantrel::cpENABLED, 0, ""), "Verify(\"Enabled\", false);"},
      {record_of(vantrel::cpPOS, -25, ""), "Verify(\"Pos\", -25);"},
      {record_of(vantrel::cpCHECKED_STATE, BST_UNCHECKED, ""), "Verify(\"CheckedState\", tsUNCHECKED);"},
      {record_of(vantrel::cpCHECKED_STATE, BST_CHECKED, ""), "Verify(\"CheckedState\", tsCHECKED);"},
      {record_of(vantrel::cpCHECKED_STATE, BST_INDETERMINATE, ""), "Verify(\"CheckedState\", tsINDETERMINATE);"},
      {record_of(vantrel::cpCHECKED, 1, "", vantrel::ciTREE_ITEM, "1|2"),
       "ItemByNumPath(\"1|2\").Verify(\"Checked\", true);"},
      {record_of(vantrel::cpTEXT, 0, "inch", vantrel::ciOPTION_ITEM, "Display|\"Units\""),
       "GetItemByPath(\"Display|\\\"Units\\\"\").Verify(\"Text\", \"inch\");"},
  };
  // Each expected line is compared whole, semicolon included.
  for (const Case& c : cases) EXPECT_EQ(c.line, vantrel::checkpoint_line(c.record));
  // A cell needs a row and a column, which record_of cannot set, so it is checked apart; the
  // expected text puts the row first, Cell(2,1).
  mrCheckpointRec cell = record_of(vantrel::cpCELL, 0, "Beam");
  cell.row = 2;
  cell.column = 1;
  EXPECT_EQ("Verify(\"Cell(2,1)\", \"Beam\");", vantrel::checkpoint_line(cell));
}

// Each case starts from a copy of an accepted record and changes one thing, so the verdict shows
// which single check rejects it.
TEST(CheckpointRecord, VerdictOnForgedRecords) {
  // A window of this thread stands for the recorded thread's.
  HWND window = CreateWindowExA(0, "STATIC", "x", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, window);
  const DWORD thread = GetCurrentThreadId();
  // The good record holds a text check with a real window handle; it must come back accepted
  // unchanged.
  const mrCheckpointRec good = [&] {
    mrCheckpointRec r = record_of(vantrel::cpTEXT, 0, "ok");
    r.hwnd = reinterpret_cast<uint64_t>(window);
    return r;
  }();
  struct Case {
    const char* what;
    void (*change)(mrCheckpointRec&);
    RecordVerdict verdict;
  } cases[] = {
      {"as sent", [](mrCheckpointRec&) {}, RecordVerdict::accepted},
      {"a value without its end", [](mrCheckpointRec& r) { std::memset(r.value, 'a', sizeof r.value); },
       RecordVerdict::bad_content},
      {"an item path without its end", [](mrCheckpointRec& r) { std::memset(r.item, 'a', sizeof r.item); },
       RecordVerdict::bad_content},
      {"a slot past the recorders", [](mrCheckpointRec& r) { r.slot = ftLOGGER; }, RecordVerdict::bad_content},
      {"no property", [](mrCheckpointRec& r) { r.property = vantrel::cpNONE; }, RecordVerdict::bad_content},
      {"an unknown property", [](mrCheckpointRec& r) { r.property = 99; }, RecordVerdict::bad_content},
      {"an unknown item kind", [](mrCheckpointRec& r) { r.item_kind = 7; }, RecordVerdict::bad_content},
      {"an item kind without a path", [](mrCheckpointRec& r) { r.item_kind = vantrel::ciTREE_ITEM; },
       RecordVerdict::bad_content},
      {"a check that is neither true nor false",
       [](mrCheckpointRec& r) {
         // A check carries its answer in number, where only 0 and 1 are expected, so 2 is refused.
         r.property = vantrel::cpCHECKED;
         r.number = 2;
       },
       RecordVerdict::bad_content},
      {"a check state past indeterminate",
       [](mrCheckpointRec& r) {
         // Check states run from BST_UNCHECKED to BST_INDETERMINATE, so 3 is past the end.
         r.property = vantrel::cpCHECKED_STATE;
         r.number = 3;
       },
       RecordVerdict::bad_content},
      {"a cell at row 0", [](mrCheckpointRec& r) { r.property = vantrel::cpCELL; }, RecordVerdict::bad_content},
      {"a refusal beside a recorded value", [](mrCheckpointRec& r) { r.refusal = vantrel::crNO_WINDOW; },
       RecordVerdict::bad_content},
      {"no window", [](mrCheckpointRec& r) { r.hwnd = 0; }, RecordVerdict::foreign_window},
      {"the desktop's window", [](mrCheckpointRec& r) { r.hwnd = reinterpret_cast<uint64_t>(GetDesktopWindow()); },
       RecordVerdict::foreign_window},
      {"nothing recorded, and why",
       [](mrCheckpointRec& r) {
         // A record that holds nothing but a known refusal reports why no checkpoint was taken and
         // is accepted; the next two cases show that the refusal must be present and must not pass
         // kLastCheckpointRefusal.
         r = mrCheckpointRec{};
         r.refusal = vantrel::crNO_WINDOW;
       },
       RecordVerdict::accepted},
      {"nothing recorded, without a reason", [](mrCheckpointRec& r) { r = mrCheckpointRec{}; },
       RecordVerdict::bad_content},
      {"nothing recorded, for a reason there is not",
       [](mrCheckpointRec& r) {
         r = mrCheckpointRec{};
         r.refusal = vantrel::kLastCheckpointRefusal + 1;
       },
       RecordVerdict::bad_content},
      {"nothing recorded, with a window",
       [](mrCheckpointRec& r) {
         // Slot and property are cleared here, but hwnd is kept from the good record, and a
         // refusal that still names a window must be refused.
         r.slot = 0;
         r.property = vantrel::cpNONE;
         r.refusal = vantrel::crTOO_LONG;
       },
       RecordVerdict::bad_content},
  };
  for (const Case& c : cases) {
    mrCheckpointRec r = good;
    c.change(r);
    EXPECT_EQ(c.verdict, vantrel::check_checkpoint(&r, sizeof r, thread)) << c.what;
  }
  // A size one byte short and a null pointer must both be turned away before any field is read.
  EXPECT_EQ(RecordVerdict::bad_kind_or_size, vantrel::check_checkpoint(&good, sizeof good - 1, thread));
  EXPECT_EQ(RecordVerdict::bad_kind_or_size, vantrel::check_checkpoint(nullptr, sizeof good, thread));
  // Destroyed only when no ASSERT above has ended the test.
  DestroyWindow(window);
}

}  // namespace
