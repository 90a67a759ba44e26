/*
 * Checks that the sender id is cut from columns 46 to 57 of the third item in the fax log, and
 * that the log is opened in a shared way. Each record case goes through a Configuration holding
 * the log's path, then openFaxLog, then readSenderId, on both drive kinds. The remaining tests
 * cover the open: what other programs may still do with the file, the DOS version it needs, and a
 * missing file.
 */
#include <gtest/gtest.h>

#include <string>

#include "input/FaxLogRecord.h"
#include "support/InputTesting.h"
#include "support/TestHost.h"

namespace tolvarn::test {
namespace {

// A third item whose columns 46 on read "ABCDEFGHIJKLMNOP..." cut to `length`.
std::string thirdItemOf(std::size_t length) {
  std::string item(45, '-');
  // The 45 dashes stand for columns 1 to 45, so the letter for column 46 is tail[0]. For a length
  // of 50 the loop appends A to E. The length must not exceed 71, which uses up the 26 letters.
  const std::string tail = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  while (item.size() < length) item += tail[item.size() - 45];
  // Changes something only for lengths below 45, where the loop does not run and the dashes are
  // too many.
  item.resize(length);
  return item;
}

struct RecordCase {
  std::string name;
  std::string bytes;
  std::string senderId;
  ErrorNumber error = error::None;
};

void PrintTo(const RecordCase& recordCase, std::ostream* out) { *out << recordCase.name; }

// Columns are counted in the finished item, after outer blanks of an unquoted item are gone but
// with all characters between quotes. In the quoted case 20 commas and 25 blanks fill columns 1 to
// 45, and the 11 characters that remain are the whole id. A short item gives a short or empty id,
// not an error.
const std::vector<RecordCase> RecordCases = {
    {"ThirdItemOf57", "1,2," + thirdItemOf(57) + "\r\n", "ABCDEFGHIJKL"},
    {"ThirdItemLonger", "1,2," + thirdItemOf(70) + "\r\n", "ABCDEFGHIJKL"},
    {"ThirdItemOf50", "1,2," + thirdItemOf(50) + "\r\n", "ABCDE"},
    {"ThirdItemOf46", "1,2," + thirdItemOf(46), "A"},
    {"ThirdItemOf45", "1,2," + thirdItemOf(45) + "\r\n", ""},
    {"ItemsOnThreeLines", "1\r\n2\r\n" + thirdItemOf(57) + "\r\n", "ABCDEFGHIJKL"},
    {"LaterRecordsUnread", "1,2," + thirdItemOf(57) + "\r\n1,2,\"\r\n", "ABCDEFGHIJKL"},
    {"ColumnsCountInsideTheQuotedItem",
     "1,2,\"" + std::string(20, ',') + std::string(25, ' ') + "  +4930 12 \"\r\n", "  +4930 12 "},
    {"LeadingBlanksOfAnUnquotedItemDoNotCount", "1,2,  \t" + thirdItemOf(57) + "   \r\n",
     "ABCDEFGHIJKL"},
    {"BlanksInTheColumnsKept", "1,2," + std::string(45, '-') + " 12 34   5678X", " 12 34   567"},
    {"FewerThanThreeItems", "1,2\r\n", "", error::InputPastEndOfFile},
};

class FaxLog : public testing::TestWithParam<RecordCase> {};

TEST_P(FaxLog, SenderIdIsColumns46To57OfTheThirdItem) {
  for (DriveKind kind : BothDrives) {
    SCOPED_TRACE(nameOf(kind));
    const RecordCase& recordCase = GetParam();
    DriveFixture fixture(kind);
    fixture.drive.write("FAXIN.LOG", recordCase.bytes);
    Configuration configuration;
    // Lower case on purpose: the file was written as FAXIN.LOG, and the open must find it on both
    // drive kinds.
    configuration.faxLogPath = "faxin.log";
    openFaxLog(fixture.channels, configuration);

    std::string senderId = "untouched";
    EXPECT_EQ(raisedBy([&] { senderId = readSenderId(fixture.channels); }), recordCase.error);
    // When the read raises an error the assignment never happens, so the marker text must still be
    // there.
    EXPECT_EQ(senderId, recordCase.error == error::None ? recordCase.senderId : "untouched");
  }
}

INSTANTIATE_TEST_SUITE_P(Records, FaxLog, testing::ValuesIn(RecordCases),
                         [](const testing::TestParamInfo<RecordCase>& info) {
                           return info.param.name;
                         });

TEST(FaxLogRecord, OpensSharedOnChannel1) {
  DriveFixture fixture(DriveKind::Host);
  fixture.drive.write("FAXIN.LOG", "1,2,3");
  Configuration configuration;
  configuration.faxLogPath = "FAXIN.LOG";
  openFaxLog(fixture.channels, configuration);
  const Channel* channel = fixture.channels.find(FaxLogChannel);
  ASSERT_NE(channel, nullptr);
  // Fax software may write its log while the run reads it, whether it opens
  // it sharing everything or in the compatibility mode.
  EXPECT_TRUE(writableByAnotherProgram(fixture.drive, channel->fullName, dos::Sharing::DenyNone));
  EXPECT_TRUE(writableByAnotherProgram(fixture.drive, channel->fullName));
}

TEST(FaxLogRecord, SharedOpenNeedsDos3) {
  for (DriveKind kind : BothDrives) {
    SCOPED_TRACE(nameOf(kind));
    DriveFixture fixture(kind, dos::Version{2, 11});
    // The file exists, so the number raised below comes from the DOS version and not from a
    // missing file.
    fixture.drive.write("FAXIN.LOG", "1,2,3");
    Configuration configuration;
    configuration.faxLogPath = "FAXIN.LOG";
    EXPECT_EQ(raisedBy([&] { openFaxLog(fixture.channels, configuration); }),
              error::FeatureUnavailable);
  }
}

TEST(FaxLogRecord, MissingFileIs53) {
  for (DriveKind kind : BothDrives) {
    SCOPED_TRACE(nameOf(kind));
    DriveFixture fixture(kind);
    Configuration configuration;
    configuration.faxLogPath = "FAXIN.LOG";
    EXPECT_EQ(raisedBy([&] { openFaxLog(fixture.channels, configuration); }), error::FileNotFound);
  }
}

}  // namespace
}  // namespace tolvarn::test
