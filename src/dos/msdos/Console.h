#pragma once

#include <cstdint>
#include <optional>

#include "dos/Console.h"

namespace tolvarn::dos::msdos {

// The video mode in use, as the BIOS reports it (INT 10h 0Fh and the BIOS
// data area).
struct VideoMode {
  int mode = 3;
  int columns = 80;
  int rows = 25;
  int page = 0;
  std::uint16_t pageOffset = 0;  // where the page starts in the video segment
};

// Where a text mode keeps its cells: B000h for the monochrome mode 7, B800h
// for the colour text modes 0 to 3; nothing for a graphics mode.
std::optional<std::uint16_t> videoSegmentOf(int mode);
// Only a colour adapter keeps a border colour.
bool keepsBorder(int mode);
// The rows of the screen from the BIOS data area's byte at 0484h (rows less
// one), which only an EGA or later keeps; 25 where it is absent.
int rowsOf(std::uint8_t lastRow);

// The display as DOS programs draw it: cells written into the video segment
// of the mode in use, the cursor and the border through INT 10h. DOS writes
// standard output through the BIOS, which keeps the attribute of the cells
// it writes into, so the pen needs nothing of its own. Without a display
// (standard output redirected, or a graphics mode) nothing is drawn.
class MsdosConsole final : public Console {
 public:
  explicit MsdosConsole(bool display);

  ScreenSize size() override { return ScreenSize{mode_.columns, mode_.rows}; }
  void cursor(int& line, int& column) override;
  void putCells(int line, int column, std::string_view bytes, std::uint8_t attribute) override;
  void clearLines(int top, int bottom, std::uint8_t attribute) override;
  void scrollUp(int top, int bottom, std::uint8_t attribute) override;
  void moveCursor(int line, int column) override;
  void setBorderBlack() override;
  // Every cell is in video memory as soon as it is written.
  void flush() override {}

 private:
  volatile std::uint8_t* cell(int line, int column);

  VideoMode mode_;
  volatile std::uint8_t* cells_ = nullptr;  // the page, or none
};

}  // namespace tolvarn::dos::msdos
