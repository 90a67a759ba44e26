#pragma once

#include <cstdint>
#include <string_view>

namespace tolvarn::dos {

struct ScreenSize {
  int columns = 80;
  int rows = 25;
};

// The PC text display: a grid of character cells, each with an attribute byte
// (bit 7 blink, bits 4-6 background, bits 0-3 foreground), and a cursor.
// Lines and columns count from 1. The display draws what it is told; where the
// cursor stands after a write is the caller's business.
class Console {
 public:
  virtual ~Console() = default;

  // The grid as the display mode has it at start.
  virtual ScreenSize size() = 0;
  // Where the cursor stands at start.
  virtual void cursor(int& line, int& column) = 0;
  // Puts the bytes into consecutive cells of one line, from `column` on. The
  // attribute also becomes the pen for text the display receives outside its
  // cells (standard output at the cursor); with no bytes, that is all it does.
  virtual void putCells(int line, int column, std::string_view bytes, std::uint8_t attribute) = 0;
  // Blanks lines top to bottom, every column, in the attribute.
  virtual void clearLines(int top, int bottom, std::uint8_t attribute) = 0;
  // Moves lines top+1..bottom up by one; the bottom line becomes blank.
  virtual void scrollUp(int top, int bottom, std::uint8_t attribute) = 0;
  virtual void moveCursor(int line, int column) = 0;
  // The border colour where the adapter keeps one.
  virtual void setBorderBlack() = 0;
  // Hands everything drawn so far to the display.
  virtual void flush() = 0;
};

}  // namespace tolvarn::dos
