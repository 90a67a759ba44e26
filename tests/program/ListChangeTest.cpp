// tolvarn --hold and --release on the real list on disk: the exact bytes
// after each change, what --list then shows, every refusal leaving the file
// as it was, and runs deciding as the list says before and after.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/CapturedRun.h"
#include "support/ProgramFiles.h"
#include "support/RunBinary.h"
#include "support/ScratchDir.h"
#include "support/TreeSnapshot.h"

namespace tolvarn::test {
namespace {

// Runs --hold and --release against a NUMBERS.TXT in a scratch directory and compares exit code,
// messages and the bytes left on disk. Two tables drive most of the cases: changes that must
// succeed with exit code 0, and refusals that must end with 3 and leave the list alone. Both go
// through one helper that feeds standard input and keeps standard error apart. The tests after
// them set up what a table row cannot: file modes, links, owners and an unreadable input. The last
// one alternates changes with ordinary runs to show that both read the list alike.
constexpr char CtrlZ = '\x1a';

void writeSetup(const ScratchDir& dir) {
  dir.write("TOLVARN.CFG", LocalConfiguration);
}

// The program with `input` on its standard input.
CapturedRun runWithInput(const std::vector<std::string>& arguments, const std::string& directory,
                         const std::string& input) {
  // The input and the error text are kept outside the program's directory, where a snapshot of
  // that directory would otherwise count them.
  const ScratchDir elsewhere;
  elsewhere.write("stdin", input);
  const std::string errorFile = elsewhere / "stderr";
  // The second "sh" becomes $0, so $1 is the input file and $2 the error file. After shift 2, "$@"
  // is the program with its arguments, and the quotes keep an empty id or one with leading spaces
  // as it is. With exec the program takes the shell's place, so the exit code is its own.
  std::vector<std::string> argv{"sh",
                                "-c",
                                "i=$1; e=$2; shift 2; exec \"$@\" <\"$i\" 2>\"$e\"",
                                "sh",
                                elsewhere / "stdin",
                                errorFile,
                                tolvarnBinary()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const BinaryRun run = runProgram(argv, directory);
  return {run.exitCode, run.output, elsewhere.exists("stderr") ? elsewhere.read("stderr") : ""};
}

// An empty string could not serve here, since it would mean a list that exists with no bytes in
// it. The comparison is by content, because the field it is compared with is a std::string.
constexpr const char* NoList = "\x01";  // no NUMBERS.TXT before the change

// The rows below fill these fields by position, so a new field or another order means changing
// every row. The name becomes part of the test's name, so it has to be unique in its table and
// made of letters, digits or underscores.
struct Change {
  const char* name;
  std::string before;  // the bytes of NUMBERS.TXT, or NoList
  std::vector<std::string> arguments;
  std::string input;   // standard input
  std::string output;  // what the change says
  std::string after;   // the bytes of NUMBERS.TXT afterwards
  std::string listed;  // what --list then shows, after its heading; "": not checked
};

class ListChanges : public ::testing::TestWithParam<Change> {};

// Compares the whole file and not just the entry concerned, so a change that disturbs other lines,
// spacing or the text behind the marker fails. The listing is then taken from the file the change
// left, by a second start of the program.
TEST_P(ListChanges, RewriteOnlyWhatTheyChange) {
  const Change& change = GetParam();
  ScratchDir dir;
  writeSetup(dir);
  if (change.before != NoList) dir.write("NUMBERS.TXT", change.before);

  const CapturedRun run = runWithInput(change.arguments, dir.path(), change.input);
  EXPECT_EQ(run.exitCode, 0) << run.error;
  EXPECT_EQ(run.output, change.output);
  // Remarks on a repaired list, such as an added end marker, are expected on standard output with
  // the results, so a successful change leaves standard error empty.
  EXPECT_EQ(run.error, "");
  EXPECT_EQ(dir.read("NUMBERS.TXT"), change.after);

  if (change.listed.empty()) return;  // too long to spell out
  const CapturedRun listed = runCaptured({"--list"}, dir.path());
  EXPECT_EQ(listed.output, "item  line  entry\n" + change.listed);
}

// The end of the marker's row; each case puts the item and line numbers before it, as they depend
// on the list.
const std::string Marker = "EOF             the end marker: a run reads no further\n";

INSTANTIATE_TEST_SUITE_P(
    Lists, ListChanges,
    ::testing::Values(
        Change{"HoldBeforeTheMarkerLine",
               "A\r\nEOF\r\n",
               {"--hold", "B"},
               "",
               "B: held\n",
               "A\r\nB\r\nEOF\r\n",
               "   1     1  A\n   2     2  B\n   3     3  " + Marker},
        Change{"HoldQuotesWhatNeedsQuotes",
               "A\r\nEOF\r\n",
               {"--hold", "1,2", " 4711", ""},
               "",
               "1,2: held\n\" 4711\": held\n\"\": held\n",
               "A\r\n\"1,2\"\r\n\" 4711\"\r\n\"\"\r\nEOF\r\n",
               "   1     1  A\n   2     2  1,2\n   3     3  \" 4711\"\n"
               "   4     4  \"\"              empty: matches a fax that shows no sender id\n"
               "   5     5  " +
                   Marker},
        Change{"HoldWhatIsThereAlready",
               "A, \"B\"\r\nEOF\r\n",
               {"--hold", "B", "C", "C"},
               "",
               "B: already held\nC: held\nC: already held\n",
               "A, \"B\"\r\nC\r\nEOF\r\n",
               "   1     1  A\n   2     1  B\n   3     2  C\n   4     3  " + Marker},
        Change{"HoldBeforeAMarkerSharingALine",
               "A,EOF\r\nafter\r\n",
               {"--hold", "B"},
               "",
               "B: held\n",
               "B\r\nA,EOF\r\nafter\r\n",
               "   1     1  B\n   2     2  A\n   3     2  " + Marker +
                   "   4     3  after           after the end marker: never read\n"},
        Change{"HoldKeepsTextAfterTheMarkerAndCtrlZ",
               std::string("A\r\nEOF\r\nnotes, kept\r\n") + CtrlZ + "junk",
               {"--hold", "B"},
               "",
               "B: held\n",
               std::string("A\r\nB\r\nEOF\r\nnotes, kept\r\n") + CtrlZ + "junk",
               "   1     1  A\n   2     2  B\n   3     3  " + Marker +
                   "   4     4  notes           after the end marker: never read\n"
                   "   5     4  kept            after the end marker: never read\n"},
        // Blank lines are passed over: the empty id comes only as an empty argument.
        Change{"HoldIdsFromStandardInput",
               "EOF\r\n",
               {"--hold", "-"},
               "X\r\n\r\n \t\nY\n\n",
               "X: held\nY: held\n",
               "X\r\nY\r\nEOF\r\n",
               "   1     1  X\n   2     2  Y\n   3     3  " + Marker},
        Change{"HoldTheEmptyIdGivenBesideStandardInput",
               "EOF\r\n",
               {"--hold", "-", ""},
               "\n",
               "\"\": held\n",
               "\"\"\r\nEOF\r\n",
               "   1     1  \"\"              empty: matches a fax that shows no sender id\n"
               "   2     2  " +
                   Marker},
        // Its last line ended by LF alone, which ends no item: that line gets
        // the CR a run needs, or the new id would join it.
        Change{"HoldAfterALastLineEndedByLineFeed",
               "+4612\r\n+4613\n",
               {"--hold", "+4699"},
               "",
               "+4699: held\nC:\\NUMBERS.TXT: there was no end marker EOF; now there is one after "
               "the entries\n",
               "+4612\r\n+4613\r\n+4699\r\nEOF\r\n",
               "   1     1  +4612\n   2     2  +4613\n   3     3  +4699\n   4     4  " + Marker},
        Change{"HoldAfterTrailingBlanksKeepsThemBehindTheMarker",
               std::string("A\r\n  ") + CtrlZ,
               {"--hold", "B"},
               "",
               "B: held\nC:\\NUMBERS.TXT: there was no end marker EOF; now there is one after "
               "the entries\n",
               std::string("A\r\nB\r\nEOF\r\n  ") + CtrlZ,
               "   1     1  A\n   2     2  B\n   3     3  " + Marker},
        Change{"HoldInAListOfLineFeeds",
               "A\nB\nEOF\n",
               {"--hold", "C"},
               "",
               "C: held\nC:\\NUMBERS.TXT: its lines ended in LF alone, which a run reads as one "
               "item; now they end in CR LF\n",
               "A\r\nB\r\nC\r\nEOF\r\n",
               "   1     1  A\n   2     2  B\n   3     3  C\n   4     4  " + Marker},
        Change{"HoldInAListOfCarriageReturns",
               "A\rEOF\r",
               {"--hold", "C"},
               "",
               "C: held\n",
               "A\rC\r\nEOF\r",
               "   1     1  A\n   2     2  C\n   3     3  " + Marker},
        Change{"HoldAddsAMissingMarker",
               std::string("A\r\nB") + CtrlZ,
               {"--hold", "C"},
               "",
               "C: held\nC:\\NUMBERS.TXT: there was no end marker EOF; now there is one after "
               "the entries\n",
               std::string("A\r\nB\r\nC\r\nEOF\r\n") + CtrlZ,
               "   1     1  A\n   2     2  B\n   3     3  C\n   4     4  " + Marker},
        Change{"HoldMakesAMissingList",
               NoList,
               {"--hold", "+4670"},
               "",
               "+4670: held\nC:\\NUMBERS.TXT: there was no list; made with its end marker EOF\n",
               "+4670\r\nEOF\r\n",
               "   1     1  +4670\n   2     2  " + Marker},
        Change{"ReleaseFromAMissingList",
               NoList,
               {"--release", "A"},
               "",
               "A: not held\nC:\\NUMBERS.TXT: there was no list; made with its end marker EOF\n",
               "EOF\r\n",
               "   1     1  " + Marker},
        Change{"HoldTheLastOf500",
               numberedEntries(499) + "EOF\r\n",
               {"--hold", "X"},
               "",
               "X: held\n",
               numberedEntries(499) + "X\r\nEOF\r\n",
               ""},
        Change{"ReleaseALineWhole",
               "A\r\nB\r\nEOF\r\n",
               {"--release", "A"},
               "",
               "A: released\n",
               "B\r\nEOF\r\n",
               "   1     1  B\n   2     2  " + Marker},
        Change{"ReleaseFromAmongOthers",
               "A, \"  4711  \", B\r\nEOF\r\n",
               {"--release", "  4711  "},
               "",
               "\"  4711  \": released\n",
               "A, B\r\nEOF\r\n",
               "   1     1  A\n   2     1  B\n   3     2  " + Marker},
        Change{"ReleaseTheLastOfALine",
               "A, B\r\nEOF\r\n",
               {"--release", "B"},
               "",
               "B: released\n",
               "A\r\nEOF\r\n",
               "   1     1  A\n   2     2  " + Marker},
        Change{"ReleaseEveryEqualItem",
               "A\r\nB\r\nA,A\r\nC,A,D\r\nEOF\r\n",
               {"--release", "A"},
               "",
               "A: released\n",
               "B\r\nC,D\r\nEOF\r\n",
               "   1     1  B\n   2     2  C\n   3     2  D\n   4     3  " + Marker},
        Change{"ReleaseBeforeAMarkerSharingALine",
               "A,EOF,A\r\n",
               {"--release", "A", "Z"},
               "",
               "A: released\nZ: not held\n",
               "EOF,A\r\n",
               "   1     1  " + Marker +
                   "   2     1  A               after the end marker: never read\n"},
        Change{"ReleaseInAListOfCarriageReturns",
               std::string("A\rB\rEOF\r") + CtrlZ,
               {"--release", "A"},
               "",
               "A: released\n",
               std::string("B\rEOF\r") + CtrlZ,
               "   1     1  B\n   2     2  " + Marker},
        Change{"ReleaseAddsAMissingMarker",
               "A\r\nB\r\n",
               {"--release", "B"},
               "",
               "B: released\nC:\\NUMBERS.TXT: there was no end marker EOF; now there is one "
               "after the entries\n",
               "A\r\nEOF\r\n",
               "   1     1  A\n   2     2  " + Marker},
        Change{"ReleaseNothingHeldAddsAMissingMarker",
               "A,B",
               {"--release", "Z"},
               "",
               "Z: not held\nC:\\NUMBERS.TXT: there was no end marker EOF; now there is one "
               "after the entries\n",
               "A,B\r\nEOF\r\n",
               "   1     1  A\n   2     1  B\n   3     2  " + Marker},
        // A run reads 500 items at most: the marker goes behind the 500th,
        // so that the 501st, which no run read, is not read now either.
        Change{"ReleaseKeepsWhatLiesPastThe500th",
               numberedEntries(501),
               {"--release", "+46701000001"},
               "",
               "+46701000001: released\nC:\\NUMBERS.TXT: there was no end marker EOF; now "
               "there is one after the entries\n",
               numberedEntries(500).substr(14) + "EOF\r\n" + numberedEntries(501).substr(14 * 500),
               ""},
        // Found by the property test: a NUL behind a CR is read with that
        // CR's item, and the line after it stays a line of its own.
        Change{"ReleaseBeforeANulBehindACarriageReturn",
               std::string("A, B\r\0\rC\r\nEOF\r\n", 15),
               {"--release", "B"},
               "",
               "B: released\n",
               std::string("A\r\0\rC\r\nEOF\r\n", 12),
               "   1     1  A\n"
               "   2     2  \"\"              empty: matches a fax that shows no sender id\n"
               "   3     3  C\n   4     4  " +
                   Marker},
        Change{"ReleaseNothingHeld",
               "A\r\nEOF\r\n",
               {"--release", "B"},
               "",
               "B: not held\n",
               "A\r\nEOF\r\n",
               "   1     1  A\n   2     2  " + Marker}),
    [](const auto& info) { return std::string(info.param.name); });

// The same input fields as a change, but no expected output or list afterwards: a refusal prints
// nothing on standard output and has to leave the bytes it found.
struct Refusal {
  const char* name;
  std::string before;
  std::vector<std::string> arguments;
  std::string input;
  // Only the reasons, one line for each; the test adds the closing line that every row shares.
  std::string error;
};

class RefusedChanges : public ::testing::TestWithParam<Refusal> {};

// The snapshot is taken after the setup and before the program starts, so any difference in the
// count comes from the refused change.
TEST_P(RefusedChanges, LeaveTheListAsItWas) {
  const Refusal& refusal = GetParam();
  ScratchDir dir;
  writeSetup(dir);
  dir.write("NUMBERS.TXT", refusal.before);
  const auto before = treeSnapshot(dir.path());

  const CapturedRun run = runWithInput(refusal.arguments, dir.path(), refusal.input);
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(run.output, "");
  // The closing line comes once, after all the reasons, even when two ids are refused.
  EXPECT_EQ(run.error, refusal.error + "tolvarn: nothing was changed\n");
  EXPECT_EQ(dir.read("NUMBERS.TXT"), refusal.before);
  // Nothing beside it either, once the lock is left aside.
  auto after = treeSnapshot(dir.path());
  // One additional entry is accepted, two or more are not. The sizes are unsigned, so if an entry
  // had vanished the difference would wrap to a huge number and fail as well.
  EXPECT_EQ(after.size() - before.size(), after.size() == before.size() ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Ids, RefusedChanges,
    ::testing::Values(
        Refusal{"TooLong",
                "EOF\r\n",
                {"--hold", "A", "+4912345678901"},
                "",
                "tolvarn: refused: +4912345678901: longer than the 12 columns of a sender id\n"},
        Refusal{"TheMarker",
                "EOF\r\n",
                {"--hold", "EOF", "eof"},
                "",
                "tolvarn: refused: EOF: the end marker itself\n"
                "tolvarn: refused: eof: the end marker itself\n"},
        Refusal{"AQuote",
                "EOF\r\n",
                {"--release", "say\"hi\""},
                "",
                "tolvarn: refused: say\"hi\": holds a CR, LF, Ctrl-Z, NUL or double quote, "
                "which no list item can\n"},
        Refusal{"ACarriageReturn",
                "EOF\r\n",
                {"--hold", "-"},
                "A\rB\n",
                "tolvarn: refused: A\\rB: holds a CR, LF, Ctrl-Z, NUL or double quote, "
                "which no list item can\n"},
        Refusal{"ANul",
                "EOF\r\n",
                {"--hold", "-"},
                std::string("A\0B\n", 4),
                "tolvarn: refused: A\\x00B: holds a CR, LF, Ctrl-Z, NUL or double quote, "
                "which no list item can\n"},
        Refusal{"ACtrlZ",
                "EOF\r\n",
                {"--hold", "-"},
                "A\x1a\n",
                "tolvarn: refused: A\\x1A: holds a CR, LF, Ctrl-Z, NUL or double quote, "
                "which no list item can\n"},
        Refusal{"AnEscape",
                "EOF\r\n",
                {"--hold", "A\x1b[2J"},
                "",
                "tolvarn: refused: A\\x1B[2J: holds a control byte such as ESC or a tab, which no "
                "id on the list may hold\n"},
        Refusal{"ATab",
                "EOF\r\n",
                {"--release", "-"},
                "A\tB\n",
                "tolvarn: refused: A\\tB: holds a control byte such as ESC or a tab, which no id on "
                "the list may hold\n"},
        // Whatever follows an open quote belongs to its item: no id can be added.
        Refusal{"AQuoteLeftOpen",
                "A\r\n\"B\r\n",
                {"--hold", "+4699"},
                "",
                "tolvarn: refused: C:\\NUMBERS.TXT: with this change a run would read other entries "
                "than those asked for (as behind a quote that is not closed); tolvarn --list shows "
                "how a run reads the list now\n"},
        Refusal{"MoreThan500",
                numberedEntries(500) + "EOF\r\n",
                {"--hold", "X"},
                "",
                "tolvarn: refused: the list would hold 501 entries; a run reads no more than "
                "500\n"},
        Refusal{"MoreThan500InALineFeedList",
                "A\nB\nEOF\n",
                {"--hold", "-"},
                numberedEntries(499),
                "tolvarn: refused: the list would hold 501 entries; a run reads no more than "
                "500\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ListChangeOfTheFile, RefusesAReadOnlyListAndOneWithHardLinks) {
  ScratchDir dir;
  writeSetup(dir);
  dir.write("NUMBERS.TXT", "EOF\r\n");
  // There is no check for root here, so root must be refused as well, although mode 0444 would not
  // keep root from writing. The refusal therefore has to come from the mode itself and not from a
  // failed open.
  ASSERT_EQ(chmod((dir / "NUMBERS.TXT").c_str(), 0444), 0);
  CapturedRun run = runCaptured({"--hold", "A"}, dir.path());
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(run.error,
            "tolvarn: refused: C:\\NUMBERS.TXT: the list is read-only, and DOS would not write "
            "it\ntolvarn: nothing was changed\n");
  // Made writable again, so that the next refusal can only be about the links.
  ASSERT_EQ(chmod((dir / "NUMBERS.TXT").c_str(), 0644), 0);

  dir.makeDirectory("OTHER");
  // A second name for the same file raises its link count to 2, the number in the message. A new
  // file put in place under one name would leave the other name with the old list.
  ASSERT_EQ(link((dir / "NUMBERS.TXT").c_str(), (dir / "OTHER/NUMBERS.TXT").c_str()), 0);
  // A is not in the list, so this release would alter no entry; it is refused all the same.
  run = runCaptured({"--release", "A"}, dir.path());
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(run.error,
            "tolvarn: refused: C:\\NUMBERS.TXT: the list has 2 hard links, and a new list in its "
            "place would split them\ntolvarn: nothing was changed\n");
  EXPECT_EQ(dir.read("NUMBERS.TXT"), "EOF\r\n");
}

// Ids on standard input that cannot be read to the end would be lost unseen:
// the ids read so far and those given beside them are not held either.
TEST(ListChangeOfTheFile, StandardInputThatFailsToReadChangesNothing) {
  ScratchDir dir;
  writeSetup(dir);
  dir.write("NUMBERS.TXT", "EOF\r\n");
  // A directory can be opened for reading, so the shell starts the program normally and the
  // failure comes only when the program reads.
  const ScratchDir elsewhere;
  // A directory on standard input: its read fails.
  const BinaryRun run = runProgram(
      {"sh", "-c", "exec \"$1\" --hold A - B <\"$2\" 2>&1", "sh", tolvarnBinary(), elsewhere.path()},
      dir.path());
  EXPECT_EQ(run.exitCode, 3);
  // The shell joins standard error to standard output, so this one text also shows that no "A:
  // held" was printed before the refusal.
  EXPECT_EQ(run.output,
            "tolvarn: refused: standard input could not be read (DOS error 5)\n"
            "tolvarn: nothing was changed\n");
  EXPECT_EQ(dir.read("NUMBERS.TXT"), "EOF\r\n");
}

// A link that leads out of the drive leads nowhere for DOS: refused as a
// run would fail, the file it points at untouched, nothing made in its place.
TEST(ListChangeOfTheFile, FollowsNoLinkOutOfTheDrive) {
  ScratchDir dir;
  writeSetup(dir);
  // A scratch directory of its own lies outside the one that serves as drive C:, and the link's
  // absolute path leads there.
  const ScratchDir outside;
  outside.write("L.TXT", "EOF\r\n");
  ASSERT_EQ(symlink((outside / "L.TXT").c_str(), (dir / "NUMBERS.TXT").c_str()), 0);
  const CapturedRun run = runCaptured({"--hold", "A"}, dir.path());
  EXPECT_EQ(run.exitCode, 3);
  // The answer is that of a list that cannot be found, without the "refused" and "nothing was
  // changed" lines. A list that is really absent would be made instead, as the table above shows.
  EXPECT_EQ(run.error, "tolvarn: error 53: no number list C:\\NUMBERS.TXT\n");
  EXPECT_EQ(outside.read("L.TXT"), "EOF\r\n");
  // lstat looks at the link itself; stat would follow it to the file outside and could not tell
  // whether the link is still there.
  struct stat link {};
  ASSERT_EQ(lstat((dir / "NUMBERS.TXT").c_str(), &link), 0);
  EXPECT_TRUE(S_ISLNK(link.st_mode));
}

TEST(ListChangeOfTheFile, KeepsOwnerGroupAndModeAndReplacesALinkAtItsTarget) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a file another owner takes root";
  ScratchDir dir;
  writeSetup(dir);
  dir.makeDirectory("LISTS");
  dir.write("LISTS/REAL.TXT", "A\r\nEOF\r\n");
  // This target is relative and stays inside the drive, so unlike a link leading out it is
  // followed.
  ASSERT_EQ(symlink("LISTS/REAL.TXT", (dir / "NUMBERS.TXT").c_str()), 0);
  const std::string real = dir / "LISTS/REAL.TXT";
  // An owner and group other than root's, so that a new file simply created by root would be told
  // apart from one that was given the old list's owner.
  constexpr uid_t Uucp = 10;
  constexpr gid_t Dialout = 20;
  ASSERT_EQ(chown(real.c_str(), Uucp, Dialout), 0);
  ASSERT_EQ(chmod(real.c_str(), 0640), 0);
  struct stat before {};
  ASSERT_EQ(stat(real.c_str(), &before), 0);

  const CapturedRun run = runCaptured({"--hold", "B"}, dir.path());
  EXPECT_EQ(run.exitCode, 0) << run.error;
  struct stat after {};
  ASSERT_EQ(lstat((dir / "NUMBERS.TXT").c_str(), &after), 0);
  EXPECT_TRUE(S_ISLNK(after.st_mode)) << "the link itself was replaced";
  ASSERT_EQ(stat(real.c_str(), &after), 0);
  // A list rewritten in place would keep its inode number. Another number means that a new file
  // took over the name, so a reader finds the old list or the new one.
  EXPECT_NE(after.st_ino, before.st_ino) << "the list was not replaced whole";
  EXPECT_EQ(after.st_uid, Uucp);
  EXPECT_EQ(after.st_gid, Dialout);
  // The mask drops the file type bits, which st_mode holds beside the permissions.
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_EQ(dir.read("LISTS/REAL.TXT"), "A\r\nB\r\nEOF\r\n");
}

TEST(ListChangeOfTheFile, RefusesAListWhoseOwnerTheCallerCannotKeep) {
  if (geteuid() != 0) GTEST_SKIP() << "changing accounts takes root";
  ScratchDir dir;
  writeSetup(dir);
  dir.write("NUMBERS.TXT", "EOF\r\n");
  // Directory and list are both opened to everyone, so that write permission is not what stops the
  // change. What remains is the owner: the list is root's, and an ordinary account cannot give a
  // file to root.
  ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
  ASSERT_EQ(chmod((dir / "NUMBERS.TXT").c_str(), 0666), 0);
  const ScratchDir elsewhere;
  ASSERT_EQ(chmod(elsewhere.path().c_str(), 0777), 0);
  // setpriv keeps root's rights until it starts the program, so the program is
  // found wherever the build tree lies; a shell started as uucp might not.
  const BinaryRun run =
      runProgram({"sh", "-c", "exec setpriv --reuid=uucp --regid=uucp --clear-groups \"$0\" "
                  "--hold A 2>\"$1\"", tolvarnBinary(), elsewhere / "stderr"},
                 dir.path());
  EXPECT_EQ(run.exitCode, 3);
  // The script gets no separate name for $0, so the program's path is $0 and this file is $1. The
  // shell opens it while still root, before setpriv changes the account.
  EXPECT_EQ(elsewhere.read("stderr"),
            "tolvarn: refused: C:\\NUMBERS.TXT: this user cannot give a new list the owner, "
            "group and mode of this one\ntolvarn: nothing was changed\n");
  EXPECT_EQ(dir.read("NUMBERS.TXT"), "EOF\r\n");
}

// The hook's account changes a list it owns, beside a lock that root made.
TEST(ListChangeOfTheFile, AnotherAccountTakesTheLockRootMade) {
  if (geteuid() != 0) GTEST_SKIP() << "changing accounts takes root";
  ScratchDir dir;
  writeSetup(dir);
  dir.write("NUMBERS.TXT", "EOF\r\n");
  // Root makes the first change, which leaves the lock behind under root's ownership.
  ASSERT_EQ(runCaptured({"--hold", "A"}, dir.path()).exitCode, 0);
  // The directory and the list go to the other account, so it can create a new list and keep its
  // owner. The lock is not handed over, which is the point of the test. The number 10 has to be
  // the id of the uucp account that setpriv names.
  ASSERT_EQ(chown(dir.path().c_str(), 10, 10), 0);
  ASSERT_EQ(chown((dir / "NUMBERS.TXT").c_str(), 10, 10), 0);
  const BinaryRun run = runProgram(
      {"setpriv", "--reuid=uucp", "--regid=uucp", "--clear-groups", tolvarnBinary(), "--hold", "B"},
      dir.path());
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, "B: held\n");
  // A is still there from root's change, so the second change built on the first.
  EXPECT_EQ(dir.read("NUMBERS.TXT"), "A\r\nB\r\nEOF\r\n");
  struct stat after {};
  ASSERT_EQ(stat((dir / "NUMBERS.TXT").c_str(), &after), 0);
  EXPECT_EQ(after.st_uid, 10u);
}

TEST(ListChangeAndRuns, RunsDecideAsTheChangedListSays) {
  ScratchDir dir;
  writeSetup(dir);
  dir.write("NUMBERS.TXT", "+46087654321, A\r\nEOF\r\n");
  // Each decision needs a fresh fax log, because a run that has dealt with the fax takes the log
  // away. The sender is the same each time, so only the list can alter the exit code: 1 when the
  // number is not in it, 2 when it is.
  const auto decide = [&] {
    dir.write("FAXIN.LOG", faxLog("+46705550123"));
    return runTolvarn(dir.path()).exitCode;
  };
  EXPECT_EQ(decide(), 1);
  EXPECT_EQ(runCaptured({"--hold", "+46705550123"}, dir.path()).exitCode, 0);
  EXPECT_EQ(decide(), 2);
  EXPECT_EQ(runCaptured({"--release", "+46705550123"}, dir.path()).exitCode, 0);
  EXPECT_EQ(decide(), 1);
  // Hold and release cancel out to the byte: the id had a line of its own, which went with it, and
  // the space in the first line was never touched.
  EXPECT_EQ(dir.read("NUMBERS.TXT"), "+46087654321, A\r\nEOF\r\n");
}

// The list whose last line ended by LF alone: the id held is held, and the
// entry on that line still is.
TEST(ListChangeAndRuns, HoldAfterALineEndedByLineFeedHoldsWhatItSays) {
  ScratchDir dir;
  writeSetup(dir);
  dir.write("NUMBERS.TXT", "+46700000012\r\n+46700000013\n");
  ASSERT_EQ(runCaptured({"--hold", "+46700000099"}, dir.path()).exitCode, 0);
  for (const char* sender : {"+46700000099", "+46700000013", "+46700000012"}) {
    dir.write("FAXIN.LOG", faxLog(sender));
    EXPECT_EQ(runTolvarn(dir.path()).exitCode, 2) << sender;
  }
  dir.write("FAXIN.LOG", faxLog("+46700000000"));
  EXPECT_EQ(runTolvarn(dir.path()).exitCode, 1) << "the marker is there";
}

std::string bytesAt(const std::string& path, std::uint64_t at, std::size_t count) {
  std::ifstream file(path, std::ios::binary);
  file.seekg(static_cast<std::streamoff>(at));
  std::string bytes(count, '\0');
  file.read(bytes.data(), static_cast<std::streamsize>(count));
  bytes.resize(static_cast<std::size_t>(file.gcount()));
  return bytes;
}

// A list of 3 GiB, most of it a hole behind the text after its marker: a
// run reads it in no time, and so does a change, in a quarter of a
// gigabyte of address space; the hole stays a hole, the text behind it
// stays as it was.
TEST(ListChangeOfTheFile, ALongSparseListIsCopiedInBlocks) {
  if (AddressSanitized) {
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit leaves";
  }
  ScratchDir dir;
  writeSetup(dir);
  const std::string list = dir / "NUMBERS.TXT";
  constexpr std::uint64_t Hole = 3ULL << 30;
  dir.write("NUMBERS.TXT", "A\r\nEOF\r\nnotes\r\n");
  ASSERT_EQ(truncate(list.c_str(), static_cast<off_t>(Hole)), 0);
  {
    std::ofstream end(list, std::ios::binary | std::ios::app);
    end << "end\r\n";
  }
  struct stat before {};
  ASSERT_EQ(stat(list.c_str(), &before), 0);
  if (before.st_blocks * 512 > (1 << 20)) GTEST_SKIP() << "this file system has no holes";

  const auto change = [&](const char* option, const char* id) {
    return runProgram({"prlimit", "--as=268435456", tolvarnBinary(), option, id}, dir.path());
  };
  BinaryRun run = change("--hold", "+46700000099");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, "+46700000099: held\n");
  EXPECT_EQ(bytesAt(list, 0, 31),
            std::string("A\r\n+46700000099\r\nEOF\r\nnotes\r\n\0\0", 31));
  EXPECT_EQ(bytesAt(list, Hole + 14, 5), "end\r\n");
  run = change("--release", "A");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, "A: released\n");
  EXPECT_EQ(bytesAt(list, 0, 28), std::string("+46700000099\r\nEOF\r\nnotes\r\n\0\0", 28));
  EXPECT_EQ(bytesAt(list, Hole + 11, 5), "end\r\n");
  struct stat after {};
  ASSERT_EQ(stat(list.c_str(), &after), 0);
  EXPECT_EQ(static_cast<std::uint64_t>(after.st_size), Hole + 16);
  EXPECT_LT(after.st_blocks * 512, 1 << 20) << "the hole was written out";
  dir.write("FAXIN.LOG", faxLog("+46700000099"));
  EXPECT_EQ(runTolvarn(dir.path()).exitCode, 2);
}

// A list of 3 GiB made of `head`, a hole up to 3 GiB and `tail`; false
// where the file system keeps no holes.
constexpr std::uint64_t LongHole = 3ULL << 30;

bool writeLongSparseList(ScratchDir& dir, const std::string& head, const std::string& tail) {
  const std::string list = dir / "NUMBERS.TXT";
  dir.write("NUMBERS.TXT", head);
  if (truncate(list.c_str(), static_cast<off_t>(LongHole)) != 0) return false;
  {
    std::ofstream end(list, std::ios::binary | std::ios::app);
    end << tail;
  }
  struct stat st {};
  return stat(list.c_str(), &st) == 0 && st.st_blocks * 512 <= (1 << 20);
}

// A long sparse list whose hole lies where a run reads: between two
// entries, inside an item of LF-only lines, inside a quote left open. A
// change reads it in blocks and writes it as pieces, in the same quarter of
// a gigabyte of address space: it changes the list as asked, the hole kept
// as a hole, or it refuses and leaves the list as it was.
struct SparseCase {
  const char* name;
  std::string head;
  std::string tail;
  std::vector<std::string> change;
  int exitCode;
  std::string output;
  // The list afterwards: its first bytes, and those from where the hole
  // ends (by how much the head grew or shrank); empty for the list as it was.
  std::string headAfter;
  std::int64_t shift = 0;
  std::string tailAfter;
  std::vector<std::pair<std::string, int>> runs;  // a fax's sender and the run's exit
};

class LongSparseLists : public ::testing::TestWithParam<SparseCase> {};

const std::string Refused;  // the output of a refusal: its reason, then that nothing changed

TEST_P(LongSparseLists, AreChangedInBoundedMemory) {
  if (AddressSanitized) {
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit leaves";
  }
  const SparseCase& c = GetParam();
  ScratchDir dir;
  writeSetup(dir);
  if (!writeLongSparseList(dir, c.head, c.tail)) GTEST_SKIP() << "this file system has no holes";
  const std::string list = dir / "NUMBERS.TXT";
  // Standard error with standard output, to see a refusal's reason.
  std::vector<std::string> argv{"sh", "-c", "exec \"$@\" 2>&1", "sh",
                                "prlimit", "--as=268435456", tolvarnBinary()};
  argv.insert(argv.end(), c.change.begin(), c.change.end());
  const BinaryRun run = runProgram(argv, dir.path());
  EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
  if (c.output == Refused) {
    EXPECT_NE(run.output.find("tolvarn: refused: "), std::string::npos) << run.output;
    EXPECT_TRUE(run.output.ends_with("tolvarn: nothing was changed\n")) << run.output;
  } else {
    EXPECT_EQ(run.output, c.output);
  }
  const std::string headAfter = c.headAfter.empty() ? c.head : c.headAfter;
  const std::string tailAfter = c.tailAfter.empty() ? c.tail : c.tailAfter;
  const std::uint64_t tailAt = LongHole + static_cast<std::uint64_t>(c.shift);
  EXPECT_EQ(bytesAt(list, 0, headAfter.size() + 1), headAfter + std::string(1, '\0'));
  EXPECT_EQ(bytesAt(list, tailAt - 1, tailAfter.size() + 1), std::string(1, '\0') + tailAfter);
  struct stat after {};
  ASSERT_EQ(stat(list.c_str(), &after), 0);
  EXPECT_EQ(static_cast<std::uint64_t>(after.st_size), tailAt + tailAfter.size());
  EXPECT_LT(after.st_blocks * 512, 1 << 20) << "the hole was written out";
  for (const auto& [sender, exitCode] : c.runs) {
    dir.write("FAXIN.LOG", faxLog(sender));
    EXPECT_EQ(runTolvarn(dir.path()).exitCode, exitCode) << sender;
  }
}

INSTANTIATE_TEST_SUITE_P(
    ListChangeOfTheFile, LongSparseLists,
    ::testing::Values(
        SparseCase{"HoleBetweenEntriesHold", "+46700000011\r\n", "+46700000012\r\nEOF\r\n",
                   {"--hold", "+46700000013"}, 0, "+46700000013: held\n", "", 0,
                   "+46700000012\r\n+46700000013\r\nEOF\r\n",
                   {{"+46700000011", 2}, {"+46700000012", 2}, {"+46700000013", 2}, {"+46700000014", 1}}},
        SparseCase{"HoleBetweenEntriesRelease", "+46700000011\r\n", "+46700000012\r\nEOF\r\n",
                   {"--release", "+46700000011"}, 0, "+46700000011: released\n", std::string(1, '\0'), -14, "",
                   {{"+46700000011", 1}, {"+46700000012", 2}}},
        SparseCase{"LineFeedOnlyHold", "+46700000011\n+46700000012\n", "+46700000013\n", {"--hold", "+46700000014"}, 0,
                   "+46700000014: held\nC:\\NUMBERS.TXT: its lines ended in LF alone, which a run "
                   "reads as one item; now they end in CR LF\nC:\\NUMBERS.TXT: there was no "
                   "end marker EOF; now there is one after the entries\n",
                   "+46700000011\r\n+46700000012\r\n", 2, "+46700000013\r\n+46700000014\r\nEOF\r\n",
                   {{"+46700000011", 2}, {"+46700000013", 2}, {"+46700000014", 2}, {"+46700000015", 1}}},
        SparseCase{"LineFeedOnlyRelease", "+46700000011\n+46700000012\n", "+46700000013\n", {"--release", "+46700000012"},
                   0,
                   "+46700000012: released\nC:\\NUMBERS.TXT: its lines ended in LF alone, which a run "
                   "reads as one item; now they end in CR LF\nC:\\NUMBERS.TXT: there was no "
                   "end marker EOF; now there is one after the entries\n",
                   "+46700000011\r\n", -12, "+46700000013\r\nEOF\r\n",
                   {{"+46700000011", 2}, {"+46700000012", 1}, {"+46700000013", 2}}},
        SparseCase{"UnclosedQuoteHold", "+46700000011\r\n\"+46700000012", "\r\n+46700000013\r\n",
                   {"--hold", "+46700000014"}, 3, Refused, "", 0, "", {}},
        SparseCase{"UnclosedQuoteRelease", "+46700000011\r\n\"+46700000012", "\r\n+46700000013\r\n",
                   {"--release", "+46700000011"}, 3, Refused, "", 0, "", {}}),
    [](const ::testing::TestParamInfo<SparseCase>& info) { return std::string(info.param.name); });

// An answer not written puts a long sparse list back from the new one, its
// holes where they were and still holes, in the same bounded memory.
TEST(ListChangeOfTheFile, ALongSparseListIsPutBackInBlocks) {
  if (AddressSanitized) {
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit leaves";
  }
  for (const auto& [option, id] : {std::pair{"--hold", "+46700000013"},
                                   std::pair{"--release", "+46700000011"}}) {
    ScratchDir dir;
    writeSetup(dir);
    const std::string head = "+46700000011\r\n";
    const std::string tail = "+46700000012\r\nEOF\r\n";
    if (!writeLongSparseList(dir, head, tail)) GTEST_SKIP() << "this file system has no holes";
    const BinaryRun run =
        runProgram({"sh", "-c", "exec \"$@\" 2>&1 >/dev/full", "sh", "prlimit", "--as=268435456",
                    tolvarnBinary(), option, id},
                   dir.path());
    EXPECT_EQ(run.exitCode, 3) << option;
    EXPECT_NE(run.output.find("C:\\NUMBERS.TXT was not changed"), std::string::npos) << run.output;
    const std::string list = dir / "NUMBERS.TXT";
    EXPECT_EQ(bytesAt(list, 0, head.size() + 1), head + std::string(1, '\0')) << option;
    EXPECT_EQ(bytesAt(list, LongHole - 1, tail.size() + 1), std::string(1, '\0') + tail) << option;
    struct stat after {};
    ASSERT_EQ(stat(list.c_str(), &after), 0);
    EXPECT_EQ(static_cast<std::uint64_t>(after.st_size), LongHole + tail.size()) << option;
    EXPECT_LT(after.st_blocks * 512, 1 << 20) << "the hole was written out";
  }
}

// An answer that cannot be written is no change: the list is put back under
// the same lock, and standard error says so.
TEST(ListChangeOfTheFile, AnAnswerNotWrittenPutsTheListBack) {
  ScratchDir dir;
  writeSetup(dir);
  dir.write("NUMBERS.TXT", "A\r\nEOF\r\n");
  for (const std::vector<std::string>& change :
       {std::vector<std::string>{"--hold", "B"}, std::vector<std::string>{"--release", "A"}}) {
    const BinaryRun run = runProgram(
        {"sh", "-c", "exec \"$@\" 2>&1 >/dev/full", "sh", tolvarnBinary(), change[0], change[1]},
        dir.path());
    EXPECT_EQ(run.exitCode, 3) << change[0];
    EXPECT_EQ(run.output,
              "tolvarn: error 57: standard output did not take the whole answer (Device I/O "
              "error)\ntolvarn: C:\\NUMBERS.TXT was not changed\n");
    EXPECT_EQ(dir.read("NUMBERS.TXT"), "A\r\nEOF\r\n") << change[0];
  }
  // A list that was made is taken away again.
  ASSERT_EQ(unlink((dir / "NUMBERS.TXT").c_str()), 0);
  const BinaryRun made = runProgram(
      {"sh", "-c", "exec \"$@\" 2>&1 >/dev/full", "sh", tolvarnBinary(), "--hold", "B"},
      dir.path());
  EXPECT_EQ(made.exitCode, 3);
  EXPECT_FALSE(dir.exists("NUMBERS.TXT"));
}

// A FIFO planted as the lock is refused at once, never waited on; the wait
// is bounded by the timeout only so that the old fault fails the test
// rather than hangs it.
TEST(ListChangeOfTheFile, RefusesAFifoPlantedAsTheLock) {
  ScratchDir dir;
  writeSetup(dir);
  dir.write("NUMBERS.TXT", "A\r\nEOF\r\n");
  ASSERT_EQ(mkfifo((dir / ".NUMBERS.TXT.tolvarn-lock").c_str(), 0666), 0);
  for (const char* option : {"--hold", "--release"}) {
    const BinaryRun run = runProgram(
        {"sh", "-c", "exec timeout 60 \"$@\" 2>&1", "sh", tolvarnBinary(), option, "A"},
        dir.path());
    EXPECT_EQ(run.exitCode, 3) << option;
    EXPECT_EQ(run.output,
              "tolvarn: C:\\NUMBERS.TXT could not be locked for a change (DOS error 5); nothing "
              "was changed\n")
        << option;
  }
  EXPECT_EQ(dir.read("NUMBERS.TXT"), "A\r\nEOF\r\n");
}

// Another change holding the lock is waited for, with a line that says so.
TEST(ListChangeOfTheFile, SaysItWaitsForAnotherChange) {
  ScratchDir dir;
  writeSetup(dir);
  dir.write("NUMBERS.TXT", "EOF\r\n");
  const ScratchDir elsewhere;
  // flock holds the lock while the change starts, until the change's line
  // says that it waits (a minute at most); then the change goes on.
  const BinaryRun run = runProgram(
      {"sh", "-c",
       "flock -o .NUMBERS.TXT.tolvarn-lock sh -c '\"$1\" --hold A >\"$2/out\" 2>\"$2/err\" & "
       "echo $! >\"$2/pid\"; i=0; until grep -q waiting \"$2/err\" || [ $i = 1200 ]; do "
       "i=$((i + 1)); sleep 0.05; done' sh \"$0\" "
       "\"$1\"; while kill -0 \"$(cat \"$1/pid\")\" 2>/dev/null; do sleep 0.05; done",
       tolvarnBinary(), elsewhere.path()},
      dir.path());
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(elsewhere.read("err"),
            "tolvarn: C:\\NUMBERS.TXT: waiting for another change of the list to end\n");
  EXPECT_EQ(elsewhere.read("out"), "A: held\n");
  EXPECT_EQ(dir.read("NUMBERS.TXT"), "A\r\nEOF\r\n");
}

}  // namespace
}  // namespace tolvarn::test
