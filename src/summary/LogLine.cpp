#include "summary/LogLine.h"

#include <array>
#include <bit>
#include <cstring>
#include <optional>

#include "input/FaxLogRecord.h"
#include "output/ActivityLogText.h"
#include "summary/SameBytes.h"

namespace tolvarn {

namespace {

constexpr std::size_t DateLength = 10;
constexpr std::size_t TimeLength = 8;

// Takes `text` off the front of `line` when it stands there.
bool startsWith(std::string_view line, std::string_view text) {
  return line.size() >= text.size() && sameBytes(line.data(), text.data(), text.size());
}

bool takeFront(std::string_view& line, std::string_view text) {
  if (!startsWith(line, text)) return false;
  line.remove_prefix(text.size());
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

unsigned twoDigits(const char* at) {
  return static_cast<unsigned>(at[0] - '0') * 10 + static_cast<unsigned>(at[1] - '0');
}

// The fixed part of an entry, from its time to its sender: '9' stands for a
// digit, any other byte for itself.
constexpr std::string_view EntryForm = "99:99:99 on 99-99-9999 from ";
constexpr std::size_t OnAt = TimeLength;
constexpr std::size_t DateAt = OnAt + logtext::EntryOn.size();
constexpr std::size_t FromAt = DateAt + DateLength;
constexpr std::size_t SenderAt = FromAt + logtext::EntryFrom.size();
static_assert(EntryForm.size() == SenderAt && EntryForm.substr(OnAt, 4) == logtext::EntryOn &&
              EntryForm.substr(FromAt, 6) == logtext::EntryFrom);

// Eight bytes of a form as masks over a word loaded from the line: the bytes
// that must be themselves, and the digits, whose high half must be 3 and
// whose low half, plus 6, must not carry into the high one. No byte carries
// into the next, so the test holds whatever order the host loads bytes in.
struct WordForm {
  std::uint64_t kept = 0;      // 0xFF a byte of its own, 0xF0 a digit
  std::uint64_t expected = 0;  // the byte, or 0x30
  std::uint64_t low = 0;       // 0x0F a digit
};

constexpr WordForm wordForm(std::string_view form) {
  std::array<unsigned char, 8> kept{}, expected{}, low{};
  for (std::size_t i = 0; i < 8; ++i) {
    const bool digit = form[i] == '9';
    kept[i] = digit ? 0xF0 : 0xFF;
    expected[i] = digit ? 0x30 : static_cast<unsigned char>(form[i]);
    low[i] = digit ? 0x0F : 0x00;
  }
  return {std::bit_cast<std::uint64_t>(kept), std::bit_cast<std::uint64_t>(expected),
          std::bit_cast<std::uint64_t>(low)};
}

std::uint64_t wordAt(const char* at) {
  std::uint64_t word = 0;
  std::memcpy(&word, at, 8);
  return word;
}

bool fits(const char* at, const WordForm& form) {
  const std::uint64_t word = wordAt(at);
  const std::uint64_t six = form.low & 0x0606060606060606ull;
  return (word & form.kept) == form.expected && (((word & form.low) + six) & (form.low << 4)) == 0;
}

// The entry's fixed part in four words, the last overlapping the third.
constexpr std::size_t LastWordAt = SenderAt - 8;
constexpr WordForm EntryWords[] = {wordForm(EntryForm.substr(0)), wordForm(EntryForm.substr(8)),
                                   wordForm(EntryForm.substr(16)),
                                   wordForm(EntryForm.substr(LastWordAt))};

// A word of eight bytes of a text, as a load from the line gives it.
constexpr std::uint64_t wordOf(std::string_view text) {
  std::array<char, 8> bytes{};
  for (std::size_t i = 0; i < 8; ++i) bytes[i] = text[i];
  return std::bit_cast<std::uint64_t>(bytes);
}

// The endings in words: " was not forwarded" as " was not" and " forward"
// (its last "orwarded" is that of " was forwarded", taken first), and
// " was forwarded" as " was for" and "orwarded".
constexpr std::uint64_t EndingWord =
    wordOf(logtext::Forwarded.substr(logtext::Forwarded.size() - 8));
constexpr std::uint64_t ForwardedFront = wordOf(logtext::Forwarded);
constexpr std::uint64_t HeldFront = wordOf(logtext::NotForwarded);
constexpr std::uint64_t HeldMiddle = wordOf(logtext::NotForwarded.substr(8));
static_assert(logtext::Forwarded.size() >= 8 && logtext::Forwarded.size() <= 16 &&
              logtext::NotForwarded.size() > 16 && logtext::NotForwarded.size() <= 24 &&
              logtext::NotForwarded.ends_with(logtext::Forwarded.substr(logtext::Forwarded.size() -
                                                                        8)));

constexpr std::uint64_t EntryFront = wordOf(logtext::EntryOpening);
constexpr std::uint64_t EntryBack = wordOf(logtext::EntryOpening.substr(8));
static_assert(logtext::EntryOpening.size() == 16);

// The entry's ending taken off `rest`, or Unknown when it has none.
LogLine::Kind takeEnding(std::string_view& rest) {
  const char* const end = rest.data() + rest.size();
  if (rest.size() < logtext::Forwarded.size() || wordAt(end - 8) != EndingWord) {
    return LogLine::Kind::Unknown;
  }
  constexpr std::size_t Held = logtext::NotForwarded.size();
  if (rest.size() >= Held && wordAt(end - Held) == HeldFront &&
      wordAt(end - Held + 8) == HeldMiddle) {
    rest.remove_suffix(Held);
    return LogLine::Kind::Held;
  }
  if (wordAt(end - logtext::Forwarded.size()) != ForwardedFront) return LogLine::Kind::Unknown;
  rest.remove_suffix(logtext::Forwarded.size());
  return LogLine::Kind::Forwarded;
}

// "Fax received at " time " on " date " from " sender ending. The time and
// the date stand at fixed places, read there as the log's texts have them
// (HH:MM:SS, MM-DD-YYYY with a month 1 to 12 and a day 1 to 31): the one
// line of almost every log, read without a copy or a call.
LogLine readEntry(std::string_view rest) {
  LogLine line;
  if (rest.size() < SenderAt) return line;
  const char* const text = rest.data();
  if (!fits(text, EntryWords[0]) || !fits(text + 8, EntryWords[1]) ||
      !fits(text + 16, EntryWords[2]) || !fits(text + LastWordAt, EntryWords[3])) {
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
  const LogLine::Kind kind = takeEnding(rest);
  if (kind == LogLine::Kind::Unknown || rest.size() > SenderIdColumns) return line;
  return {kind, day, time, rest};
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
  // The opening of an entry in two words, as almost every line begins.
  if (line.size() >= logtext::EntryOpening.size() && wordAt(line.data()) == EntryFront &&
      wordAt(line.data() + 8) == EntryBack) {
    return readEntry(line.substr(logtext::EntryOpening.size()));
  }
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
