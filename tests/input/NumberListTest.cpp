/*
 * Checks how a sender's id is looked up in the number list: what counts as an item, where the
 * reading stops and which errors are raised. Each table row is written to a drive, opened through
 * a configuration that names it, and matched on the same channels. Separate tests cover the
 * channel after a match and a list that does not exist.
 */
#include <gtest/gtest.h>

#include <string>

#include "input/NumberList.h"
#include "support/InputTesting.h"
#include "support/TestHost.h"

namespace tolvarn::test {
namespace {

// `count` distinct identifiers, one per line.
std::string identifiers(int count) {
  // Numbering starts at 1001, so the 500th identifier is +491500, and a bare +49 is never among
  // them and can stand for an id not in the list.
  std::string list;
  for (int i = 1; i <= count; ++i) list += "+49" + std::to_string(1000 + i) + "\r\n";
  return list;
}

struct ListCase {
  std::string name;
  std::string bytes;
  std::string senderId;
  // Rows that stop here expect no match and no error.
  RunOutcome outcome = RunOutcome::NoMatch;
  ErrorNumber error = error::None;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ListCase.
void PrintTo(const ListCase& listCase, std::ostream* out) { *out << listCase.name; }

// Reading ends at a match, at the marker or after 500 items; running out of items before that is
// an error. So identifiers(500) without a marker is a plain NoMatch, while identifiers(3) raises
// InputPastEndOfFile. A lone line feed ends no item, which makes the last row's list a single item
// that differs from +2.
const std::vector<ListCase> ListCases = {
    {"Match", "+111\r\n+222\r\n+333\r\nEOF\r\n", "+222", RunOutcome::Match},
    {"NoMatchBeforeTheMarker", "+111\r\n+222\r\nEOF\r\n+333\r\n", "+333"},
    {"SmallMarker", "+111\r\neof\r\n+333\r\n", "+333"},
    {"MixedCaseIsNoMarker", "Eof\r\n+333\r\n", "+333", RunOutcome::Match},
    {"MarkerOnlyAsAWholeItem", "EOF2\r\n\"EOF \"\r\nxEOF\r\n+1\r\n", "+1", RunOutcome::Match},
    {"BlanksAroundAnUnquotedMarkerGo", " EOF \r\n+1\r\n", "+1"},
    {"MarkerAsSenderIdIsStillTheMarker", "EOF\r\n", "EOF"},
    {"CaseCounts", "abc\r\nEOF\r\n", "ABC"},
    {"FiveHundredWithoutMarker", identifiers(500), "+49"},
    {"FiveHundredthMatches", identifiers(500), "+491500", RunOutcome::Match},
    {"FiveHundredFirstIsNeverRead", identifiers(500) + "+49\r\n", "+49"},
    {"ThreeWithoutMarker", identifiers(3), "+49", RunOutcome::NoMatch, error::InputPastEndOfFile},
    {"CommasMakeItems", "+1,+2,+3\r\nEOF", "+3", RunOutcome::Match},
    {"UnquotedLosesBlanks", "  +4930  \r\nEOF\r\n", "  +4930  "},
    {"QuotedKeepsBlanks", "\"  +4930  \"\r\nEOF\r\n", "  +4930  ", RunOutcome::Match},
    {"EmptySenderIdMatchesAnEmptyLine", "+1\r\n\r\n+2\r\n", "", RunOutcome::Match},
    {"LineFeedOnlyListIsOneItem", "+1\n+2\nEOF\n", "+2", RunOutcome::NoMatch,
     error::InputPastEndOfFile},
};

class NumberListFile : public testing::TestWithParam<ListCase> {};

TEST_P(NumberListFile, MatchesTheSenderId) {
  for (DriveKind kind : BothDrives) {
    SCOPED_TRACE(nameOf(kind));
    const ListCase& listCase = GetParam();
    DriveFixture fixture(kind);
    fixture.drive.write("NUMBERS.TXT", listCase.bytes);
    Configuration configuration;
    configuration.numberListPath = "NUMBERS.TXT";
    openNumberList(fixture.channels, configuration);

    // Keeps this value when the call raises, which is why the rows with an error expect NoMatch.
    RunOutcome outcome = RunOutcome::NoMatch;
    EXPECT_EQ(raisedBy([&] { outcome = matchNumberList(fixture.channels, listCase.senderId); }),
              listCase.error);
    EXPECT_EQ(outcome, listCase.outcome);
  }
}

INSTANTIATE_TEST_SUITE_P(Lists, NumberListFile, testing::ValuesIn(ListCases),
                         [](const testing::TestParamInfo<ListCase>& info) {
                           return info.param.name;
                         });

TEST(NumberList, OpensPlainOnChannel3AndStaysOpen) {
  DriveFixture fixture(DriveKind::Host);
  fixture.drive.write("NUMBERS.TXT", "+1\r\nEOF\r\n");
  Configuration configuration;
  configuration.numberListPath = "numbers.txt";
  openNumberList(fixture.channels, configuration);
  // The match comes before the channel is looked up, so finding it afterwards shows that matching
  // does not close the list.
  EXPECT_EQ(matchNumberList(fixture.channels, "+1"), RunOutcome::Match);
  const Channel* channel = fixture.channels.find(NumberListChannel);
  ASSERT_NE(channel, nullptr);
  // Another program can write to the open list exactly where the host does not enforce sharing.
  EXPECT_EQ(writableByAnotherProgram(fixture.drive, channel->fullName), !HostEnforcesSharing);
}

TEST(NumberList, MissingFileIs53) {
  for (DriveKind kind : BothDrives) {
    SCOPED_TRACE(nameOf(kind));
    DriveFixture fixture(kind);
    Configuration configuration;
    configuration.numberListPath = "NUMBERS.TXT";
    EXPECT_EQ(raisedBy([&] { openNumberList(fixture.channels, configuration); }),
              error::FileNotFound);
  }
}

}  // namespace
}  // namespace tolvarn::test
