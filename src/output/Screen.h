#pragma once

#include <cstdint>
#include <span>
#include <string>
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
  // Whether the screen is the console's text window (not redirected output).
  bool onConsole() const { return consoleOutput_; }

 private:
  // Whether an item must start on a fresh line when the cursor is in `column`.
  bool startsFreshLine(std::size_t length, std::int64_t column) const;

  void drawItem(std::string_view item);
  void lineEnd();
  // Leaves the display's cursor where the run's cursor is and draws.
  void finish();

  void streamItems(std::span<const std::string_view> items, bool lineEnd);
  void writeStandardOutput(const std::string& bytes);

  dos::Console& console_;
  dos::FileSystem& files_;
  bool consoleOutput_;

  int columns_;
  int bottom_;  // the last line of the text window
  int line_ = 1;
  int column_ = 1;  // columns_ + 1 after a character in the last column
  std::uint8_t attribute_ = 0x07;

  // The column count of redirected output; it grows without bound on a long line.
  std::int64_t streamColumn_ = 1;
};

}  // namespace tolvarn
