/*
 * Opens files for output, for append and as new files on numbered channels, writes items to them,
 * closes them and compares the bytes that reached the drive. Written items wait in a buffer, so
 * the contents are read back after closeChannel or closeAll. Tests of the fixture run once for
 * each kind of drive, while the two case tables loop over both kinds inside one test, with a fresh
 * drive each time. The refusal tests also check that a failed open or write leaves the channel
 * table and the files as they were.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "errors/RaiseError.h"
#include "input/ItemReader.h"
#include "output/TextOpen.h"
#include "output/TextWrite.h"
#include "support/InputTesting.h"
#include "support/Raised.h"
#include "support/TestDrive.h"
#include "support/TestHost.h"

namespace tolvarn {
namespace {

using test::raisedBy;

// Drive C: is a fresh scratch directory seen through the real host layer, or
// the in-memory DOS file system: text output works alike on both.
class TextOutputTest : public testing::TestWithParam<test::DriveKind> {
 protected:
  TextOutputTest() : drive(GetParam()) {
    channels = std::make_unique<ChannelTable>(drive.files(), dos::Version{5, 0});
  }

  // Items are views, so the strings behind them must live until the call returns; temporaries in
  // the braced list do.
  void write(int channel, std::vector<std::string_view> items, bool lineEnd = true) {
    writeItems(*channels, channel, items, lineEnd);
  }

  // Whether the test may read a file the run holds open for output: not on
  // the Win32 host, where that open shares nothing with other programs.
  bool readableWhileOpen() const {
    return GetParam() == test::DriveKind::Memory || test::TestReadsPassTheSharing;
  }

  // Declared before the channels, which are built on its file system: members are destroyed in
  // reverse order, so the channel table goes while the drive is still there.
  test::TestDrive drive;
  const test::TestDrive& scratch = drive;
  std::unique_ptr<ChannelTable> channels;
};

// The result ends the test's name, as in Drives/TextOutputTest.OutputCreatesTheFileAtOnce/Host, so
// it must be unique and hold only letters, digits and underscores.
std::string nameOfDrive(const testing::TestParamInfo<test::DriveKind>& info) {
  return info.param == test::DriveKind::Host ? "Host" : "Memory";
}

// The before and after texts are the whole file, so bytes left behind the new line count too.
struct AppendCase {
  const char* name;
  std::string before;
  std::string line;  // written with a line end
  std::string after;
};

// googletest finds this by its name and prints the case's title in place of the raw bytes.
void PrintTo(const AppendCase& c, std::ostream* os) { *os << c.name; }

std::string repeated(char c, std::size_t count) { return std::string(count, c); }

// The mark is the byte 0x1A. Writing starts on it and cuts nothing: in MarkTenBeforeTheEnd the six
// bytes of ABCD and its line end cover the mark and 12345, and 6789 stays. With 127 bytes after it
// the mark is the 128th from the end and is found; with 128 it is the 129th, is taken as data, and
// the line goes to the end. Literals are split after \x1A because a hex escape would swallow the
// digits that follow.
const AppendCase appendCases[] = {
    {"EmptyFile", "", "ABCD", "ABCD\r\n"},
    {"NoMark", "OLD\r\n", "NEW", "OLD\r\nNEW\r\n"},
    {"MarkAtTheEnd", "OLD\r\n\x1A", "NEW", "OLD\r\nNEW\r\n"},
    {"MarkTenBeforeTheEnd", "OLD\r\n\x1A" "123456789", "ABCD", "OLD\r\nABCD\r\n6789"},
    {"FirstOfTwoMarks", "OLD\x1A" "12\x1A" "34", "N", "OLDN\r\n\x1A" "34"},
    {"MarkAtTheStartOfAShortFile", "\x1A" "OLD", "N", "N\r\nD"},
    {"MarkExactly128BeforeTheEnd", "A\x1A" + repeated('B', 127), "N",
     "AN\r\n" + repeated('B', 125)},
    {"MarkBeyondTheLast128", "A\x1A" + repeated('B', 128), "N",
     "A\x1A" + repeated('B', 128) + "N\r\n"},
    {"MarkFarBeforeTheEnd", "A\x1A" + repeated('B', 200), "N",
     "A\x1A" + repeated('B', 200) + "N\r\n"},
};

class AppendTest : public testing::TestWithParam<AppendCase> {};

TEST_P(AppendTest, WritesFromTheFirstMarkAmongTheLast128BytesOrTheEnd) {
  for (test::DriveKind kind : test::BothDrives) {
    SCOPED_TRACE(test::nameOf(kind));
    test::DriveFixture fixture(kind);
    fixture.drive.write("LOG.TXT", GetParam().before);
    openAppend(fixture.channels, "C:\\LOG.TXT", 6);
    const std::string_view line = GetParam().line;
    // The braces make a span of one item over the local view, whose text belongs to the case and
    // outlives the call.
    writeItems(fixture.channels, 6, {&line, 1}, true);
    closeAll(fixture.channels);
    EXPECT_EQ(fixture.drive.read("LOG.TXT"), GetParam().after);
  }
}

INSTANTIATE_TEST_SUITE_P(Files, AppendTest, testing::ValuesIn(appendCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(TextOutputTest, AppendCreatesAMissingFile) {
  openAppend(*channels, "NEW.LOG", 6);
  EXPECT_TRUE(scratch.exists("NEW.LOG"));
  write(6, {"FIRST"});
  closeAll(*channels);
  EXPECT_EQ(scratch.read("NEW.LOG"), "FIRST\r\n");
}

TEST_P(TextOutputTest, OutputCreatesTheFileAtOnce) {
  // The name is given in small letters and looked up in capitals: both mean the same file.
  openOutput(*channels, "new.log", 6);
  EXPECT_TRUE(scratch.exists("NEW.LOG"));
  if (readableWhileOpen()) {
    EXPECT_EQ(scratch.read("NEW.LOG"), "");
  }
  closeChannel(*channels, 6);
  EXPECT_EQ(scratch.read("NEW.LOG"), "");
}

TEST_P(TextOutputTest, NewOutputCreatesOnlyAFileThatDoesNotExist) {
  EXPECT_TRUE(openNewOutput(*channels, "new.log", 6));
  write(6, {"FIRST"});
  closeChannel(*channels, 6);
  EXPECT_EQ(scratch.read("NEW.LOG"), "FIRST\r\n");

  scratch.write("OLD.LOG", "KEEP ME\r\n");
  // An existing file is reported by the returned false and not by a raised error, and channel 6
  // stays free.
  EXPECT_FALSE(openNewOutput(*channels, "old.log", 6));
  EXPECT_EQ(channels->find(6), nullptr) << "nothing is opened for an existing file";
  EXPECT_EQ(scratch.read("OLD.LOG"), "KEEP ME\r\n");
}

// The next test shows that the open itself leaves the old contents in place. A channel that wrote
// nothing must therefore still cut the file when it is closed, or the 5000 old bytes would
// survive.
TEST_P(TextOutputTest, OutputClosedWithNothingWrittenLeavesALongFileEmpty) {
  scratch.write("LOG.TXT", repeated('x', 5000));
  openOutput(*channels, "LOG.TXT", 6);
  closeChannel(*channels, 6);
  EXPECT_EQ(scratch.read("LOG.TXT"), "");
}

TEST_P(TextOutputTest, OutputCutsTheOldContentsWhenTheFirstBytesReachTheFile) {
  scratch.write("LOG.TXT", "OLD CONTENTS THAT ARE LONGER");
  openOutput(*channels, "LOG.TXT", 6);
  write(6, {"NEW"});
  // Still in the buffer: nothing has reached the file yet.
  if (readableWhileOpen()) {
    EXPECT_EQ(scratch.read("LOG.TXT"), "OLD CONTENTS THAT ARE LONGER");
  }
  closeChannel(*channels, 6);
  EXPECT_EQ(scratch.read("LOG.TXT"), "NEW\r\n");
}

TEST_P(TextOutputTest, ItemsAreJoinedWithNothingBetweenThem) {
  openOutput(*channels, "OUT.TXT", 6);
  // Without a line end the next statement goes on in the same line: ABC, DEF, an empty item and
  // GHI make one line. An empty item alone then gives a bare line end, and a space is kept as it
  // is.
  write(6, {"ABC", "DEF"}, false);
  write(6, {"", "GHI"}, true);
  write(6, {""});
  write(6, {" "});
  closeAll(*channels);
  EXPECT_EQ(scratch.read("OUT.TXT"), "ABCDEFGHI\r\n\r\n \r\n");
}

TEST_P(TextOutputTest, ALongLineIsNeverBroken) {
  const std::string line = repeated('7', 300);
  openOutput(*channels, "OUT.TXT", 6);
  write(6, {line});
  closeAll(*channels);
  EXPECT_EQ(scratch.read("OUT.TXT"), line + "\r\n");
}

TEST_P(TextOutputTest, EveryByteValueReachesAFileUnchanged) {
  std::string all;
  for (int value = 0; value < 256; ++value) all += static_cast<char>(value);
  openOutput(*channels, "OUT.BIN", 6);
  // The values include NUL, CR, LF and 0x1A, none of which may be translated or end the output.
  // With no line end asked for, the file must hold exactly 3 x 256 = 768 bytes, so the close adds
  // no mark either.
  write(6, {all, all, all}, false);
  closeAll(*channels);
  EXPECT_EQ(scratch.read("OUT.BIN"), all + all + all);
}

TEST_P(TextOutputTest, StatementsAcrossManyBuffersArriveInOrder) {
  std::string expected;
  openOutput(*channels, "OUT.TXT", 6);
  for (int i = 0; i < 200; ++i) {
    // The 0 to 36 dots make the line lengths vary, so that lines meet the buffer's edge at
    // different places. The 200 lines come to 4325 bytes: 490 digits, 3435 dots and 400 for line
    // ends.
    const std::string item = std::to_string(i) + repeated('.', static_cast<std::size_t>(i % 37));
    write(6, {item});
    expected += item + "\r\n";
  }
  // A single item of 1500 bytes then follows what is still waiting in the buffer, and must not
  // overtake it.
  const std::string big = repeated('B', 1500);
  write(6, {big}, false);
  expected += big;
  closeAll(*channels);
  EXPECT_EQ(scratch.read("OUT.TXT"), expected);
}

TEST_P(TextOutputTest, WritingChecksTheChannel) {
  scratch.write("IN.TXT", "A\r\n");
  openInput(*channels, "IN.TXT", 1, InputMode::Plain);
  openOutput(*channels, "OUT.TXT", 6);

  // A channel open for reading is the wrong mode. A number that is not open, whether never used,
  // out of range or closed again, is a bad number instead.
  EXPECT_EQ(raisedBy([&] { write(1, {"X"}); }), error::BadFileMode);
  EXPECT_EQ(raisedBy([&] { write(2, {"X"}); }), error::BadFileNameOrNumber);
  EXPECT_EQ(raisedBy([&] { write(0, {"X"}); }), error::BadFileNameOrNumber);
  EXPECT_EQ(raisedBy([&] { write(256, {"X"}); }), error::BadFileNameOrNumber);
  closeChannel(*channels, 6);
  EXPECT_EQ(raisedBy([&] { write(6, {"X"}); }), error::BadFileNameOrNumber);
  closeAll(*channels);
  // None of the refused writes may have left a byte in the file that was open.
  EXPECT_EQ(scratch.read("OUT.TXT"), "");
}

TEST_P(TextOutputTest, ClosingAChannelThatIsNotOpenIsNoError) {
  EXPECT_EQ(raisedBy([&] { closeChannel(*channels, 9); }), error::None);
  // Closing is more lenient than writing: channel 0, which a write refuses, is passed over here.
  // error::None stands for a call that raised nothing.
  EXPECT_EQ(raisedBy([&] { closeChannel(*channels, 0); }), error::None);
  EXPECT_EQ(raisedBy([&] { closeAll(*channels); }), error::None);
}

TEST_P(TextOutputTest, CloseAllClosesReadingAndWritingChannels) {
  scratch.write("IN.TXT", "A\r\n");
  openInput(*channels, "IN.TXT", 1, InputMode::Plain);
  openOutput(*channels, "A.TXT", 5);
  openAppend(*channels, "B.TXT", 6);
  write(5, {"FIVE"});
  write(6, {"SIX"});
  closeAll(*channels);
  // Both kinds of channel must be gone from the table, and the lines still waiting in the two
  // buffers must have reached their files.
  EXPECT_TRUE(channels->openNumbers().empty());
  EXPECT_EQ(scratch.read("A.TXT"), "FIVE\r\n");
  EXPECT_EQ(scratch.read("B.TXT"), "SIX\r\n");
  // The numbers are free again.
  openOutput(*channels, "A.TXT", 5);
  closeAll(*channels);
}

TEST_P(TextOutputTest, TheSameFileCannotBeOpenTwice) {
  scratch.makeDirectory("FAX");
  openOutput(*channels, "C:\\FAX\\LOG.TXT", 6);
  // The file is recognised by where the name leads and not by its spelling: small letters and a
  // detour through .. still find it open. The mode of the second open makes no difference.
  EXPECT_EQ(raisedBy([&] { openAppend(*channels, "c:\\fax\\log.txt", 5); }),
            error::FileAlreadyOpen);
  EXPECT_EQ(raisedBy([&] { openOutput(*channels, "C:\\FAX\\..\\FAX\\LOG.TXT", 5); }),
            error::FileAlreadyOpen);
  EXPECT_EQ(raisedBy([&] { openInput(*channels, "C:\\FAX\\LOG.TXT", 5, InputMode::Plain); }),
            error::FileAlreadyOpen);
  closeAll(*channels);

  scratch.write("IN.TXT", "A\r\n");
  openInput(*channels, "IN.TXT", 1, InputMode::Plain);
  // A file open for reading is also refused to a writer, even on another channel.
  EXPECT_EQ(raisedBy([&] { openOutput(*channels, "IN.TXT", 6); }), error::FileAlreadyOpen);
  closeAll(*channels);
}

// Both runs a case through openOutput and then openAppend; the other two are for cases where only
// one of the opens is to be tried.
enum class Opening { Output, Append, Both };

// The expected error is that of the first check to fail, since many cases are wrong in two ways at
// once.
struct OpenCheckCase {
  const char* title;
  Opening opening;
  std::string name;
  int channel;
  ErrorNumber expected;
};

void PrintTo(const OpenCheckCase& c, std::ostream* os) { *os << c.title; }

// Channel 6 is in use during each case.
const OpenCheckCase openCheckCases[] = {
    {"ChannelAbove255BeforeEmptyName", Opening::Both, "", 256, error::BadFileNameOrNumber},
    {"ChannelAbove255BeforeBadName", Opening::Both, "A+B", 256, error::BadFileNameOrNumber},
    {"EmptyNameBeforeChannelZero", Opening::Both, "", 0, error::BadFileNameOrNumber},
    {"BadNameBeforeChannelZero", Opening::Both, "A+B", 0, error::BadFileName},
    {"MissingDriveBeforeChannelZero", Opening::Both, "Q:X.TXT", 0, error::DeviceUnavailable},
    {"WildcardBeforeChannelZero", Opening::Both, "*.TXT", 0, error::BadFileName},
    {"ChannelZero", Opening::Both, "X.TXT", 0, error::BadFileNameOrNumber},
    {"BadNameBeforeChannelInUse", Opening::Both, " X.TXT", 6, error::BadFileName},
    {"ChannelInUse", Opening::Both, "X.TXT", 6, error::FileAlreadyOpen},
    {"ChannelInUseBeforeDevice", Opening::Both, "KYBD:", 6, error::FileAlreadyOpen},
    {"LongNameWithTwoDots", Opening::Both, "LONGNAMEDFILE.TXT", 5, error::BadFileName},
    {"MissingDirectory", Opening::Both, "C:\\NODIR\\X.TXT", 5, error::PathNotFound},
    {"Directory", Opening::Both, "C:\\SUB", 5, error::PathFileAccessError},
    {"ReadOnlyFile", Opening::Both, "READONLY.TXT", 5, error::PathFileAccessError},
    {"Keyboard", Opening::Both, "KYBD:", 5, error::BadFileMode},
    {"Pipe", Opening::Both, "pipe:", 5, error::FeatureRemoved},
    {"AppendToScreen", Opening::Append, "SCRN:", 5, error::BadFileMode},
    {"AppendToConsole", Opening::Append, "CONS:", 5, error::BadFileMode},
    {"AppendToPrinter", Opening::Append, "LPT2:", 5, error::BadFileMode},
};

class OpenCheckTest : public testing::TestWithParam<OpenCheckCase> {};

// The cases fix the order of the checks: a channel above 255, then the name, then channel zero,
// then a channel in use, then the device. So A+B is a bad number on channel 256 but a bad name on
// channel 0, and KYBD: is "already open" on channel 6 but a bad mode on channel 5.
TEST_P(OpenCheckTest, RaisesTheFirstFailingCheck) {
  for (test::DriveKind kind : test::BothDrives) {
    SCOPED_TRACE(test::nameOf(kind));
    test::DriveFixture fixture(kind);
    ChannelTable& channels = fixture.channels;
    fixture.drive.makeDirectory("SUB");
    fixture.drive.write("READONLY.TXT", "KEEP");
    const OpenCheckCase& c = GetParam();
    // A host drive that keeps no attributes (TestHost.h) holds no read-only
    // file to refuse.
    if (kind == test::DriveKind::Memory || test::HostKeepsAttributes) {
      fixture.drive.makeReadOnly("READONLY.TXT");
    } else if (std::string_view(c.title) == "ReadOnlyFile") {
      continue;
    }
    // Takes channel 6 for the cases that need it in use, and gives the check of open numbers below
    // something that must survive.
    openOutput(channels, "BUSY.TXT", 6);

    if (c.opening != Opening::Append) {
      EXPECT_EQ(raisedBy([&] { openOutput(channels, c.name, c.channel); }), c.expected)
          << "openOutput";
    }
    if (c.opening != Opening::Output) {
      // Runs on the same channel table as the refused openOutput before it, so anything that open
      // left behind would show here as a different error.
      EXPECT_EQ(raisedBy([&] { openAppend(channels, c.name, c.channel); }), c.expected)
          << "openAppend";
    }
    // A refused open must not keep its channel number, nor disturb the one already open.
    EXPECT_EQ(channels.openNumbers(), std::vector<int>{6});
    closeAll(channels);
    // A refused open must not have cut or changed the file.
    EXPECT_EQ(fixture.drive.read("READONLY.TXT"), "KEEP");
  }
}

INSTANTIATE_TEST_SUITE_P(Checks, OpenCheckTest, testing::ValuesIn(openCheckCases),
                         [](const auto& info) { return std::string(info.param.title); });

TEST_P(TextOutputTest, BothOpensAcceptTheNullDevice) {
  // The second name below lies in SUB. Where the host finds a device only in a directory that
  // exists, SUB has to be made first; elsewhere it stays missing on purpose.
  if (GetParam() == test::DriveKind::Host && !test::HostFindsDevicesInMissingDirectories) {
    scratch.makeDirectory("SUB");
  }
  openOutput(*channels, "NUL", 5);
  // NUL is the device even behind a directory and with an extension.
  openAppend(*channels, "C:\\SUB\\NUL.TXT", 6);
  EXPECT_TRUE(channels->find(5)->characterDevice);
  EXPECT_TRUE(channels->find(6)->characterDevice);
  write(5, {"DISCARDED\x1A"});
  write(6, {"DISCARDED"});
  closeAll(*channels);
  // The device must not have been created as an ordinary file in the scratch directory.
  EXPECT_FALSE(scratch.exists("NUL"));
}

TEST_P(TextOutputTest, ANameShortenedByTheNameRulesIsTheFileWritten) {
  // With no dot in the name, the first eight letters become the name, the next three the
  // extension, and the last two are dropped: LONGNAME.DFI. The same name with .TXT behind it is
  // refused, as the case LongNameWithTwoDots shows.
  openOutput(*channels, "longnamedfile", 6);
  write(6, {"X"});
  closeAll(*channels);
  EXPECT_EQ(scratch.read("LONGNAME.DFI"), "X\r\n");
}

// Gives the fixture its parameter: without this the TEST_P bodies of TextOutputTest would not run
// on any drive.
INSTANTIATE_TEST_SUITE_P(Drives, TextOutputTest, testing::ValuesIn(test::BothDrives), nameOfDrive);

}  // namespace
}  // namespace tolvarn
