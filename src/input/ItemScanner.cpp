#include "input/ItemScanner.h"

#include "errors/RaiseError.h"

namespace tolvarn {

namespace {

constexpr int Quote = '"';
constexpr StopBytes QuotedStops = stopBytes("\"");
constexpr StopBytes UnquotedStops = stopBytes(",\r\n");
// The same with the blanks that trimming would look at.
constexpr StopBytes PlainStops = stopBytes(",\r\n \t");

// The raw text of one item: at most MaxItemLength bytes, and error 5 for a
// longer one.
class RawText {
 public:
  void append(char byte) {
    if (text_.size() == MaxItemLength) RaiseError(error::IllegalFunctionCall);
    text_ += byte;
  }
  void append(std::string_view bytes) {
    if (bytes.size() > MaxItemLength - text_.size()) RaiseError(error::IllegalFunctionCall);
    text_ += bytes;
  }
  std::string& text() { return text_; }

 private:
  std::string text_;
};

void skipSpaces(ByteSource& bytes) {
  while (bytes.peek() == ' ') bytes.take();
}

// A CR ends a line; a LF directly behind it belongs to it.
void takeLineEnd(ByteSource& bytes) {
  bytes.take();
  if (bytes.peek() == '\n') bytes.take();
}

// The raw text after the opening quote up to the closing one, which is taken.
std::string scanQuoted(ByteSource& bytes) {
  RawText raw;
  raw.append('"');
  bytes.take();
  for (;;) {
    raw.append(bytes.takeRun(QuotedStops));
    const int byte = bytes.peek();
    if (byte == ByteSource::End) break;
    if (byte == Quote) {
      bytes.take();
      break;
    }
  }
  skipSpaces(bytes);
  const int next = bytes.peek();
  if (next == ',') {
    bytes.take();
  } else if (next == '\r') {
    takeLineEnd(bytes);
  }
  // Anything else begins the next item.
  return raw.text().substr(1);
}

// The raw text of an unquoted item whose first bytes, `firstRun`, were taken.
std::string scanUnquoted(ByteSource& bytes, std::string_view firstRun) {
  RawText raw;
  bool afterLineFeed = false;
  for (std::string_view run = firstRun;; run = bytes.takeRun(UnquotedStops)) {
    // Ordinary bytes a buffer at a time; the loop below sees only the others.
    if (!run.empty()) {
      raw.append(run);
      afterLineFeed = false;
    }
    const int byte = bytes.peek();
    if (byte == ByteSource::End) break;
    if (byte == ',') {
      bytes.take();
      break;
    }
    if (byte == '\r' && !afterLineFeed) {
      takeLineEnd(bytes);
      break;
    }
    bytes.take();
    // A LF joins lines, and a CR right behind LFs goes with them.
    if (byte == '\n') {
      afterLineFeed = true;
      continue;
    }
    if (byte == '\r') {
      afterLineFeed = false;
      continue;
    }
    afterLineFeed = false;
    raw.append(static_cast<char>(byte));
  }
  return std::move(raw.text());
}

std::string unquotedValue(const std::string& raw) {
  const std::size_t start = raw.find_first_not_of(" \t");
  if (start == std::string::npos) return {};
  if (raw[start] == Quote) {
    const std::size_t close = raw.find(Quote, start + 1);
    const std::size_t end = close == std::string::npos ? raw.size() : close;
    return raw.substr(start + 1, end - start - 1);
  }
  const std::size_t last = raw.find_last_not_of(' ');
  return raw.substr(start, last - start + 1);
}

}  // namespace

std::string scanItem(ByteSource& bytes) {
  skipSpaces(bytes);
  const int first = bytes.peek();
  if (first == ByteSource::End) RaiseError(error::InputPastEndOfFile);
  if (first == Quote) return scanQuoted(bytes);
  // Most items are one run of ordinary bytes, with no blank to trim, ended by
  // a comma or a CR in the same buffer: their value is the run as it stands.
  const std::string_view run = bytes.takeRun(PlainStops);
  const int end = bytes.buffered();
  if (end == ',' || end == '\r') {
    std::string value(run);
    if (end == ',') {
      bytes.take();
    } else {
      takeLineEnd(bytes);
    }
    return value;
  }
  return unquotedValue(scanUnquoted(bytes, run));
}

}  // namespace tolvarn
