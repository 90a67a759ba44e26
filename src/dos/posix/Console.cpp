#include "dos/posix/Console.h"

#include <cstdlib>
#include <string_view>

#include <sys/ioctl.h>
#include <unistd.h>

#include "dos/posix/TerminalGlyphs.h"
#include "dos/posix/WholeWrite.h"

namespace tolvarn::dos::posix {

namespace {

ScreenSize terminalSize(int descriptor) {
  winsize window{};
  if (ioctl(descriptor, TIOCGWINSZ, &window) != 0 || window.ws_col == 0 || window.ws_row == 0) {
    return ScreenSize{};
  }
  return ScreenSize{window.ws_col, window.ws_row};
}

// The no-colour convention: set and not empty.
bool colorsWanted() {
  const char* noColor = std::getenv("NO_COLOR");
  return noColor == nullptr || *noColor == '\0';
}

// A terminal that takes no control sequences: TERM=dumb, or no TERM at all.
bool dumbTerminal() {
  const char* term = std::getenv("TERM");
  return term == nullptr || *term == '\0' || std::string_view(term) == "dumb";
}

}  // namespace

PosixConsole::PosixConsole() : PosixConsole(STDOUT_FILENO) {}

PosixConsole::PosixConsole(int descriptor) : PosixConsole(descriptor, isatty(descriptor) == 1) {}

PosixConsole::PosixConsole(int descriptor, bool terminal)
    : descriptor_(descriptor),
      terminal_(terminal),
      plain_(terminal_ && dumbTerminal()),
      size_(terminal_ ? terminalSize(descriptor) : ScreenSize{}),
      display_(size_, colorsWanted()) {}

// The real cursor is not asked for: the run clears the window, and so homes
// the cursor, before it shows anything.
void PosixConsole::cursor(int& line, int& column) {
  line = 1;
  column = 1;
}

void PosixConsole::putCells(int line, int column, std::string_view bytes,
                            std::uint8_t attribute) {
  if (plain_) {
    // The text alone, a new line wherever the run writes on another line.
    if (plainLine_ != 0 && line != plainLine_) plainOutput_ += "\r\n";
    plainLine_ = line;
    for (char c : bytes) plainOutput_ += terminalGlyph(static_cast<std::uint8_t>(c));
  } else if (terminal_) {
    display_.putCells(line, column, bytes, attribute);
  }
}

void PosixConsole::clearLines(int top, int bottom, std::uint8_t attribute) {
  if (terminal_ && !plain_) display_.clearLines(top, bottom, attribute);
}

void PosixConsole::scrollUp(int top, int bottom, std::uint8_t attribute) {
  if (terminal_ && !plain_) display_.scrollUp(top, bottom, attribute);
}

void PosixConsole::moveCursor(int line, int column) {
  if (terminal_ && !plain_) display_.moveCursor(line, column);
}

void PosixConsole::flush() {
  if (plain_) {
    send(plainOutput_);
    plainOutput_.clear();
  } else if (terminal_) {
    send(display_.takeOutput());
  }
}

void PosixConsole::release() {
  if (plain_) {
    if (plainLine_ != 0) plainOutput_ += "\r\n";
    flush();
  } else if (terminal_) {
    send(display_.release());
  }
}

void PosixConsole::send(const std::string& bytes) {
  // One write as a rule; a terminal that fails takes nothing more.
  writeWhole(descriptor_, bytes);
}

}  // namespace tolvarn::dos::posix
