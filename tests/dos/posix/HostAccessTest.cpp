// Where a DOS name leads on the host: what the setup checker shows a user.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "dos/DosText.h"
#include "dos/posix/FileSystem.h"
#include "dos/posix/HostAccess.h"
#include "support/ScratchDrive.h"

namespace tolvarn::dos {
namespace {

std::set<std::string> entriesBelow(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
    names.insert(entry.path().string());
  }
  return names;
}

class HostAccessTest : public testing::Test {
 protected:
  HostAccessTest() {
    scratch.makeDirectory("spool");
    scratch.write("faxin.log", "");
    scratch.write("numbers.list", "");
    root = std::filesystem::canonical(scratch.path()).string();
    files = std::make_unique<posix::PosixFileSystem>();
    access = std::make_unique<posix::PosixHostAccess>(*files);
  }

  // The host path, with the drive's root written as "C"; the code when there is none.
  std::string hostNameOf(const std::string& dosName) {
    const Result<std::string> host = access->hostName(dosName);
    if (!host.ok()) return "code " + std::to_string(host.error().code);
    const std::string& path = host.value();
    return path.starts_with(root) ? "C" + path.substr(root.size()) : path;
  }

  test::ScratchDrive drive;
  const test::ScratchDir& scratch = drive.directory;
  std::string root;
  std::unique_ptr<posix::PosixFileSystem> files;
  std::unique_ptr<posix::PosixHostAccess> access;
};

TEST_F(HostAccessTest, NamesLeadWhereAnOpenOrACreationWouldGo) {
  const struct {
    const char* dosName;
    const char* host;
  } cases[] = {
      {"C:\\FAXIN.LOG", "C/faxin.log"},           // an existing file, as the host spells it
      {"C:\\SPOOL", "C/spool"},                   // a directory
      {"C:\\", "C"},                              // the drive's root
      {"C:\\SPOOL\\NEW.LOG", "C/spool/NEW.LOG"},  // a new file gets its DOS name
      {"C:\\NUMBERS.LIS", "C/NUMBERS.LIS"},       // the host's numbers.list is not 8.3
      {"C:\\MISSING\\IN.LOG", "code 3"},          // a directory on the way is missing
      {"C:\\SPOOL\\NUL", "/dev/null"},            // a device in any directory
      {"C:\\CON.TXT", "/dev/tty"},
  };
  for (const auto& c : cases) EXPECT_EQ(hostNameOf(c.dosName), c.host) << c.dosName;
}

TEST_F(HostAccessTest, AskingMakesNothing) {
  const std::set<std::string> before = entriesBelow(scratch.path());
  (void)access->hostName("C:\\SPOOL\\NEW.LOG");
  (void)access->hostName("C:\\NEW\\DIR.LOG");
  EXPECT_EQ(entriesBelow(scratch.path()), before);
}

TEST_F(HostAccessTest, NamesBesideAreTheHostsOwnSpellingsOfTheWholeDirectory) {
  scratch.write("spool/Long Name.txt", "");
  scratch.write("spool/in.log", "");
  const Result<std::vector<std::string>> beside = access->hostNamesBeside("C:\\SPOOL\\MISSING.LOG");
  ASSERT_TRUE(beside.ok());
  EXPECT_EQ(std::set<std::string>(beside.value().begin(), beside.value().end()),
            (std::set<std::string>{"Long Name.txt", "in.log"}));
  // The root's own entries, for a name directly below it.
  const Result<std::vector<std::string>> atRoot = access->hostNamesBeside("C:\\FAXIN.LOG");
  ASSERT_TRUE(atRoot.ok());
  EXPECT_EQ(std::set<std::string>(atRoot.value().begin(), atRoot.value().end()),
            (std::set<std::string>{"spool", "faxin.log", "numbers.list"}));
}

TEST_F(HostAccessTest, NoNamesBesideAMissingDirectory) {
  const Result<std::vector<std::string>> beside = access->hostNamesBeside("C:\\MISSING\\IN.LOG");
  ASSERT_FALSE(beside.ok());
  EXPECT_EQ(beside.error().code, code::PathNotFound);
}

// A host path opens into the file system's own handle table: read, and
// closed, through it; a name that leads to no readable file opens nothing.
TEST_F(HostAccessTest, HostFilesOpenAsHandlesOfTheFileSystem) {
  scratch.write("spool/Rotated Log.1", "logged");
  const Result<Handle> opened = access->openHostFile(scratch.path() + "/spool/Rotated Log.1");
  ASSERT_TRUE(opened.ok());
  std::uint8_t bytes[16]{};
  const Result<std::size_t> got = files->read(opened.value(), bytes);
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), got.value()), "logged");
  EXPECT_TRUE(files->close(opened.value()).ok());

  const struct {
    std::string path;
    std::uint16_t code;
  } refused[] = {
      {scratch.path() + "/spool", code::AccessDenied},        // a directory
      {scratch.path() + "/missing.log", code::FileNotFound},  // nothing there
  };
  for (const auto& c : refused) {
    const Result<Handle> none = access->openHostFile(c.path);
    ASSERT_FALSE(none.ok()) << c.path;
    EXPECT_EQ(none.error().code, c.code) << c.path;
  }
}

// A replacement, and a change broken off before its rename, leave nothing
// beside the file that DOS can name or a search can meet.
TEST_F(HostAccessTest, ChangesLeaveNothingADosSearchMeets) {
  const auto found = [&] {
    std::set<std::string> names;
    Search search;
    for (auto entry = files->findFirst("C:\\*.*", attribute::Hidden | attribute::System, search);
         entry.ok(); entry = files->findNext(search)) {
      names.insert(entry.value().name);
    }
    return names;
  };
  const std::set<std::string> before = found();
  ASSERT_EQ(before.count("FAXIN.LOG"), 1u);
  // What a change killed after writing its new file would leave.
  scratch.write(".faxin.log.tolvarn-new", "torn");
  {
    Result<std::unique_ptr<HeldLock>> lock = access->lockChanges("C:\\FAXIN.LOG", [] {});
    ASSERT_TRUE(lock.ok());
    const std::string bytes = "new\r\n";
    ASSERT_TRUE(access->replaceFile("C:\\FAXIN.LOG", std::vector<FilePiece>{{bytes, 0, 0}}).ok());
  }
  EXPECT_EQ(scratch.read("faxin.log"), "new\r\n");
  EXPECT_FALSE(scratch.exists(".faxin.log.tolvarn-new"));
  EXPECT_TRUE(scratch.exists(".faxin.log.tolvarn-lock"));
  EXPECT_EQ(found(), before);
}

}  // namespace
}  // namespace tolvarn::dos
