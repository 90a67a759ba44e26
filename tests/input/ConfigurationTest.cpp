/*
 * Checks how three paths are read from the configuration file and how that file is opened. A table
 * of file contents drives one parameterized test, which writes the bytes to a drive, opens the
 * configuration and then reads it, repeating this for each kind of drive. Two single tests cover
 * the opened channel and the error for a missing file.
 */
#include <gtest/gtest.h>

#include <string>

#include "input/Configuration.h"
#include "support/InputTesting.h"
#include "support/TestHost.h"

namespace tolvarn::test {
namespace {

struct ConfigurationCase {
  std::string name;
  std::string bytes;
  Configuration expected;
  // Rows that leave this out expect the read to succeed.
  ErrorNumber error = error::None;
};

void PrintTo(const ConfigurationCase& configurationCase, std::ostream* out) {
  *out << configurationCase.name;
}

const Configuration Usual{"A:\\IN.LOG", "A:\\LIST.TXT", "A:\\OUT.LOG"};

// Items fill the fields in order, whether commas or line ends part them. An empty line counts as
// an item: in BlankLineShiftsThePaths it takes the first field, and OUT.LOG is left unread as a
// fourth item.
const std::vector<ConfigurationCase> ConfigurationCases = {
    {"ThreeLines", "A:\\IN.LOG\r\nA:\\LIST.TXT\r\nA:\\OUT.LOG\r\n", Usual},
    {"OneLineWithCommas", "A:\\IN.LOG,A:\\LIST.TXT,A:\\OUT.LOG", Usual},
    {"MixedAndQuoted", "\"A:\\IN.LOG\",A:\\LIST.TXT\r\n  \"A:\\OUT.LOG\"\r\n", Usual},
    {"FourthLineIgnored", "A:\\IN.LOG\r\nA:\\LIST.TXT\r\nA:\\OUT.LOG\r\nMORE,\"\r\n", Usual},
    {"BlanksAroundUnquotedPathsGo", "\t A:\\IN.LOG  \r\nA:\\LIST.TXT\r\nA:\\OUT.LOG", Usual},
    {"QuotesKeepBlanks", "\" IN.LOG\"\r\nLIST.TXT\r\nOUT.LOG", {" IN.LOG", "LIST.TXT", "OUT.LOG"}},
    {"BlankLineShiftsThePaths", "\r\nIN.LOG\r\nLIST.TXT\r\nOUT.LOG", {"", "IN.LOG", "LIST.TXT"}},
    {"TwoItemsFillTwoFields",
     "IN.LOG\r\nLIST.TXT\r\n",
     {"IN.LOG", "LIST.TXT", ""},
     error::InputPastEndOfFile},
    {"EmptyFile", "", {}, error::InputPastEndOfFile},
};

class ConfigurationFile : public testing::TestWithParam<ConfigurationCase> {};

TEST_P(ConfigurationFile, ReadsThreePathsInOneRead) {
  for (DriveKind kind : BothDrives) {
    SCOPED_TRACE(nameOf(kind));
    const ConfigurationCase& configurationCase = GetParam();
    DriveFixture fixture(kind);
    fixture.drive.write("TOLVARN.CFG", configurationCase.bytes);
    openConfiguration(fixture.channels);

    Configuration configuration;
    EXPECT_EQ(raisedBy([&] { readConfiguration(fixture.channels, configuration); }),
              configurationCase.error);
    // The fields are compared after an error too: TwoItemsFillTwoFields expects the two paths
    // already read to stay when the third is missing.
    EXPECT_EQ(configuration.faxLogPath, configurationCase.expected.faxLogPath);
    EXPECT_EQ(configuration.numberListPath, configurationCase.expected.numberListPath);
    EXPECT_EQ(configuration.activityLogPath, configurationCase.expected.activityLogPath);
  }
}

INSTANTIATE_TEST_SUITE_P(Files, ConfigurationFile, testing::ValuesIn(ConfigurationCases),
                         [](const testing::TestParamInfo<ConfigurationCase>& info) {
                           // GoogleTest accepts only letters, digits and underscores here, and the
                           // names must be unique.
                           return info.param.name;
                         });

TEST(Configuration, OpensTolvarnCfgOfTheCurrentDirectoryOnChannel7) {
  TestDrive drive(DriveKind::Host);
  drive.makeDirectory("RUN");
  drive.write("RUN/tolvarn.cfg", "A,B,C");
  drive.enter("RUN");
  const std::unique_ptr<dos::FileSystem> files = drive.hostFilesAnew();
  ChannelTable channels(*files, dos::Version{5, 0});

  openConfiguration(channels);
  const Channel* channel = channels.find(ConfigurationChannel);
  // An assertion that ends the test, because the lines below dereference the channel.
  ASSERT_NE(channel, nullptr);
  EXPECT_EQ(channel->fullName, "C:\\RUN\\TOLVARN.CFG");
  EXPECT_EQ(writableByAnotherProgram(drive, channel->fullName), !HostEnforcesSharing);
}

TEST(Configuration, MissingFileIs53) {
  for (DriveKind kind : BothDrives) {
    SCOPED_TRACE(nameOf(kind));
    DriveFixture fixture(kind);
    EXPECT_EQ(raisedBy([&] { openConfiguration(fixture.channels); }), error::FileNotFound);
  }
}

}  // namespace
}  // namespace tolvarn::test
