/*
 * Checks the messages of two known error numbers and the fallback text for number 1.
 */
#include <gtest/gtest.h>

#include "run/ErrorText.h"

namespace tolvarn {
namespace {

TEST(ErrorText, KnownAndUnknownNumbers) {
  EXPECT_EQ(ErrorText(52), "Bad file name or number");
  EXPECT_EQ(ErrorText(75), "Path/File access error");
  EXPECT_EQ(ErrorText(1), "Unprintable error");
}

}  // namespace
}  // namespace tolvarn
