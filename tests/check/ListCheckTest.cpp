// What the setup checker says of a number list's items: its end, the items
// a run compares, and the items that cannot do what they seem to.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check/ListCheck.h"

namespace tolvarn {
namespace {

// Builds a list that ends properly: the marker is itself the last item, and the two flags are the
// reverse of those in the lists below that lack a marker.
NumberListItems withMarker(std::vector<std::string> items) {
  items.push_back("EOF");
  return {std::move(items), {}, true, false, std::nullopt};
}

// The text also holds the verdict line, so a test either compares all of it or searches it for one
// finding.
std::string reportOf(const NumberListItems& list) {
  CheckReport report;
  reportNumberListItems(list, "the number list", report);
  return report.text();
}

// The second entry has 11 characters, within the 12 columns of a sender id. Comparing the whole
// text means that any finding at all fails the test.
TEST(ListCheck, AListOfPlainEntriesHasNothingToSay) {
  EXPECT_EQ(reportOf(withMarker({"0123456789", "+49 30 1234"})), "result: nothing looks wrong\n");
}

TEST(ListCheck, ItemsComparedStopAtTheMarkerAndAtFiveHundred) {
  // The marker ends the list and is not counted, so three items with EOF among them compare as 2.
  EXPECT_EQ(itemsCompared(withMarker({"A", "B"})), 2u);
  // Without a marker every item there is counts.
  EXPECT_EQ(itemsCompared(NumberListItems{{"A", "B", "C"}, {}, false, true, std::nullopt}), 3u);
  // Here the limit of 500 comes long before the marker, which is item 701.
  EXPECT_EQ(itemsCompared(withMarker(std::vector<std::string>(700, "X"))), 500u);
  EXPECT_EQ(itemsCompared(withMarker({})), 0u);
}

// Each row is built to bring out one finding. The long entry has 13 characters, one more than a
// sender id can hold, and the near marker differs from EOF both in its blanks and in its mixed
// case.
TEST(ListCheck, EachItemThatCannotDoWhatItSeemsToIsNamed) {
  const struct {
    const char* name;
    NumberListItems list;
    const char* finding;
  } cases[] = {
      {"missing marker",
       {{"A", "B"}, {}, false, true, std::nullopt},
       "error: the number list ends before its end marker EOF, after 2 items: for a sender not "
       "on it a run ends in error 62\n  fix: end the list with a line that holds EOF\n"},
      // This fax is decided: the list fails only other senders' runs.
      {"missing marker, the sender on the list",
       {{"A", "B"}, {}, false, true, std::string("B")},
       "warning: the number list ends before its end marker EOF, after 2 items: for a sender "
       "not on it a run ends in error 62, though this fax's sender is on it\n"},
      {"empty item", withMarker({"A", ""}),
       "warning: item 2 of the number list is empty (a blank line?): an empty item matches a fax "
       "whose sender id is empty, and a run then does not forward it\n"},
      {"too long", withMarker({"0123456789012"}),
       "warning: item 1 \"0123456789012\" of the number list is longer than the 12 columns of a "
       "sender id, so never matches\n"},
      {"near marker", withMarker({" Eof "}),
       "warning: item 1 \" Eof \" of the number list looks like the end marker but is none: only "
       "EOF or eof, as a whole item, ends the list\n"},
      {"repeat", withMarker({"A", "B", "A"}),
       "warning: the number list holds repeats: item 3 \"A\" repeats item 1\n"},
  };
  for (const auto& c : cases) {
    // The finding is searched for, not compared with the whole, since the verdict follows it in
    // the text.
    EXPECT_NE(reportOf(c.list).find(c.finding), std::string::npos) << c.name << ":\n"
                                                                   << reportOf(c.list);
  }
}

// Items 1 and 3 are equal, so a plain comparison would call them a repeat. They must be named
// once, as empty, and not a second time as repeats.
TEST(ListCheck, EmptyItemsAreNoRepeats) {
  const std::string report = reportOf(withMarker({"", "A", ""}));
  EXPECT_NE(report.find("items 1 and 3 of the number list are empty"), std::string::npos) << report;
  EXPECT_EQ(report.find("repeats"), std::string::npos) << report;
}

TEST(ListCheck, AMarkerPastFiveHundredIsNeverRead) {
  std::vector<std::string> items;
  // Each item is its own position as text, so none repeats another and the message can be checked
  // by eye: item 501 is "501". The marker comes 503rd, and the 2 entries counted past the limit
  // are 501 and 502 without it.
  for (int i = 1; i <= 502; ++i) items.push_back(std::to_string(i));
  const std::string report = reportOf(withMarker(items));
  EXPECT_NE(report.find("warning: the number list has no end marker EOF among its first 500 "
                        "items: a run reads those 500 and no more\n"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("warning: the number list has 2 entries after its 500th item, from "
                        "item 501 \"501\" on: a run never reads them\n"),
            std::string::npos)
      << report;
}

// Both kinds of finding name five items and count the rest. The eight long entries give five names
// and 3 more. Of the eight "R" items, 9 to 16, the first is the original and seven are repeats: 10
// to 14 are named, and 2 more counted.
TEST(ListCheck, LongListsOfFindingsAreCut) {
  std::vector<std::string> items;
  for (int i = 0; i < 8; ++i) items.push_back("TOO-LONG-ENTRY" + std::to_string(i));
  for (int i = 0; i < 8; ++i) items.push_back("R");
  const std::string report = reportOf(withMarker(items));
  EXPECT_NE(report.find("items 1 \"TOO-LONG-ENTRY0\", 2 \"TOO-LONG-ENTRY1\", 3 "
                        "\"TOO-LONG-ENTRY2\", 4 \"TOO-LONG-ENTRY3\", 5 \"TOO-LONG-ENTRY4\" and 3 "
                        "more of the number list are longer"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("item 14 \"R\" repeats item 9; and 2 more\n"), std::string::npos) << report;
}

}  // namespace
}  // namespace tolvarn
