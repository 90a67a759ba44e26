// tolvarn --list: the number list as a run reads it, one entry a line, from
// the real list on disk, with its exact output; the list and everything
// beside it untouched.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/CapturedRun.h"
#include "support/ProgramFiles.h"
#include "support/ScratchDir.h"
#include "support/TreeSnapshot.h"

namespace tolvarn::test {
namespace {

void writeSetup(const ScratchDir& dir) {
  dir.write("TOLVARN.CFG", LocalConfiguration);
}

struct Listing {
  const char* name;
  std::string list;  // the bytes of NUMBERS.TXT
  std::string shown;
};

class ListedLists : public ::testing::TestWithParam<Listing> {};

TEST_P(ListedLists, ShowEachEntryAsARunReadsIt) {
  ScratchDir dir;
  writeSetup(dir);
  dir.write("NUMBERS.TXT", GetParam().list);
  const auto before = treeSnapshot(dir.path());

  const CapturedRun run = runCaptured({"--list"}, dir.path());

  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, GetParam().shown);
  EXPECT_EQ(run.error, "");
  EXPECT_EQ(treeSnapshot(dir.path()), before);
}

const std::string Head = "item  line  entry\n";

INSTANTIATE_TEST_SUITE_P(
    Lists, ListedLists,
    ::testing::Values(
        Listing{"Plain", "+46087654321\r\n+46315550199\r\nEOF\r\n",
                Head + "   1     1  +46087654321\n"
                       "   2     2  +46315550199\n"
                       "   3     3  EOF             the end marker: a run reads no further\n"},
        // Several items on a line, quoted blanks that count, an unquoted
        // entry that loses its blanks, the marker sharing a line with an
        // entry, text after the marker and a final Ctrl-Z.
        Listing{"Shapes",
                "  +46087654321 ,\"  4711 \"\r\n"
                "\r\n"
                "+4608765432100,+46087654321\r\n"
                "\"A,B\",eof\r\n"
                "+46999\r\n\x1A",
                Head + "   1     1  +46087654321\n"
                       "   2     1  \"  4711 \"\n"
                       "   3     2  \"\"              empty: matches a fax that shows no sender "
                       "id\n"
                       "   4     3  +4608765432100  longer than the 12 columns of a sender id: "
                       "never matches\n"
                       "   5     3  +46087654321    a duplicate of item 1\n"
                       "   6     4  A,B\n"
                       "   7     4  eof             the end marker: a run reads no further\n"
                       "   8     5  +46999          after the end marker: never read\n"},
        // A tab at the end stays part of the entry.
        Listing{"TrailingTab", "+46087654321\t\r\nEOF\r\n",
                Head + "   1     1  \"+46087654321\\t\"  longer than the 12 columns of a "
                       "sender id: never matches\n"
                       "   2     2  EOF             the end marker: a run reads no further\n"},
        // LF alone: the lines join into one item, and no marker ends it.
        Listing{"LineFeedsOnly", "+46087654321\n+46315550199\nEOF\n",
                Head + "   1     1  +46087654321+46315550199EOF  longer than the 12 columns of "
                       "a sender id: never matches\n"
                       "no end marker EOF: for a sender not on the list a run ends in error "
                       "62\n"},
        // CR alone ends items and lines as CR LF does.
        Listing{"CarriageReturnsOnly", "+46087654321\r+46315550199\rEOF\r",
                Head + "   1     1  +46087654321\n"
                       "   2     2  +46315550199\n"
                       "   3     3  EOF             the end marker: a run reads no further\n"},
        Listing{"NoEndMarker", "+46087654321\r\n",
                Head + "   1     1  +46087654321\n"
                       "no end marker EOF: for a sender not on the list a run ends in error "
                       "62\n"},
        Listing{"Empty", "",
                Head + "no end marker EOF: for a sender not on the list a run "
                       "ends in error 62\n"},
        // A run reads 500 items and no more, the end marker after them included.
        Listing{"PastTheLimit", numberedEntries(501) + "EOF\r\n",
                [] {
                  std::string shown = Head;
                  for (int i = 1; i <= 500; ++i) {
                    std::string number = std::to_string(i);
                    number.insert(0, 4 - number.size(), ' ');
                    shown +=
                        number + "  " + number + "  +4670" + std::to_string(1000000 + i) + "\n";
                  }
                  shown += " 501   501  +46701000501    after the 500th item: never read\n";
                  shown += " 502   502  EOF             after the 500th item: never read\n";
                  return shown;
                }()}),
    [](const ::testing::TestParamInfo<Listing>& info) { return std::string(info.param.name); });

struct Unreadable {
  const char* name;
  bool configured;   // TOLVARN.CFG is there
  const char* list;  // the bytes of NUMBERS.TXT, or nullptr for none
  bool listIsDirectory;
  std::string error;
};

class UnreadableLists : public ::testing::TestWithParam<Unreadable> {};

TEST_P(UnreadableLists, EndInExitCode3WithTheLineOfARun) {
  ScratchDir dir;
  if (GetParam().configured) writeSetup(dir);
  if (GetParam().list != nullptr) dir.write("NUMBERS.TXT", GetParam().list);
  if (GetParam().listIsDirectory) dir.makeDirectory("NUMBERS.TXT");
  const auto before = treeSnapshot(dir.path());

  const CapturedRun run = runCaptured({"--list"}, dir.path());

  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.error, GetParam().error);
  EXPECT_EQ(treeSnapshot(dir.path()), before);
}

const std::string LongItem = "A\r\n" + std::string(40000, 'x') + "\r\nEOF\r\n";

INSTANTIATE_TEST_SUITE_P(
    Lists, UnreadableLists,
    ::testing::Values(
        Unreadable{"NoConfiguration", false, nullptr, false,
                   "tolvarn: error 53: no configuration file C:\\TOLVARN.CFG\n"},
        Unreadable{"NoList", true, nullptr, false,
                   "tolvarn: error 53: no number list C:\\NUMBERS.TXT\n"},
        Unreadable{"ListIsADirectory", true, nullptr, true,
                   "tolvarn: error 75: access to the number list C:\\NUMBERS.TXT was denied "
                   "(a directory, or no permission)\n"},
        Unreadable{"ItemTooLong", true, LongItem.c_str(), false,
                   "tolvarn: error 5: an item of the number list C:\\NUMBERS.TXT is longer "
                   "than 32766 bytes\n"}),
    [](const ::testing::TestParamInfo<Unreadable>& info) { return std::string(info.param.name); });

// What a run never reads cannot fail it: the listing ends there and says so.
TEST(ListOption, AnItemPastTheEndMarkerThatCannotBeReadEndsTheListing) {
  ScratchDir dir;
  writeSetup(dir);
  dir.write("NUMBERS.TXT", "A\r\nEOF\r\n" + std::string(40000, 'x') + "\r\n");

  const CapturedRun run = runCaptured({"--list"}, dir.path());

  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, Head +
                            "   1     1  A\n"
                            "   2     2  EOF             the end marker: a run reads no "
                            "further\n"
                            "item 3 cannot be read (error 5, Illegal function call): a run "
                            "never reads that far\n");
}

// A list far beyond what a run reads is shown up to a bound, and says so.
TEST(ListOption, StopsAtItsBoundAndSaysSo) {
  ScratchDir dir;
  writeSetup(dir);
  std::string list = "EOF\r\n";
  for (int i = 0; i < 100005; ++i) list += "A,";
  dir.write("NUMBERS.TXT", list);

  const CapturedRun run = runCaptured({"--list"}, dir.path());

  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(
      run.output.ends_with("100000     2  A             after the end marker: never read\n"
                           "the listing stops after item 100000: a run never reads that far\n"))
      << run.output.substr(run.output.size() - std::min<std::size_t>(run.output.size(), 300));
}

}  // namespace
}  // namespace tolvarn::test
