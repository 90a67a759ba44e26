#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dos/Console.h"

namespace tolvarn::dos::win32 {

// The display drawn in the console screen buffer of standard output, cell by
// cell with the screen-buffer functions; line 1 is the top of the visible
// window. The console's attribute word is the PC text attribute, except for
// bit 7: the console has no blinking cells and draws that bit as a bright
// background, so blinking text shows steady, in its colours. When standard
// output is no console screen buffer there is no display, and nothing is
// drawn.
class Win32Console final : public Console {
 public:
  Win32Console();
  // The display in another screen buffer (a HANDLE).
  explicit Win32Console(void* screenBuffer);

  ScreenSize size() override { return size_; }
  void cursor(int& line, int& column) override;
  void putCells(int line, int column, std::string_view bytes, std::uint8_t attribute) override;
  void clearLines(int top, int bottom, std::uint8_t attribute) override;
  void scrollUp(int top, int bottom, std::uint8_t attribute) override;
  void moveCursor(int line, int column) override;
  // A console window has no border.
  void setBorderBlack() override {}
  // Every call draws at once: nothing is held back.
  void flush() override {}

  // The attribute a cell gets in the console for a PC attribute.
  static std::uint16_t consoleAttribute(std::uint8_t attribute);
  // The characters the console shows for cell bytes (code page 437, with
  // the PC's symbols for the control bytes).
  static std::wstring glyphs(std::string_view bytes);

 private:
  void* buffer_;  // HANDLE
  bool display_;
  ScreenSize size_;
  int left_ = 0;  // the visible window in buffer coordinates
  int top_ = 0;
};

}  // namespace tolvarn::dos::win32
