/*
 * Makes one forward pass over a channel's remaining bytes. Each byte either becomes the line's
 * last so far or ends the line, which finishLine then counts and sorts by that last byte. The
 * opening bytes are kept aside and compared with the byte-order marks after the loop.
 */
#include "check/TextShape.h"

#include "errors/RaiseError.h"
#include "input/ByteSource.h"

namespace tolvarn {

namespace {

// Neither a tab nor a blank, so an empty line is counted but enters neither list.
constexpr int LineStart = -1;

struct ByteOrderMark {
  std::string_view bytes;
  const char* hex;
};
constexpr ByteOrderMark Marks[] = {
    {"\xEF\xBB\xBF", "EF BB BF"}, {"\xFF\xFE", "FF FE"}, {"\xFE\xFF", "FE FF"}};
constexpr std::size_t LongestMark = 3;

}  // namespace

TextShape readTextShape(ChannelTable& channels, int channel) {
  Channel* open = channels.find(channel);
  if (open == nullptr) RaiseError(error::BadFileNameOrNumber);
  if (open->mode != ChannelMode::Input) RaiseError(error::InputPastEndOfFile);

  ByteSource bytes(channels, *open);
  TextShape shape;
  int last = LineStart;  // the line's last byte so far
  const auto finishLine = [&] {
    ++shape.lines;
    if (last == '\t') shape.tabEndedLines.push_back(shape.lines);
    if (last == ' ') shape.blankEndedLines.push_back(shape.lines);
    last = LineStart;
  };
  const auto endAlone = [&](std::size_t& count, std::size_t& firstLine) {
    ++count;
    if (firstLine == 0) firstLine = shape.lines + 1;
    finishLine();
  };

  std::string start;  // the first bytes, for the byte-order mark
  std::size_t read = 0;
  while (read < MaxShapeBytes) {
    const int byte = bytes.peek();
    if (byte == ByteSource::End) break;
    bytes.take();
    if (start.size() < LongestMark) start += static_cast<char>(byte);
    ++read;
    // The LF is taken with its CR; left behind, it would end a second, empty line.
    if (byte == '\r' && bytes.peek() == '\n') {
      bytes.take();
      ++shape.crLfEnds;
      finishLine();
    } else if (byte == '\r') {
      endAlone(shape.crEnds, shape.firstCrLine);
    } else if (byte == '\n') {
      endAlone(shape.lfEnds, shape.firstLfLine);
    } else {
      last = byte;
    }
  }
  // "a\r\nb" gives 2 lines, "a\r\n" only 1.
  if (last != LineStart) finishLine();
  for (const ByteOrderMark& mark : Marks) {
    if (start.starts_with(mark.bytes)) shape.byteOrderMark = mark.hex;
  }
  return shape;
}

}  // namespace tolvarn
