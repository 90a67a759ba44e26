#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "errors/RaiseError.h"
#include "output/ActivityLog.h"
#include "output/TextWrite.h"
#include "support/FixedClock.h"
#include "support/Forwarding.h"
#include "support/Raised.h"
#include "support/TestDrive.h"
#include "system/DirectoryQueries.h"

namespace tolvarn {
namespace {

// Notes the order in which the texts read the clock.
class RecordingClock : public test::FixedClock {
 public:
  std::vector<std::string> readings;
  dos::Date date() override {
    readings.push_back("date");
    return FixedClock::date();
  }
  dos::Time time() override {
    readings.push_back("time");
    return FixedClock::time();
  }
};

class ActivityLogTest : public testing::Test {
 protected:
  ActivityLogTest() {
    channels = std::make_unique<ChannelTable>(*files, dos::Version{5, 0});
    clock.today = {1995, 3, 14};
    // Successive time readings give successive moments. The second, 9:27:01 and 60 hundredths, is
    // rounded up and appears in the text as 09:27:02.
    clock.moments = {dos::Time{9, 26, 53, 0}, dos::Time{9, 27, 1, 60}};
  }

  test::TestDrive drive{test::DriveKind::Host};
  const test::TestDrive& scratch = drive;
  // Points into drive, so it has to be declared after it, and the table made in the constructor
  // body uses it in turn.
  dos::FileSystem* files = &drive.files();
  std::unique_ptr<ChannelTable> channels;
  RecordingClock clock;
};

TEST_F(ActivityLogTest, ANewLogHoldsTheHeaderTheSpacerAndTheEntry) {
  createActivityLog(*channels, clock, "C:\\TOLVARN.LOG");
  EXPECT_FALSE(activityLogOpen(*channels));
  EXPECT_EQ(scratch.read("TOLVARN.LOG"),
            "**** TOLVARN LOG Created on 03-14-1995 at 09:26:53 ****\r\n \r\n");

  openActivityLog(*channels, clock, "C:\\TOLVARN.LOG");
  EXPECT_TRUE(activityLogOpen(*channels));
  // The id is written as it is, so its trailing blank and the one in the sentence make two.
  // NoMatch leads to "was forwarded", Match to "was not forwarded".
  writeActivityEntry(*channels, clock, "+4930123456 ", RunOutcome::NoMatch);
  closeAll(*channels);
  EXPECT_FALSE(activityLogOpen(*channels));
  EXPECT_EQ(scratch.read("TOLVARN.LOG"),
            "**** TOLVARN LOG Created on 03-14-1995 at 09:26:53 ****\r\n"
            " \r\n"
            "Fax received at 09:27:02 on 03-14-1995 from +4930123456  was forwarded\r\n");
}

TEST_F(ActivityLogTest, TheHeaderReadsDateThenTimeAndTheEntryTimeThenDate) {
  createActivityLog(*channels, clock, "LOG.TXT");
  EXPECT_EQ(clock.readings, (std::vector<std::string>{"date", "time"}));
  // Drops the header's readings, so that the next comparison sees only those of the entry.
  clock.readings.clear();
  openActivityLog(*channels, clock, "LOG.TXT");
  writeActivityEntry(*channels, clock, "SENDER", RunOutcome::Match);
  EXPECT_EQ(clock.readings, (std::vector<std::string>{"time", "date"}));
  closeAll(*channels);
}

// Another run may have made the log between the lookup and the creation:
// what it wrote stays, and no second header follows.
TEST_F(ActivityLogTest, CreationKeepsALogThatAppearedMeanwhile) {
  // Its time is one second before the test clock's 09:26:53, so a header written over it would
  // show.
  const std::string other = "**** TOLVARN LOG Created on 03-14-1995 at 09:26:52 ****\r\n \r\n";
  scratch.write("LOG.TXT", other);
  createActivityLog(*channels, clock, "LOG.TXT");
  EXPECT_EQ(scratch.read("LOG.TXT"), other);
  EXPECT_FALSE(activityLogOpen(*channels));
}

// The log was there at the lookup and is gone by the open (renamed away by a
// rotation): the open makes it, and the header comes before the entry.
TEST_F(ActivityLogTest, ALogGoneByTheOpenIsMadeWithItsHeader) {
  // No file is made beforehand. The header uses up the first moment, which is why the entry shows
  // 09:27:02.
  openActivityLog(*channels, clock, "LOG.TXT");
  writeActivityEntry(*channels, clock, "SENDER", RunOutcome::NoMatch);
  closeAll(*channels);
  EXPECT_EQ(scratch.read("LOG.TXT"),
            "**** TOLVARN LOG Created on 03-14-1995 at 09:26:53 ****\r\n"
            " \r\n"
            "Fax received at 09:27:02 on 03-14-1995 from SENDER was forwarded\r\n");
}

// Before DOS 3.0 no creation keeps another run's file: the open makes the
// log as an append does, and writes no header that could land in the middle.
TEST_F(ActivityLogTest, BeforeDos3AGoneLogIsAppendedToWithoutHeader) {
  // A table of its own, since the fixture's table is set to DOS 5.0. With no header the entry gets
  // the first moment, 09:26:53.
  ChannelTable oldChannels(*files, dos::Version{2, 11});
  openActivityLog(oldChannels, clock, "LOG.TXT");
  writeActivityEntry(oldChannels, clock, "SENDER", RunOutcome::NoMatch);
  closeAll(oldChannels);
  EXPECT_EQ(scratch.read("LOG.TXT"),
            "Fax received at 09:26:53 on 03-14-1995 from SENDER was forwarded\r\n");
}

struct ExistingLogCase {
  const char* name;
  std::string before;
  std::string after;
};

void PrintTo(const ExistingLogCase& c, std::ostream* os) { *os << c.name; }

const ExistingLogCase existingLogCases[] = {
    {"Empty", "", "Fax received at 09:26:53 on 03-14-1995 from  was not forwarded\r\n"},
    {"WithLines", "EARLIER\r\n",
     "EARLIER\r\nFax received at 09:26:53 on 03-14-1995 from  was not forwarded\r\n"},
    {"EndedByAMark", "EARLIER\r\n\x1A",
     "EARLIER\r\nFax received at 09:26:53 on 03-14-1995 from  was not forwarded\r\n"},
    // A power cut took the end of the last line: it is ended first, and the
    // entry starts a line of its own.
    {"TornEntry", "EARLIER\r\nFax rece",
     "EARLIER\r\nFax rece\r\nFax received at 09:26:53 on 03-14-1995 from  was not forwarded\r\n"},
    {"TornHeader", "**** TOLVARN LOG Created on 01",
     "**** TOLVARN LOG Created on 01\r\n"
     "Fax received at 09:26:53 on 03-14-1995 from  was not forwarded\r\n"},
    {"TornBetweenCrAndLf", "EARLIER\r",
     "EARLIER\r\nFax received at 09:26:53 on 03-14-1995 from  was not forwarded\r\n"},
    {"ZeroFilled", "EARLIER\r\n" + std::string(40, '\0'),
     "EARLIER\r\n" + std::string(40, '\0') +
         "\r\nFax received at 09:26:53 on 03-14-1995 from  was not forwarded\r\n"},
    {"TornBeforeAMark", "EARLIER\x1A",
     "EARLIER\r\nFax received at 09:26:53 on 03-14-1995 from  was not forwarded\r\n"},
    // The mark is the first of the last 128 bytes: the bytes before it are
    // read with them.
    {"MarkOpensTheSearchAfterALineEnd", "EARLIER\r\n\x1A" + std::string(127, 'B'),
     "EARLIER\r\nFax received at 09:26:53 on 03-14-1995 from  was not forwarded\r\n" +
         std::string(127 - 63, 'B')},
    {"MarkOpensTheSearchAfterATornLine", "EARLIER\x1A" + std::string(127, 'B'),
     "EARLIER\r\nFax received at 09:26:53 on 03-14-1995 from  was not forwarded\r\n" +
         std::string(127 - 65, 'B')},
};

// ActivityLogTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ExistingLogTest : public ActivityLogTest,
                        public testing::WithParamInterface<ExistingLogCase> {};

TEST_P(ExistingLogTest, GetsNoHeaderAndTheEntryAtItsEnd) {
  scratch.write("LOG.TXT", GetParam().before);
  // An existing log, however short, is found, so no header is written.
  EXPECT_EQ(lookupFile(*channels, "LOG.TXT"), "LOG.TXT");
  openActivityLog(*channels, clock, "LOG.TXT");
  writeActivityEntry(*channels, clock, "", RunOutcome::Match);
  closeAll(*channels);
  EXPECT_EQ(scratch.read("LOG.TXT"), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Logs, ExistingLogTest, testing::ValuesIn(existingLogCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActivityLogTest, TheErrorTrapsLinesFollowTheEntry) {
  // The empty file keeps the open from writing a header, so only the two lines remain; the empty
  // one is a bare CR LF.
  scratch.write("LOG.TXT", "");
  openActivityLog(*channels, clock, "LOG.TXT");
  writeActivityLine(*channels, "Disk Full......Free some disk space");
  writeActivityLine(*channels, "");
  closeAll(*channels);
  EXPECT_EQ(scratch.read("LOG.TXT"), "Disk Full......Free some disk space\r\n\r\n");
}

// A disk with room for `room` bytes in all.
class SmallDisk : public test::ForwardingFileSystem {
 public:
  SmallDisk(dos::FileSystem& inner, std::size_t room) : ForwardingFileSystem(inner), room_(room) {}
  dos::Result<std::size_t> write(dos::Handle handle,
                                 std::span<const std::uint8_t> bytes) override {
    // A write that does not fit is cut to the room left and reports no error of its own, as DOS
    // does on a full disk. The caller can tell only from the smaller count.
    bytes = bytes.first(std::min(bytes.size(), room_));
    room_ -= bytes.size();
    return inner_.write(handle, bytes);
  }

 private:
  std::size_t room_;
};

TEST_F(ActivityLogTest, AFullDiskAtTheCloseLeavesTheLogClosed) {
  // Room for 20 bytes is less than one entry, so just "Fax received at 09:2" gets through.
  SmallDisk disk(*files, 20);
  ChannelTable smallChannels(disk, dos::Version{5, 0});
  scratch.write("LOG.TXT", "");
  openActivityLog(smallChannels, clock, "LOG.TXT");
  writeActivityEntry(smallChannels, clock, "SENDER", RunOutcome::NoMatch);
  // The entry call above raises nothing; the shortage shows only here, when the text goes to the
  // disk. The channel must be closed all the same.
  EXPECT_EQ(test::raisedBy([&] { closeAll(smallChannels); }), error::DiskFull);
  EXPECT_FALSE(activityLogOpen(smallChannels));
  EXPECT_EQ(scratch.read("LOG.TXT"), "Fax received at 09:2");
}

}  // namespace
}  // namespace tolvarn
