/*
 * Checks how HostNames turns DOS names into host paths: which drive letters exist, where each
 * drive's current directory lies, how letter case and the 8.3 limits pick a host entry, and which
 * names mean devices. Tests that need files or directories lay them out first, set the drive
 * variables and the working directory, and then construct HostNames. Many lookups go through
 * resolvedName, which turns a path or an error into one string so that a table can hold both
 * outcomes.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "dos/DosText.h"
#include "dos/posix/DosNames.h"
#include "support/ScratchDir.h"
#include "support/ScratchDrive.h"

namespace tolvarn::test {
namespace {

using dos::posix::HostNames;

// Expected paths have their links resolved too, so a scratch directory that itself lies behind a
// link still compares equal. It throws when the path does not exist, so the entry has to be made
// first.
std::string canonical(const std::string& path) { return std::filesystem::canonical(path).string(); }

// The host entry a DOS name resolves to, by its name only; the DOS code when
// it does not resolve.
std::string resolvedName(HostNames& names, std::string_view dosName) {
  auto host = names.resolve(dosName);
  // A missing last name reads as "code 2" and a missing directory on the way as "code 3".
  if (!host.ok()) return "code " + std::to_string(host.error().code);
  // The host's own spelling is kept, so a test sees which of several spellings was picked. Files
  // of the same name in different directories look alike here; where that matters the whole path
  // is compared instead.
  return std::filesystem::path(host.value()).filename().string();
}

TEST(HostNamesDrives, CIsTheDriveVariableOrTheWorkingDirectory) {
  ScratchDir root;
  ScratchDir working;
  // The two directories hold different names, so finding WORK.TXT or ROOT.TXT tells which of them
  // C: stands for.
  root.write("ROOT.TXT", "");
  working.write("WORK.TXT", "");
  DriveEnvironment environment;
  environment.enter(working.path());

  {
    HostNames names;
    EXPECT_TRUE(names.driveExists('C'));
    EXPECT_EQ(resolvedName(names, "C:\\WORK.TXT"), "WORK.TXT");
  }
  // An empty variable counts as none for C:, which falls back to the working directory. For
  // another letter an empty variable means that there is no drive, as G: shows in the next test.
  environment.setDrive('C', "");
  {
    HostNames names;
    EXPECT_EQ(resolvedName(names, "C:\\WORK.TXT"), "WORK.TXT");
  }
  // The working directory still holds WORK.TXT, so the "code 2" below shows that the variable
  // replaces it as the root and the two are not searched in turn.
  environment.setDrive('C', root.path());
  {
    HostNames names;
    EXPECT_EQ(names.currentDrive(), 'C');
    EXPECT_EQ(resolvedName(names, "C:\\ROOT.TXT"), "ROOT.TXT");
    EXPECT_EQ(resolvedName(names, "c:\\work.txt"), "code 2");
  }
}

TEST(HostNamesDrives, OtherLettersExistWhenTheirVariableNamesADirectory) {
  ScratchDir d;
  d.write("FILE.TXT", "");
  DriveEnvironment environment;
  environment.setDrive('D', d.path());
  // A variable alone does not make a drive: E: names nothing, F: names a file and G: is empty.
  environment.setDrive('E', d / "MISSING");
  environment.setDrive('F', d / "FILE.TXT");
  environment.setDrive('G', "");
  HostNames names;

  EXPECT_TRUE(names.driveExists('D'));
  EXPECT_TRUE(names.driveExists('d'));
  EXPECT_EQ(resolvedName(names, "D:\\FILE.TXT"), "FILE.TXT");
  // A, B, H and Z have no variable set here. '1' and '@' are not letters; '@' stands just before
  // 'A' in ASCII, so a range check that starts one too low shows up.
  for (char letter : {'A', 'B', 'E', 'F', 'G', 'H', 'Z', '1', '@'}) {
    SCOPED_TRACE(letter);
    EXPECT_FALSE(names.driveExists(letter));
    EXPECT_FALSE(names.currentDirectory(letter).has_value());
  }
  // A name on a drive that does not exist fails as a missing path, not as a missing file.
  EXPECT_EQ(names.resolve("E:\\FILE.TXT").error().code, dos::code::PathNotFound);
}

TEST(HostNamesDrives, CurrentDirectoryIsTheWorkingDirectoryInsideTheRoot) {
  // Every part of the working directory must be an 8.3 name, or the drive is at its root:
  // FAXDIR/toolongname gives "" and not "FAXDIR", because the second part has 11 characters. A
  // directory that fits is given in capitals with backslashes and no leading one.
  const struct {
    const char* working;  // inside the root; "" is the root itself
    const char* current;
  } cases[] = {
      {"", ""},
      {"FAXDIR/IN", "FAXDIR\\IN"},
      {"faxdir/In.X", "FAXDIR\\IN.X"},
      {"LongDirectoryName", ""},
      {"FAXDIR/toolongname", ""},
      {"two.dots.x", ""},
  };
  for (const auto& place : cases) {
    SCOPED_TRACE(place.working);
    // Each row needs a drive of its own. With FAXDIR left over from the row before, faxdir would
    // be shadowed by it and read as the root.
    ScratchDrive fixture;
    fixture.directory.makeDirectory(place.working);
    fixture.environment.enter(fixture.directory / place.working);
    HostNames names;
    // The optional matters: "" is a drive at its root, while no value means no drive.
    EXPECT_EQ(names.currentDirectory('C'), std::optional<std::string>(place.current));
  }
}

// Both drives take their current directory from the one working directory of the process. It lies
// below the root of D:, so D: is in FAX, and C:, whose root does not contain it, is at its root.
TEST(HostNamesDrives, CurrentDirectoryOutsideTheRootIsTheRoot) {
  ScratchDrive fixture;
  ScratchDir elsewhere;
  elsewhere.makeDirectory("FAX");
  fixture.environment.setDrive('D', elsewhere.path());
  fixture.environment.enter(elsewhere / "FAX");
  HostNames names;
  EXPECT_EQ(names.currentDirectory('C'), std::optional<std::string>(""));
  EXPECT_EQ(names.currentDirectory('D'), std::optional<std::string>("FAX"));
}

// Needs a host that tells FAX from fax. The DOS name FAX leads to the entry in capitals, so
// reporting FAX for a process in fax would send relative names to the wrong directory.
TEST(HostNamesDrives, WorkingDirectoryShadowedByCapitalsIsTheRoot) {
  ScratchDrive fixture;
  fixture.directory.makeDirectory("FAX");
  fixture.directory.makeDirectory("fax");
  fixture.environment.enter(fixture.directory / "fax");
  HostNames names;
  EXPECT_EQ(names.currentDirectory('C'), std::optional<std::string>(""));
}

TEST(HostNamesResolve, RelativeNamesStartInTheCurrentDirectory) {
  ScratchDrive fixture;
  fixture.directory.makeDirectory("FAX");
  fixture.directory.write("FAX/IN.LOG", "");
  fixture.environment.enter(fixture.directory / "FAX");
  HostNames names;
  // Without a backslash after the colon the name starts in FAX. The root has no IN.LOG, so a
  // lookup from there would give "code 2".
  EXPECT_EQ(resolvedName(names, "C:IN.LOG"), "IN.LOG");
  EXPECT_EQ(resolvedName(names, "C:..\\FAX\\IN.LOG"), "IN.LOG");
}

TEST(HostNamesResolve, IgnoresLetterCaseAndPrefersCapitals) {
  // Among host names that differ in case, the first in byte order wins. Capitals come before small
  // letters in ASCII, so FaXin.log beats faxin.log at 'F' against 'f'. The case of the DOS name
  // has no say: asking for FaXin.log still finds FAXIN.LOG.
  const struct {
    std::vector<const char*> entries;
    const char* dosName;
    const char* found;
  } cases[] = {
      {{"FAXIN.LOG"}, "C:\\FAXIN.LOG", "FAXIN.LOG"},
      {{"faxin.log"}, "C:\\FAXIN.LOG", "faxin.log"},
      {{"faxin.log", "FaXin.log"}, "C:\\FAXIN.LOG", "FaXin.log"},
      {{"FaXin.log", "FAXIN.LOG"}, "C:\\FaXin.log", "FAXIN.LOG"},
      {{"FaxIn.Log"}, "C:\\FAXIN.LOG", "FaxIn.Log"},
      {{"log.txt", "LOG.TXT"}, "C:\\LOG.TXT", "LOG.TXT"},
      {{"lOg.txt", "Log.txt"}, "C:\\LOG.TXT", "Log.txt"},
      {{"Fax/In.Log"}, "C:\\FAX\\IN.LOG", "In.Log"},
      {{"FAX/IN.LOG"}, "C:\\FAX\\IN.LOG", "IN.LOG"},
      {{"NAME"}, "C:\\NAME.", "NAME"},
      {{"verylongname.txt"}, "C:\\VERYLONG.TXT", "code 2"},
      {{"verylongname.txt"}, "C:\\VERYLONGNAME.TXT", "code 2"},
      {{"a.b.c"}, "C:\\A.B.C", "code 2"},
      {{"LongDirectory/A.TXT"}, "C:\\LONGDIRE\\A.TXT", "code 3"},
      {{"DIR/A.TXT"}, "C:\\DIR\\B.TXT", "code 2"},
      {{"DIR/A.TXT"}, "C:\\NODIR\\A.TXT", "code 3"},
      {{"DIR/A.TXT"}, "C:\\DIR\\A.TXT\\X", "code 3"},
  };
  for (const auto& lookup : cases) {
    SCOPED_TRACE(lookup.dosName);
    ScratchDrive fixture;
    for (std::string entry : lookup.entries) {
      const std::size_t slash = entry.rfind('/');
      // The parent directory is made before the file is written into it.
      if (slash != std::string::npos) fixture.directory.makeDirectory(entry.substr(0, slash));
      fixture.directory.write(entry, "");
    }
    HostNames names;
    // A missing last part gives code 2, and a part on the way that is missing, is too long or is a
    // file gives code 3, as in DIR\A.TXT\X. Long host names get no shortened alias:
    // verylongname.txt is found neither in full nor as VERYLONG.TXT.
    EXPECT_EQ(resolvedName(names, lookup.dosName), lookup.found);
  }
}

TEST(HostNamesResolve, NothingOutsideTheRoot) {
  ScratchDir scratch;
  scratch.makeDirectory("ROOT/IN");
  scratch.makeDirectory("OUTSIDE");
  scratch.write("SECRET.TXT", "");
  scratch.write("OUTSIDE/SECRET.TXT", "");
  scratch.write("ROOT/IN/OK.TXT", "");
  const std::string root = scratch / "ROOT";
  std::filesystem::create_directory_symlink(scratch / "OUTSIDE", root + "/OUT");
  std::filesystem::create_symlink(scratch / "SECRET.TXT", root + "/SECRET.TXT");
  std::filesystem::create_directory_symlink(root + "/IN", root + "/INSIDE");
  // A relative target counts from the directory of the link, here the root.
  std::filesystem::create_symlink("IN/OK.TXT", root + "/OK.TXT");
  std::filesystem::create_symlink("MISSING.TXT", root + "/BROKEN.TXT");
  DriveEnvironment environment;
  environment.setDrive('C', root);
  environment.enter(root);
  HostNames names;

  // A link that leads out of the root behaves as if it were not there: code 3 for a directory on
  // the way, code 2 for the last name.
  EXPECT_EQ(resolvedName(names, "C:\\OUT\\SECRET.TXT"), "code 3");
  EXPECT_EQ(resolvedName(names, "C:\\SECRET.TXT"), "code 2");
  // At the root ".." stays at the root, so this is C:\SECRET.TXT again, the link that leads out.
  // If ".." climbed further, the real SECRET.TXT beside ROOT would be found.
  EXPECT_EQ(resolvedName(names, "C:\\..\\SECRET.TXT"), "code 2");
  EXPECT_EQ(resolvedName(names, "C:\\IN\\..\\..\\SECRET.TXT"), "code 2");
  EXPECT_EQ(resolvedName(names, "C:\\BROKEN.TXT"), "code 2");
  EXPECT_EQ(resolvedName(names, "C:\\INSIDE\\OK.TXT"), "OK.TXT");
  auto linked = names.resolve("C:\\OK.TXT");
  ASSERT_TRUE(linked.ok());
  // The path returned is that of the target. Link and target are both called OK.TXT, so comparing
  // the last name would not tell them apart.
  EXPECT_EQ(linked.value(), canonical(root + "/IN/OK.TXT"));
}

TEST(HostNamesResolve, ParentOfANewEntry) {
  ScratchDrive fixture;
  fixture.directory.makeDirectory("sub");
  HostNames names;
  // The last part need not exist and may hold wildcards. It comes back in capitals; a plain name
  // loses its trailing dot, while "*." keeps it.
  const struct {
    const char* dosName;
    const char* last;
  } cases[] = {{"C:\\SUB\\NEW.TXT", "NEW.TXT"},
               {"C:\\SUB\\*.log", "*.LOG"},
               {"C:\\SUB\\ABC.", "ABC"},
               {"C:\\SUB\\*.", "*."}};
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.dosName);
    std::string last;
    auto parent = names.resolveParent(entry.dosName, last);
    ASSERT_TRUE(parent.ok());
    EXPECT_EQ(parent.value(), canonical(fixture.directory / "sub"));
    EXPECT_EQ(last, entry.last);
  }
  std::string last;
  EXPECT_EQ(names.resolveParent("C:\\NODIR\\NEW.TXT", last).error().code, dos::code::PathNotFound);
  // The root has no last part to split off, so it fails like a missing directory.
  EXPECT_EQ(names.resolveParent("C:\\", last).error().code, dos::code::PathNotFound);
}

TEST(HostNamesDevices, DeviceNamesApplyInAnyDirectoryWithAnyExtension) {
  // The DOS numbers count from 1 and the host's from 0, so COM4 is ttyS3 and LPT3 is lp2. The last
  // part decides, and its whole base name must match: NUL as a directory, NULL and CONFIG.SYS are
  // no devices, nor are COM5 and LPT4, which lie past the last number.
  const struct {
    const char* dosName;
    const char* device;  // nullptr: no device
  } cases[] = {
      {"NUL", "/dev/null"},
      {"C:\\FAX\\nul.txt", "/dev/null"},
      {"C:\\CON", "/dev/tty"},
      {"aux", "/dev/ttyS0"},
      {"C:\\COM1.X", "/dev/ttyS0"},
      {"COM4", "/dev/ttyS3"},
      {"PRN.LOG", "/dev/lp0"},
      {"C:\\LPT3", "/dev/lp2"},
      {"C:\\NUL\\FILE.TXT", nullptr},
      {"NULL", nullptr},
      {"COM5", nullptr},
      {"LPT4", nullptr},
      {"CONFIG.SYS", nullptr},
      {"C:\\", nullptr},
  };
  HostNames names;
  for (const auto& name : cases) {
    SCOPED_TRACE(name.dosName);
    const auto device = names.devicePath(name.dosName);
    if (name.device == nullptr) {
      EXPECT_FALSE(device.has_value());
    } else {
      EXPECT_EQ(device, std::optional<std::string>(name.device));
    }
  }
}

TEST(HostNamesShortName, EightThreeNamesAreVisible) {
  // At most 8 characters, then at most 3 after a single dot. The 11 signs in a row fail on length
  // alone, and the same signs split 8 and 3 pass. A blank may stand inside a name but not in
  // front, and bytes above 0x7F are accepted.
  const struct {
    const char* name;
    bool visible;
  } cases[] = {
      {"A", true},
      {"ABCDEFGH.TXT", true},
      {"faxin.log", true},
      {"A B.C", true},
      {"$~!#%&'()-@", false},
      {"$~!#%&'(.)-@", true},
      {"\xe9t\xe9.txt", true},
      {"", false},
      {"ABCDEFGHI", false},
      {"A.TEXT", false},
      {"A.", false},
      {".A", false},
      {".", false},
      {"..", false},
      {"A.B.C", false},
      {" A", false},
      {"A+B", false},
      {"A,B", false},
      {"A;B", false},
      {"A=B", false},
      {"A[B]", false},
      {"A|B", false},
      {"A\"B", false},
      {"A<B", false},
      {"A*", false},
      {"A?", false},
      {"A\tB", false},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.name);
    EXPECT_EQ(dos::isShortName(entry.name), entry.visible);
  }
}

}  // namespace
}  // namespace tolvarn::test
