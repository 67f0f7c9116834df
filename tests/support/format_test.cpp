// The formatter reproduces the C runtime's conversions that the recorded texts rely on.
#include <gtest/gtest.h>

#include <cstdint>

#include "support/format.h"
#include "support/strings.h"

using vantrel::format;

#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wformat"
#pragma GCC diagnostic ignored "-Wformat-extra-args"
#endif

// The "I" prefix takes a size_t and "I64" a 64-bit integer; a width of 08 only pads, so 0xABC
// gives 00000ABC while the 13-digit value 12345FFEE0011 prints whole rather than being cut to
// eight.
TEST(Format, MicrosoftSizePrefixesAndWidths) {
  EXPECT_EQ(": 00000ABC", format(": %08IX", static_cast<size_t>(0xABC)));
  EXPECT_EQ(": 12345FFEE0011", format(": %08IX", static_cast<size_t>(0x12345FFEE0011ull)));
  EXPECT_EQ("4294967296", format("%I64i", static_cast<int64_t>(4294967296ll)));
  // The most negative 64-bit value keeps its sign and all 19 digits, and UINT64_MAX prints
  // unsigned with all 20.
  EXPECT_EQ("-9223372036854775808", format("%I64i", INT64_MIN));
  EXPECT_EQ("18446744073709551615", format("%I64u", UINT64_MAX));
  EXPECT_EQ("MouseDown(-3, 17, 0, 1);", format("MouseDown(%d, %d, %d, %d);", -3, 17, 0, 1));
  EXPECT_EQ("'a' x", format("'%s' %c", "a", 'x'));
  // An empty string argument yields an empty result, not a failure.
  EXPECT_EQ("", format("%s", ""));
}

TEST(Format, PercentDOfA64BitValuePrintsItsLow32Bits) {
  // Every variadic argument takes an 8-byte slot on x64; "%d" reads the low half of it.
  EXPECT_EQ("5", format("%d", static_cast<int64_t>(0x100000005ll)));
  // Only the low 32 bits 0xFFFFFFFF reach "%d", and as a signed int all ones read as -1.
  EXPECT_EQ("-1", format("%d", static_cast<int64_t>(0x00000000FFFFFFFFll)));
  // 4294967296 is 0x100000000, whose low half is 0; the next "%d" still finds 7 because it has its
  // own slot.
  EXPECT_EQ("0 7", format("%d %d", static_cast<int64_t>(4294967296ll), 7));
}

// A 5000-character result must come back whole, and append_format adds to the existing text ("a")
// instead of replacing it.
TEST(Format, LongOutputAndAppend) {
  const std::string big(5000, 'x');
  EXPECT_EQ(big + "!", format("%s!", big.c_str()));
  std::string out = "a";
  vantrel::append_format(out, "%d-%s", 12, "b");
  EXPECT_EQ("a12-b", out);
}

// bounded_text reads at most the given count and stops earlier at a zero byte; a null pointer
// yields empty text.
TEST(Strings, BoundedTextStopsAtFieldEnd) {
  const char field[4] = {'a', 'b', 'c', 'd'};  // no terminating zero
  EXPECT_EQ("abcd", vantrel::bounded_text(field, sizeof field));
  const char shorter[4] = {'a', 0, 'c', 'd'};
  EXPECT_EQ("a", vantrel::bounded_text(shorter, sizeof shorter));
  EXPECT_EQ("", vantrel::bounded_text(nullptr, 10));
}

TEST(Strings, CaseAndTrim) {
  // Only ASCII letters change case; the byte 0xC4 passes through as it is.
  EXPECT_EQ("idc_ok\xC4", vantrel::to_lower("IDC_Ok\xC4"));
  EXPECT_EQ("IDC_OK", vantrel::to_upper("idc_ok"));
  EXPECT_EQ("a b", vantrel::trim(" \t a b\r\n"));
  EXPECT_EQ("", vantrel::trim(" \t "));
  EXPECT_TRUE(vantrel::ends_with("demo.rc", ".rc"));
  // A suffix longer than the text is never its ending.
  EXPECT_FALSE(vantrel::ends_with("rc", ".rc"));
}
