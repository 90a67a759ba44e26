// The names the host reads and makes, and where a name leads for a user.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "FakeDos.h"
#include "dos/DosText.h"
#include "dos/msdos/DosNames.h"
#include "dos/msdos/HostAccess.h"

namespace tolvarn::dos::msdos {
namespace {

using fake::Dialect;
using fake::FakeDos;

// The root keeps its backslash, because "C:" alone means the current directory of drive C. For the
// same reason "C:LIST.TXT" gives "C:", and a bare name gives an empty directory.
TEST(Names, DirectoryAndLastComponent) {
  EXPECT_EQ(directoryOf("C:\\FAX\\LIST.TXT"), "C:\\FAX");
  EXPECT_EQ(directoryOf("C:\\LIST.TXT"), "C:\\");
  EXPECT_EQ(directoryOf("C:LIST.TXT"), "C:");
  EXPECT_EQ(directoryOf("\\LIST.TXT"), "\\");
  EXPECT_EQ(directoryOf("LIST.TXT"), "");
  EXPECT_EQ(lastComponentOf("C:\\FAX\\LIST.TXT"), "LIST.TXT");
  EXPECT_EQ(lastComponentOf("C:LIST.TXT"), "LIST.TXT");
}

TEST(Names, DevicesByNameAndByTrueName) {
  EXPECT_TRUE(isDeviceName("NUL"));
  // Directory, extension and case do not matter to DOS here: this still opens the console. The
  // whole base name has to match, so CONFIG.SYS is a file although it begins with CON.
  EXPECT_TRUE(isDeviceName("C:\\FAX\\con.txt"));
  EXPECT_TRUE(isDeviceName("LPT1"));
  EXPECT_FALSE(isDeviceName("C:\\FAX\\CONFIG.SYS"));
  EXPECT_FALSE(isDeviceName("COM5"));
  // DOS's true name for a device has a forward slash after the drive. That slash is the sign
  // looked for, so the same name with a backslash is a file's.
  EXPECT_TRUE(isDeviceTrueName("C:/NUL"));
  EXPECT_FALSE(isDeviceTrueName("C:\\NUL.TXT"));
  EXPECT_TRUE(isRootTrueName("C:\\"));
  EXPECT_FALSE(isRootTrueName("C:\\FAX"));
  // For a network name the root is server plus share, with or without a closing backslash. A
  // server alone is no root.
  EXPECT_TRUE(isRootTrueName("\\\\SERVER\\FAX"));
  EXPECT_TRUE(isRootTrueName("\\\\SERVER\\FAX\\"));
  EXPECT_FALSE(isRootTrueName("\\\\SERVER\\FAX\\IN"));
  EXPECT_FALSE(isRootTrueName("\\\\SERVER"));
}

// An identity has a volume, taken from the drive or from server and share, and an index, taken
// from the name. Neither depends on letter case, and dropping one letter of the extension must
// change the index.
TEST(Names, IdentityIsTheTrueNameWhateverItsCase) {
  EXPECT_EQ(fileIdOf("C:\\FAX\\LIST.TXT"), fileIdOf("c:\\fax\\list.txt"));
  EXPECT_NE(fileIdOf("C:\\FAX\\LIST.TXT"), fileIdOf("D:\\FAX\\LIST.TXT"));
  EXPECT_NE(fileIdOf("C:\\FAX\\LIST.TXT").index, fileIdOf("C:\\FAX\\LIST.TX").index);
  // One share, one volume, whatever the directory.
  EXPECT_EQ(fileIdOf("\\\\SERVER\\FAX\\A.TXT").volume, fileIdOf("\\\\SERVER\\FAX\\B\\C.TXT").volume);
  EXPECT_NE(fileIdOf("\\\\SERVER\\FAX\\A.TXT").volume, fileIdOf("\\\\SERVER\\MAIL\\A.TXT").volume);
}

// The lock, fresh and kept names must lie in the file's own directory, fit DOS's 8.3 form and
// differ from one another. The set proves the last point: two equal names would leave fewer than
// three.
TEST(Names, ChangeNamesAreShortNamesBesideTheFileAndApart) {
  const ChangeNames names = changeNamesOf("C:\\FAX\\NUMBERS.LST");
  std::set<std::string> seen;
  for (const std::string& name : {names.lock, names.fresh, names.kept}) {
    EXPECT_EQ(directoryOf(name), "C:\\FAX");
    EXPECT_TRUE(isShortName(lastComponentOf(name))) << name;
    seen.insert(name);
  }
  EXPECT_EQ(seen.size(), 3u);
  // Another file of the same directory, even of the same base, has others.
  EXPECT_NE(changeNamesOf("C:\\FAX\\NUMBERS.TXT").kept, names.kept);
  EXPECT_TRUE(sameIgnoringCase(changeNamesOf("c:\\fax\\numbers.lst").kept, names.kept));
  EXPECT_EQ(directoryOf(changeNamesOf("C:\\NUMBERS.LST").lock), "C:\\");
}

// Every test of this class runs once per dialect, so an expected value here is one that the host
// must give alike on both.
class HostNames : public testing::TestWithParam<Dialect> {};

// An existing file gets DOS's own spelling, and a missing one the name it would have if created,
// provided that its directory exists.
TEST_P(HostNames, AMissingFileLeadsWhereACreationWouldPutIt) {
  FakeDos dos(GetParam());
  dos.addDirectory("C:\\FAX");
  dos.addFile("C:\\FAX\\LIST.TXT", "");
  BreakWatch breaks;
  MsdosFileSystem files{breaks};
  MsdosHostAccess host(files, breaks);
  EXPECT_EQ(host.hostName("c:\\fax\\list.txt").value(), "C:\\FAX\\LIST.TXT");
  EXPECT_EQ(host.hostName("C:\\FAX\\NEW.TXT").value(), "C:\\FAX\\NEW.TXT");
  EXPECT_EQ(host.hostName("C:\\ROOTNEW.TXT").value(), "C:\\ROOTNEW.TXT");
  EXPECT_EQ(host.hostName("C:\\FAX").value(), "C:\\FAX");
  // MS-DOS says code 3 and DOSBox code 2 for the file; the host asks the
  // directory and says 3 on both.
  EXPECT_EQ(host.hostName("C:\\NODIR\\NEW.TXT").error().code, code::PathNotFound);
  // A file where a directory should be is no directory.
  EXPECT_EQ(host.hostName("C:\\FAX\\LIST.TXT\\NEW.TXT").error().code, code::PathNotFound);
  // A device keeps the slash form of its true name, by which isDeviceTrueName knows it.
  EXPECT_EQ(host.hostName("C:\\FAX\\NUL").value(), "C:/NUL");
}

// Hidden files and subdirectories are listed too, since their names are just as much taken as
// those of ordinary files. "." and ".." are left out.
TEST_P(HostNames, NamesBesideAFileAreEveryEntryThere) {
  FakeDos dos(GetParam());
  dos.addDirectory("C:\\FAX");
  dos.addDirectory("C:\\FAX\\SUB");
  dos.addFile("C:\\FAX\\LIST.TXT", "");
  dos.addFile("C:\\FAX\\HIDDEN.TXT", "", attribute::Hidden);
  BreakWatch breaks;
  MsdosFileSystem files{breaks};
  MsdosHostAccess host(files, breaks);
  EXPECT_EQ(host.hostNamesBeside("C:\\FAX\\LIST.TXT").value(),
            (std::vector<std::string>{"HIDDEN.TXT", "LIST.TXT", "SUB"}));
  // X.TXT does not exist, and need not: the directory part alone decides. An empty directory is a
  // success with no names, a missing one an error.
  EXPECT_TRUE(host.hostNamesBeside("C:\\FAX\\SUB\\X.TXT").value().empty());
  EXPECT_EQ(host.hostNamesBeside("C:\\NONE\\X.TXT").error().code, code::PathNotFound);
}

TEST_P(HostNames, TheStartDirectoryIsTheCurrentOneWhichDosAlwaysNames) {
  FakeDos dos(GetParam());
  BreakWatch breaks;
  MsdosFileSystem files{breaks};
  MsdosHostAccess host(files, breaks);
  const StartDirectory start = host.startDirectory();
  EXPECT_EQ(start.place, StartPlace::Named);
  EXPECT_EQ(start.hostPath, "C:\\FAX\\IN");
  // DOS names the root as an empty string. The host puts "C:\" in front of what DOS gives, so the
  // root comes out as "C:\" and the case above as "C:\FAX\IN".
  dos.currentDirectory = "";
  EXPECT_EQ(host.startDirectory().hostPath, "C:\\");
}

TEST_P(HostNames, EntriesMayChangeInEveryDirectoryAndLettersShowAsTheCodePagesOwn) {
  FakeDos dos(GetParam());
  // DOS ignores a directory's read-only bit for what is made and deleted in it.
  dos.addDirectory("C:\\FAX");
  BreakWatch breaks;
  MsdosFileSystem files{breaks};
  MsdosHostAccess host(files, breaks);
  EXPECT_TRUE(host.mayChangeEntriesBeside("C:\\FAX\\FAXIN.LOG"));
  // The answer is yes even for a directory that does not exist; finding that out is left to the
  // call that makes the change.
  EXPECT_TRUE(host.mayChangeEntriesBeside("C:\\NONE\\FAXIN.LOG"));
  EXPECT_TRUE(host.lettersBeyondAsciiShow());
  // Asking changes nothing and asks DOS nothing.
  EXPECT_TRUE(dos.functionsCalled().empty());
}

INSTANTIATE_TEST_SUITE_P(Dialects, HostNames, testing::Values(Dialect::MsDos, Dialect::DosBox),
                         [](const auto& info) {
                           return info.param == Dialect::MsDos ? "MsDos" : "DosBox";
                         });

}  // namespace
}  // namespace tolvarn::dos::msdos
