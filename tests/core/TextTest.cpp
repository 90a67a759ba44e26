/*
 * Pins down the one-based text functions: counts past the end are cut to what is there, a start
 * past the end gives empty text, and negative counts or positions below one raise error 5.
 */
#include <gtest/gtest.h>

#include "core/Text.h"
#include "support/Raised.h"

namespace tolvarn {
namespace {

TEST(Text, RightAndMiddle) {
  EXPECT_EQ(rightText("C:\\NAME.EXT", 8), "NAME.EXT");
  EXPECT_EQ(rightText("AB", 5), "AB");
  EXPECT_EQ(rightText("AB", 0), "");
  EXPECT_EQ(middleText("ABCDEF", 2, 3), "BCD");
  EXPECT_EQ(middleText("ABCDEF", 5, 12), "EF");
  EXPECT_EQ(middleText("ABCDEF", 7, 12), "");
  EXPECT_EQ(middleText("ABCDEF", 1, 0), "");
}

TEST(Text, NegativeCountsAndPositionsBelowOneRaiseFive) {
  EXPECT_EQ(test::raisedBy([] { (void)rightText("AB", -1); }), 5);
  EXPECT_EQ(test::raisedBy([] { (void)middleText("AB", 0, 1); }), 5);
  EXPECT_EQ(test::raisedBy([] { (void)middleText("AB", 1, -1); }), 5);
}

}  // namespace
}  // namespace tolvarn
