/*
 * Discards typed input, waits for one key and hands on a pending break, working directly on the
 * terminal of standard input.
 */
#include "dos/posix/Keyboard.h"

#include <cerrno>
#include <termios.h>
#include <unistd.h>

#include "dos/posix/Break.h"

namespace tolvarn::dos::posix {

void PosixKeyboard::flush() {
  if (isatty(STDIN_FILENO)) tcflush(STDIN_FILENO, TCIFLUSH);
}

void PosixKeyboard::waitKey() {
  termios saved{};
  // Without a terminal there is no key to wait for, so the call returns at once.
  if (tcgetattr(STDIN_FILENO, &saved) != 0) return;
  termios raw = saved;
  // One key, no echo, and the interrupt key is just a key here.
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw) == 0) {
    char key;
    while (read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR && !breakPending()) {
    }
  }
  // The flush also drops what is left of a key that sends several bytes: an arrow key may send
  // three, and the read took one.
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
}

bool PosixKeyboard::takeBreak() { return takePendingBreak(); }

}  // namespace tolvarn::dos::posix
