// The screen: cells in the video segment of the mode in use, the cursor and
// the border through INT 10h.

#include <gtest/gtest.h>

#include <string>

#include "FakeDos.h"
#include "dos/msdos/Console.h"

namespace tolvarn::dos::msdos {
namespace {

using fake::FakeDos;

// Reads characters back from video memory at a linear address, which is the segment times 16:
// 0xB800 becomes 0xB8000. A cell is two bytes, the character and then its attribute, so character
// i stands at 2 * i.
std::string textAt(FakeDos& dos, std::uint32_t linear, int cells) {
  std::string text;
  for (int i = 0; i < cells; ++i) text += static_cast<char>(dos.memoryAt(linear)[2 * i]);
  return text;
}

TEST(Video, SegmentBorderAndRowsByMode) {
  EXPECT_EQ(videoSegmentOf(3), 0xB800);
  EXPECT_EQ(videoSegmentOf(0), 0xB800);
  EXPECT_EQ(videoSegmentOf(7), 0xB000);
  // Mode 12h is a graphics mode with no text cells, so there is no segment to give, and the empty
  // result tells callers not to draw.
  EXPECT_FALSE(videoSegmentOf(0x12));
  EXPECT_TRUE(keepsBorder(3));
  EXPECT_FALSE(keepsBorder(7));
  // The byte holds the number of the last row counted from 0, so 24 means 25 rows. 0 and 200 are
  // no believable screen and fall back to 25.
  EXPECT_EQ(rowsOf(24), 25);
  EXPECT_EQ(rowsOf(49), 50);
  EXPECT_EQ(rowsOf(0), 25);  // no EGA: the byte was never set
  EXPECT_EQ(rowsOf(200), 25);
}

TEST(Screen, ColourTextGoesToB800WithItsAttribute) {
  FakeDos dos;
  MsdosConsole console(true);
  EXPECT_EQ(console.size().columns, 80);
  EXPECT_EQ(console.size().rows, 25);
  console.putCells(2, 79, "ABC", 0x1E);
  const std::uint32_t cell = 0xB8000 + 2 * (80 + 78);
  EXPECT_EQ(textAt(dos, cell, 2), "AB");
  EXPECT_EQ(dos.memoryAt(cell)[1], 0x1E);
  // Clipped at the end of the line: nothing reached line 3.
  EXPECT_EQ(dos.memoryAt(0xB8000 + 2 * 160)[0], 0);
  console.setBorderBlack();
  EXPECT_EQ(dos.border, 0);
}

TEST(Screen, MonochromeTextGoesToB000AndHasNoBorder) {
  FakeDos dos;
  // Mode, columns, last row, page and the page's offset in video memory.
  dos.setVideo(7, 80, 24, 0, 0);
  MsdosConsole console(true);
  console.putCells(1, 1, "M", 0x07);
  EXPECT_EQ(dos.memoryAt(0xB0000)[0], 'M');
  EXPECT_EQ(dos.memoryAt(0xB8000)[0], 0);
  console.setBorderBlack();
  EXPECT_EQ(dos.border, -1);
}

TEST(Screen, ThePageInUseAndItsRows) {
  FakeDos dos;
  dos.setVideo(3, 40, 42, 1, 0x0800);
  MsdosConsole console(true);
  EXPECT_EQ(console.size().columns, 40);
  // The last row is 42, hence 43 rows, and the cell goes to the page's offset 0x800 instead of the
  // segment's start.
  EXPECT_EQ(console.size().rows, 43);
  console.putCells(1, 1, "P", 0x07);
  EXPECT_EQ(dos.memoryAt(0xB8000 + 0x800)[0], 'P');
  console.moveCursor(3, 5);
  EXPECT_EQ(dos.cursorRow, 2);
  EXPECT_EQ(dos.cursorColumn, 4);
}

TEST(Screen, ClearsScrollsAndMovesTheCursorAsDosDoes) {
  FakeDos dos;
  MsdosConsole console(true);
  console.putCells(1, 1, "one", 0x07);
  console.putCells(2, 1, "two", 0x07);
  console.putCells(3, 1, "three", 0x07);
  console.scrollUp(1, 3, 0x17);
  EXPECT_EQ(textAt(dos, 0xB8000, 3), "two");
  EXPECT_EQ(textAt(dos, 0xB8000 + 160, 5), "three");
  EXPECT_EQ(textAt(dos, 0xB8000 + 320, 5), "     ");
  EXPECT_EQ(dos.memoryAt(0xB8000 + 320)[1], 0x17);
  console.clearLines(1, 1, 0x70);
  EXPECT_EQ(textAt(dos, 0xB8000, 80), std::string(80, ' '));
  // Offset 158 is the cell of column 80, which shows that the whole line took the new attribute.
  EXPECT_EQ(dos.memoryAt(0xB8000 + 158)[1], 0x70);
  // Past the last column the cursor stands at the next line's start.
  console.moveCursor(4, 81);
  EXPECT_EQ(dos.cursorRow, 4);
  EXPECT_EQ(dos.cursorColumn, 0);
  // The last line has no line after it, so the cursor stays in its last column and nothing
  // scrolls.
  console.moveCursor(25, 81);
  EXPECT_EQ(dos.cursorRow, 24);
  EXPECT_EQ(dos.cursorColumn, 79);
  // The cursor is moved behind the console's back: its position must be read from the machine, not
  // remembered from moveCursor.
  dos.cursorRow = 9;
  dos.cursorColumn = 19;
  int line = 0;
  int column = 0;
  console.cursor(line, column);
  EXPECT_EQ(line, 10);
  EXPECT_EQ(column, 20);
}

TEST(Screen, RedirectedOutputDrawsNothingButTheBorderIsStillSet) {
  FakeDos dos;
  MsdosConsole console(false);
  console.putCells(1, 1, "X", 0x07);
  console.clearLines(1, 25, 0x07);
  EXPECT_EQ(dos.memoryAt(0xB8000)[0], 0);
  console.setBorderBlack();
  EXPECT_EQ(dos.border, 0);
}

TEST(Screen, AGraphicsModeIsNoTextDisplay) {
  FakeDos dos;
  dos.setVideo(0x12, 80, 29, 0, 0);
  MsdosConsole console(true);
  console.putCells(1, 1, "X", 0x07);
  console.setBorderBlack();
  EXPECT_EQ(dos.memoryAt(0xB8000)[0], 0);
  EXPECT_EQ(dos.border, -1);
}

}  // namespace
}  // namespace tolvarn::dos::msdos
