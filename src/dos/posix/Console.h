#pragma once

#include "dos/Console.h"
#include "dos/posix/TerminalDisplay.h"

namespace tolvarn::dos::posix {

// The display drawn on the terminal of standard output. When standard output
// is not a terminal there is no display to draw on, and nothing is drawn; on
// a terminal that takes no control sequences (TERM=dumb or none) the text
// alone is written, line by line.
class PosixConsole final : public Console {
 public:
  PosixConsole();
  // The display on another descriptor.
  explicit PosixConsole(int descriptor);
  // The display on a descriptor already known to be a terminal or not.
  PosixConsole(int descriptor, bool terminal);

  ScreenSize size() override { return size_; }
  void cursor(int& line, int& column) override;
  void putCells(int line, int column, std::string_view bytes, std::uint8_t attribute) override;
  void clearLines(int top, int bottom, std::uint8_t attribute) override;
  void scrollUp(int top, int bottom, std::uint8_t attribute) override;
  void moveCursor(int line, int column) override;
  // A terminal has no border.
  void setBorderBlack() override {}
  void flush() override;
  // Gives the terminal back as the run leaves it.
  void release();

 private:
  void send(const std::string& bytes);

  int descriptor_;
  bool terminal_;
  bool plain_;
  ScreenSize size_;
  TerminalDisplay display_;
  std::string plainOutput_;
  int plainLine_ = 0;  // the line last written on, 0 before any
};

}  // namespace tolvarn::dos::posix
