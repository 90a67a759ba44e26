// A run whose standard output is a pipe nobody reads any more: the report is
// lost, the decision is not. The report goes out at the run's ending, so it
// must go while a write there still only fails.

#include <gtest/gtest.h>

#include <string>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/ProgramFiles.h"
#include "support/RunBinary.h"
#include "support/ScratchDir.h"

namespace tolvarn::test {
namespace {

// The exit code of tolvarn run in `directory` with standard output a pipe
// whose read end is closed, and standard error a terminal (so that no
// closing line goes there first); -signal when a signal ended it.
int runWithGoneReader(const std::string& directory) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return -1000;
  ::close(ends[0]);
  const int terminal = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (terminal < 0 || grantpt(terminal) != 0 || unlockpt(terminal) != 0) return -1000;
  const std::string terminalName = ptsname(terminal);
  const std::string binary = tolvarnBinary();
  const pid_t pid = fork();
  if (pid == 0) {
    ::dup2(ends[1], STDOUT_FILENO);
    const int errors = ::open(terminalName.c_str(), O_RDWR | O_NOCTTY);
    ::dup2(errors, STDERR_FILENO);
    const int nul = ::open("/dev/null", O_RDONLY);
    ::dup2(nul, STDIN_FILENO);
    if (::chdir(directory.c_str()) != 0) _exit(126);
    ::unsetenv("TOLVARN_DRIVE_C");
    ::setenv("NO_COLOR", "1", 1);
    ::execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  ::close(ends[1]);
  int status = 0;
  const bool waited = pid > 0 && ::waitpid(pid, &status, 0) == pid;
  ::close(terminal);
  if (!waited) return -1000;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

TEST(GoneReader, TheRunStillEndsWithItsDecision) {
  for (const bool listed : {false, true}) {
    SCOPED_TRACE(listed ? "listed" : "not listed");
    ScratchDir dir;
    dir.write("TOLVARN.CFG", LocalConfiguration);
    dir.write("FAXIN.LOG", faxLog("+46705550123"));
    dir.write("NUMBERS.TXT", numberList({listed ? "+46705550123" : "+46705550999"}));
    EXPECT_EQ(runWithGoneReader(dir.path()), listed ? 2 : 1);
    EXPECT_FALSE(dir.exists("FAXIN.LOG"));
    EXPECT_NE(dir.read("TOLVARN.LOG").find("+46705550123"), std::string::npos);
  }
}

// A failed run gives the signals back before the process ends; without a
// configuration nothing but the screen learns of the failure.
TEST(GoneReader, AFailedRunStillEndsWithItsExitCode) {
  for (const bool configured : {false, true}) {
    SCOPED_TRACE(configured ? "no number list" : "no configuration");
    ScratchDir dir;
    if (configured) dir.write("TOLVARN.CFG", LocalConfiguration);
    dir.write("FAXIN.LOG", faxLog("+46705550123"));
    EXPECT_EQ(runWithGoneReader(dir.path()), 3);
    EXPECT_TRUE(dir.exists("FAXIN.LOG"));
  }
}

}  // namespace
}  // namespace tolvarn::test
