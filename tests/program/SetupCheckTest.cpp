// tolvarn --check on real files: for each broken setup, the line it must
// print and its exit code, and nothing on disk changed by the check.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/CapturedRun.h"
#include "support/FileTree.h"
#include "support/ProgramFiles.h"
#include "support/ScratchDir.h"
#include "support/TreeSnapshot.h"

namespace tolvarn::test {
namespace {

// Runs tolvarn --check on small file trees and compares its exit code and printed lines with what
// a table expects, then sets that verdict against a real run. Sound is the base tree; with()
// changes some of its files, and setups() lists the variants, which two parameterised suites
// share. The first suite also compares the tree before and after the check; the second gives the
// check and the run a tree each, as a run changes its files. Separate tests cover a second
// account's permissions, the lookup by drive and working directory, and the full text in its
// order.
const std::string Sender = "+46705550123";
// In Sound this is item 2 of the list, after +46087654321, which is why SenderOnTheList, whose fax
// comes from Listed, expects "item 2 of the number list". Sender is not in that list, so a run on
// the unchanged setup forwards the fax.
const std::string Listed = "+46315550199";


// A setup a run decides: the sender is not on the list, the activity log is
// still to be made.
const Files Sound = {{"TOLVARN.CFG", LocalConfiguration},
                     {"FAXIN.LOG", faxLog(Sender)},
                     {"NUMBERS.TXT", "+46087654321\r\n" + Listed + "\r\nEOF\r\n"}};

// The sound setup with some files changed; "<none>" takes one away.
Files with(const Files& changes) { return changed(Sound, changes); }

// Text as an editor saves "Unicode": UTF-16, low byte first, with its mark.
std::string utf16(const std::string& text) {
  // The mark is the bytes FF FE, which the expected messages name. "EOF" becomes FF FE 45 00 4F 00
  // 46 00, eight bytes.
  std::string out = "\xFF\xFE";
  for (char c : text) {
    // A zero byte after each input byte gives correct UTF-16 for ASCII text alone; a multi-byte
    // UTF-8 character would come out as several wrong ones.
    out += c;
    out += '\0';
  }
  return out;
}

// Adding the end marker is left to the caller, so that a case can choose which item it becomes or
// leave it out. A count of 0 gives an empty text.
std::string numberedEntries(int count) {
  std::string list;
  // Counting from 100000000 keeps nine digits after +46, twelve characters in all, the width of a
  // sender id. For n = 501 the entry is +46100000501, the one NoEndMarkerAmong500 expects to be
  // named. The counts used here stay far below Sender's number, so no entry matches it.
  for (int n = 1; n <= count; ++n) list += "+46" + std::to_string(100000000 + n) + "\r\n";
  return list;
}

// One row for both suites: the tree to build, the lines to look for and the exit code. In the
// table 0 goes with nothing wrong, 1 with warnings under which a run would still decide, and 3
// with errors that make a run fail. Besides the markers described below, a file can be given as
// <readonly:BYTES>, for the two cases that expect a read-only file to be reported.
struct BrokenSetup {
  // Becomes part of the GoogleTest test name, so it must be unique in the table and made of
  // letters, digits and underscores.
  const char* name;
  // relative path -> bytes; a path ending in "/" makes a directory, "<fifo>"
  // a FIFO, "<symlink:T>" a symbolic link to T, "<hardlink:N>" a second name
  // of the file N made before it
  Files files;
  // Other lines may be printed as well: a case lists those that matter to it, and their order is
  // not compared.
  std::vector<std::string> lines;  // whole lines the check prints; "$" is drive C:'s root
  // The exit code of the check, not of a run: SoundSetupDecides has 0 here, although a run on the
  // same files forwards the fax with 1.
  int exitCode;
  // No fax reception log now, as between two faxes: a run fails, a check
  // does not count that against the setup.
  bool betweenFaxes = false;
};

// Both suites take their rows from here, so a new row is tested by the check alone and against a
// real run without further code. That makes the exit code a claim about the program itself: a row
// with 3 needs files on which a run fails, and a row with 0 or 1 needs files on which it decides,
// unless betweenFaxes is set.
std::vector<BrokenSetup> setups() {
  // Shared by many of the rows whose list stays NUMBERS.TXT; a row whose list resolves to another
  // name, such as NUMBERS.LIS, spells its own out. Lines are compared whole, so a change to this
  // phrase changes the expectation of many rows at once.
  const std::string list = "the number list C:\\NUMBERS.TXT";
  // The 500-item limit is tried from three sides. 600 entries and EOF leave 600 - 500 = 100
  // entries unread, from item 501 on, with the marker not counted as an entry. Exactly 500 entries
  // bring the missing-marker warning but no error 62, as a run stops reading there. With 499
  // entries EOF is item 500, and nothing looks wrong. Line ends decide the item count too: three
  // lines ending in LF alone join into one item, whereas CR alone still ends a line.
  return {
      {"SoundSetupDecides",
       Sound,
       {"TOLVARN.CFG        C:\\TOLVARN.CFG -> $/TOLVARN.CFG",
        "fax reception log  \"FAXIN.LOG\" -> C:\\FAXIN.LOG -> $/FAXIN.LOG",
        "number list        \"NUMBERS.TXT\" -> C:\\NUMBERS.TXT -> $/NUMBERS.TXT",
        "activity log       \"TOLVARN.LOG\" -> C:\\TOLVARN.LOG -> $/TOLVARN.LOG (not there)",
        "note: the activity log C:\\TOLVARN.LOG does not exist yet: a run creates it, with its "
        "header",
        "sender id: \"+46705550123\" (columns 46 to 57 of the third item of the fax reception "
        "log)",
        "decision: the sender id is not on the number list: a run forwards the fax (exit code "
        "1)",
        "result: nothing looks wrong"},
       0},
      {"SenderOnTheList",
       with({{"FAXIN.LOG", faxLog(Listed)}, {"TOLVARN.LOG", ""}}),
       {"activity log       \"TOLVARN.LOG\" -> C:\\TOLVARN.LOG -> $/TOLVARN.LOG",
        "decision: the sender id is item 2 of the number list: a run keeps the fax (exit code 2)"},
       0},
      {"NoFaxBetweenFaxes",
       with({{"FAXIN.LOG", "<none>"}}),
       {"fax reception log  \"FAXIN.LOG\" -> C:\\FAXIN.LOG -> $/FAXIN.LOG (not there)",
        "note: there is no fax reception log C:\\FAXIN.LOG now, as between two faxes: a run now "
        "would end in error 53",
        "result: nothing looks wrong"},
       0,
       true},
      {"NoConfiguration",
       {{"FAXIN.LOG", faxLog(Sender)}},
       {"TOLVARN.CFG        C:\\TOLVARN.CFG -> $/TOLVARN.CFG (not there)",
        "error: there is no TOLVARN.CFG here: a run ends in error 53", "result: a run would fail"},
       3},
      {"ConfigurationWithTwoItems",
       with({{"TOLVARN.CFG", "FAXIN.LOG\r\nNUMBERS.TXT\r\n"}}),
       {"error: TOLVARN.CFG holds 2 items: a run needs three, the paths of the fax reception log, "
        "the number list and the activity log, and ends in error 62",
        "activity log       not given"},
       3},
      {"ConfigurationInLinuxLineEnds",
       with({{"TOLVARN.CFG", "FAXIN.LOG\nNUMBERS.TXT\nTOLVARN.LOG\n"}}),
       {"warning: the lines of TOLVARN.CFG end in LF alone (as a Linux editor writes them): a run "
        "joins such lines into one item",
        "  fix: give the file DOS line ends, CR LF (unix2dos does that)",
        "error: TOLVARN.CFG holds 1 item: a run needs three, the paths of the fax reception log, "
        "the number list and the activity log, and ends in error 62"},
       3},
      {"BlankLineBeforeThePaths",
       with({{"TOLVARN.CFG", "\r\nFAXIN.LOG\r\nNUMBERS.TXT\r\nTOLVARN.LOG\r\n"}}),
       {"error: the path of the fax reception log (the first item of TOLVARN.CFG) is empty (a "
        "blank line?): a run ends in error 52"},
       3},
      {"PathEndingInATab",
       with({{"TOLVARN.CFG", "FAXIN.LOG\r\nNUMBERS.TXT\t\r\nTOLVARN.LOG\r\n"}}),
       {"number list        \"NUMBERS.TXT\\t\" -> no DOS name",
        "warning: line 2 of TOLVARN.CFG ends in a tab, which stays part of the item, so that path "
        "is no valid DOS name",
        "error: the path of the number list (the second item of TOLVARN.CFG) is no valid DOS "
        "name: a run ends in error 64"},
       3},
      {"NoNumberList",
       with({{"NUMBERS.TXT", "<none>"}}),
       {"error: " + list + " does not exist: a run ends in error 53"},
       3},
      {"NumberListIsADirectory",
       with({{"NUMBERS.TXT", "<none>"}, {"NUMBERS.TXT/", ""}}),
       {"number list        \"NUMBERS.TXT\" -> C:\\NUMBERS.TXT -> $/NUMBERS.TXT (a directory)",
        "error: " + list + " is a directory: a run ends in error 75"},
       3},
      {"FaxLogIsAFifo",
       with({{"FAXIN.LOG", "<fifo>"}}),
       {"error: the fax reception log C:\\FAXIN.LOG is no ordinary file (a FIFO, a socket or a "
        "device node): a run cannot read it as one"},
       3},
      {"MissingFaxDirectory",
       with({{"TOLVARN.CFG", "SPOOL\\IN\\FAXIN.LOG\r\nNUMBERS.TXT\r\nTOLVARN.LOG\r\n"}}),
       {"fax reception log  \"SPOOL\\IN\\FAXIN.LOG\" -> C:\\SPOOL\\IN\\FAXIN.LOG (no such "
        "directory)",
        "error: the directory C:\\SPOOL of the fax reception log C:\\SPOOL\\IN\\FAXIN.LOG does "
        "not exist: a run ends in error 76"},
       3},
      {"MissingLogDirectory",
       with({{"TOLVARN.CFG", "FAXIN.LOG\r\nNUMBERS.TXT\r\nLOGS\\TOLVARN.LOG\r\n"}}),
       {"error: the directory C:\\LOGS of the activity log C:\\LOGS\\TOLVARN.LOG does not exist: "
        "a run ends in error 76"},
       3},
      {"MissingDrive",
       with({{"TOLVARN.CFG", "D:\\FAXIN.LOG\r\nNUMBERS.TXT\r\nTOLVARN.LOG\r\n"}}),
       {"error: the path of the fax reception log (the first item of TOLVARN.CFG) is on drive D:, "
        "which does not exist: a run ends in error 68"},
       3},
      {"WildcardInAPath",
       with({{"TOLVARN.CFG", "FAXIN.LOG\r\nNUMBERS.*\r\nTOLVARN.LOG\r\n"}}),
       {"error: the path of the number list (the second item of TOLVARN.CFG) holds a wildcard (* "
        "or ?): a run ends in error 64"},
       3},
      {"HostNameThatIsNo83Name",
       with({{"TOLVARN.CFG", "FAXIN.LOG\r\nNUMBERS.LIST\r\nTOLVARN.LOG\r\n"},
             {"NUMBERS.TXT", "<none>"},
             {"numbers.list", "EOF\r\n"}}),
       {"number list        \"NUMBERS.LIST\" -> C:\\NUMBERS.LIS -> $/NUMBERS.LIS (not there)",
        "warning: the number list is named \"NUMBERS.LIST\", which is no 8.3 name: a run shortens "
        "it to NUMBERS.LIS and uses C:\\NUMBERS.LIS",
        "warning: the host entry $/numbers.list would be NUMBERS.LIS, but its name is no 8.3 "
        "name, so a run cannot see it",
        "error: the number list C:\\NUMBERS.LIS does not exist: a run ends in error 53"},
       3},
      {"DirectoryThatIsNo83Name",
       with({{"TOLVARN.CFG", "FAXSPOOLDIR\\FAXIN.LOG\r\nNUMBERS.TXT\r\nTOLVARN.LOG\r\n"},
             {"faxspooldir/", ""}}),
       {"warning: the host entry $/faxspooldir would be FAXSPOOL.DIR, but its name is no 8.3 "
        "name, so a run cannot see it",
        "error: the directory C:\\FAXSPOOL.DIR of the fax reception log "
        "C:\\FAXSPOOL.DIR\\FAXIN.LOG does not exist: a run ends in error 76"},
       3},
      {"LinkOutOfTheDrive",
       with({{"FAXIN.LOG", "<symlink:/>"}}),
       {"error: the host entry $/FAXIN.LOG is a link that leads out of its drive or nowhere, so "
        "a run cannot use it as FAXIN.LOG"},
       3},
      {"ActivityLogLinkOutOfTheDrive",
       with({{"TOLVARN.LOG", "<symlink:/etc/hostname>"}}),
       {"error: the host entry $/TOLVARN.LOG is a link that leads out of its drive or nowhere, "
        "so a run cannot use it as TOLVARN.LOG"},
       3},
      {"ActivityLogLinkToNowhere",
       with({{"TOLVARN.LOG", "<symlink:GONE.LOG>"}}),
       {"error: the host entry $/TOLVARN.LOG is a link that leads out of its drive or nowhere, "
        "so a run cannot use it as TOLVARN.LOG"},
       3},
      {"ReadOnlyActivityLog",
       with({{"TOLVARN.LOG", "<readonly:**** TOLVARN LOG Created on 12-23-2026 at 14:02:13 "
                             "****\r\n \r\n>"}}),
       {"error: the activity log C:\\TOLVARN.LOG is read-only, or this account may not write "
        "it: a run cannot append to it and ends in error 75"},
       3},
      {"ReadOnlyFaxLog",
       with({{"FAXIN.LOG", "<readonly:" + faxLog(Sender) + ">"}}),
       {"error: the fax reception log C:\\FAXIN.LOG is read-only, or this account may not "
        "write it: a run decides and logs the fax, then cannot delete it and ends in error 75, "
        "and the next run decides it again"},
       3},
      {"ConfigurationWithAByteOrderMark",
       with({{"TOLVARN.CFG", "\xEF\xBB\xBF" + LocalConfiguration}}),
       {"error: TOLVARN.CFG begins with a byte-order mark (the bytes EF BB BF), which a run "
        "reads as part of the path of the fax reception log: a run never finds that file"},
       3},
      {"ConfigurationInUtf16",
       with({{"TOLVARN.CFG", utf16(LocalConfiguration)}}),
       {"error: TOLVARN.CFG begins with a byte-order mark (the bytes FF FE), which a run "
        "reads as part of the path of the fax reception log: a run never finds that file"},
       3},
      {"EntryAfterTheEndMarker",
       with({{"NUMBERS.TXT", Listed + "\r\nEOF\r\n+46087654321\r\n"}}),
       {"warning: the number list C:\\NUMBERS.TXT holds 1 item after its end marker EOF, from "
        "\"+46087654321\" on: a run never reads them"},
       1},
      {"NumberListInLinuxLineEnds",
       with({{"NUMBERS.TXT", "+46087654321\n" + Listed + "\nEOF\n"}}),
       {"warning: the lines of " + list +
            " end in LF alone (as a Linux editor writes them): a "
            "run joins such lines into one item",
        "error: " + list +
            " ends before its end marker EOF, after 1 item: for a sender not on it "
            "a run ends in error 62",
        "decision: none, as the sender id is not on the number list and the list ends before its "
        "end marker: a run ends in error 62 (Input past end of file)"},
       3},
      {"SomeLinesInLinuxLineEnds",
       with({{"NUMBERS.TXT", "+46087654321\r\n" + Listed + "\n+46111\r\nEOF\r\n"}}),
       {"warning: 1 of the 4 lines of " + list +
        " end in LF alone, the first of them line 2 (as "
        "a Linux editor writes them): a run joins such lines into one item"},
       1},
      {"FaxLogInLinuxLineEnds",
       with({{"FAXIN.LOG",
              "12-23-2026\n14:02:11\nRECEIVED 3 PAGES 14400 BPS V.17 ECM 00:01:42 "
              "+46705550123 OK\n"}}),
       {"warning: the lines of the fax reception log C:\\FAXIN.LOG end in LF alone (as fax "
        "software on Linux writes them): a run joins such lines into one item",
        "error: the fax reception log C:\\FAXIN.LOG holds fewer than three items: a run ends in "
        "error 62, and keeps it"},
       3},
      {"NumberListInOldMacLineEnds",
       with({{"NUMBERS.TXT", "+46087654321\r" + Listed + "\rEOF\r"}}),
       {"warning: 3 of the 3 lines of " + list +
            " end in CR alone, the first of them line 1: a "
            "run reads them as lines, but most other programs do not",
        "decision: the sender id is not on the number list: a run forwards the fax (exit code "
        "1)"},
       1},
      {"ByteOrderMark",
       with({{"NUMBERS.TXT", "\xEF\xBB\xBF" + Listed + "\r\nEOF\r\n"},
             {"FAXIN.LOG", faxLog(Listed)}}),
       {"warning: " + list +
            " begins with a byte-order mark (the bytes EF BB BF), which a run "
            "reads as part of its first item",
        "decision: the sender id is not on the number list: a run forwards the fax (exit code "
        "1)"},
       1},
      {"NumberListInUtf16",
       with({{"NUMBERS.TXT", utf16(Listed + "\r\nEOF\r\n")}, {"FAXIN.LOG", faxLog(Listed)}}),
       {"warning: " + list +
            " begins with a byte-order mark (the bytes FF FE), which a run reads as part of its "
            "first item",
        "decision: the sender id is not on the number list: a run forwards the fax (exit code "
        "1)"},
       1},
      {"EntryEndingInATab",
       with({{"NUMBERS.TXT", "+46087654321\r\n" + Listed + "\t\r\nEOF\r\n"}}),
       {"warning: line 2 of " + list +
        " ends in a tab, which stays part of the entry, so it "
        "matches no sender id"},
       1},
      {"EntriesEndingInBlanks",
       with({{"NUMBERS.TXT", "+46087654321 \r\n" + Listed + "  \r\nEOF\r\n"}}),
       {"warning: lines 1 and 2 of " + list +
        " end in a blank, which a run drops from an entry "
        "not in double quotes"},
       1},
      {"NoEndMarkerAmong500",
       with({{"NUMBERS.TXT", numberedEntries(600) + "EOF\r\n"}}),
       {"warning: " + list +
            " has no end marker EOF among its first 500 items: a run reads those "
            "500 and no more",
        "warning: " + list +
            " has 100 entries after its 500th item, from item 501 "
            "\"+46100000501\" on: a run never reads them"},
       1},
      {"Exactly500WithoutEndMarker",
       with({{"NUMBERS.TXT", numberedEntries(500)}}),
       {"warning: " + list +
            " has no end marker EOF among its first 500 items: a run reads those "
            "500 and no more",
        "decision: the sender id is not on the number list: a run forwards the fax (exit code "
        "1)"},
       1},
      {"EndMarkerAs500thItem",
       with({{"NUMBERS.TXT", numberedEntries(499) + "EOF\r\n"}}),
       {"result: nothing looks wrong"},
       0},
      {"NoEndMarker",
       with({{"NUMBERS.TXT", "+46087654321\r\n" + Listed + "\r\n"}}),
       {"error: " + list +
        " ends before its end marker EOF, after 2 items: for a sender not on "
        "it a run ends in error 62"},
       3},
      {"EmptyEntries",
       with({{"NUMBERS.TXT", "+46087654321\r\n\r\n" + Listed + "\r\n   \r\nEOF\r\n"}}),
       {"warning: items 2 and 4 of " + list +
        " are empty (a blank line?): an empty item matches "
        "a fax whose sender id is empty, and a run then does not forward it"},
       1},
      {"EntryLongerThanASenderId",
       with({{"NUMBERS.TXT", "+4631555019912\r\nEOF\r\n"}}),
       {"warning: item 1 \"+4631555019912\" of " + list +
        " is longer than the 12 columns of a "
        "sender id, so never matches"},
       1},
      {"RepeatedEntries",
       with({{"NUMBERS.TXT", "+46087654321\r\n" + Listed + "\r\n+46087654321\r\nEOF\r\n"}}),
       {"warning: " + list + " holds repeats: item 3 \"+46087654321\" repeats item 1"},
       1},
      {"EndMarkerMisspelt",
       with({{"NUMBERS.TXT", Listed + "\r\nEof\r\nEOF\r\n"}}),
       {"warning: item 2 \"Eof\" of " + list +
        " looks like the end marker but is none: only EOF "
        "or eof, as a whole item, ends the list"},
       1},
      {"SenderIdPaddedWithBlanks",
       with({{"FAXIN.LOG", faxLog("+4631555    ")}, {"NUMBERS.TXT", "+4631555\r\nEOF\r\n"}}),
       {"sender id: \"+4631555    \" (columns 46 to 57 of the third item of the fax reception "
        "log)",
        "warning: item 1 \"+4631555\" of " + list +
            " is the sender id \"+4631555    \" but for "
            "its blanks, which an item not in double quotes loses"},
       1},
      {"EmptySenderIdMatchesAnEmptyEntry",
       with({{"FAXIN.LOG", "A,B,SHORT\r\n"}, {"NUMBERS.TXT", "+46087654321\r\n\r\nEOF\r\n"}}),
       {"sender id: \"\" (columns 46 to 57 of the third item of the fax reception log)",
        "decision: the sender id is item 2 of the number list: a run keeps the fax (exit code 2)"},
       1},
      {"FaxLogOfTwoItems",
       with({{"FAXIN.LOG", "12-23-2026,14:02:11\r\n"}}),
       {"error: the fax reception log C:\\FAXIN.LOG holds fewer than three items: a run ends in "
        "error 62, and keeps it"},
       3},
      {"LogIsTheNumberList",
       with({{"TOLVARN.CFG", "FAXIN.LOG\r\nNUMBERS.TXT\r\nnumbers.txt\r\n"}}),
       {"error: the activity log C:\\NUMBERS.TXT is the same file as " + list +
        ": a run, which "
        "reads the one and appends to the other, ends in error 55"},
       3},
      {"LogIsASecondNameOfTheNumberList",
       with({{"TOLVARN.LOG", "<hardlink:NUMBERS.TXT>"}}),
       {"error: the activity log C:\\TOLVARN.LOG is the same file as " + list +
        ": a run, which "
        "reads the one and appends to the other, ends in error 55"},
       3},
      {"LogIsTheConfiguration",
       with({{"TOLVARN.CFG", "FAXIN.LOG\r\nNUMBERS.TXT\r\nTOLVARN.CFG\r\n"}}),
       {"error: the activity log C:\\TOLVARN.CFG is TOLVARN.CFG itself: a run, which reads the "
        "one and appends to the other, ends in error 55"},
       3},
      {"FaxLogIsTheNumberList",
       with({{"TOLVARN.CFG", "NUMBERS.TXT\r\nNUMBERS.TXT\r\nTOLVARN.LOG\r\n"}}),
       {"warning: the fax reception log and the number list are one file, C:\\NUMBERS.TXT: a run "
        "reads its number list from the fax reception log, and then deletes it"},
       1},
      {"NoLogKept",
       with({{"TOLVARN.CFG", "FAXIN.LOG\r\nNUMBERS.TXT\r\nNUL\r\n"}}),
       {"activity log       \"NUL\" -> C:\\NUL -> /dev/null (a device)",
        "warning: the activity log is the device C:\\NUL (/dev/null): a run keeps no log"},
       1},
      // The mark stands in front of the first path, but the ".." that
      // follows drops the component it is part of: a run finds the file.
      {"MarkDroppedByDotDot",
       with({{"TOLVARN.CFG", "\xEF\xBB\xBFX\\..\\FAXIN.LOG\r\nNUMBERS.TXT\r\nTOLVARN.LOG\r\n"}}),
       {"warning: TOLVARN.CFG begins with a byte-order mark (the bytes EF BB BF), which a run "
        "reads as part of the path of the fax reception log, though here the path leads to "
        "C:\\FAXIN.LOG all the same",
        "decision: the sender id is not on the number list: a run forwards the fax (exit code "
        "1)"},
       1},
      // A run cannot see the link, and makes its log under the DOS name in
      // capitals, beside it.
      {"LowerCaseLogLinkOutOfTheDrive",
       with({{"tolvarn.log", "<symlink:/dev/null>"}}),
       {"warning: the host entry $/tolvarn.log is a link that leads out of its drive or "
        "nowhere, which a run cannot see: it creates C:\\TOLVARN.LOG beside it, and what the "
        "link leads to gets no entries",
        "decision: the sender id is not on the number list: a run forwards the fax (exit code "
        "1)"},
       1},
      // Found by the property test of the check against the run.
      {"PathEndsInABackslash",
       with({{"TOLVARN.CFG", "FAXIN.LOG\r\nNUMBERS.TXT\\\r\nTOLVARN.LOG\r\n"}}),
       {"error: the path of the number list (the second item of TOLVARN.CFG) ends in a "
        "separator, so it names a directory's entries and no file: a run ends in error 75"},
       3},
      {"NoMarkerButTheSenderIsOnTheList",
       with({{"NUMBERS.TXT", "+46087654321\r\n" + Sender + "\r\n"}}),
       {"warning: the number list C:\\NUMBERS.TXT ends before its end marker EOF, after 2 "
        "items: for a sender not on it a run ends in error 62, though this fax's sender is on it",
        "decision: the sender id is item 2 of the number list: a run keeps the fax (exit code 2)"},
       1},
      {"LogLinkOutOfTheDriveInCapitals",
       with({{"TOLVARN.LOG", "<symlink:/dev/null>"}}),
       {"error: the host entry $/TOLVARN.LOG is a link that leads out of its drive or nowhere, "
        "so a run cannot use it as TOLVARN.LOG"},
       3},
      {"ShortenedName",
       with({{"TOLVARN.CFG", "FAXIN.LOG\r\nNUMBERSLIST\r\nTOLVARN.LOG\r\n"},
             {"NUMBERSL.IST", "EOF\r\n"}}),
       {"warning: the number list is named \"NUMBERSLIST\", which is no 8.3 name: a run shortens "
        "it to NUMBERSL.IST and uses C:\\NUMBERSL.IST"},
       1},
  };
}

class SetupCheck : public ::testing::TestWithParam<BrokenSetup> {};

// Text after the last newline is dropped, so an unfinished last line does not count as printed:
// "a\nb\nc" gives "a" and "b". An empty text gives no lines, and an empty line between two
// newlines is kept as an empty string.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // The condition sets end before the body uses it, and the step moves start past the newline. For
  // "ab\ncd\n" start and end are 0 and 2, then 3 and 5; the search from 6 finds nothing and the
  // loop ends.
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

// The expectations do not stop the test, so one failing row reports its exit code, its missing
// lines and a changed tree in one go.
TEST_P(SetupCheck, PrintsItsLineAndTouchesNothing) {
  const BrokenSetup& setup = GetParam();
  ScratchDir dir;
  writeFiles(dir, setup.files);
  // Has to come after writeFiles and before the check: taken later, it would hide a file that the
  // check had made or changed.
  const auto before = treeSnapshot(dir.path());

  const CapturedRun run = runCaptured({"--check"}, dir.path());

  EXPECT_EQ(run.exitCode, setup.exitCode) << run.output;
  const std::vector<std::string> printed = linesOf(run.output);
  // The expected host paths have their symbolic links resolved, since the scratch directory may
  // itself lie behind one.
  const std::string root = std::filesystem::canonical(dir.path()).string();
  // Taken by copy, since the placeholder is replaced in place while the row itself is const.
  for (std::string line : setup.lines) {
    // Replaces a $ and searches again from the front, so the loop ends only if root holds no $
    // itself. With root /tmp/a, "$/FAXIN.LOG" becomes "/tmp/a/FAXIN.LOG"; a line without $ passes
    // through unchanged.
    for (std::size_t at; (at = line.find('$')) != std::string::npos;) line.replace(at, 1, root);
    // Matches a printed line as a whole, not a part of it: an added "(not there)" at its end makes
    // the match fail. That is how SenderOnTheList shows that the activity log was found.
    EXPECT_THAT(printed, ::testing::Contains(line)) << run.output;
  }
  // The search above says nothing about lines the row does not name. This covers the entire
  // output: a CR from the DOS files the check reads must not slip into what it prints.
  EXPECT_EQ(run.output.find('\r'), std::string::npos);
  // Findings belong on standard output even when the check exits with 3, so the error stream must
  // be empty whatever the exit code.
  EXPECT_EQ(run.error, "");
  EXPECT_EQ(treeSnapshot(dir.path()), before) << "the check changed the files";
}

// The lambda names a test after its row instead of by GoogleTest's running number, so a single
// setup can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Setups, SetupCheck, ::testing::ValuesIn(setups()),
                         [](const auto& info) { return std::string(info.param.name); });

// The check's verdict against a real run on a copy of the same tree: a
// check that says a run would fail is right, and one that says a run would
// decide is right, but for the fax reception log that is absent between
// two faxes.
class SetupCheckAgainstRun : public ::testing::TestWithParam<BrokenSetup> {};

// Works on two equal trees, because the check and the run cannot share one: a run that decides
// appends to the activity log and deletes the fax reception log, and the result would then depend
// on which of the two went first.
TEST_P(SetupCheckAgainstRun, PredictsTheRunsExitCode) {
  const BrokenSetup& setup = GetParam();
  ScratchDir checked;
  ScratchDir ran;
  writeFiles(checked, setup.files);
  writeFiles(ran, setup.files);

  const CapturedRun check = runCaptured({"--check"}, checked.path());
  const CapturedRun run = runCaptured({}, ran.path());

  // Recorded as properties, the two exit codes reach the XML report for rows that pass, too.
  RecordProperty("check", check.exitCode);
  RecordProperty("run", run.exitCode);
  // 1 and 2 are decisions, to forward or to keep the fax; 3 and 255 both count as a failed run
  // here. The check is held to that distinction, not to the run's exact code.
  const bool runFails = run.exitCode == 3 || run.exitCode == 255;
  // A check that gives 3 must go with a failed run. 0 and 1 both land in the other branch, as a
  // warning does not excuse a failure: EmptyEntries, with exit code 1, needs a run that decides.
  if (check.exitCode == 3) {
    EXPECT_TRUE(runFails) << "the check says a run fails; the run exits " << run.exitCode << "\n"
                          << check.output << run.error;
  } else if (!setup.betweenFaxes) {
    // NoFaxBetweenFaxes reaches neither expectation: the check gives 0, while a run at that moment
    // ends in error 53 for want of a fax reception log.
    EXPECT_FALSE(runFails) << "the check says a run decides; the run exits " << run.exitCode
                           << "\n"
                           << check.output << run.error;
  }
}

// With the same rows as SetupCheck, the expected code is tested there and its meaning here: this
// test's body reads just files and betweenFaxes from a row, and takes the check's exit code as
// printed by the program.
INSTANTIATE_TEST_SUITE_P(Setups, SetupCheckAgainstRun, ::testing::ValuesIn(setups()),
                         [](const auto& info) { return std::string(info.param.name); });

// The check tells what the account it runs as may do: an activity log that
// another account owns fails that account's runs, and its check.
TEST(SetupCheckAsAnotherAccount, PredictsARunThatMayNotWriteTheLog) {
  // Changing to another user id takes root, and uucp must exist as the account to change to; where
  // one of the two is lacking the test is skipped, not failed.
  if (geteuid() != 0 || getpwnam("uucp") == nullptr) GTEST_SKIP() << "needs root and uucp";
  // setpriv changes both ids and then executes the program in its place. Clearing the
  // supplementary groups matters, as root's groups would otherwise stay with the process and could
  // grant access that uucp lacks.
  const std::vector<std::string> asUucp{"setpriv", "--reuid=uucp", "--regid=uucp",
                                        "--clear-groups", tolvarnBinary()};
  // The log has to exist beforehand: Sound has none, and a missing log would test creating the
  // file instead of appending to it.
  const Files files = with({{"TOLVARN.LOG", "**** TOLVARN LOG ****\r\n \r\n"}});
  ScratchDir checked;
  ScratchDir ran;
  // Both trees get the same permissions; otherwise the check and the run would answer different
  // questions.
  for (const ScratchDir* dir : {&checked, &ran}) {
    writeFiles(*dir, files);
    // The account may change the directory and its other files, not the log.
    std::filesystem::permissions(dir->path(), std::filesystem::perms::all);
    for (const auto& [name, bytes] : files) {
      // The log keeps the owner and the mode it was made with, while the other files are opened to
      // everyone. That leaves no second cause for the failure expected below.
      if (name != "TOLVARN.LOG") {
        std::filesystem::permissions(*dir / name, std::filesystem::perms::all);
      }
    }
  }

  // The two commands share setpriv and its options and differ in the last argument alone, so the
  // check and the run have the same rights.
  std::vector<std::string> check = asUucp;
  check.push_back("--check");
  const BinaryRun checkRun = runProgram(check, checked.path());
  const BinaryRun run = runProgram(asUucp, ran.path());

  EXPECT_EQ(checkRun.exitCode, 3) << checkRun.output;
  EXPECT_THAT(linesOf(checkRun.output),
              ::testing::Contains("error: the activity log C:\\TOLVARN.LOG is read-only, or this "
                                  "account may not write it: a run cannot append to it and ends "
                                  "in error 75"))
      << checkRun.output;
  // Confirms the prediction by the exit code; the wording tested above belongs to the check.
  EXPECT_EQ(run.exitCode, 3);
}

// An activity log this account may write but not read: a run opens it to
// append, which reads it too, and fails; so must its check.
TEST(SetupCheckAsAnotherAccount, PredictsARunThatMayNotReadTheLog) {
  // Root is needed here for the chown further down as well as for the change of account.
  if (geteuid() != 0 || getpwnam("uucp") == nullptr) GTEST_SKIP() << "needs root and uucp";
  // getpwnam returns a pointer to storage that a later call may overwrite, so a further lookup
  // placed before the chown would need the two ids copied first. The line above has already ruled
  // out null.
  const passwd* uucp = getpwnam("uucp");
  const std::vector<std::string> asUucp{"setpriv", "--reuid=uucp", "--regid=uucp",
                                        "--clear-groups", tolvarnBinary()};
  const Files files = with({{"TOLVARN.LOG", "**** TOLVARN LOG ****\r\n \r\n"}});
  ScratchDir checked;
  ScratchDir ran;
  for (const ScratchDir* dir : {&checked, &ran}) {
    writeFiles(*dir, files);
    std::filesystem::permissions(dir->path(), std::filesystem::perms::all);
    for (const auto& [name, bytes] : files) {
      // uucp owns the files here, unlike in the test before, so that the owner bits decide what it
      // may do. A failed chown ends the test, as the permissions set next would then apply to the
      // wrong account.
      ASSERT_EQ(::chown((*dir / name).c_str(), uucp->pw_uid, uucp->pw_gid), 0);
      // The log gets mode 0200: as its owner, uucp may write it but not read it, whatever the bits
      // for group and others say. The other files are open, which leaves the log as the cause of
      // the failure.
      std::filesystem::permissions(*dir / name, name == "TOLVARN.LOG"
                                                    ? std::filesystem::perms::owner_write
                                                    : std::filesystem::perms::all);
    }
  }

  std::vector<std::string> check = asUucp;
  check.push_back("--check");
  const BinaryRun checkRun = runProgram(check, checked.path());
  const BinaryRun run = runProgram(asUucp, ran.path());

  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(checkRun.exitCode, 3) << checkRun.output;
  // The line differs from the one for a read-only log, so this also shows that the check tells a
  // missing read right from a missing write right.
  EXPECT_THAT(linesOf(checkRun.output),
              ::testing::Contains("error: the activity log C:\\TOLVARN.LOG may be written but not "
                                  "read by this account: a run opens it to append, which reads "
                                  "it too, and ends in error 75"))
      << checkRun.output;
}

// A drive this account may not change: a run cannot make its log there, nor
// delete the fax reception log after its decision.
TEST(SetupCheckAsAnotherAccount, PredictsARunThatMayNotChangeTheDirectory) {
  if (geteuid() != 0 || getpwnam("uucp") == nullptr) GTEST_SKIP() << "needs root and uucp";
  const std::vector<std::string> asUucp{"setpriv", "--reuid=uucp", "--regid=uucp",
                                        "--clear-groups", tolvarnBinary()};
  // The two passes stop a run at different points. Without a log it fails when it has to create
  // one; with a log it gets through the append and fails at deleting the fax reception log.
  for (const bool logThere : {false, true}) {
    // Sound lists no TOLVARN.LOG, so it serves unchanged for the pass without one.
    const Files files =
        logThere ? with({{"TOLVARN.LOG", "**** TOLVARN LOG ****\r\n \r\n"}}) : Sound;
    // Made inside the loop, so that the second pass starts from new directories and not from what
    // the first run left behind.
    ScratchDir checked;
    ScratchDir ran;
    for (const ScratchDir* dir : {&checked, &ran}) {
      writeFiles(*dir, files);
      for (const auto& [name, bytes] : files) {
        // Full rights on the files do not help a run to delete one: on a POSIX system, removing a
        // name needs write permission on its directory, not on the file. The directory thus stays
        // the one obstacle.
        std::filesystem::permissions(*dir / name, std::filesystem::perms::all);
      }
      // This is mode 0755. The directory belongs to root, so uucp falls under others and may list
      // and enter it, but not add or remove names.
      std::filesystem::permissions(dir->path(), std::filesystem::perms::owner_all |
                                                     std::filesystem::perms::group_read |
                                                     std::filesystem::perms::group_exec |
                                                     std::filesystem::perms::others_read |
                                                     std::filesystem::perms::others_exec);
    }
    std::vector<std::string> check = asUucp;
    check.push_back("--check");
    const BinaryRun checkRun = runProgram(check, checked.path());
    const BinaryRun run = runProgram(asUucp, ran.path());

    // The streamed value tells which of the two passes failed.
    EXPECT_EQ(run.exitCode, 3) << logThere;
    EXPECT_EQ(checkRun.exitCode, 3) << checkRun.output;
    // Both passes end in error 75 and exit code 3, so the printed line is what tells the two
    // causes apart.
    const std::string line =
        logThere ? "error: the fax reception log C:\\FAXIN.LOG lies in a directory this account "
                   "may not change: a run decides and logs the fax, then cannot delete it and "
                   "ends in error 75, and the next run decides it again"
                 : "error: the activity log C:\\TOLVARN.LOG does not exist, and this account "
                   "may not make files in its directory: a run cannot create it and ends in "
                   "error 75";
    EXPECT_THAT(linesOf(checkRun.output), ::testing::Contains(line)) << checkRun.output;
  }
}

// Names as a run takes them: relative to the working directory's place in
// drive C:, whose root TOLVARN_DRIVE_C names, and a leading backslash from
// that root, not from the host's.
TEST(SetupCheckPlaces, FollowTheDriveAndTheWorkingDirectory) {
  // The working directory fax lies below the drive's root, which separates three ways to name a
  // file: FAXIN.LOG leads to C:\FAX\FAXIN.LOG, \list\numbers.txt to C:\LIST\NUMBERS.TXT, and
  // ..\TOLVARN.LOG up to C:\TOLVARN.LOG. With the root itself as working directory, a relative and
  // a rooted name would lead to the same place, and a mix-up would not show.
  ScratchDir dir;
  // Some names are in lower case on purpose of the comparison below: the DOS names are printed in
  // capitals, while the host paths keep their case. A lower-case name that fits 8.3 is found,
  // unlike numbers.list in the table.
  writeFiles(dir, {{"fax/", ""},
              {"fax/TOLVARN.CFG", "FAXIN.LOG\r\n\\list\\numbers.txt\r\n..\\TOLVARN.LOG\r\n"},
              {"fax/FAXIN.LOG", faxLog(Sender)},
              {"list/", ""},
              {"list/numbers.txt", "EOF\r\n"}});
  const std::string root = std::filesystem::canonical(dir.path()).string();

  // The variable gets the path as the scratch directory gives it, while the expected lines use
  // root, its resolved form; the two differ when a symbolic link lies on the way.
  const CapturedRun run = runCaptured({"--check"}, dir / "fax", {{"TOLVARN_DRIVE_C", dir.path()}});

  // The list holds just its end marker, so the sender is not on it and a run would forward the
  // fax. An activity log that is still missing is a note, not a warning, and does not raise the
  // code above 0.
  EXPECT_EQ(run.exitCode, 0) << run.output;
  const std::vector<std::string> printed = linesOf(run.output);
  for (const std::string& line : {
           "TOLVARN.CFG        C:\\FAX\\TOLVARN.CFG -> " + root + "/fax/TOLVARN.CFG",
           "fax reception log  \"FAXIN.LOG\" -> C:\\FAX\\FAXIN.LOG -> " + root + "/fax/FAXIN.LOG",
           "number list        \"\\list\\numbers.txt\" -> C:\\LIST\\NUMBERS.TXT -> " + root +
               "/list/numbers.txt",
           "activity log       \"..\\TOLVARN.LOG\" -> C:\\TOLVARN.LOG -> " + root +
               "/TOLVARN.LOG (not there)",
       }) {
    EXPECT_THAT(printed, ::testing::Contains(line)) << run.output;
  }
}

// The whole text once, so that its form is pinned: where the files lie, the
// findings with their fixes, the decision and the verdict, in that order.
TEST(SetupCheckText, IsPlacesFindingsDecisionAndResult) {
  // The setup brings one warning and no error, so that the text shows a finding with its fix and
  // still reaches a decision. The blank second line of the list is item 2; Sender is not empty, so
  // that item does not change the outcome.
  ScratchDir dir;
  // The empty activity log is there to keep "(not there)" and the note about creating the file out
  // of the text.
  writeFiles(dir, with({{"NUMBERS.TXT", "+46087654321\r\n\r\n" + Listed + "\r\nEOF\r\n"},
                   {"TOLVARN.LOG", ""}}));
  const std::string root = std::filesystem::canonical(dir.path()).string();

  const CapturedRun run = runCaptured({"--check"}, dir.path());

  // This 1 is the check's code for a warning without an error. The "exit code 1" in the text below
  // is the run's code for forwarding, on a different scale.
  EXPECT_EQ(run.exitCode, 1);
  // Compared as one string, so that an extra line, a changed order or a missing final newline
  // fails the test, which the search for single lines in the other tests can let pass.
  EXPECT_EQ(
      run.output,
      "TOLVARN.CFG        C:\\TOLVARN.CFG -> " + root +
          "/TOLVARN.CFG\n"
          "fax reception log  \"FAXIN.LOG\" -> C:\\FAXIN.LOG -> " +
          root +
          "/FAXIN.LOG\n"
          "number list        \"NUMBERS.TXT\" -> C:\\NUMBERS.TXT -> " +
          root +
          "/NUMBERS.TXT\n"
          "activity log       \"TOLVARN.LOG\" -> C:\\TOLVARN.LOG -> " +
          root +
          "/TOLVARN.LOG\n"
          "warning: item 2 of the number list C:\\NUMBERS.TXT is empty (a blank line?): an "
          "empty item matches a fax whose sender id is empty, and a run then does not forward "
          "it\n"
          "  fix: remove the empty lines\n"
          "sender id: \"+46705550123\" (columns 46 to 57 of the third item of the fax reception "
          "log)\n"
          "decision: the sender id is not on the number list: a run forwards the fax (exit "
          "code 1)\n"
          "result: a run would decide, but something looks wrong\n");
}

}  // namespace
}  // namespace tolvarn::test
