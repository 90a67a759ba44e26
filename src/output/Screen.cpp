/*
 * Shows the run's text either by drawing cells in a text window or by streaming bytes to standard
 * output, as chosen at construction. Both ways use the same rule for moving an item to a fresh
 * line, but each keeps its own column. Window drawing tracks line and column itself, and the
 * public calls end by moving the display's cursor there and flushing.
 */
#include "output/Screen.h"

#include <algorithm>

#include "dos/DosText.h"
#include "errors/RaiseError.h"

namespace tolvarn {

namespace {

constexpr std::size_t LongItem = 256;
constexpr int HighestColor = 31;
constexpr int FirstBlinkingColor = 16;
constexpr std::uint8_t Blink = 0x80;

bool isLineEndByte(char byte) { return byte == '\n' || byte == '\r'; }

}  // namespace

Screen::Screen(dos::Console& console, dos::FileSystem& files, bool standardOutputIsConsole)
    : console_(console), files_(files), consoleOutput_(standardOutputIsConsole) {
  dos::ScreenSize size = console_.size();
  // A window needs a line above the last one.
  if (size.columns < 1 || size.rows < 2) size = dos::ScreenSize{};
  columns_ = size.columns;
  bottom_ = size.rows - 1;
  // Output continues from where the display's cursor stands; the clamps bring it into the window
  // if it lies outside.
  console_.cursor(line_, column_);
  line_ = std::clamp(line_, 1, bottom_);
  column_ = std::clamp(column_, 1, columns_);
}

void Screen::clearScreen() {
  console_.clearLines(1, bottom_, attribute_);
  line_ = 1;
  column_ = 1;
  finish();
}

void Screen::setColor(int foreground) {
  if (foreground < 0 || foreground > HighestColor) RaiseError(error::IllegalFunctionCall);
  // Colour 14 gives 0x0E, and 20 gives 0x84: the low four bits plus the blink bit. The bits
  // between stay 0, which keeps the background black.
  attribute_ = static_cast<std::uint8_t>((foreground >= FirstBlinkingColor ? Blink : 0) |
                                         (foreground & 0x0F));
  console_.setBorderBlack();
  // An empty put hands the display the new colour at once, for the text it
  // does not draw itself: the stops' lines, and whatever follows the run.
  console_.putCells(line_, column_, {}, attribute_);
  finish();
}

void Screen::showItems(std::span<const std::string_view> items, bool lineEnd) {
  if (!consoleOutput_) {
    streamItems(items, lineEnd);
    return;
  }
  for (std::string_view item : items) {
    if (startsFreshLine(item.size(), column_)) this->lineEnd();
    drawItem(item);
  }
  if (lineEnd) this->lineEnd();
  finish();
}

void Screen::showLine(std::string_view text) { showItems({&text, 1}, true); }

// With 80 columns and the cursor in column 71, ten cells are left: an item of 10 stays and one of
// 11 moves. In column 1 even an oversized item stays, since a fresh line would gain nothing.
bool Screen::startsFreshLine(std::size_t length, std::int64_t column) const {
  if (column == 1) return false;
  const std::int64_t cellsLeft = columns_ - column + 1;
  return static_cast<std::int64_t>(length) > cellsLeft || length >= LongItem;
}

void Screen::drawItem(std::string_view item) {
  std::size_t next = 0;
  while (next < item.size()) {
    // CR and LF each end a line on their own, so the pair inside an item makes two line ends.
    if (isLineEndByte(item[next])) {
      lineEnd();
      ++next;
      continue;
    }
    // The wrap waits for the next character, so a line end right after a full row leaves no blank
    // line.
    if (column_ > columns_) lineEnd();
    // The bytes up to the end of the line or the next line end go in one put.
    std::size_t count = std::min<std::size_t>(columns_ - column_ + 1, item.size() - next);
    const std::size_t lineEndAt = item.substr(next, count).find_first_of("\r\n");
    // The byte at next is no line end, so the count stays at least 1 and the loop moves on.
    if (lineEndAt != std::string_view::npos) count = lineEndAt;
    console_.putCells(line_, column_, item.substr(next, count), attribute_);
    column_ += static_cast<int>(count);
    next += count;
  }
}

void Screen::lineEnd() {
  // On the last line the text moves up and the line number stays.
  if (line_ == bottom_) {
    console_.scrollUp(1, bottom_, attribute_);
  } else {
    ++line_;
  }
  column_ = 1;
}

void Screen::finish() {
  console_.moveCursor(line_, column_);
  console_.flush();
}

void Screen::streamItems(std::span<const std::string_view> items, bool lineEnd) {
  std::string bytes;
  for (std::string_view item : items) {
    // streamColumn_ lasts across calls, so an item continuing an earlier unfinished line is
    // measured from there. Long items are not wrapped inside.
    if (startsFreshLine(item.size(), streamColumn_)) {
      bytes += dos::LineEnd;
      streamColumn_ = 1;
    }
    for (char byte : item) {
      if (isLineEndByte(byte)) {
        bytes += dos::LineEnd;
        streamColumn_ = 1;
      } else {
        bytes += byte;
        ++streamColumn_;
      }
    }
  }
  if (lineEnd) {
    bytes += dos::LineEnd;
    streamColumn_ = 1;
  }
  writeStandardOutput(bytes);
}

void Screen::writeStandardOutput(const std::string& bytes) {
  // Screen output never fails: a refused or closed standard output loses the text.
  std::span<const std::uint8_t> rest = dos::bytesOf(bytes);
  while (!rest.empty()) {
    auto written = files_.write(dos::StandardOutput, rest);
    // A write that takes nothing also ends the loop, which would otherwise never finish.
    if (!written.ok() || written.value() == 0) return;
    rest = rest.subspan(std::min(written.value(), rest.size()));
  }
}

}  // namespace tolvarn
