/*
 * Checks how a file's bytes are split into items: line ends, commas, blanks, quotes, NULs, Ctrl-Z,
 * the 512-byte buffer edges and the length limit. A case holds the bytes and a list of reads,
 * which are made one after another on a single open channel, so each starts where the one before
 * it stopped. For each read both the error number and the delivered items are compared, on both
 * drive kinds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/ItemReader.h"
#include "support/InputTesting.h"

namespace tolvarn::test {
namespace {

using namespace std::string_literals;

// One readItems call: how many items it asks for, the items it delivers and
// the number it fails with after them (error::None when it succeeds).
struct Read {
  int count;
  // Lists only what is delivered before a failure, so it may be shorter than the count; on success
  // it has to hold exactly that many.
  std::vector<std::string> items;
  ErrorNumber error = error::None;
};

struct ItemCase {
  std::string name;
  std::string bytes;
  std::vector<Read> reads;
};

void PrintTo(const ItemCase& itemCase, std::ostream* out) { *out << itemCase.name; }

// Used twice in a row where the end must be lasting and not be passed by a second attempt.
const Read PastEnd{1, {}, error::InputPastEndOfFile};

std::string repeated(char c, std::size_t n) { return std::string(n, c); }

// Puts a NUL behind each character, so 32766 letters become 65532 bytes that must still fit, as
// NULs are dropped before the length is counted.
std::string withNuls(const std::string& text) {
  std::string result;
  for (char c : text) {
    result += c;
    result += '\0';
  }
  return result;
}

// The limit is 32766 characters of raw text. Trailing spaces count although they are trimmed
// later, so 32760 letters and 7 spaces fail. An opening quote counts and the closing one does not:
// 1 + 32765 passes, 1 + 32766 fails. The buffer cases place a line end around byte 512: 511
// letters put CR last in the first buffer and LF first in the next, while 510 letters let both
// just fit. A quote behind a tab no longer protects commas, yet it is still removed from the front
// of the item.
const std::vector<ItemCase> ItemCases = {
    {"EmptyFile", "", {PastEnd}},
    {"NoLineEndAtTheEnd", "ABC", {{1, {"ABC"}}, PastEnd}},
    {"CtrlZEndsTheDataForGood",
     "ABC\r\n\x1A"
     "DEF\r\n",
     {{1, {"ABC"}}, PastEnd, PastEnd}},
    {"CtrlZInsideAnItem",
     "AB\x1A"
     "CD,EF",
     {{1, {"AB"}}, PastEnd}},
    {"EmptyLineIsAnEmptyItem", "ABC\r\n\r\n", {{1, {"ABC"}}, {1, {""}}, PastEnd}},
    {"BlanksAndTabsOnlyAreAnEmptyItem", "  \t \r\nX", {{2, {"", "X"}}}},
    {"CommaAtTheEndOfTheData", "ABC,", {{1, {"ABC"}}, PastEnd}},
    {"SpacesAfterTheLastComma", "ABC,   ", {{1, {"ABC"}}, PastEnd}},
    {"CommaAtTheEndOfALine", "A,\r\nB", {{3, {"A", "", "B"}}}},
    {"InnerBlanksStayOuterGo", "  A B  ,C", {{2, {"A B", "C"}}}},
    {"LeadingTabDropped", "\tA  ", {{1, {"A"}}}},
    {"TrailingTabStays", "A\t\r\n", {{1, {"A\t"}}, PastEnd}},
    {"QuotedKeepsBlanksAndCommas", "\"  X, Y  \"", {{1, {"  X, Y  "}}, PastEnd}},
    {"TextBehindAClosingQuoteIsTheNextItem", "\"ABC\"DEF,G", {{3, {"ABC", "DEF", "G"}}}},
    {"QuotedRunsAcrossLines", "\"A\r\nB,C\"\r\nD", {{2, {"A\r\nB,C", "D"}}}},
    {"SpacesAfterClosingQuoteThenLineEnd", "\"A\"   \r\nB", {{2, {"A", "B"}}}},
    {"UnclosedQuoteRunsToTheEnd", "\"AB\r\nCD,E", {{1, {"AB\r\nCD,E"}}, PastEnd}},
    {"TabBeforeQuoteLeavesCommasUnprotected", "\t\"A,B\"", {{2, {"A", "B\""}}, PastEnd}},
    {"LineFeedBeforeQuote", "\"P\"\n\"A,B\"", {{3, {"P", "A", "B\""}}}},
    {"QuoteInsideAnUnquotedItem", "A\"B\"C", {{1, {"A\"B\"C"}}}},
    {"TextAfterALeadingQuoteIsDiscarded", " \t\"AB\"CD,E", {{2, {"AB", "E"}}}},
    {"LineFeedsJoinLines", "A\nB\n", {{1, {"AB"}}, PastEnd}},
    {"CarriageReturnAfterLineFeedsIsDropped", "A\n\rB\r\nC", {{2, {"AB", "C"}}}},
    {"CarriageReturnsEndLines", "A\rB\r", {{2, {"A", "B"}}, PastEnd}},
    {"NulsAreNeverPartOfAnItem", "\0A\0B\0,\0\"C\0D\"\0"s, {{2, {"AB", "CD"}}, PastEnd}},
    {"NulBeforeAQuote", "\0\"X,Y\""s, {{1, {"X,Y"}}}},
    {"OneReadSpansLines", "A\r\nB\r\nC\r\n", {{3, {"A", "B", "C"}}, PastEnd}},
    {"SameItemsOnOneLine", "A,B,C", {{3, {"A", "B", "C"}}, PastEnd}},
    {"NextReadGoesOnMidLine", "A,B\r\nC", {{1, {"A"}}, {2, {"B", "C"}}}},
    {"FailureLeavesEarlierItemsDelivered", "A,B", {{3, {"A", "B"}, error::InputPastEndOfFile}}},
    {"LineEndAcrossTheBufferRefill",
     repeated('X', 511) + "\r\nY",
     {{2, {repeated('X', 511), "Y"}}, PastEnd}},
    {"ItemAcrossTheBufferRefill", repeated('X', 700) + ",Y", {{2, {repeated('X', 700), "Y"}}}},
    {"LineEndAtTheBufferEnd",
     repeated('X', 510) + "\r\nY",
     {{2, {repeated('X', 510), "Y"}}, PastEnd}},
    {"CommaFirstInTheNextBuffer",
     repeated('X', 512) + ",Y",
     {{2, {repeated('X', 512), "Y"}}, PastEnd}},
    {"BlanksBeforeTheEndOfAnItem", "A B\t,C \r\nD", {{3, {"A B\t", "C", "D"}}, PastEnd}},
    {"NulBeforeTheComma", "AB\0,C\0\r\nD"s, {{3, {"AB", "C", "D"}}, PastEnd}},
    {"LongestUnquotedItem", repeated('A', 32766), {{1, {repeated('A', 32766)}}, PastEnd}},
    {"UnquotedItemOneTooLong", repeated('A', 32767), {{1, {}, error::IllegalFunctionCall}}},
    {"TrailingSpacesCountInTheRawText",
     repeated('A', 32760) + repeated(' ', 7),
     {{1, {}, error::IllegalFunctionCall}}},
    {"DroppedNulsDoNotCount", withNuls(repeated('A', 32766)), {{1, {repeated('A', 32766)}}}},
    {"OpeningQuoteCounts", "\"" + repeated('Q', 32765) + "\"", {{1, {repeated('Q', 32765)}}}},
    {"QuotedItemOneTooLong",
     "\"" + repeated('Q', 32766) + "\"",
     {{1, {}, error::IllegalFunctionCall}}},
};

class ItemReaderItems : public testing::TestWithParam<ItemCase> {};

TEST_P(ItemReaderItems, DeliversTheItemsOfTheFile) {
  for (DriveKind kind : BothDrives) {
    SCOPED_TRACE(nameOf(kind));
    const ItemCase& itemCase = GetParam();
    DriveFixture fixture(kind);
    fixture.drive.write("ITEMS.TXT", itemCase.bytes);
    // Opened once, ahead of the loop, because the reads of a case share one position in the file.
    openInput(fixture.channels, "ITEMS.TXT", 1, InputMode::Plain);

    for (std::size_t i = 0; i < itemCase.reads.size(); ++i) {
      SCOPED_TRACE("read " + std::to_string(i + 1));
      const Read& expected = itemCase.reads[i];
      const ItemsRead read = readCount(fixture.channels, 1, expected.count);
      EXPECT_EQ(read.error, expected.error);
      std::vector<std::string> wanted = expected.items;
      // Targets that a failing read does not reach must keep their initial text: three items asked
      // of "A,B" give "A", "B", "untouched".
      wanted.resize(static_cast<std::size_t>(expected.count), "untouched");
      EXPECT_EQ(read.items, wanted);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Files, ItemReaderItems, testing::ValuesIn(ItemCases),
                         [](const testing::TestParamInfo<ItemCase>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace tolvarn::test
