#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dos/Console.h"

namespace tolvarn::dos::posix {

// Turns the cell drawing of the PC display into ECMA-48 control sequences for
// a terminal of the same size. It follows the terminal's cursor and graphic
// rendition, so that nothing is sent that the terminal already shows, and it
// keeps the last screen line out of every scroll with a scroll region.
class TerminalDisplay {
 public:
  // Without `colors` no colour is ever sent; blinking still is.
  TerminalDisplay(ScreenSize size, bool colors);

  void putCells(int line, int column, std::string_view bytes, std::uint8_t attribute);
  void clearLines(int top, int bottom, std::uint8_t attribute);
  void scrollUp(int top, int bottom, std::uint8_t attribute);
  // Column `columns + 1` is the state after a character in the last column:
  // the terminal keeps that as its pending wrap.
  void moveCursor(int line, int column);

  // The bytes that bring the terminal up to date, the rendition set to the
  // attribute of the last put; nothing is kept after.
  std::string takeOutput();
  // The bytes that give the terminal back: the whole screen scrolls again,
  // while the cursor and the rendition stay as the run left them.
  std::string release();

 private:
  void begin();
  void goTo(int line, int column);
  void setRendition(std::uint8_t attribute);
  std::uint8_t significant(std::uint8_t attribute) const;

  ScreenSize size_;
  bool colors_;
  bool begun_ = false;
  int regionTop_ = 1;
  int regionBottom_;

  // Where the terminal's cursor stands; unknown at start and after the scroll
  // region is set.
  bool cursorKnown_ = false;
  int line_ = 1;
  int column_ = 1;
  bool wrapPending_ = false;

  // The rendition the terminal has (in attribute form, only its significant
  // bits), unknown at start; and the one it is to be left with.
  std::optional<std::uint8_t> rendition_;
  std::uint8_t pen_ = 0x07;

  std::string output_;
};

}  // namespace tolvarn::dos::posix
