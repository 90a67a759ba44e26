// Whether the account a run goes as may write the activity log, on real
// files with real accounts: tolvarn --check says the log is read-only exactly
// when a run of that account cannot append to it. Root and the file's owner
// go by the mode's owner-write bit alone; any other account by its rights.

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/ProgramFiles.h"
#include "support/RunBinary.h"
#include "support/ScratchDir.h"

namespace tolvarn::test {
namespace {

// Where the check must refuse, this text is looked for with a line feed after it, so the error has
// to end here. Where it must not, it is looked for without one, so a longer line that begins alike
// fails too.
const std::string ReadOnlyLine =
    "error: the activity log C:\\TOLVARN.LOG is read-only, or this account may not write it: a "
    "run cannot append to it and ends in error 75";
const std::string Log = "**** TOLVARN LOG Created on 12-01-2026 at 08:00:00 ****\r\n \r\n";

enum class Account { Root, Uucp };

struct WriteCase {
  const char* name;
  Account runsAs;
  Account owner;
  Account group;
  mode_t mode;
  bool readOnly;
};

void PrintTo(const WriteCase& c, std::ostream* out) { *out << c.name; }

// The mode's digits are owner, group, others. 0466 denies its owner, uucp, though group and others
// may write, since the owner is judged by the first digit alone. 0464 expects the same for root,
// which the kernel itself would let write. For uucp on root's file, 0664 grants by the group digit
// and 0646 by the last.
const WriteCase Cases[] = {
    {"RootWritesAnotherAccountsFile", Account::Root, Account::Uucp, Account::Uucp, 0644, false},
    {"RootKeepsToTheOwnerWriteBit", Account::Root, Account::Root, Account::Root, 0464, true},
    {"OwnerWritesItsFile", Account::Uucp, Account::Uucp, Account::Uucp, 0600, false},
    {"OwnerKeepsToTheOwnerWriteBit", Account::Uucp, Account::Uucp, Account::Uucp, 0466, true},
    {"OtherAccountWithoutWrite", Account::Uucp, Account::Root, Account::Root, 0644, true},
    {"OtherAccountWritesByItsGroup", Account::Uucp, Account::Root, Account::Uucp, 0664, false},
    {"OtherAccountWritesAsAnyone", Account::Uucp, Account::Root, Account::Root, 0646, false},
};

class WriteCheck : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WriteCheck, TheCheckSaysReadOnlyExactlyWhenTheRunCannotAppend) {
  const passwd* uucp = getpwnam("uucp");
  if (geteuid() != 0 || uucp == nullptr) GTEST_SKIP() << "needs root and uucp";
  const WriteCase& c = GetParam();
  const auto uid = [&](Account a) { return a == Account::Root ? 0 : uucp->pw_uid; };
  const auto gid = [&](Account a) { return a == Account::Root ? 0 : uucp->pw_gid; };

  // Empty for root, as the test itself runs as root by now. For uucp, setpriv sheds the
  // supplementary groups as well, or one of root's groups could grant rights the case does not
  // mean to give.
  std::vector<std::string> as;
  if (c.runsAs == Account::Uucp) {
    as = {"setpriv", "--reuid=uucp", "--regid=uucp", "--clear-groups"};
  }
  as.push_back(tolvarnBinary());

  ScratchDir checked;
  ScratchDir ran;
  // Check and run each get a directory of their own with the same content, because a run that
  // succeeds changes its log and the check must see an untouched one.
  for (const ScratchDir* dir : {&checked, &ran}) {
    dir->write("TOLVARN.CFG", LocalConfiguration);
    dir->write("FAXIN.LOG", faxLog("+46705550123"));
    dir->write("NUMBERS.TXT", numberList({"+46705550123"}));
    dir->write("TOLVARN.LOG", Log);
    // The account may change the directory and its other files.
    ASSERT_EQ(chmod(dir->path().c_str(), 0777), 0);
    for (const char* name : {"TOLVARN.CFG", "FAXIN.LOG", "NUMBERS.TXT"}) {
      ASSERT_EQ(chmod((*dir / name).c_str(), 0666), 0);
    }
    ASSERT_EQ(chown((*dir / "TOLVARN.LOG").c_str(), uid(c.owner), gid(c.group)), 0);
    ASSERT_EQ(chmod((*dir / "TOLVARN.LOG").c_str(), c.mode), 0);
  }

  std::vector<std::string> check = as;
  check.push_back("--check");
  const BinaryRun checkRun = runProgram(check, checked.path());
  const BinaryRun run = runProgram(as, ran.path());

  if (c.readOnly) {
    EXPECT_EQ(checkRun.exitCode, 3) << checkRun.output;
    EXPECT_NE(checkRun.output.find(ReadOnlyLine + "\n"), std::string::npos) << checkRun.output;
    EXPECT_EQ(run.exitCode, 3) << run.output;
    EXPECT_EQ(ran.read("TOLVARN.LOG"), Log);
  } else {
    EXPECT_EQ(checkRun.output.find(ReadOnlyLine), std::string::npos) << checkRun.output;
    // Exit code 2 together with a changed log shows that the run got as far as writing it; the
    // check's own exit code is left open here.
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(ran.read("TOLVARN.LOG"), Log);
  }
}

INSTANTIATE_TEST_SUITE_P(Accounts, WriteCheck, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvarn::test
