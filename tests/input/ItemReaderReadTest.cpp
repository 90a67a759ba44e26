/*
 * Checks how reading items deals with channels and with the system below it: channel numbers that
 * cannot be read, failing system reads, the size and number of reads, and separate positions for
 * separate channels. ReadFixture puts a ScriptedFiles between the channel table and a host drive,
 * so a test can set failures or device handles and afterwards look at the recorded read sizes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "input/ItemReader.h"
#include "support/InputTesting.h"
#include "support/ScriptedFiles.h"

namespace tolvarn::test {
namespace {

struct ReadFixture {
  explicit ReadFixture(dos::Version version = dos::Version{5, 0})
      : files(drive.files()), channels(files, version) {}

  void openWith(const std::string& bytes) {
    drive.write("DATA.TXT", bytes);
    openInput(channels, "DATA.TXT", 1, InputMode::Plain);
  }

  // The order of these three members matters: files is built from drive, and channels from files.
  // Members are initialized in the order of declaration and destroyed in reverse.
  TestDrive drive{DriveKind::Host};
  ScriptedFiles files;
  ChannelTable channels;
};

TEST(ReadItems, ChannelThatIsNotOpenForReading) {
  ReadFixture fixture;
  fixture.openWith("A\r\n");
  for (ChannelMode mode : {ChannelMode::Output, ChannelMode::Append}) {
    auto writing = std::make_unique<Channel>();
    // These channels are put into the table by hand, with no file opened for them; only their
    // number and mode matter here.
    writing->number = mode == ChannelMode::Output ? 6 : 8;
    writing->mode = mode;
    fixture.channels.add(std::move(writing));
  }
  // A number that is out of range or has no channel is a bad number, while a channel open for
  // writing acts as if its data had ended.
  const struct {
    int channel;
    ErrorNumber number;
  } cases[] = {{0, error::BadFileNameOrNumber},  {256, error::BadFileNameOrNumber},
               {-1, error::BadFileNameOrNumber}, {2, error::BadFileNameOrNumber},
               {6, error::InputPastEndOfFile},   {8, error::InputPastEndOfFile}};
  for (const auto& read : cases) {
    SCOPED_TRACE(read.channel);
    const ItemsRead result = readCount(fixture.channels, read.channel, 1);
    EXPECT_EQ(result.error, read.number);
    EXPECT_EQ(result.items[0], "untouched");
  }
  // Neither the open of channel 1 nor a refused read may have asked the system for bytes.
  EXPECT_TRUE(fixture.files.readSizes.empty());
}

TEST(ReadItems, FailingSystemReadBecomesNumber) {
  // The same lock violation gives PermissionDenied on DOS 5.0 but PathFileAccessError on 2.10, and
  // plain AccessDenied depends on whether the handle is a device.
  const struct {
    dos::Error failure;
    dos::Version version;
    bool device;
    ErrorNumber number;
  } cases[] = {
      {dos::Error{dos::code::AccessDenied, dos::code::LockViolation},
       {5, 0},
       false,
       error::PermissionDenied},
      {dos::Error{dos::code::AccessDenied, dos::code::SharingViolation},
       {5, 0},
       false,
       error::PermissionDenied},
      {dos::Error{dos::code::AccessDenied, dos::code::LockViolation},
       {2, 10},
       false,
       error::PathFileAccessError},
      {dos::Error::of(dos::code::AccessDenied), {5, 0}, false, error::PathFileAccessError},
      {dos::Error::of(dos::code::AccessDenied), {5, 0}, true, error::DeviceIoError},
  };
  for (const auto& read : cases) {
    SCOPED_TRACE(read.number);
    ReadFixture fixture(read.version);
    // Set before the open, so that the handle is a device from the start; the read failure is set
    // only after it.
    fixture.files.everyHandleIsADevice = read.device;
    fixture.openWith("A,B\r\n");
    fixture.files.readFailure = read.failure;
    EXPECT_EQ(readCount(fixture.channels, 1, 1).error, read.number);
    // The channel stays open and a later read tries again.
    fixture.files.readFailure.reset();
    // The scripted failure never reached the real file, so no byte was lost and both items are
    // still there.
    EXPECT_EQ(readCount(fixture.channels, 1, 2).items, (std::vector<std::string>{"A", "B"}));
  }
}

TEST(ReadItems, FileIsReadOnceFor512Bytes) {
  ReadFixture fixture;
  std::string bytes;
  while (bytes.size() < 1300) bytes += "123456789\r\n";
  // The text grows in steps of 11 bytes to 1309, which is 119 lines. It arrives as 512, 512 and
  // 285 bytes.
  const std::size_t lines = bytes.size() / 11;
  fixture.openWith(bytes);

  EXPECT_EQ(readCount(fixture.channels, 1, 1).items[0], "123456789");
  EXPECT_EQ(fixture.files.readSizes, std::vector<std::size_t>{512});

  EXPECT_EQ(readCount(fixture.channels, 1, static_cast<int>(lines - 1)).error, error::None);
  EXPECT_EQ(readCount(fixture.channels, 1, 1).error, error::InputPastEndOfFile);
  // Three reads for the bytes, one that meets the end; none after the end.
  EXPECT_EQ(fixture.files.readSizes, (std::vector<std::size_t>{512, 512, 512, 512}));
  // The end is remembered: another attempt fails again without a fifth system read.
  EXPECT_EQ(readCount(fixture.channels, 1, 1).error, error::InputPastEndOfFile);
  EXPECT_EQ(fixture.files.readSizes.size(), 4u);
}

TEST(ReadItems, DeviceIsReadByteByByteAndCtrlZIsAByte) {
  ReadFixture fixture;
  fixture.files.everyHandleIsADevice = true;
  fixture.openWith(
      "A\x1A"
      "B\r\nC");

  EXPECT_EQ(readCount(fixture.channels, 1, 1).items[0],
            "A\x1A"
            "B");
  // Five reads of one byte each: A, Ctrl-Z, B, CR and LF. The LF behind the CR is taken along with
  // the item it ends.
  EXPECT_EQ(fixture.files.readSizes, std::vector<std::size_t>(5, 1));
  EXPECT_EQ(readCount(fixture.channels, 1, 1).items[0], "C");
  EXPECT_EQ(readCount(fixture.channels, 1, 1).error, error::InputPastEndOfFile);
}

TEST(ReadItems, ChannelsKeepTheirOwnPlace) {
  ReadFixture fixture;
  fixture.drive.write("ONE.TXT", "A,B,C");
  fixture.drive.write("TWO.TXT", "X,Y,Z");
  openInput(fixture.channels, "ONE.TXT", 1, InputMode::Plain);
  openInput(fixture.channels, "TWO.TXT", 2, InputMode::Plain);
  openInput(fixture.channels, "ONE.TXT", 3, InputMode::Shared);

  EXPECT_EQ(readCount(fixture.channels, 1, 1).items[0], "A");
  EXPECT_EQ(readCount(fixture.channels, 2, 1).items[0], "X");
  EXPECT_EQ(readCount(fixture.channels, 1, 1).items[0], "B");
  // Channel 3 is on the same file as channel 1, yet it starts at "A" after channel 1 has already
  // delivered "A" and "B".
  EXPECT_EQ(readCount(fixture.channels, 3, 1).items[0], "A");
  EXPECT_EQ(readCount(fixture.channels, 2, 2).items, (std::vector<std::string>{"Y", "Z"}));
}

}  // namespace
}  // namespace tolvarn::test
