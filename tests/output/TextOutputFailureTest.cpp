/*
 * Drives text output into full disks, refused writes and failed closes, and checks which error is
 * raised and whether the channel survives. ScriptedFiles sits between the channel table and a
 * scratch drive, recording writes and failing them on request. Files collect their bytes in a
 * 512-byte buffer, so a failure shows up when that buffer fills or at the close; devices get their
 * bytes with each statement. A full disk or a failed close frees the channel, while a refused
 * buffer write keeps it open with its bytes.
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
#include "support/Raised.h"
#include "support/TestDrive.h"
#include "support/ScriptedFiles.h"

namespace tolvarn {
namespace {

using test::raisedBy;

class TextOutputFailureTest : public testing::Test {
 protected:
  // The table works through files, and files through drive. Their declaration order gives the
  // matching teardown: channels goes first, drive last.
  TextOutputFailureTest() {
    files = std::make_unique<test::ScriptedFiles>(drive.files());
    channels = std::make_unique<ChannelTable>(*files, dos::Version{5, 0});
  }

  void write(int channel, std::vector<std::string_view> items, bool lineEnd = true) {
    writeItems(*channels, channel, items, lineEnd);
  }

  test::TestDrive drive{test::DriveKind::Host};
  const test::TestDrive& scratch = drive;
  std::unique_ptr<test::ScriptedFiles> files;
  std::unique_ptr<ChannelTable> channels;
};

TEST_F(TextOutputFailureTest, DiskFullAtTheCloseFreesTheChannelBeforeItRaises) {
  scratch.write("LOG.TXT", "OLD CONTENTS, LONGER THAN WHAT FITS");
  openOutput(*channels, "LOG.TXT", 6);
  write(6, {"0123456789ABCDEF"});
  // Set after the write on purpose: the 18 bytes are still in the buffer, so the limit of 10
  // strikes at the close.
  files->storeAtMost = 10;

  EXPECT_EQ(raisedBy([&] { closeChannel(*channels, 6); }), error::DiskFull);
  EXPECT_EQ(channels->find(6), nullptr);
  EXPECT_EQ(raisedBy([&] { write(6, {"MORE"}); }), error::BadFileNameOrNumber);
  // A channel left in the table would make this try the same bytes again and raise a second time.
  EXPECT_EQ(raisedBy([&] { closeAll(*channels); }), error::None);
  // The cut came first; what fitted stays.
  EXPECT_EQ(scratch.read("LOG.TXT"), "0123456789");
}

TEST_F(TextOutputFailureTest, DiskFullWhenTheBufferFillsFreesTheChannel) {
  openAppend(*channels, "LOG.TXT", 6);
  files->storeAtMost = 100;
  // 600 characters overflow the 512-byte buffer, so the error comes from the write itself and not
  // from a later close.
  EXPECT_EQ(raisedBy([&] { write(6, {std::string(600, 'x')}); }), error::DiskFull);
  EXPECT_EQ(channels->find(6), nullptr);
  EXPECT_EQ(raisedBy([&] { write(6, {"MORE"}); }), error::BadFileNameOrNumber);
  EXPECT_EQ(scratch.read("LOG.TXT"), std::string(100, 'x'));
}

TEST_F(TextOutputFailureTest, DiskFullAtCloseAllLeavesTheOtherChannelsOpen) {
  openOutput(*channels, "A.TXT", 2);
  openOutput(*channels, "B.TXT", 6);
  write(2, {"TWO"});
  write(6, {"SIX"});
  // Channel 2 is closed first and fails after storing "T". The error ends closeAll there, so
  // channel 6 keeps its place and its buffered text, and a second closeAll can finish the job.
  files->storeAtMost = 1;
  EXPECT_EQ(raisedBy([&] { closeAll(*channels); }), error::DiskFull);
  EXPECT_EQ(channels->openNumbers(), std::vector<int>{6});
  files->storeAtMost.reset();
  closeAll(*channels);
  EXPECT_EQ(scratch.read("A.TXT"), "T");
  EXPECT_EQ(scratch.read("B.TXT"), "SIX\r\n");
}

struct RefusalCase {
  const char* name;
  dos::Error refusal;
  ErrorNumber expected;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

// The first three rows share the code AccessDenied and differ in the second value: a sharing or
// lock violation turns the access error into PermissionDenied. The critical failures are told
// apart as write protection, a drive that is not ready and a write fault.
const RefusalCase refusalCases[] = {
    {"AccessDenied", dos::Error::of(dos::code::AccessDenied), error::PathFileAccessError},
    {"SharingViolation", {dos::code::AccessDenied, dos::code::SharingViolation,
                          dos::Critical::None, false}, error::PermissionDenied},
    {"LockViolation", {dos::code::AccessDenied, dos::code::LockViolation,
                       dos::Critical::None, false}, error::PermissionDenied},
    {"WriteProtected", {dos::code::CriticalFailure, 19, dos::Critical::WriteProtect, false},
     error::PermissionDenied},
    {"NotReady", {dos::code::CriticalFailure, 21, dos::Critical::NotReady, false},
     error::DiskNotReady},
    {"WriteFault", {dos::code::CriticalFailure, 29, dos::Critical::WriteFault, false},
     error::DeviceFault},
};

class WriteRefusalTest : public TextOutputFailureTest,
                         public testing::WithParamInterface<RefusalCase> {};

TEST_P(WriteRefusalTest, ARefusedBufferWriteKeepsTheChannelOpen) {
  openOutput(*channels, "LOG.TXT", 6);
  files->writeFailure = GetParam().refusal;
  // Exactly 512 characters fill the buffer and set off the write before the line end is added. The
  // file expected below therefore has no CR LF between the x's and END.
  EXPECT_EQ(raisedBy([&] { write(6, {std::string(512, 'x')}); }), GetParam().expected);
  EXPECT_NE(channels->find(6), nullptr);

  files->writeFailure.reset();
  write(6, {"END"});
  closeAll(*channels);
  // The refused buffer went out with the next write.
  EXPECT_EQ(scratch.read("LOG.TXT"), std::string(512, 'x') + "END\r\n");
}

// Unlike a refusal in the middle of writing, one at the close gives the channel up, so its number
// can be used again.
TEST_P(WriteRefusalTest, ARefusedWriteAtTheCloseFreesTheChannel) {
  openOutput(*channels, "LOG.TXT", 6);
  write(6, {"LINE"});
  files->writeFailure = GetParam().refusal;
  EXPECT_EQ(raisedBy([&] { closeChannel(*channels, 6); }), GetParam().expected);
  EXPECT_EQ(channels->find(6), nullptr);
}

TEST_P(WriteRefusalTest, AFailedCloseFreesTheChannel) {
  scratch.write("IN.TXT", "A\r\n");
  openInput(*channels, "IN.TXT", 1, InputMode::Plain);
  openOutput(*channels, "LOG.TXT", 6);
  write(6, {"LINE"});
  // Here the write succeeds and the close itself fails. LOG.TXT is complete even so, and the
  // reading channel is freed by the same rule.
  files->closeFailure = GetParam().refusal;
  EXPECT_EQ(raisedBy([&] { closeChannel(*channels, 6); }), GetParam().expected);
  EXPECT_EQ(channels->find(6), nullptr);
  EXPECT_EQ(raisedBy([&] { closeChannel(*channels, 1); }), GetParam().expected);
  EXPECT_EQ(channels->find(1), nullptr);
  EXPECT_EQ(scratch.read("LOG.TXT"), "LINE\r\n");
}

INSTANTIATE_TEST_SUITE_P(Refusals, WriteRefusalTest, testing::ValuesIn(refusalCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextOutputFailureTest, BeforeExtendedErrorsEveryDenialIsAnAccessError) {
  // Under DOS 2.10 the sharing violation in the second value does not count, and the result is the
  // plain access error. The fixture's version 5.0 gives PermissionDenied for the same refusal.
  ChannelTable oldChannels(*files, dos::Version{2, 10});
  openOutput(oldChannels, "LOG.TXT", 6);
  const std::vector<std::string_view> line{"LINE"};
  writeItems(oldChannels, 6, line, true);
  files->writeFailure = dos::Error{dos::code::AccessDenied, dos::code::SharingViolation,
                                  dos::Critical::None, false};
  EXPECT_EQ(raisedBy([&] { closeChannel(oldChannels, 6); }), error::PathFileAccessError);
}

// 100 lines of 12 bytes make 1200: two full buffers of 512 go out while writing, and the remaining
// 176 wait for the close.
TEST_F(TextOutputFailureTest, AFileIsWrittenInWholeBuffers) {
  openOutput(*channels, "LOG.TXT", 6);
  for (int i = 0; i < 100; ++i) write(6, {"0123456789"});
  EXPECT_EQ(files->writes.size(), 2u);
  closeChannel(*channels, 6);
  ASSERT_EQ(files->writes.size(), 3u);
  EXPECT_EQ(files->writes[0].size(), 512u);
  EXPECT_EQ(files->writes[1].size(), 512u);
  EXPECT_EQ(files->writes[2].size(), 1200u - 1024u);
}

// HEAD and the first 508 x's fill one buffer. The other 992 bytes are more than a buffer holds, so
// they go out in one write, leaving nothing for the close to add.
TEST_F(TextOutputFailureTest, ARestOfAWholeBufferGoesToTheFileDirectly) {
  openOutput(*channels, "LOG.TXT", 6);
  write(6, {"HEAD"}, false);
  write(6, {std::string(1500, 'x')}, false);
  ASSERT_EQ(files->writes.size(), 2u);
  EXPECT_EQ(files->writes[0].size(), 512u);
  EXPECT_EQ(files->writes[1].size(), 1504u - 512u);
  closeChannel(*channels, 6);
  EXPECT_EQ(files->writes.size(), 2u);
  EXPECT_EQ(scratch.read("LOG.TXT"), "HEAD" + std::string(1500, 'x'));
}

// Bytes of value 0x1A are dropped on the way to a device, and the items of a statement go out as
// one write. A statement made of nothing else causes no write at all.
TEST_F(TextOutputFailureTest, ADeviceGetsEachStatementAtOnceWithoutEndOfFileBytes) {
  openOutput(*channels, "NUL", 5);
  openAppend(*channels, "nul.log", 6);
  write(5, {"AB\x1A", "CD"});
  ASSERT_EQ(files->writes.size(), 1u);
  EXPECT_EQ(files->writes[0], "ABCD\r\n");
  write(6, {"\x1A\x1A"}, false);
  EXPECT_EQ(files->writes.size(), 1u);
  write(6, {"OPEN"}, false);
  ASSERT_EQ(files->writes.size(), 2u);
  EXPECT_EQ(files->writes[1], "OPEN");
  closeAll(*channels);
  EXPECT_EQ(files->writes.size(), 2u);
}

TEST_F(TextOutputFailureTest, AShortWriteOnADeviceIsADeviceError) {
  openOutput(*channels, "NUL", 5);
  // Two of the six bytes, ABCD and CR LF, are stored. A file would report a full disk here; a
  // device reports an I/O error, and the channel is freed.
  files->storeAtMost = 2;
  EXPECT_EQ(raisedBy([&] { write(5, {"ABCD"}); }), error::DeviceIoError);
  EXPECT_EQ(channels->find(5), nullptr);
}

TEST_F(TextOutputFailureTest, TheConsoleMayStoreOneByteLess) {
  files->devicesAreTheConsole = true;
  openOutput(*channels, "NUL", 5);
  // The statement is six bytes long. On the console five stored bytes still count as success, but
  // four do not.
  files->storeAtMost = 5;
  EXPECT_EQ(raisedBy([&] { write(5, {"ABCD"}); }), error::None);
  files->storeAtMost = 4;
  EXPECT_EQ(raisedBy([&] { write(5, {"ABCD"}); }), error::DeviceIoError);
}

TEST_F(TextOutputFailureTest, ARefusedDeviceWriteIsADeviceError) {
  openOutput(*channels, "NUL", 5);
  files->writeFailure = dos::Error::of(dos::code::AccessDenied);
  EXPECT_EQ(raisedBy([&] { write(5, {"ABCD"}); }), error::DeviceIoError);
}

}  // namespace
}  // namespace tolvarn
