// Where a DOS name leads on the host: what the setup checker shows a user.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "dos/posix/FileSystem.h"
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

class HostNameTest : public testing::Test {
 protected:
  HostNameTest() {
    scratch.makeDirectory("spool");
    scratch.write("faxin.log", "");
    scratch.write("numbers.list", "");
    root = std::filesystem::canonical(scratch.path()).string();
    files = std::make_unique<posix::PosixFileSystem>();
  }

  // The host path, with the drive's root written as "C"; the code when there is none.
  std::string hostNameOf(const std::string& dosName) {
    const Result<std::string> host = files->hostName(dosName);
    if (!host.ok()) return "code " + std::to_string(host.error().code);
    const std::string& path = host.value();
    return path.starts_with(root) ? "C" + path.substr(root.size()) : path;
  }

  test::ScratchDrive drive;
  const test::ScratchDir& scratch = drive.directory;
  std::string root;
  std::unique_ptr<posix::PosixFileSystem> files;
};

TEST_F(HostNameTest, NamesLeadWhereAnOpenOrACreationWouldGo) {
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

TEST_F(HostNameTest, AskingMakesNothing) {
  const std::set<std::string> before = entriesBelow(scratch.path());
  (void)files->hostName("C:\\SPOOL\\NEW.LOG");
  (void)files->hostName("C:\\NEW\\DIR.LOG");
  EXPECT_EQ(entriesBelow(scratch.path()), before);
}

}  // namespace
}  // namespace tolvarn::dos
