// The shape of a file's lines as the setup checker reads it: line ends of
// each kind wherever they fall in the 512-byte blocks, a byte-order mark,
// lines ending in a tab or a blank, and the data ending where items end.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check/TextShape.h"
#include "support/InputTesting.h"

namespace tolvarn::test {
namespace {

TextShape shapeOf(const std::string& bytes) {
  DriveFixture fixture(DriveKind::Host);
  fixture.drive.write("LIST.TXT", bytes);
  openInput(fixture.channels, "LIST.TXT", 3, InputMode::Plain);
  return readTextShape(fixture.channels, 3);
}

TEST(TextShape, CountsEachKindOfLineEnd) {
  const TextShape shape = shapeOf("A\r\nB\nC\rD\r\nE");
  EXPECT_EQ(shape.lines, 5u);  // the last line has no line end
  EXPECT_EQ(shape.crLfEnds, 2u);
  EXPECT_EQ(shape.lfEnds, 1u);
  EXPECT_EQ(shape.firstLfLine, 2u);
  EXPECT_EQ(shape.crEnds, 1u);
  EXPECT_EQ(shape.firstCrLine, 3u);
  EXPECT_EQ(shape.byteOrderMark, "");
}

TEST(TextShape, CrLfAcrossABlockBoundaryIsOneLineEnd) {
  const std::string first(511, 'x');
  const TextShape shape = shapeOf(first + "\r\nEOF\r\n");
  EXPECT_EQ(shape.lines, 2u);
  EXPECT_EQ(shape.crLfEnds, 2u);
  EXPECT_EQ(shape.crEnds, 0u);
  EXPECT_EQ(shape.lfEnds, 0u);
}

TEST(TextShape, ByteOrderMarkOnlyAtTheStart) {
  EXPECT_EQ(shapeOf("\xEF\xBB\xBF"
                    "EOF\r\n")
                .byteOrderMark,
            "EF BB BF");
  EXPECT_EQ(shapeOf("\r\n\xEF\xBB\xBF"
                    "EOF\r\n")
                .byteOrderMark,
            "");
  EXPECT_EQ(shapeOf("\xEF\xBB").byteOrderMark, "");
}

// UTF-16, as some editors save "Unicode" text: items pass over its NULs, so
// the text reads as ASCII but for the mark in front.
TEST(TextShape, Utf16ByteOrderMarks) {
  using namespace std::string_literals;
  const TextShape little = shapeOf(
      "\xFF\xFE"
      "E\0O\0F\0\r\0\n\0"s);
  EXPECT_EQ(little.byteOrderMark, "FF FE");
  EXPECT_EQ(little.crLfEnds, 1u);
  EXPECT_EQ(shapeOf("\xFE\xFF"
                    "\0E\0O\0F\0\r\0\n"s)
                .byteOrderMark,
            "FE FF");
}

TEST(TextShape, LinesEndingInATabOrABlank) {
  const TextShape shape = shapeOf("A\t\r\nB \r\nC\r\n \r\nD \t\nE\t");
  EXPECT_EQ(shape.tabEndedLines, (std::vector<std::size_t>{1, 5, 6}));
  EXPECT_EQ(shape.blankEndedLines, (std::vector<std::size_t>{2, 4}));
}

TEST(TextShape, EndsWhereItemsEnd) {
  // Nothing behind a Ctrl-Z is data, and NUL bytes are passed over.
  using namespace std::string_literals;
  const TextShape shape = shapeOf(
      "A \0\r\nB\r\n\x1A"
      "C\nD\n"s);
  EXPECT_EQ(shape.lines, 2u);
  EXPECT_EQ(shape.lfEnds, 0u);
  EXPECT_EQ(shape.blankEndedLines, (std::vector<std::size_t>{1}));
}

TEST(TextShape, AnEmptyFileHasNoLines) {
  const TextShape shape = shapeOf("");
  EXPECT_EQ(shape.lines, 0u);
  EXPECT_EQ(shape.byteOrderMark, "");
}

}  // namespace
}  // namespace tolvarn::test
