/*
 * Draws a DOS text screen in a Win32 console buffer. The constructor takes the origin and size of
 * the visible window once, and later calls turn 1-based lines and columns into buffer cells from
 * those values, so they do not follow a window that is scrolled or resized afterwards. Without a
 * screen buffer display_ stays false, and the drawing calls return before touching the console.
 * Cell bytes pass through glyphs and attributes through consoleAttribute on their way out.
 */
#include "dos/win32/Console.h"

#include <windows.h>

#include <algorithm>
#include <vector>

namespace tolvarn::dos::win32 {

namespace {

constexpr UINT PcCodePage = 437;
constexpr std::uint8_t Blink = 0x80;

}  // namespace

Win32Console::Win32Console() : Win32Console(GetStdHandle(STD_OUTPUT_HANDLE)) {}

Win32Console::Win32Console(void* screenBuffer) : buffer_(screenBuffer), display_(false) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(buffer_, &info)) return;
  // The window's edges are inclusive, hence the 1: Left 0 and Right 79 make 80 columns.
  const int columns = info.srWindow.Right - info.srWindow.Left + 1;
  const int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  if (columns < 1 || rows < 1) return;
  display_ = true;
  size_ = ScreenSize{columns, rows};
  left_ = info.srWindow.Left;
  top_ = info.srWindow.Top;
}

std::uint16_t Win32Console::consoleAttribute(std::uint8_t attribute) {
  // Only bit 7 goes: 0x9F becomes 0x1F.
  return static_cast<std::uint16_t>(attribute & ~Blink);
}

std::wstring Win32Console::glyphs(std::string_view bytes) {
  if (bytes.empty()) return {};
  const int size = static_cast<int>(bytes.size());
  std::wstring wide(bytes.size(), L' ');
  const int length =
      MultiByteToWideChar(PcCodePage, MB_USEGLYPHCHARS, bytes.data(), size, wide.data(), size);
  // Each byte is one character of the code page: nothing can be lost.
  wide.resize(static_cast<std::size_t>(std::max(length, 0)));
  return wide;
}

void Win32Console::cursor(int& line, int& column) {
  line = 1;
  column = 1;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!display_ || !GetConsoleScreenBufferInfo(buffer_, &info)) return;
  line = std::clamp(info.dwCursorPosition.Y - top_ + 1, 1, size_.rows);
  column = std::clamp(info.dwCursorPosition.X - left_ + 1, 1, size_.columns);
}

void Win32Console::putCells(int line, int column, std::string_view bytes,
                            std::uint8_t attribute) {
  if (!display_) return;
  // The pen: standard output written to the console takes this attribute.
  SetConsoleTextAttribute(buffer_, consoleAttribute(attribute));
  // A start outside the window draws nothing, though the pen has been set by then.
  if (line < 1 || line > size_.rows || column < 1 || column > size_.columns) return;
  // Cut at the right edge, since the console would carry the rest on to the next row: from column
  // 78 of 80, three cells fit.
  const std::size_t count =
      std::min(bytes.size(), static_cast<std::size_t>(size_.columns - column + 1));
  if (count == 0) return;
  const std::wstring text = glyphs(bytes.substr(0, count));
  const std::vector<WORD> attributes(text.size(), consoleAttribute(attribute));
  const COORD at{static_cast<SHORT>(left_ + column - 1), static_cast<SHORT>(top_ + line - 1)};
  DWORD done = 0;
  WriteConsoleOutputCharacterW(buffer_, text.data(), static_cast<DWORD>(text.size()), at, &done);
  WriteConsoleOutputAttribute(buffer_, attributes.data(), static_cast<DWORD>(attributes.size()),
                              at, &done);
}

void Win32Console::clearLines(int top, int bottom, std::uint8_t attribute) {
  if (!display_) return;
  // Bounds beyond the window are cut to it, and a top below the bottom clears nothing.
  top = std::max(top, 1);
  bottom = std::min(bottom, size_.rows);
  for (int line = top; line <= bottom; ++line) {
    const COORD at{static_cast<SHORT>(left_), static_cast<SHORT>(top_ + line - 1)};
    DWORD done = 0;
    FillConsoleOutputCharacterW(buffer_, L' ', static_cast<DWORD>(size_.columns), at, &done);
    FillConsoleOutputAttribute(buffer_, consoleAttribute(attribute),
                               static_cast<DWORD>(size_.columns), at, &done);
  }
}

void Win32Console::scrollUp(int top, int bottom, std::uint8_t attribute) {
  if (!display_) return;
  top = std::max(top, 1);
  bottom = std::min(bottom, size_.rows);
  // A single line has nothing to move up, so it is only blanked.
  if (top >= bottom) {
    clearLines(top, bottom, attribute);
    return;
  }
  // Lines top+1..bottom move up by one inside the clip of lines top..bottom,
  // so nothing outside them, the last line included, is touched.
  const SHORT left = static_cast<SHORT>(left_);
  const SHORT right = static_cast<SHORT>(left_ + size_.columns - 1);
  const SMALL_RECT moved{left, static_cast<SHORT>(top_ + top), right,
                         static_cast<SHORT>(top_ + bottom - 1)};
  const SMALL_RECT clip{left, static_cast<SHORT>(top_ + top - 1), right,
                        static_cast<SHORT>(top_ + bottom - 1)};
  const COORD destination{left, static_cast<SHORT>(top_ + top - 1)};
  CHAR_INFO fill{};
  fill.Char.UnicodeChar = L' ';
  fill.Attributes = consoleAttribute(attribute);
  ScrollConsoleScreenBufferW(buffer_, &moved, &clip, destination, &fill);
}

void Win32Console::moveCursor(int line, int column) {
  if (!display_) return;
  line = std::clamp(line, 1, size_.rows);
  // Past the last column DOS's cursor has gone on to the next line.
  if (column > size_.columns) {
    if (line < size_.rows) {
      ++line;
      column = 1;
    } else {
      column = size_.columns;
    }
  }
  const COORD at{static_cast<SHORT>(left_ + std::max(column, 1) - 1),
                 static_cast<SHORT>(top_ + line - 1)};
  SetConsoleCursorPosition(buffer_, at);
}

}  // namespace tolvarn::dos::win32
