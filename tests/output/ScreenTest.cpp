#include "output/Screen.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "errors/RaiseError.h"
#include "support/Raised.h"
#include "support/RecordingConsole.h"
#include "support/TestHost.h"

namespace tolvarn {
namespace {

using test::RecordingConsole;
using test::StandardOutputRecorder;

void show(Screen& screen, const std::vector<std::string>& items, bool lineEnd) {
  // The views point into items, which the caller keeps alive until showItems returns.
  std::vector<std::string_view> views(items.begin(), items.end());
  screen.showItems(views, lineEnd);
}

// One write statement, shown after a first one that leaves the cursor where
// the case needs it.
struct WrapCase {
  const char* name;
  // Left as {} in most cases, which gives the 80 columns that Full and Filler74 are measured
  // against.
  dos::ScreenSize size;
  std::string before;  // shown without a line end first
  std::vector<std::string> items;
  bool lineEnd;
  std::vector<std::string> lines;  // the text of lines 1, 2, ... afterwards
  int cursorLine;
  // One past the width, such as 81, means the last column was filled and the move to the next line
  // is still pending.
  int cursorColumn;
};

void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }

class ScreenWrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(ScreenWrap, PlacesTextAndCursor) {
  const WrapCase& c = GetParam();
  test::HostFileSystem host;
  StandardOutputRecorder files(host);
  RecordingConsole console(c.size);
  Screen screen(console, files, true);
  screen.clearScreen();
  // Skipped when empty, because showing an empty item would be a statement of its own and add an
  // operation the case does not describe.
  if (!c.before.empty()) show(screen, {c.before}, false);
  show(screen, c.items, c.lineEnd);

  for (std::size_t i = 0; i < c.lines.size(); ++i) {
    EXPECT_EQ(console.text(static_cast<int>(i) + 1), c.lines[i]) << "line " << i + 1;
  }
  EXPECT_EQ(console.text(static_cast<int>(c.lines.size()) + 1), "");
  EXPECT_EQ(console.flushedLine, c.cursorLine);
  EXPECT_EQ(console.flushedColumn, c.cursorColumn);
  EXPECT_EQ(files.writes, 0);
}

const std::string Full(80, 'A');
const std::string Filler74(74, 'f');
const std::string Ten = "0123456789";

INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenWrap,
    ::testing::Values(
        WrapCase{"FullLineThenLineEndAdvancesOneLine", {}, "", {Full}, true, {Full}, 2, 1},
        WrapCase{"FullLineLeavesCursorPastLastColumn", {}, "", {Full}, false, {Full}, 1, 81},
        WrapCase{"ByteAfterFullLineGoesToNextLine", {}, Full, {"B"}, false, {Full, "B"}, 2, 2},
        WrapCase{"CarriageReturnAfterFullLineAdvancesOneLine", {}, "", {Full + "\r"}, false,
                 {Full}, 2, 1},
        WrapCase{"ItemTooLongForRestStartsNextLine", {}, Filler74, {Ten}, false, {Filler74, Ten},
                 2, 11},
        WrapCase{"ItemFillingRestStaysOnLine", {}, Filler74, {"abcdef"}, false,
                 {Filler74 + "abcdef"}, 1, 81},
        WrapCase{"ItemOneLongerThanRestMoves", {}, Filler74, {"abcdefg"}, false,
                 {Filler74, "abcdefg"}, 2, 8},
        WrapCase{"ItemAtColumnOneWrapsInside", {}, "", {Full + "xyz"}, false, {Full, "xyz"}, 2,
                 4},
        WrapCase{"ItemsJoinWithNothingBetween", {}, "", {"abc", "def"}, true, {"abcdef"}, 2, 1},
        WrapCase{"EachItemIsTestedOnItsOwn", {}, Filler74, {"abc", "defg"}, false,
                 {Filler74 + "abc", "defg"}, 2, 5},
        WrapCase{"LineFeedAndCarriageReturnEndLines", {}, "", {"ab\ncd\ref"}, false,
                 {"ab", "cd", "ef"}, 3, 3},
        WrapCase{"EmptyItemIsBareLineEnd", {}, "", {""}, true, {}, 2, 1},
        WrapCase{"EmptyItemPastLastColumnStaysPut", {}, Full, {""}, false, {Full}, 1, 81},
        WrapCase{"LongItemFitsButStartsFreshLine", {300, 25}, "x", {std::string(256, 'L')},
                 false, {"x", std::string(256, 'L')}, 2, 257},
        WrapCase{"ItemBelowLongLimitStaysOnLine", {300, 25}, "x", {std::string(255, 'L')},
                 false, {"x" + std::string(255, 'L')}, 1, 257},
        WrapCase{"LongItemAtColumnOneStartsThere", {300, 25}, "", {std::string(256, 'L')}, false,
                 {std::string(256, 'L')}, 1, 257},
        WrapCase{"LongItemOnNarrowScreenFillsLines", {}, "x", {std::string(256, 'L')}, false,
                 {"x", std::string(80, 'L'), std::string(80, 'L'), std::string(80, 'L'),
                  std::string(16, 'L')},
                 5, 17}),
    [](const auto& info) { return std::string(info.param.name); });

class ScreenTest : public ::testing::Test {
 protected:
  test::HostFileSystem host;
  // Takes host by reference to an object that must exist first, hence the order of these members.
  StandardOutputRecorder files{host};
  RecordingConsole console;
};

TEST_F(ScreenTest, BlankItemLeavesOneCellInCurrentColour) {
  Screen screen(console, files, true);
  screen.clearScreen();
  // Set after the clear, so just the cell written by the blank item changes to 0x0E and its
  // neighbour keeps 0x07.
  screen.setColor(14);
  screen.showLine(" ");
  EXPECT_EQ(console.row(1)[0], ' ');
  EXPECT_EQ(console.attributeAt(1, 1), 0x0E);
  EXPECT_EQ(console.attributeAt(1, 2), 0x07);  // cleared before the colour changed
  EXPECT_EQ(console.flushedLine, 2);
}

TEST_F(ScreenTest, ScrollsWindowAtItsBottomLine) {
  Screen screen(console, files, true);
  screen.clearScreen();
  for (int n = 1; n <= 23; ++n) screen.showLine("line " + std::to_string(n));
  EXPECT_EQ(console.scrolls, 0);
  EXPECT_EQ(console.flushedLine, 24);

  screen.setColor(9);
  screen.showLine("line 24");  // the bottom line: its line end scrolls
  EXPECT_EQ(console.scrolls, 1);
  EXPECT_EQ(console.text(1), "line 2");
  EXPECT_EQ(console.text(23), "line 24");
  EXPECT_EQ(console.text(24), "");
  // The line that scrolls in is blank but takes the current colour, here 9, across its full width.
  EXPECT_EQ(console.attributeAt(24, 1), 0x09);
  EXPECT_EQ(console.attributeAt(24, 80), 0x09);
  EXPECT_EQ(console.flushedLine, 24);
  EXPECT_EQ(console.flushedColumn, 1);

  screen.showLine(std::string(100, 'w'));  // wraps on the bottom line: scrolls twice more
  EXPECT_EQ(console.scrolls, 3);
  EXPECT_EQ(console.text(22), std::string(80, 'w'));
  EXPECT_EQ(console.text(23), std::string(20, 'w'));
}

TEST_F(ScreenTest, NeverTouchesLastScreenLine) {
  Screen screen(console, files, true);
  const std::string untouched = console.row(25);
  screen.clearScreen();
  // Enough statements to scroll the window many times over, with wraps, a carriage return inside
  // an item and line ends all meeting the bottom line.
  for (int n = 0; n < 60; ++n) show(screen, {std::string(77, 'x'), "ab\rc"}, true);
  screen.setColor(12);
  screen.clearScreen();
  EXPECT_EQ(console.row(25), untouched);
  EXPECT_EQ(console.attributeAt(25, 1), 0x00);
}

TEST_F(ScreenTest, ClearScreenBlanksWindowInCurrentColourAndHomesCursor) {
  Screen screen(console, files, true);
  screen.showLine("old text");
  screen.setColor(30);
  screen.clearScreen();
  for (int line = 1; line <= 24; ++line) {
    EXPECT_EQ(console.row(line), std::string(80, ' ')) << line;
  }
  // Colour 30 is 16 + 14: the 16 becomes the high bit 0x80 and the 14 stays as 0x0E, together
  // 0x8E.
  EXPECT_EQ(console.attributeAt(1, 1), 0x8E);
  EXPECT_EQ(console.attributeAt(24, 80), 0x8E);
  EXPECT_EQ(console.flushedLine, 1);
  EXPECT_EQ(console.flushedColumn, 1);
}

struct ColourCase {
  int foreground;
  std::uint8_t attribute;
};

void PrintTo(const ColourCase& c, std::ostream* os) { *os << "colour " << c.foreground; }

// Colours 0 to 15 are the attribute byte themselves; 16 to 31 set bit 0x80 over the low four bits.
// Colour 28 is 16 + 12 and so gives 0x8C, and 16 gives 0x80.
class ScreenColour : public ::testing::TestWithParam<ColourCase> {};

TEST_P(ScreenColour, CellsCarryAttributeByte) {
  test::HostFileSystem host;
  StandardOutputRecorder files(host);
  RecordingConsole console;
  Screen screen(console, files, true);
  screen.clearScreen();
  screen.setColor(GetParam().foreground);
  screen.showLine("X");
  EXPECT_EQ(console.attributeAt(1, 1), GetParam().attribute);
  EXPECT_EQ(console.pen, GetParam().attribute);
  // One colour change makes one border call; building the Screen, clearing and showing text add
  // none.
  EXPECT_EQ(console.borderCalls, 1);
}

INSTANTIATE_TEST_SUITE_P(Palette, ScreenColour,
                         ::testing::Values(ColourCase{0, 0x00}, ColourCase{7, 0x07},
                                           ColourCase{9, 0x09}, ColourCase{12, 0x0C},
                                           ColourCase{14, 0x0E}, ColourCase{15, 0x0F},
                                           ColourCase{16, 0x80}, ColourCase{28, 0x8C},
                                           ColourCase{31, 0x8F}));

// No colour is set here, so 0x07 is what a Screen uses until the first setColor.
TEST_F(ScreenTest, StartsInLightGreyOnBlack) {
  Screen screen(console, files, true);
  screen.clearScreen();
  screen.showLine("X");
  EXPECT_EQ(console.attributeAt(1, 1), 0x07);
  EXPECT_EQ(console.attributeAt(1, 2), 0x07);
}

TEST_F(ScreenTest, ColourAboveThirtyOneRaisesFiveAndKeepsColour) {
  Screen screen(console, files, true);
  screen.setColor(14);
  // The values just above the range, far above it and below zero. The check has to come before the
  // colour is stored, or the X below would not appear in 14.
  for (int foreground : {32, 255, -1}) {
    EXPECT_EQ(test::raisedBy([&] { screen.setColor(foreground); }), error::IllegalFunctionCall)
        << foreground;
  }
  screen.showLine("X");
  EXPECT_EQ(console.attributeAt(1, 1), 0x0E);
}

TEST_F(ScreenTest, NewColourReachesDisplayAtOnce) {
  Screen screen(console, files, true);
  screen.clearScreen();
  // Counted from here so that the flush made by the clear does not enter the comparison.
  const int flushes = console.flushes;
  screen.setColor(15);
  EXPECT_EQ(console.pen, 0x0F);
  EXPECT_EQ(console.flushes, flushes + 1);
}

TEST_F(ScreenTest, StartsAtDisplayCursor) {
  RecordingConsole placed({}, 5, 10);
  Screen screen(placed, files, true);
  show(screen, {"here"}, false);
  EXPECT_EQ(placed.text(5), "?????????here" + std::string(67, '?'));
}

TEST_F(ScreenTest, CursorOnLastScreenLineStartsOnWindowBottom) {
  RecordingConsole placed({}, 25, 1);
  Screen screen(placed, files, true);
  show(screen, {"here"}, false);
  EXPECT_EQ(placed.row(24).substr(0, 4), "here");
  EXPECT_EQ(placed.row(25), std::string(80, '?'));
}

TEST_F(ScreenTest, DisplayOfUnknownSizeCountsAsEightyByTwentyFive) {
  console.reportSize({0, 0});
  Screen screen(console, files, true);
  screen.clearScreen();
  show(screen, {Filler74, Ten}, true);
  EXPECT_EQ(console.text(1), Filler74);
  EXPECT_EQ(console.text(2), Ten);
  EXPECT_EQ(console.row(25), std::string(80, '?'));
}

// One flush per operation, whatever its kind. A colour change flushes too but leaves the cursor
// where it was, at column 4 after "abc".
TEST_F(ScreenTest, EveryOperationLeavesCursorInPlaceAndFlushes) {
  Screen screen(console, files, true);
  screen.clearScreen();
  EXPECT_EQ(console.flushes, 1);
  show(screen, {"abc"}, false);
  EXPECT_EQ(console.flushes, 2);
  EXPECT_EQ(console.flushedColumn, 4);
  screen.setColor(3);
  EXPECT_EQ(console.flushes, 3);
  EXPECT_EQ(console.flushedColumn, 4);
  screen.showLine("d");
  EXPECT_EQ(console.flushes, 4);
  EXPECT_EQ(console.flushedLine, 2);
  EXPECT_EQ(console.flushedColumn, 1);
}

// Redirected standard output: the bytes of each write statement.
struct StreamCase {
  const char* name;
  int columns;
  std::vector<std::vector<std::string>> statements;  // each shown without a line end...
  bool lastLineEnd;                                  // ...but the last may have one
  std::string output;
};

void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.name; }

class ScreenStream : public ::testing::TestWithParam<StreamCase> {};

TEST_P(ScreenStream, WritesBytes) {
  const StreamCase& c = GetParam();
  test::HostFileSystem host;
  StandardOutputRecorder files(host);
  RecordingConsole console({c.columns, 25});
  Screen screen(console, files, false);
  for (std::size_t i = 0; i < c.statements.size(); ++i) {
    // Only the last statement can get the line end; the earlier ones leave their column count for
    // the next to build on.
    show(screen, c.statements[i], c.lastLineEnd && i + 1 == c.statements.size());
  }
  EXPECT_EQ(files.output, c.output);
  EXPECT_EQ(console.row(1), std::string(c.columns, '?'));  // the display shows none of it
}

const std::string Hundred(100, 'h');

// An item that would pass the width gets a CR LF in front of it, but none is put inside it: 35 + 6
// characters pass 40 columns, while a single item of 100 on 80 columns stays whole. A line end
// within the text restarts the count, so 80 characters fit after "ab\r". The limit of 256 holds
// here too, even with 300 columns. After 100 characters the count is already past the width, so
// even an empty item starts a new line. The four control bytes need an explicit length because one
// of them is zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenStream,
    ::testing::Values(
        StreamCase{"LineEndIsCrLf", 80, {{"NO MATCH DETECTED"}}, true, "NO MATCH DETECTED\r\n"},
        StreamCase{"EmptyItemIsBareLineEnd", 80, {{""}}, true, "\r\n"},
        StreamCase{"CrAndLfInTextBecomeCrLf", 80, {{"a\rb\nc"}}, false, "a\r\nb\r\nc"},
        StreamCase{"ItemTooLongForRestStartsNewLine", 80, {{Filler74}, {Ten}}, false,
                   Filler74 + "\r\n" + Ten},
        StreamCase{"ItemFillingRestStaysOnLine", 80, {{Filler74}, {"abcdef"}}, false,
                   Filler74 + "abcdef"},
        StreamCase{"NoWrapInsideItem", 80, {{Hundred}}, true, Hundred + "\r\n"},
        StreamCase{"WidthFoundAtStartCounts", 40, {{std::string(35, 'n')}, {"abcdef"}}, false,
                   std::string(35, 'n') + "\r\nabcdef"},
        StreamCase{"CountRestartsAfterLineEndInText", 80, {{"ab\r"}, {Full}}, false,
                   "ab\r\n" + Full},
        StreamCase{"LongItemStartsNewLine", 300, {{"x"}, {std::string(256, 'L')}}, false,
                   "x\r\n" + std::string(256, 'L')},
        StreamCase{"EmptyItemBeyondWidthStartsNewLine", 80, {{Hundred}, {""}}, false,
                   Hundred + "\r\n"},
        StreamCase{"ControlAndHighBytesPassUnchanged", 80, {{std::string("\x1a\x1b\x00\xff", 4)}},
                   false, std::string("\x1a\x1b\x00\xff", 4)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScreenTest, RedirectedColourAndClearWriteNothingButReachDisplay) {
  Screen screen(console, files, false);
  screen.setColor(12);
  screen.clearScreen();
  EXPECT_EQ(files.writes, 0);
  EXPECT_EQ(console.row(1), std::string(80, ' '));
  EXPECT_EQ(console.attributeAt(1, 1), 0x0C);
  EXPECT_EQ(console.borderCalls, 1);
  EXPECT_EQ(console.row(25), std::string(80, '?'));
}

TEST_F(ScreenTest, RedirectedClearKeepsColumnCount) {
  Screen screen(console, files, false);
  show(screen, {Filler74}, false);
  // The clear adds nothing to the redirected stream, so the stream is still at 74 characters. The
  // ten that follow do not fit in 80 and get a line end first.
  screen.clearScreen();
  show(screen, {Ten}, false);
  EXPECT_EQ(files.output, Filler74 + "\r\n" + Ten);
}

TEST_F(ScreenTest, RedirectedWriteIsOneWritePerStatement) {
  Screen screen(console, files, false);
  show(screen, {"ab", "cd", "ef"}, true);
  // The three items and the CR LF are gathered first and handed over together.
  EXPECT_EQ(files.writes, 1);
}

// A refused write loses its own text without raising an error and without blocking later
// statements, so "lost" is gone but "kept" arrives complete.
TEST_F(ScreenTest, RefusedStandardOutputIsIgnored) {
  files.refuse = true;
  Screen screen(console, files, false);
  EXPECT_NO_THROW(screen.showLine("lost"));
  files.refuse = false;
  screen.showLine("kept");
  EXPECT_EQ(files.output, "kept\r\n");
}

TEST_F(ScreenTest, ShortWritesAreContinued) {
  // With three bytes stored per call at most, the 27 bytes of the line and its CR LF need at least
  // nine calls. Each must go on where the last one stopped.
  files.storeAtMost = 3;
  Screen screen(console, files, false);
  screen.showLine("EXITING WITH ERRORLEVEL 1");
  EXPECT_EQ(files.output, "EXITING WITH ERRORLEVEL 1\r\n");
}

}  // namespace
}  // namespace tolvarn
