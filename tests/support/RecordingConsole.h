#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dos/Console.h"
#include "support/Forwarding.h"

namespace tolvarn::test {

// An in-memory PC display: the cells with their attribute bytes and the
// cursor. Every cell starts as '?' in attribute 00h, so a cell the program
// never touched can be told from one it cleared.
class RecordingConsole : public dos::Console {
 public:
  explicit RecordingConsole(dos::ScreenSize size = {}, int startLine = 1, int startColumn = 1);

  dos::ScreenSize size() override { return reported_; }
  void cursor(int& line, int& column) override;
  void putCells(int line, int column, std::string_view bytes, std::uint8_t attribute) override;
  void clearLines(int top, int bottom, std::uint8_t attribute) override;
  void scrollUp(int top, int bottom, std::uint8_t attribute) override;
  void moveCursor(int line, int column) override;
  void setBorderBlack() override { ++borderCalls; }
  void flush() override;

  // Makes size() answer as a display of unknown size would; the grid stays.
  void reportSize(dos::ScreenSize size) { reported_ = size; }

  // The bytes of one line, every column.
  std::string row(int line) const;
  // The same without the blanks at its end.
  std::string text(int line) const;
  std::uint8_t attributeAt(int line, int column) const;

  int cursorLine = 1;
  int cursorColumn = 1;
  // Where the cursor stood at the last flush, and how many flushes there were.
  int flushedLine = 0;
  int flushedColumn = 0;
  int flushes = 0;
  int borderCalls = 0;
  int scrolls = 0;
  // The attribute of the last put, empty ones included.
  std::uint8_t pen = 0;

 private:
  struct Cell {
    char byte = '?';
    std::uint8_t attribute = 0x00;
  };
  Cell& at(int line, int column);
  const Cell& at(int line, int column) const;
  bool checkLines(int top, int bottom) const;

  dos::ScreenSize size_;
  dos::ScreenSize reported_;
  int startLine_;
  int startColumn_;
  std::vector<Cell> cells_;
};

// Standard output as the screen writes it when it is not the console: each
// write statement's bytes are kept, nothing reaches the real standard output.
// `refuse` makes every write fail; `storeAtMost` makes writes store fewer bytes.
class StandardOutputRecorder : public ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;

  dos::Result<std::size_t> write(dos::Handle handle,
                                 std::span<const std::uint8_t> bytes) override;

  std::string output;
  int writes = 0;
  bool refuse = false;
  std::size_t storeAtMost = 0;  // 0: all
};

}  // namespace tolvarn::test
