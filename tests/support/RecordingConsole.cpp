/*
 * Keeps a text screen as a grid of cells so that tests can check what was drawn, and captures
 * bytes written to standard output. Drawing calls check their coordinates first; a draw off the
 * grid is reported as a test failure and changes no cell. Lines and columns count from 1, and the
 * two at functions turn them into an index. Drawing and the cursor are independent: putting cells
 * leaves the recorded cursor where it was.
 */
#include "support/RecordingConsole.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace tolvarn::test {

RecordingConsole::RecordingConsole(dos::ScreenSize size, int startLine, int startColumn)
    : size_(size),
      reported_(size),
      startLine_(startLine),
      startColumn_(startColumn),
      cells_(static_cast<std::size_t>(size.columns * size.rows)) {}

// Answers with the start position given at construction, whatever moveCursor has recorded since.
void RecordingConsole::cursor(int& line, int& column) {
  line = startLine_;
  column = startColumn_;
}

void RecordingConsole::putCells(int line, int column, std::string_view bytes,
                                std::uint8_t attribute) {
  pen = attribute;
  if (bytes.empty()) return;
  // The last column touched is column + size - 1: on 80 columns, 2 bytes at column 79 end at 80
  // and fit, while 3 bytes end at 81 and draw nothing.
  if (!checkLines(line, line) || column < 1 ||
      column + static_cast<int>(bytes.size()) - 1 > size_.columns) {
    ADD_FAILURE() << "put of " << bytes.size() << " bytes at " << line << "," << column
                  << " leaves the grid";
    return;
  }
  for (char byte : bytes) at(line, column++) = Cell{byte, attribute};
}

void RecordingConsole::clearLines(int top, int bottom, std::uint8_t attribute) {
  if (!checkLines(top, bottom)) return;
  for (int line = top; line <= bottom; ++line) {
    for (int column = 1; column <= size_.columns; ++column) at(line, column) = Cell{' ', attribute};
  }
}

void RecordingConsole::scrollUp(int top, int bottom, std::uint8_t attribute) {
  if (!checkLines(top, bottom)) return;
  ++scrolls;
  for (int line = top; line < bottom; ++line) {
    for (int column = 1; column <= size_.columns; ++column) at(line, column) = at(line + 1, column);
  }
  for (int column = 1; column <= size_.columns; ++column) at(bottom, column) = Cell{' ', attribute};
}

void RecordingConsole::moveCursor(int line, int column) {
  if (line < 1 || line > size_.rows || column < 1 || column > size_.columns + 1) {
    ADD_FAILURE() << "cursor moved to " << line << "," << column;
  }
  cursorLine = line;
  cursorColumn = column;
}

void RecordingConsole::flush() {
  ++flushes;
  flushedLine = cursorLine;
  flushedColumn = cursorColumn;
}

std::string RecordingConsole::row(int line) const {
  std::string bytes;
  for (int column = 1; column <= size_.columns; ++column) bytes += at(line, column).byte;
  return bytes;
}

std::string RecordingConsole::text(int line) const {
  std::string bytes = row(line);
  // On a blank row the search gives npos, and npos + 1 wraps to 0, so the whole row is erased.
  bytes.erase(bytes.find_last_not_of(' ') + 1);
  return bytes;
}

std::uint8_t RecordingConsole::attributeAt(int line, int column) const {
  return at(line, column).attribute;
}

RecordingConsole::Cell& RecordingConsole::at(int line, int column) {
  return cells_[static_cast<std::size_t>((line - 1) * size_.columns + column - 1)];
}

const RecordingConsole::Cell& RecordingConsole::at(int line, int column) const {
  return cells_[static_cast<std::size_t>((line - 1) * size_.columns + column - 1)];
}

bool RecordingConsole::checkLines(int top, int bottom) const {
  if (top >= 1 && top <= bottom && bottom <= size_.rows) return true;
  ADD_FAILURE() << "lines " << top << " to " << bottom << " are not on the grid";
  return false;
}

dos::Result<std::size_t> StandardOutputRecorder::write(dos::Handle handle,
                                                       std::span<const std::uint8_t> bytes) {
  if (handle != dos::StandardOutput) return inner_.write(handle, bytes);
  ++writes;
  if (refuse) return dos::Error::of(dos::code::AccessDenied);
  // With storeAtMost at 4, a write of 10 bytes keeps the first 4 and returns 4.
  const std::size_t stored = storeAtMost == 0 ? bytes.size() : std::min(storeAtMost, bytes.size());
  output.append(reinterpret_cast<const char*>(bytes.data()), stored);
  return stored;
}

}  // namespace tolvarn::test
