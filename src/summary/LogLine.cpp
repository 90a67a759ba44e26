#include "summary/LogLine.h"

#include <optional>

#include "output/ActivityLogText.h"
#include "summary/SameBytes.h"

namespace tolvarn {

namespace {

constexpr std::size_t SenderIdColumns = 12;
constexpr std::size_t DateLength = 10;
constexpr std::size_t TimeLength = 8;

// Takes `text` off the front of `line` when it stands there.
bool startsWith(std::string_view line, std::string_view text) {
  return line.size() >= text.size() && sameBytes(line.data(), text.data(), text.size());
}

bool endsWith(std::string_view line, std::string_view text) {
  return line.size() >= text.size() &&
         sameBytes(line.data() + line.size() - text.size(), text.data(), text.size());
}

bool takeFront(std::string_view& line, std::string_view text) {
  if (!startsWith(line, text)) return false;
  line.remove_prefix(text.size());
  return true;
}

bool takeBack(std::string_view& line, std::string_view text) {
  if (!endsWith(line, text)) return false;
  line.remove_suffix(text.size());
  return true;
}

std::optional<LogDay> takeDate(std::string_view& line) {
  if (line.size() < DateLength) return std::nullopt;
  const std::optional<LogDay> day = dayOfDateText(line.substr(0, DateLength));
  line.remove_prefix(DateLength);
  return day;
}

std::optional<std::uint32_t> takeTime(std::string_view& line) {
  if (line.size() < TimeLength) return std::nullopt;
  const std::optional<std::uint32_t> time = timeOfTimeText(line.substr(0, TimeLength));
  line.remove_prefix(TimeLength);
  return time;
}

bool isDigit(char c) { return static_cast<unsigned char>(c - '0') <= 9; }

unsigned twoDigits(const char* at) {
  return static_cast<unsigned>(at[0] - '0') * 10 + static_cast<unsigned>(at[1] - '0');
}

// "Fax received at " time " on " date " from " sender ending. The time and
// the date stand at fixed places, read there as the log's texts have them
// (HH:MM:SS, MM-DD-YYYY with a month 1 to 12 and a day 1 to 31): the one
// line of almost every log, read without a copy or a call.
LogLine readEntry(std::string_view rest) {
  LogLine line;
  constexpr std::size_t OnAt = TimeLength;
  constexpr std::size_t DateAt = OnAt + logtext::EntryOn.size();
  constexpr std::size_t FromAt = DateAt + DateLength;
  constexpr std::size_t SenderAt = FromAt + logtext::EntryFrom.size();
  if (rest.size() < SenderAt) return line;
  const char* const text = rest.data();
  constexpr std::size_t Digits[] = {0,          1,          3,          4,          6,
                                    7,          DateAt + 0, DateAt + 1, DateAt + 3, DateAt + 4,
                                    DateAt + 6, DateAt + 7, DateAt + 8, DateAt + 9};
  bool digits = true;
  for (const std::size_t at : Digits) digits = digits && isDigit(text[at]);
  if (!digits || text[2] != ':' || text[5] != ':' || text[DateAt + 2] != '-' ||
      text[DateAt + 5] != '-' ||
      !sameBytes(text + OnAt, logtext::EntryOn.data(), logtext::EntryOn.size()) ||
      !sameBytes(text + FromAt, logtext::EntryFrom.data(), logtext::EntryFrom.size())) {
    return line;
  }
  const unsigned month = twoDigits(text + DateAt);
  const unsigned dayOfMonth = twoDigits(text + DateAt + 3);
  if (month < 1 || month > 12 || dayOfMonth < 1 || dayOfMonth > 31) return line;
  const LogDay day = (twoDigits(text + DateAt + 6) * 100 + twoDigits(text + DateAt + 8)) * 10000 +
                     month * 100 + dayOfMonth;
  const std::uint32_t time =
      twoDigits(text) * 10000 + twoDigits(text + 3) * 100 + twoDigits(text + 6);
  rest.remove_prefix(SenderAt);
  // The longer ending first: " was not forwarded" also ends in " forwarded".
  LogLine::Kind kind = LogLine::Kind::Held;
  if (!takeBack(rest, logtext::NotForwarded)) {
    if (!takeBack(rest, logtext::Forwarded)) return line;
    kind = LogLine::Kind::Forwarded;
  }
  if (rest.size() > SenderIdColumns) return line;
  return {kind, day, time, rest};
}

// "**** TOLVARN LOG Created on " date " at " time " ****".
LogLine readHeader(std::string_view rest) {
  LogLine line;
  const std::optional<LogDay> day = takeDate(rest);
  if (!day || !takeFront(rest, logtext::HeaderAt)) return line;
  const std::optional<std::uint32_t> time = takeTime(rest);
  if (!time || rest != logtext::HeaderClosing) return line;
  return {LogLine::Kind::Header, *day, *time, {}};
}

}  // namespace

LogLine readLogLine(std::string_view line) {
  if (takeFront(line, logtext::EntryOpening)) return readEntry(line);
  if (takeFront(line, logtext::HeaderOpening)) return readHeader(line);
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
