// The keyboard for real: a pseudo-terminal becomes the controlling terminal of
// a child process, which reads KYBD: through the real layer while the test
// types on the other side.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "errors/RaiseError.h"
#include "input/ItemReader.h"
#include "support/Raised.h"
#include "support/TestHost.h"

namespace tolvarn::test {
namespace {

void say(int report, const std::string& line) {
  const std::string text = line + "\n";
  if (write(report, text.data(), text.size()) < 0) _exit(3);
}

// Tells the parent, a line each: "raw" once KYBD: is open, the two items read,
// and whether closing the channel gave the terminal back its line editing.
[[noreturn]] void readKeyboard(const char* terminalPath, int report) {
  setsid();
  const int terminal = open(terminalPath, O_RDWR);
  if (terminal < 0 || ioctl(terminal, TIOCSCTTY, 0) != 0) _exit(2);
  const ErrorNumber raised = raisedBy([&] {
    HostFileSystem files;
    ChannelTable channels(files, dos::Version{5, 0});
    openInput(channels, "KYBD:", 1, InputMode::Plain);
    say(report, "raw");
    std::string first, second;
    std::string* const targets[] = {&first, &second};
    readItems(channels, 1, targets);
    say(report, first);
    say(report, second);
    (void)files.close(channels.find(1)->handle);
    termios mode{};
    tcgetattr(terminal, &mode);
    const bool restored = (mode.c_lflag & ICANON) && (mode.c_lflag & ECHO) &&
                          (mode.c_iflag & ICRNL) && mode.c_cc[VSUSP] != _POSIX_VDISABLE;
    say(report, restored ? "restored" : "not restored");
  });
  if (raised != error::None) say(report, "error " + std::to_string(raised));
  _exit(0);
}

// The child's next line, or nothing when none comes in time.
std::optional<std::string> nextLine(int report, std::string& pending) {
  for (;;) {
    const std::size_t end = pending.find('\n');
    if (end != std::string::npos) {
      std::string line = pending.substr(0, end);
      pending.erase(0, end + 1);
      return line;
    }
    pollfd ready{report, POLLIN, 0};
    if (poll(&ready, 1, 10000) != 1) return std::nullopt;
    char chunk[256];
    const ssize_t n = read(report, chunk, sizeof chunk);
    if (n <= 0) return std::nullopt;
    pending.append(chunk, static_cast<std::size_t>(n));
  }
}

TEST(KeyboardDevice, ReadsKeysRawAndGivesTheTerminalBack) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    GTEST_SKIP() << "no pseudo-terminals here";
  }
  const std::string terminalPath = ptsname(master);
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(master);
    close(pipeFds[0]);
    readKeyboard(terminalPath.c_str(), pipeFds[1]);
  }
  close(pipeFds[1]);

  std::string pending;
  EXPECT_EQ(nextLine(pipeFds[0], pending), "raw");
  // Enter gives CR, which ends an item only when the terminal passes it
  // unchanged; Ctrl-Z is a byte like any other.
  const std::string keys = "AB\rA\x1A" "B,";
  ASSERT_EQ(write(master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  EXPECT_EQ(nextLine(pipeFds[0], pending), "AB");
  EXPECT_EQ(nextLine(pipeFds[0], pending), "A\x1A" "B");
  EXPECT_EQ(nextLine(pipeFds[0], pending), "restored");

  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  close(pipeFds[0]);
  close(master);
}

}  // namespace
}  // namespace tolvarn::test
