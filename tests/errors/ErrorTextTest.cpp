/*
 * Checks the message text for each error number in a table, and the common fallback text for
 * numbers that have none.
 */
#include <gtest/gtest.h>

#include "errors/ErrorText.h"

namespace tolvarn {
namespace {

TEST(ErrorText, EveryNumberTheProgramCanMeet) {
  const std::pair<ErrorNumber, const char*> table[] = {
      {5, "Illegal function call"},  {7, "Out of memory"},
      {14, "Out of string space"},   {24, "Device timeout"},
      {25, "Device fault"},          {27, "Out of paper"},
      {52, "Bad file name or number"}, {53, "File not found"},
      {54, "Bad file mode"},         {55, "File already open"},
      {57, "Device I/O error"},      {61, "Disk full"},
      {62, "Input past end of file"}, {63, "Bad record number"},
      {64, "Bad file name"},         {67, "Too many files"},
      {68, "Device unavailable"},    {70, "Permission denied"},
      {71, "Disk not ready"},        {72, "Disk-media error"},
      {73, "Feature unavailable"},   {75, "Path/File access error"},
      {76, "Path not found"},        {80, "Feature removed"},
  };
  // The number is added to a failure's message, since the texts alone would not name the row.
  for (const auto& [number, text] : table) EXPECT_EQ(ErrorText(number), text) << number;
}

TEST(ErrorText, NumbersWithoutAnEntry) {
  // These lie before, between and after the table's entries: 6 falls between 5 and 7, 56 between
  // 55 and 57, and 81 just past the last, 80.
  for (ErrorNumber number : {0, 1, 6, 51, 56, 74, 81, 255}) {
    EXPECT_EQ(ErrorText(number), "Unprintable error") << number;
  }
}

}  // namespace
}  // namespace tolvarn
