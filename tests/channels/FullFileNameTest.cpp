/*
 * Checks how fullFileName completes, folds, shortens and refuses names. Most rules stand as rows
 * of NameCases, which one parameterised test runs against ToldDrives, so the results do not depend
 * on the drives of the machine. A separate test tries the forbidden characters in several places
 * of a name. Where the build allows it, a last test repeats a few names through the real
 * HostFileSystem over scratch directories.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "channels/FullFileName.h"
#include "support/Forwarding.h"
#include "support/InputTesting.h"
#include "support/TestHost.h"
#if TOLVARN_HOST_DRIVE_C_IS_SCRATCH
#include "support/ScratchDir.h"
#include "support/ScratchDrive.h"
#endif

namespace tolvarn::test {
namespace {

using namespace std::string_literals;

// Drives as a test tells them: C: current with FAXDIR as its directory, D: at
// its root, E: whose current directory cannot be given.
class ToldDrives : public ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;

  // The "?" is a marker of this class, not a directory: the drive exists, but asking for its
  // directory fails. That keeps E: apart from a letter missing here, such as Q:, which does not
  // exist at all.
  std::map<char, std::string> directories{{'C', "FAXDIR"}, {'D', ""}, {'E', "?"}};

  char currentDrive() override { return 'C'; }
  bool driveExists(char letter) override { return directories.count(letter) != 0; }
  dos::Result<std::string> currentDirectory(char letter) override {
    auto it = directories.find(letter);
    if (it == directories.end() || it->second == "?") {
      return dos::Error::of(dos::code::InvalidDrive);
    }
    return it->second;
  }
};

struct NameCase {
  std::string name;
  std::string input;
  std::string full;  // empty when `error` is raised
  ErrorNumber error = error::None;
};

// GoogleTest finds this by argument lookup and prints the case's name in its messages instead of
// the bytes of the struct.
void PrintTo(const NameCase& nameCase, std::ostream* out) { *out << nameCase.name; }

constexpr ErrorNumber Bad = error::BadFileName;

// "D:\" and components of eight letters, so that the whole name is `length`
// characters long; the last component is cut so that it fits.
std::string nameOfLength(std::size_t length) {
  // The loop stops with 1 to 9 characters left to fill. For 129, thirteen components bring the
  // name to 120 and XXXXX.TXT fills the last 9; for 130, a fourteenth brings it to 129 and a
  // single X follows. The length must be at least 4, or the unsigned difference below wraps.
  std::string name = "D:\\";
  while (name.size() + 9 < length) name += "ABCDEFGH\\";
  const std::size_t left = length - name.size();
  // An extension is added only when at least one X can stand before its dot.
  name += left > 4 ? std::string(left - 4, 'X') + ".TXT" : std::string(left, 'X');
  return name;
}

// What nameOfLength(129) + "\..\..\Z" folds to.
std::string foldedLongName() {
  std::string name = "D:\\";
  // The name of 129 has thirteen directories and a file. The first ".." takes the file and the
  // second the thirteenth directory, which leaves twelve and then Z: 3 + 108 + 1 = 112 characters.
  for (int i = 0; i < 12; ++i) name += "ABCDEFGH\\";
  return name + "Z";
}

// The first text of a row also becomes part of the test's name, so it must be unique and made of
// letters and digits. Rows with a NUL inside need the s suffix, since a plain literal would be cut
// at the NUL when it is made into a string. The last two rows but one mark the limit: 129
// characters pass and 130 are refused. The last row is longer than that as written and passes
// because it is folded first.
const std::vector<NameCase> NameCases = {
    {"DriveAndCurrentDirectoryPutInFront", "c:fax\\log.text", "C:\\FAXDIR\\FAX\\LOG.TEX"},
    {"NinthCharacterBeginsTheExtension", "LONGNAMEDFILE", "C:\\FAXDIR\\LONGNAME.DFI"},
    {"InsertedDotIsTheFirstOfTwo", "LONGNAMEDFILE.TXT", "", Bad},
    {"EightThreeNameUnchanged", "ABCDEFGH.TXT", "C:\\FAXDIR\\ABCDEFGH.TXT"},
    {"NinthCharacterOnlyWithoutDot", "ABCDEFGHI", "C:\\FAXDIR\\ABCDEFGH.I"},
    {"ExtensionCutToThree", "ABC.DEFG", "C:\\FAXDIR\\ABC.DEF"},
    {"CutCharactersAreStillChecked", "ABC.DEFG.H", "", Bad},
    {"SecondDot", "A.B.C", "", Bad},
    {"RootOfTheDrive", "\\TOP.TXT", "C:\\TOP.TXT"},
    {"OtherDriveAtItsRoot", "d:x", "D:\\X"},
    {"SlashesStayAsWritten", "d:/dir/x", "D:/DIR/X"},
    {"DriveAloneGetsItsDirectory", "C:", "C:\\FAXDIR\\"},
    {"MissingDrive", "Q:X", "", error::DeviceUnavailable},
    {"MissingDriveEvenWhenAbsolute", "q:\\X", "", error::DeviceUnavailable},
    {"DriveBeforeBadCharacters", "Q:\"<>", "", error::DeviceUnavailable},
    {"CurrentDirectoryUnavailable", "E:X", "", error::DeviceUnavailable},
    {"AbsoluteNeedsNoCurrentDirectory", "E:\\X", "E:\\X"},
    {"NetworkNameGetsNothingInFront", "\\\\server\\share\\f.txt", "\\\\SERVER\\SHARE\\F.TXT"},
    {"NetworkNameWithSlashes", "//server/f", "//SERVER/F"},
    {"TrailingSpacesDropped", "LOG.TXT   ", "C:\\FAXDIR\\LOG.TXT"},
    {"TrailingNulsAndSpacesDropped", "LOG.TXT\0 \0"s, "C:\\FAXDIR\\LOG.TXT"},
    {"InnerNulRefused", "LOG\0.TXT"s, "", Bad},
    {"LeadingSpaceRefused", " LOG.TXT", "", Bad},
    {"ComponentBeginningWithSpace", "\\A\\ B", "", Bad},
    {"InnerSpaceKept", "A B.TXT", "C:\\FAXDIR\\A B.TXT"},
    {"OnlySmallLettersChange", "a~b\xe9.t_t", "C:\\FAXDIR\\A~B\xe9.T_T"},
    {"DotComponentDropped", "A\\.\\B", "C:\\FAXDIR\\A\\B"},
    {"LeadingDotComponent", ".\\B", "C:\\FAXDIR\\B"},
    {"DotDotTakesTheComponentBefore", "A\\..\\B", "C:\\FAXDIR\\B"},
    {"DotDotReachesIntoTheCurrentDirectory", "..\\B", "C:\\B"},
    {"DotDotAtTheEnd", "\\A\\..", "C:\\"},
    {"DotDotWithNothingBefore", "..\\..\\B", "", Bad},
    {"DotDotAtTheRoot", "\\..\\B", "", Bad},
    {"ThreeDots", "...\\B", "", Bad},
    {"CharacterAfterLeadingDot", ".PROFILE", "", Bad},
    {"CharacterAfterLeadingDots", "..A", "", Bad},
    {"WildcardsCopied", "*.t?t", "C:\\FAXDIR\\*.T?T"},
    {"LongestName", nameOfLength(129), nameOfLength(129)},
    {"OneTooLong", nameOfLength(130), "", Bad},
    {"LengthCountsAfterFolding", nameOfLength(129) + "\\..\\..\\Z", foldedLongName()},
};

class FullFileNames : public testing::TestWithParam<NameCase> {};

TEST_P(FullFileNames, FollowTheNameRules) {
  const NameCase& nameCase = GetParam();
  DriveFixture fixture(DriveKind::Host);
  // Only the questions about drives and current directories are answered by the told drives; the
  // fixture's file system stands behind them.
  ToldDrives drives(fixture.drive.files());
  std::string full;
  // When an error is raised, the assignment does not happen and full stays empty, so the
  // comparison below holds for refused names as well.
  EXPECT_EQ(raisedBy([&] { full = fullFileName(drives, nameCase.input); }), nameCase.error);
  EXPECT_EQ(full, nameCase.full);
}

INSTANTIATE_TEST_SUITE_P(Names, FullFileNames, testing::ValuesIn(NameCases),
                         [](const testing::TestParamInfo<NameCase>& info) {
                           return info.param.name;
                         });

TEST(FullFileName, ForbiddenCharactersAnywhere) {
  DriveFixture fixture(DriveKind::Host);
  ToldDrives drives(fixture.drive.files());
  std::string forbidden = "\"+,:;<=>[]|";
  // The count begins at 1 because NUL has rules of its own, shown in the table: dropped at the end
  // of a name, refused inside it.
  for (char c = 1; c < 0x20; ++c) forbidden += c;
  for (char c : forbidden) {
    SCOPED_TRACE(static_cast<int>(c));
    // Tried at the start, at the end and in the extension of a later component, so a check that
    // looks at one part of the name only would fail here.
    for (const std::string& name :
         {std::string(1, c) + "A", "AB" + std::string(1, c), "DIR\\A.T" + std::string(1, c)}) {
      EXPECT_EQ(raisedBy([&] { (void)fullFileName(drives, name); }), error::BadFileName);
    }
  }
}

// The drive variables lay C: and D: over scratch directories.
#if TOLVARN_HOST_DRIVE_C_IS_SCRATCH
TEST(FullFileName, ThroughTheHostDrives) {
  ScratchDir driveC;
  ScratchDir driveD;
  // Made in small letters, while the names expected below have it in capitals.
  driveC.makeDirectory("faxdir");
  DriveEnvironment environment;
  environment.setDrive('C', driveC.path());
  environment.setDrive('D', driveD.path());
  environment.enter(driveC / "faxdir");
  HostFileSystem files;

  EXPECT_EQ(fullFileName(files, "c:fax\\log.text"), "C:\\FAXDIR\\FAX\\LOG.TEX");
  // No directory was entered on D:, so the name is completed from its root.
  EXPECT_EQ(fullFileName(files, "d:in.log"), "D:\\IN.LOG");
  // E: is given no directory here, so it must count as a missing drive.
  EXPECT_EQ(raisedBy([&] { (void)fullFileName(files, "E:IN.LOG"); }), error::DeviceUnavailable);
}
#endif

}  // namespace
}  // namespace tolvarn::test
