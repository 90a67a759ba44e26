#pragma once

#include "dos/Console.h"

namespace tolvarn::dos::posix {

// The display drawn on the terminal of standard output.
class PosixConsole final : public Console {
 public:
  ScreenSize size() override { return ScreenSize{}; }
  void cursor(int& line, int& column) override {
    line = 1;
    column = 1;
  }
  void putCells(int, int, std::string_view, std::uint8_t) override {}
  void clearLines(int, int, std::uint8_t) override {}
  void scrollUp(int, int, std::uint8_t) override {}
  void moveCursor(int, int) override {}
  void setBorderBlack() override {}
  void flush() override {}
  // Gives the terminal back as the run leaves it.
  void release() {}
};

}  // namespace tolvarn::dos::posix
