/*
 * Classifies one line of the activity log and pulls out its day, time and sender. readLogLine
 * picks the shape by the opening text, and the readers then strip known pieces off a shrinking
 * view until only the variable part is left. A line that departs from its shape at any point comes
 * back as a default LogLine, not as an error.
 */
#include "summary/LogLine.h"

#include <optional>

#include "output/ActivityLogText.h"

namespace tolvarn {

namespace {

// The most characters a sender may have; a longer remainder means the line is not taken as an
// entry.
constexpr std::size_t SenderIdColumns = 12;
constexpr std::size_t DateLength = 10;
constexpr std::size_t TimeLength = 8;

// Takes `text` off the front of `line` when it stands there.
bool takeFront(std::string_view& line, std::string_view text) {
  // The view is left untouched on a mismatch, so the caller can go on to try another text.
  if (!line.starts_with(text)) return false;
  line.remove_prefix(text.size());
  return true;
}

bool takeBack(std::string_view& line, std::string_view text) {
  if (!line.ends_with(text)) return false;
  line.remove_suffix(text.size());
  return true;
}

std::optional<LogDay> takeDate(std::string_view& line) {
  if (line.size() < DateLength) return std::nullopt;
  const std::optional<LogDay> day = dayOfDateText(line.substr(0, DateLength));
  // The columns are removed even when they hold no valid date; callers give up on an empty result,
  // so the shortened view is not used again.
  line.remove_prefix(DateLength);
  return day;
}

std::optional<std::uint32_t> takeTime(std::string_view& line) {
  if (line.size() < TimeLength) return std::nullopt;
  const std::optional<std::uint32_t> time = timeOfTimeText(line.substr(0, TimeLength));
  line.remove_prefix(TimeLength);
  return time;
}

// "Fax received at " time " on " date " from " sender ending.
LogLine readEntry(std::string_view rest) {
  LogLine line;
  const std::optional<std::uint32_t> time = takeTime(rest);
  if (!time || !takeFront(rest, logtext::EntryOn)) return line;
  const std::optional<LogDay> day = takeDate(rest);
  if (!day || !takeFront(rest, logtext::EntryFrom)) return line;
  // The longer ending first: " was not forwarded" also ends in " forwarded".
  LogLine::Kind kind = LogLine::Kind::Held;
  if (!takeBack(rest, logtext::NotForwarded)) {
    if (!takeBack(rest, logtext::Forwarded)) return line;
    kind = LogLine::Kind::Forwarded;
  }
  if (rest.size() > SenderIdColumns) return line;
  return {kind, *day, *time, rest};
}

// "**** TOLVARN LOG Created on " date " at " time " ****".
LogLine readHeader(std::string_view rest) {
  LogLine line;
  const std::optional<LogDay> day = takeDate(rest);
  if (!day || !takeFront(rest, logtext::HeaderAt)) return line;
  const std::optional<std::uint32_t> time = takeTime(rest);
  // The remainder must equal the closing exactly, so extra text after it disqualifies the header.
  if (!time || rest != logtext::HeaderClosing) return line;
  return {LogLine::Kind::Header, *day, *time, {}};
}

}  // namespace

LogLine readLogLine(std::string_view line) {
  // Once an opening matches, its reader has the last word and no other shape is tried.
  if (takeFront(line, logtext::EntryOpening)) return readEntry(line);
  if (takeFront(line, logtext::HeaderOpening)) return readHeader(line);
  // From here on the whole line must match, so trailing blanks or a line end left on it would
  // prevent recognition.
  if (line == logtext::Spacer) return {LogLine::Kind::Spacer, 0, 0, {}};
  if (line == logtext::NotFoundLine || line == logtext::MemoryLine ||
      line == logtext::DiskFullLine) {
    return {LogLine::Kind::Failure, 0, 0, {}};
  }
  if (line == logtext::FaxPathLine || line == logtext::ListPathLine) {
    return {LogLine::Kind::Hint, 0, 0, {}};
  }
  return {};
}

}  // namespace tolvarn
