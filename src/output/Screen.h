#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "dos/Console.h"
#include "dos/FileSystem.h"

namespace tolvarn {

// The screen of the run: the text window of the display when standard output
// is the console, else standard output itself.
class Screen {
 public:
  Screen(dos::Console& console, dos::FileSystem& files, bool standardOutputIsConsole);

  void clearScreen();
  // Raises 5 above 31; the background is always black.
  void setColor(int foreground);
  // One write statement.
  void showItems(std::span<const std::string_view> items, bool lineEnd);
  // One item with a line end.
  void showLine(std::string_view text);

 private:
  dos::Console& console_;
  dos::FileSystem& files_;
  bool console_output_;
};

}  // namespace tolvarn
