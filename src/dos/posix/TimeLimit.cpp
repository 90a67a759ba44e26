// The program's work in a process of its own session, ended past a time
// limit by the process that started it, which only waits.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>

#include "dos/posix/ErrorTable.h"
#include "dos/posix/HostAccess.h"
#include "dos/posix/WholeWrite.h"

namespace tolvarn::dos::posix {

namespace {

// A shell's exit status for a process that a signal ended.
constexpr int SignalStatusBase = 128;
constexpr int LimitPassed = 3;

int exitStatusOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return SignalStatusBase + WTERMSIG(status);
  return LimitPassed;
}

// Whether the child ended within the time left; reaps it and sets status.
bool endedWithin(pid_t child, const sigset_t& childSignal,
                 std::chrono::steady_clock::time_point deadline, int& status) {
  for (;;) {
    if (waitpid(child, &status, WNOHANG) == child) return true;
    const auto left = deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) return false;
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
    const timespec wait{static_cast<time_t>(seconds.count()),
                        static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                              left - seconds)
                                              .count())};
    // Woken by SIGCHLD, by another signal or by the time: the loop looks again.
    sigtimedwait(&childSignal, nullptr, &wait);
  }
}

// The started process: waits for the child, and past the deadline ends the
// child's session. Never returns: the child's outcome is the program's.
[[noreturn]] void waitAsStarted(pid_t child, const sigset_t& childSignal,
                                std::chrono::seconds limit) {
  int status = 0;
  if (endedWithin(child, childSignal, std::chrono::steady_clock::now() + limit, status)) {
    _exit(exitStatusOf(status));
  }
  // The session is the child's group; the child itself, should it not have
  // made it yet.
  kill(-child, SIGKILL);
  kill(child, SIGKILL);
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  const std::string line = "tolvarn: the run went past its time limit (" +
                           std::to_string(limit.count()) + " s) and was ended\n";
  writeWhole(STDERR_FILENO, line);
  _exit(LimitPassed);
}

}  // namespace

Result<void> PosixHostAccess::limitTime(std::chrono::seconds limit) {
  // The child's end is waited for as a signal: blocked from before the fork,
  // and not ignored, which would reap the child unseen.
  sigset_t childSignal;
  sigemptyset(&childSignal);
  sigaddset(&childSignal, SIGCHLD);
  sigset_t before;
  sigprocmask(SIG_BLOCK, &childSignal, &before);
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigaction(SIGCHLD, &byDefault, nullptr);
  const pid_t child = fork();
  if (child < 0) {
    const int failure = errno;
    sigprocmask(SIG_SETMASK, &before, nullptr);
    return errorFromErrno(failure);
  }
  if (child > 0) waitAsStarted(child, childSignal, limit);
  sigprocmask(SIG_SETMASK, &before, nullptr);
  // A child is never a group's leader, so this cannot fail.
  setsid();
  return {};
}

}  // namespace tolvarn::dos::posix
