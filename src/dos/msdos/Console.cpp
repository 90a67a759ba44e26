#include "dos/msdos/Console.h"

#include <algorithm>

#include "dos/msdos/DosCall.h"

namespace tolvarn::dos::msdos {

namespace {

constexpr std::uint8_t VideoVector = 0x10;
constexpr std::uint32_t BiosPageOffset = 0x44E;
constexpr std::uint32_t BiosLastRow = 0x484;
constexpr int MonochromeMode = 7;
constexpr int HighestColourTextMode = 3;
constexpr int DefaultRows = 25;
constexpr int MostRows = 60;

VideoMode currentMode() {
  dosrt_registers regs = registersFor(0x0F00);
  dosrt_interrupt(VideoVector, &regs);
  VideoMode mode;
  // Bit 7 only says that the last mode set kept the screen's contents.
  mode.mode = static_cast<int>(regs.eax & 0x7F);
  mode.columns = std::max(1, static_cast<int>((regs.eax >> 8) & 0xFF));
  mode.page = static_cast<int>((regs.ebx >> 8) & 0xFF);
  mode.rows = rowsOf(*dosrt_conventional(BiosLastRow));
  const volatile std::uint8_t* offset = dosrt_conventional(BiosPageOffset);
  mode.pageOffset = static_cast<std::uint16_t>(offset[0] | (offset[1] << 8));
  return mode;
}

}  // namespace

std::optional<std::uint16_t> videoSegmentOf(int mode) {
  if (mode == MonochromeMode) return 0xB000;
  if (mode >= 0 && mode <= HighestColourTextMode) return 0xB800;
  return std::nullopt;
}

bool keepsBorder(int mode) { return mode != MonochromeMode; }

int rowsOf(std::uint8_t lastRow) {
  const int rows = lastRow + 1;
  return lastRow == 0 || rows > MostRows ? DefaultRows : rows;
}

MsdosConsole::MsdosConsole(bool display) : mode_(currentMode()) {
  const std::optional<std::uint16_t> segment = videoSegmentOf(mode_.mode);
  if (display && segment) cells_ = dosrt_conventional(*segment * 16u + mode_.pageOffset);
}

volatile std::uint8_t* MsdosConsole::cell(int line, int column) {
  return cells_ + 2 * ((line - 1) * mode_.columns + (column - 1));
}

void MsdosConsole::cursor(int& line, int& column) {
  line = 1;
  column = 1;
  if (cells_ == nullptr) return;
  dosrt_registers regs = registersFor(0x0300);
  regs.ebx = static_cast<std::uint32_t>(mode_.page << 8);
  dosrt_interrupt(VideoVector, &regs);
  line = std::clamp(static_cast<int>((regs.edx >> 8) & 0xFF) + 1, 1, mode_.rows);
  column = std::clamp(static_cast<int>(regs.edx & 0xFF) + 1, 1, mode_.columns);
}

void MsdosConsole::putCells(int line, int column, std::string_view bytes,
                            std::uint8_t attribute) {
  if (cells_ == nullptr) return;
  if (line < 1 || line > mode_.rows || column < 1 || column > mode_.columns) return;
  const std::size_t count =
      std::min(bytes.size(), static_cast<std::size_t>(mode_.columns - column + 1));
  volatile std::uint8_t* at = cell(line, column);
  for (std::size_t i = 0; i < count; ++i) {
    at[2 * i] = static_cast<std::uint8_t>(bytes[i]);
    at[2 * i + 1] = attribute;
  }
}

void MsdosConsole::clearLines(int top, int bottom, std::uint8_t attribute) {
  if (cells_ == nullptr) return;
  top = std::max(top, 1);
  bottom = std::min(bottom, mode_.rows);
  for (int line = top; line <= bottom; ++line) {
    volatile std::uint8_t* at = cell(line, 1);
    for (int column = 0; column < mode_.columns; ++column) {
      at[2 * column] = ' ';
      at[2 * column + 1] = attribute;
    }
  }
}

void MsdosConsole::scrollUp(int top, int bottom, std::uint8_t attribute) {
  if (cells_ == nullptr) return;
  top = std::max(top, 1);
  bottom = std::min(bottom, mode_.rows);
  const int lineBytes = 2 * mode_.columns;
  for (int line = top; line < bottom; ++line) {
    volatile std::uint8_t* to = cell(line, 1);
    volatile std::uint8_t* from = cell(line + 1, 1);
    for (int i = 0; i < lineBytes; ++i) to[i] = from[i];
  }
  if (top <= bottom) clearLines(bottom, bottom, attribute);
}

void MsdosConsole::moveCursor(int line, int column) {
  if (cells_ == nullptr) return;
  line = std::clamp(line, 1, mode_.rows);
  // Past the last column DOS's cursor has gone on to the next line.
  if (column > mode_.columns) {
    if (line < mode_.rows) {
      ++line;
      column = 1;
    } else {
      column = mode_.columns;
    }
  }
  dosrt_registers regs = registersFor(0x0200);
  regs.ebx = static_cast<std::uint32_t>(mode_.page << 8);
  regs.edx = static_cast<std::uint32_t>(((line - 1) << 8) | (std::max(column, 1) - 1));
  dosrt_interrupt(VideoVector, &regs);
}

void MsdosConsole::setBorderBlack() {
  // Whether standard output is redirected or not: the border is the
  // screen's. A graphics mode would take BL as its background.
  if (!videoSegmentOf(mode_.mode) || !keepsBorder(mode_.mode)) return;
  // INT 10h 0Bh with BH 0: BL is the border colour in a text mode.
  dosrt_registers regs = registersFor(0x0B00);
  regs.ebx = 0x0000;
  dosrt_interrupt(VideoVector, &regs);
}

}  // namespace tolvarn::dos::msdos
