// The summary's reading against the one it replaced, kept here as it was
// (the lines split on LF, each line read by its texts through std::optional,
// the senders in an unordered_map): over generated logs of bad lines, CR
// alone, Ctrl-Z, NUL, headers in the middle, entries at the edges of their
// forms and a torn last line, both tally alike, so the report, made from
// the tally alone, is byte for byte what it was. A failing seed is printed
// with the smallest log found that still fails.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "output/ActivityLogText.h"
#include "summary/LogReading.h"
#include "summary/LogTally.h"
#include "support/MemoryFileSystem.h"

namespace tolvarn {
namespace {

namespace reference {

// Reads count bytes from at without a bounds check, so the caller must have checked the length
// first. At most four digits are asked for here, so the value cannot overflow: "2026" grows as 2,
// 20, 202, 2026.
std::optional<std::uint32_t> digits(std::string_view text, std::size_t at, std::size_t count) {
  std::uint32_t value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  return value;
}

// Packs a date so that comparing numbers compares days: 2026, 12, 20 gives 20261220. Day 31 is
// accepted in every month, so 02-31 passes. A valid day is never 0, which leaves 0 free to mean no
// day.
std::optional<LogDay> dayOf(std::uint32_t year, std::uint32_t month, std::uint32_t day) {
  if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  return year * 10000 + month * 100 + day;
}

// The length is checked first, since the separator tests and digits() index without checks. The
// text is month, day, year.
std::optional<LogDay> dateOf(std::string_view text) {
  if (text.size() != 10 || text[2] != '-' || text[5] != '-') return std::nullopt;
  const auto month = digits(text, 0, 2);
  const auto day = digits(text, 3, 2);
  const auto year = digits(text, 6, 4);
  if (!month || !day || !year) return std::nullopt;
  return dayOf(*year, *month, *day);
}

// Only the form is checked, not the range: 24:00:00 gives 240000. Two digits a field keep the
// result at 999999 or less, so it fits in the six low digits of a moment in Reader::add.
std::optional<std::uint32_t> timeOf(std::string_view text) {
  if (text.size() != 8 || text[2] != ':' || text[5] != ':') return std::nullopt;
  const auto hour = digits(text, 0, 2);
  const auto minute = digits(text, 3, 2);
  const auto second = digits(text, 6, 2);
  if (!hour || !minute || !second) return std::nullopt;
  return *hour * 10000 + *minute * 100 + *second;
}

enum class Kind { Header, Spacer, Forwarded, Held, Failure, Hint, Unknown };
// The defaults are what readLine returns for a line it does not understand. The sender is a view
// into the line passed in and lasts no longer than those bytes.
struct Line {
  Kind kind = Kind::Unknown;
  LogDay day = 0;
  std::uint32_t time = 0;
  std::string_view sender;
};

// On a miss the line stays as it was, so the caller can go on to try another text; takeBack keeps
// the same rule.
bool takeFront(std::string_view& line, std::string_view text) {
  if (!line.starts_with(text)) return false;
  line.remove_prefix(text.size());
  return true;
}

bool takeBack(std::string_view& line, std::string_view text) {
  if (!line.ends_with(text)) return false;
  line.remove_suffix(text.size());
  return true;
}

// A date of the right length but a wrong form is removed all the same. That does no harm, because
// readLine gives up on the line as soon as no day comes back.
std::optional<LogDay> takeDate(std::string_view& line) {
  if (line.size() < 10) return std::nullopt;
  const std::optional<LogDay> day = dateOf(line.substr(0, 10));
  line.remove_prefix(10);
  return day;
}

std::optional<std::uint32_t> takeTime(std::string_view& line) {
  if (line.size() < 8) return std::nullopt;
  const std::optional<std::uint32_t> time = timeOf(line.substr(0, 8));
  line.remove_prefix(8);
  return time;
}

// Eats the line from the front, and for an entry then the ending from the back, so that what is
// left in the middle is the sender. Once an opening has matched, a later miss makes the line
// Unknown; no other form is tried on the remainder.
Line readLine(std::string_view line) {
  if (takeFront(line, logtext::EntryOpening)) {
    const std::optional<std::uint32_t> time = takeTime(line);
    if (!time || !takeFront(line, logtext::EntryOn)) return {};
    const std::optional<LogDay> day = takeDate(line);
    if (!day || !takeFront(line, logtext::EntryFrom)) return {};
    Kind kind = Kind::Held;
    if (!takeBack(line, logtext::NotForwarded)) {
      if (!takeBack(line, logtext::Forwarded)) return {};
      kind = Kind::Forwarded;
    }
    // A sender may be empty but not longer than 12 bytes. This is also what turns two entries
    // joined by a lone CR into an unknown line.
    if (line.size() > 12) return {};
    return {kind, *day, *time, line};
  }
  if (takeFront(line, logtext::HeaderOpening)) {
    const std::optional<LogDay> day = takeDate(line);
    if (!day || !takeFront(line, logtext::HeaderAt)) return {};
    const std::optional<std::uint32_t> time = takeTime(line);
    // The rest must equal the closing exactly, so a trailing blank spoils a header.
    if (!time || line != logtext::HeaderClosing) return {};
    return {Kind::Header, *day, *time, {}};
  }
  if (line == logtext::Spacer) return {Kind::Spacer, 0, 0, {}};
  if (line == logtext::NotFoundLine || line == logtext::MemoryLine ||
      line == logtext::DiskFullLine) {
    return {Kind::Failure, 0, 0, {}};
  }
  if (line == logtext::FaxPathLine || line == logtext::ListPathLine) return {Kind::Hint, 0, 0, {}};
  return {};
}

// What a tally holds, as plain values to compare.
struct Tally {
  std::uint64_t headers = 0, forwarded = 0, held = 0;
  LogDay firstDay = 0, lastDay = 0;
  std::map<std::string, std::uint64_t> failures;
  std::map<std::string, SenderTally> senders;
  // The pair holds forwarded first and held second; tallied() must fill it in the same order.
  std::map<LogDay, std::pair<std::uint64_t, std::uint64_t>> days;
  std::uint64_t unknownLines = 0, firstUnknownLine = 0;
  std::string firstUnknownSource;
};

// One Reader takes all sources of a round in turn. The tally and the senders add up across read()
// calls, while line number, last day seen and pending failure belong to one source.
class Reader {
 public:
  Reader(std::optional<LogDay> since, std::optional<LogDay> until) : since_(since), until_(until) {}

  void read(const std::string& source, const std::string& bytes) {
    source_ = source;
    lineNumber_ = 0;
    sourceDay_ = 0;
    std::size_t at = 0;
    // An empty source gives no line, and a final LF adds no empty one after it. Text after the
    // last LF counts as a line: in "a\nb" the second pass starts at 2, finds no LF and takes the
    // one byte left.
    while (at < bytes.size()) {
      const std::size_t end = bytes.find('\n', at);
      std::string_view line(bytes.data() + at,
                            (end == std::string::npos ? bytes.size() : end) - at);
      // of a line longer than 64 KiB only its start is kept
      line = line.substr(0, 64 * 1024);
      // Strips one CR only, and only after the cut to 64 KiB, so the order decides which byte of
      // an overlong line is looked at.
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      add(line);
      if (end == std::string::npos) break;
      at = end + 1;
    }
    // A failure at the very end of a source is counted here, before a hint at the start of the
    // next source could join it.
    finishFailure();
  }

  Tally result() const {
    Tally out = tally_;
    for (const auto& [id, counts] : senders_) out.senders.emplace(id, counts);
    return out;
  }

 private:
  // Both bounds are inclusive. Day 0, a failure with no dated line before it, counts only when the
  // request sets no bound.
  bool counts(LogDay day) const {
    if (day == 0) return !since_ && !until_;
    return (!since_ || day >= *since_) && (!until_ || day <= *until_);
  }
  void countDay(LogDay day) {
    if (tally_.firstDay == 0 || day < tally_.firstDay) tally_.firstDay = day;
    tally_.lastDay = std::max(tally_.lastDay, day);
  }
  void finishFailure() {
    if (failure_.empty()) return;
    if (failureCounts_) ++tally_.failures[failure_];
    failure_.clear();
  }
  // A failure and the hints right after it form one key, joined by " / ", so it is counted only
  // when some other line or the end of the source closes it. The hint test must therefore come
  // before finishFailure(). Even a spacer or an unknown line closes a pending failure.
  void add(std::string_view text) {
    ++lineNumber_;
    const Line line = readLine(text);
    if (line.kind == Kind::Hint && !failure_.empty()) {
      failure_ += " / ";
      failure_ += text;
      return;
    }
    finishFailure();
    switch (line.kind) {
      case Kind::Header:
        // Set before the range check, so that a header or entry outside the range still dates the
        // failures that follow it.
        sourceDay_ = line.day;
        if (!counts(line.day)) return;
        countDay(line.day);
        ++tally_.headers;
        return;
      case Kind::Forwarded:
      case Kind::Held: {
        sourceDay_ = line.day;
        if (!counts(line.day)) return;
        countDay(line.day);
        const bool held = line.kind == Kind::Held;
        (held ? tally_.held : tally_.forwarded) += 1;
        auto& day = tally_.days[line.day];
        (held ? day.second : day.first) += 1;
        SenderTally& sender = senders_[std::string(line.sender)];
        (held ? sender.held : sender.forwarded) += 1;
        // Day and time become one sortable number: 20261220 and 80510 give 20261220080510. The
        // cast comes before the multiplication because the product does not fit in 32 bits.
        const LogMoment moment = static_cast<LogMoment>(line.day) * 1000000 + line.time;
        sender.first = std::min(sender.first, moment);
        sender.last = std::max(sender.last, moment);
        return;
      }
      case Kind::Failure:
      case Kind::Hint:
        // A hint gets here only when no failure is pending, and then starts a record of its own.
        // Whether it counts is settled now, by the last dated line of this source.
        failure_ = text;
        failureCounts_ = counts(sourceDay_);
        return;
      case Kind::Spacer:
        return;
      case Kind::Unknown:
        // Unknown lines count whatever the requested range, having no day to test. The old value
        // is 0 only for the first, which alone leaves its source and line number.
        if (tally_.unknownLines++ == 0) {
          tally_.firstUnknownSource = source_;
          tally_.firstUnknownLine = lineNumber_;
        }
        return;
    }
  }

  std::optional<LogDay> since_, until_;
  Tally tally_;
  std::unordered_map<std::string, SenderTally> senders_;
  std::string source_;
  std::uint64_t lineNumber_ = 0;
  LogDay sourceDay_ = 0;
  std::string failure_;
  bool failureCounts_ = false;
};

}  // namespace reference

// Covers every field of Tally; a field added there must be added here and in tallied(), or a
// difference in it goes unnoticed.
bool operator==(const reference::Tally& a, const reference::Tally& b) {
  return a.headers == b.headers && a.forwarded == b.forwarded && a.held == b.held &&
         a.firstDay == b.firstDay && a.lastDay == b.lastDay && a.failures == b.failures &&
         a.senders == b.senders && a.days == b.days && a.unknownLines == b.unknownLines &&
         a.firstUnknownLine == b.firstUnknownLine && a.firstUnknownSource == b.firstUnknownSource;
}

// Runs the real reader over each log and copies its tally into the plain form. The source names
// must be the ones expected() uses, as the first unknown source is compared too.
reference::Tally tallied(const std::vector<std::string>& logs, const SummaryRequest& request) {
  LogTally tally(request);
  for (std::size_t i = 0; i < logs.size(); ++i) {
    test::MemoryFileSystem files;
    files.put("C:\\TOLVARN.LOG", logs[i]);
    const dos::Handle handle =
        files.open("C:\\TOLVARN.LOG", dos::Access::Read, dos::Sharing::DenyNone).value();
    tally.beginSource("log " + std::to_string(i));
    readLog(files, handle, tally);
    tally.endSource();
  }
  reference::Tally out;
  out.headers = tally.headers;
  out.forwarded = tally.forwarded;
  out.held = tally.held;
  out.firstDay = tally.firstDay;
  out.lastDay = tally.lastDay;
  out.failures = tally.failures;
  for (const SenderEntry* entry : tally.senders.entries()) {
    // emplace keeps the first of two equal ids, so a sender table that split one sender over two
    // entries would show up as counts too low.
    out.senders.emplace(std::string(entry->id()), entry->tally);
  }
  for (const auto& [day, counts] : tally.days) out.days[day] = {counts.forwarded, counts.held};
  out.unknownLines = tally.unknownLines;
  out.firstUnknownLine = tally.firstUnknownLine;
  out.firstUnknownSource = tally.firstUnknownSource;
  return out;
}

reference::Tally expected(const std::vector<std::string>& logs, const SummaryRequest& request) {
  reference::Reader reader(request.since, request.until);
  for (std::size_t i = 0; i < logs.size(); ++i) reader.read("log " + std::to_string(i), logs[i]);
  return reader.result();
}

// One line of a log: mostly what the program writes, often bent at one
// place, sometimes bytes of no form at all.
std::string generatedLine(std::mt19937_64& random) {
  const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  // Two digits from 00 to most, inclusive; most must stay below 100.
  const auto two = [&](int most) {
    const int value = static_cast<int>(pick(static_cast<std::size_t>(most) + 1));
    return std::string(1, static_cast<char>('0' + value / 10)) +
           static_cast<char>('0' + value % 10);
  };
  // Ids of every length up to the 12 columns and past them, some alike but
  // for one byte at the front, the middle or the back.
  const std::string senders[] = {"+46705550123",
                                 "",
                                 " 4711 ",
                                 "12,34",
                                 "say \"hi\"",
                                 "=1+2",
                                 "\t",
                                 "a\rb",
                                 "+4670555012345",
                                 "1",
                                 "12",
                                 "123",
                                 "1234567",
                                 "12345678",
                                 "123456789012",
                                 "123456x89012",
                                 "x23456789012",
                                 "12345678901x",
                                 std::string(1, '\0')};
  // The endings, and ones that come near them.
  const std::string endings[] = {" was forwarded",     " was not forwarded", " was  forwarded",
                                 " is forwarded",      " was not forwardee", "was forwarded",
                                 " was nut forwarded", " forwarded",         " was not"};
  // The limits reach just past the valid ones: months 00 to 13 and days 00 to 32 yield some dates
  // that must be refused. Years run from 2000 to 2030, around the bounds that requestOf() draws.
  const std::string date = two(13) + "-" + two(32) + "-20" + two(30);
  const std::string time = two(24) + ":" + two(59) + ":" + two(59);
  std::string line;
  // Six draws in ten fall to the default, an entry; the other four forms get one each.
  switch (pick(10)) {
    case 0:
      line = "**** TOLVARN LOG Created on " + date + " at " + time + " ****";
      break;
    case 1:
      line = " ";
      break;
    case 2: {
      const char* const failures[] = {"File Not Found ERROR.....Check configuration file",
                                      "Check path and file name of your FAXIN log",
                                      "Check path and file name of number data file",
                                      "Disk Full......Free some disk space", "Out of Memory ERROR"};
      line = failures[pick(5)];
      break;
    }
    case 3: {
      const std::size_t length = pick(40);
      // Any byte may come up, LF included, so one generated line can turn into several.
      for (std::size_t i = 0; i < length; ++i) line += static_cast<char>(random() & 0xff);
      break;
    }
    default: {
      // Two times in three the id is one of only 50, so that senders recur and their counts add
      // up.
      std::string sender =
          pick(3) == 0 ? senders[pick(std::size(senders))] : "+4670" + std::to_string(pick(50));
      // Seven draws in eight give a proper ending: 0 and 1 directly, 2 to 6 by their remainder, so
      // 5 gives " was not forwarded". Only 7 picks from the whole list with its near misses.
      const std::size_t ending = pick(8);
      line = "Fax received at " + time + " on " + date + " from " + sender +
             (ending < 2   ? endings[ending]
              : ending < 7 ? endings[ending % 2]
                           : endings[pick(std::size(endings))]);
    }
  }
  // Bent at one place: a byte changed, dropped or put in, or the line cut.
  if (!line.empty() && pick(6) == 0) {
    const std::size_t at = pick(line.size());
    // Beside the separators, bytes next to the digits ('/' and ';'), and
    // ones of a digit's low half but not its high one.
    const char bytes[] = {'\0', '\x1a', '\r', '-', ':',    '9',   ' ',
                          'x',  '/',    ';',  'q', '\xb5', '\x10'};
    switch (pick(4)) {
      case 0:
        line[at] = bytes[pick(sizeof bytes)];
        break;
      case 1:
        line.erase(at, 1);
        break;
      case 2:
        line.insert(at, 1, bytes[pick(sizeof bytes)]);
        break;
      default:
        // A cut at 0 leaves an empty line, which is wanted too.
        line.resize(at);
        break;
    }
  }
  return line;
}

std::string generatedLog(std::mt19937_64& random, std::size_t lines) {
  std::string log;
  for (std::size_t i = 0; i < lines; ++i) {
    log += generatedLine(random);
    switch (random() % 12) {
      case 0:
        log += "\n";
        break;  // LF alone
      case 1:
        log += "\r";
        break;  // CR alone: no line end
      case 2:
        log += "\r\r\n";
        break;
      default:
        log += "\r\n";
        break;
    }
  }
  if (random() % 3 == 0) log += "Fax received at 10:00:00 on 12-0";  // a torn last line
  if (random() % 8 == 0) log += "\x1a";
  return log;
}

// The bounds are whole years, since on January 1 of 2000 to 2029 and until on December 31 of 2015
// to 2029. They are drawn apart, so since may lie after until and no dated line counts.
SummaryRequest requestOf(std::mt19937_64& random) {
  SummaryRequest request;
  if (random() % 3 == 0)
    request.since = 20000000 + static_cast<LogDay>(random() % 30) * 10000 + 101;
  if (random() % 3 == 0)
    request.until = 20150000 + static_cast<LogDay>(random() % 15) * 10000 + 1231;
  return request;
}

TEST(LogTallyProperty, TalliesAsTheReadingItReplaced) {
  const std::uint64_t seed = std::random_device{}();
  std::mt19937_64 random(seed);
  for (int round = 0; round < 300; ++round) {
    const std::size_t files = 1 + random() % 3;
    std::vector<std::string> logs;
    for (std::size_t i = 0; i < files; ++i) logs.push_back(generatedLog(random, random() % 200));
    const SummaryRequest request = requestOf(random);
    if (tallied(logs, request) == expected(logs, request)) continue;
    // The smallest failing log: drop lines while it still fails.
    for (std::string& log : logs) {
      // Takes out one line at a time. log refers into logs, so the trial is what both readers see.
      // If the tallies now agree, the line was needed: it is put back and skipped. Otherwise it
      // stays out, and at already points to the line that moved up.
      for (std::size_t at = 0; at < log.size();) {
        // Without a further LF, find returns its largest value and the minimum falls on the last
        // byte, so the unfinished last line is dropped whole.
        const std::size_t end = std::min(log.find('\n', at), log.size() - 1);
        std::string shorter = log;
        shorter.erase(at, end + 1 - at);
        const std::string kept = log;
        log = shorter;
        if (tallied(logs, request) == expected(logs, request)) {
          log = kept;
          at = end + 1;
        }
      }
    }
    std::string shown;
    for (const std::string& log : logs) {
      for (const unsigned char c : log) {
        const char hex[] = "0123456789ABCDEF";
        // Other bytes are shown as two hex digits, so a CR reads \x0D and the log can be copied
        // from the output.
        shown += (c >= 0x20 && c < 0x7f) ? std::string(1, static_cast<char>(c))
                                         : std::string("\\x") + hex[c >> 4] + hex[c & 15];
      }
      shown += "\n--- next file\n";
    }
    FAIL() << "seed " << seed << ", round " << round << ": the tallies differ for\n" << shown;
  }
  std::cout << "seed " << seed << "\n";
}

// Lines across the reader's blocks, and longer than it keeps: a log of a few
// megabytes, one of its lines far longer than any the program writes.
TEST(LogTallyProperty, TalliesAsTheReadingItReplacedAcrossBlocks) {
  const std::uint64_t seed = std::random_device{}();
  std::mt19937_64 random(seed);
  std::string log = generatedLog(random, 40000);
  // The insertion point usually falls inside a line, whose first half then runs into the x's. At
  // 100 KiB the line exceeds the 64 KiB that the reference keeps.
  log.insert(log.size() / 2, std::string(100 * 1024, 'x') + "\r\n");
  log += generatedLog(random, 20000);
  const SummaryRequest request{};
  // Only the seed is printed on failure; a log of this size is neither shrunk nor shown.
  EXPECT_TRUE(tallied({log}, request) == expected({log}, request)) << "seed " << seed;
}

}  // namespace
}  // namespace tolvarn
