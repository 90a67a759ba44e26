#include "dos/posix/TerminalDisplay.h"

#include <algorithm>
#include <utility>

#include "dos/posix/TerminalGlyphs.h"

namespace tolvarn::dos::posix {

namespace {

constexpr char Csi[] = "\x1b[";
constexpr std::string_view SaveCursor = "\x1b" "7";
constexpr std::string_view RestoreCursor = "\x1b" "8";

constexpr std::uint8_t Blink = 0x80;
constexpr std::uint8_t BackgroundBits = 0x70;
constexpr std::uint8_t ForegroundBits = 0x0F;

// The PC numbers its colours blue-green-red from bit 0, ECMA-48 red-green-blue.
int ecmaColor(int pcColor) {
  constexpr int FromPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return FromPc[pcColor & 7];
}

// The sixteen foregrounds: the eight normal ones and their bright forms.
int foregroundParameter(std::uint8_t attribute) {
  const int color = attribute & ForegroundBits;
  return (color >= 8 ? 90 : 30) + ecmaColor(color);
}

// Background 0 is black, not the terminal's own background: on a light
// terminal the bright report colours would be unreadable.
int backgroundParameter(std::uint8_t attribute) {
  return 40 + ecmaColor((attribute & BackgroundBits) >> 4);
}

void addParameter(std::string& parameters, int value) {
  if (!parameters.empty()) parameters += ';';
  parameters += std::to_string(value);
}

}  // namespace

TerminalDisplay::TerminalDisplay(ScreenSize size, bool colors)
    : size_(size), colors_(colors), regionBottom_(size.rows) {
  // Without colours only blinking is ever sent, and the terminal is taken
  // not to blink at start.
  if (!colors_) rendition_ = 0;
}

void TerminalDisplay::putCells(int line, int column, std::string_view bytes,
                               std::uint8_t attribute) {
  pen_ = attribute;
  if (line < 1 || line > size_.rows || column < 1 || column > size_.columns) return;
  const std::size_t count =
      std::min(bytes.size(), static_cast<std::size_t>(size_.columns - column + 1));
  if (count == 0) return;
  begin();
  goTo(line, column);
  setRendition(attribute);
  for (std::size_t i = 0; i < count; ++i) {
    output_ += terminalGlyph(static_cast<std::uint8_t>(bytes[i]));
  }
  const int after = column + static_cast<int>(count);
  if (after > size_.columns) {
    column_ = size_.columns;
    wrapPending_ = true;
  } else {
    column_ = after;
  }
}

void TerminalDisplay::clearLines(int top, int bottom, std::uint8_t attribute) {
  top = std::max(top, 1);
  bottom = std::min(bottom, size_.rows);
  if (top > bottom) return;
  begin();
  setRendition(attribute);
  if (top == 1) {
    // Erasing from the top of the screen to the cursor takes one sequence.
    goTo(bottom, size_.columns);
    output_ += Csi;
    output_ += "1J";
    return;
  }
  for (int line = top; line <= bottom; ++line) {
    goTo(line, 1);
    output_ += Csi;
    output_ += "2K";
  }
}

void TerminalDisplay::scrollUp(int top, int bottom, std::uint8_t attribute) {
  top = std::max(top, 1);
  bottom = std::min(bottom, size_.rows);
  if (top >= bottom) {
    clearLines(top, bottom, attribute);
    return;
  }
  begin();
  if (top != regionTop_ || bottom != regionBottom_) {
    output_ += Csi + std::to_string(top) + ';' + std::to_string(bottom) + 'r';
    regionTop_ = top;
    regionBottom_ = bottom;
    cursorKnown_ = false;  // setting the region homes the cursor
  }
  setRendition(attribute);
  // A line feed on the region's bottom line scrolls the region alone.
  goTo(bottom, 1);
  output_ += '\n';
}

void TerminalDisplay::moveCursor(int line, int column) {
  line = std::clamp(line, 1, size_.rows);
  if (column > size_.columns) {
    if (cursorKnown_ && wrapPending_ && line_ == line) return;
    column = size_.columns;
  }
  begin();
  goTo(line, std::max(column, 1));
}

std::string TerminalDisplay::takeOutput() {
  if (begun_) setRendition(pen_);
  return std::exchange(output_, {});
}

std::string TerminalDisplay::release() {
  if (!begun_) return {};
  std::string bytes = takeOutput();
  // Resetting the region homes the cursor; the saved cursor undoes that, and
  // it also covers text written past this display, such as the stops' lines.
  bytes += SaveCursor;
  bytes += Csi;
  bytes += 'r';
  bytes += RestoreCursor;
  begun_ = false;
  regionTop_ = 1;
  regionBottom_ = size_.rows;
  cursorKnown_ = false;
  return bytes;
}

void TerminalDisplay::begin() {
  if (begun_) return;
  begun_ = true;
  // Every scroll, the display's own and one by text written straight to the
  // terminal, stays above the last line. A region needs two lines at least.
  const int windowBottom = size_.rows - 1;
  if (windowBottom >= 2) {
    output_ += std::string(Csi) + "1;" + std::to_string(windowBottom) + 'r';
    regionTop_ = 1;
    regionBottom_ = windowBottom;
    cursorKnown_ = false;
  }
}

void TerminalDisplay::goTo(int line, int column) {
  if (cursorKnown_ && !wrapPending_ && line_ == line && column_ == column) return;
  if (cursorKnown_ && column == 1 && line == line_) {
    output_ += '\r';
  } else if (cursorKnown_ && column == 1 && line == line_ + 1 && line_ != regionBottom_ &&
             line_ < size_.rows) {
    output_ += "\r\n";
  } else {
    output_ += Csi;
    if (line != 1 || column != 1) output_ += std::to_string(line);
    if (column != 1) output_ += ';' + std::to_string(column);
    output_ += 'H';
  }
  cursorKnown_ = true;
  line_ = line;
  column_ = column;
  wrapPending_ = false;
}

void TerminalDisplay::setRendition(std::uint8_t attribute) {
  const std::uint8_t wanted = significant(attribute);
  if (rendition_ == wanted) return;
  std::string parameters;
  if (!rendition_) {
    addParameter(parameters, 0);
    addParameter(parameters, foregroundParameter(wanted));
    addParameter(parameters, backgroundParameter(wanted));
    if (wanted & Blink) addParameter(parameters, 5);
  } else {
    const std::uint8_t changed = *rendition_ ^ wanted;
    if (changed & Blink) addParameter(parameters, (wanted & Blink) ? 5 : 25);
    if (changed & ForegroundBits) addParameter(parameters, foregroundParameter(wanted));
    if (changed & BackgroundBits) addParameter(parameters, backgroundParameter(wanted));
  }
  output_ += Csi;
  output_ += parameters;
  output_ += 'm';
  rendition_ = wanted;
}

std::uint8_t TerminalDisplay::significant(std::uint8_t attribute) const {
  return colors_ ? attribute : attribute & Blink;
}

}  // namespace tolvarn::dos::posix
