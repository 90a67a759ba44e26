/*
 * Checks that rightText and middleText clip to the text they are given, with positions counted
 * from 1, and raise error 5 for a negative count or a position below 1.
 */
#include <gtest/gtest.h>

#include "core/RaiseError.h"
#include "core/Text.h"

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
  auto numberOf = [](auto call) {
    try {
      call();
    } catch (const RaisedError& raised) {
      return raised.number;
    }
    // Zero means the call raised nothing, so a missing raise fails the comparison with 5.
    return ErrorNumber{0};
  };
  EXPECT_EQ(numberOf([] { (void)rightText("AB", -1); }), 5);
  EXPECT_EQ(numberOf([] { (void)middleText("AB", 0, 1); }), 5);
  EXPECT_EQ(numberOf([] { (void)middleText("AB", 1, -1); }), 5);
}

}  // namespace
}  // namespace tolvarn
