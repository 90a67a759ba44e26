/*
 * Turns a finished log tally into the summary, as plain text or as CSV. writeSummaryReport chooses
 * the shape: CSV rows alone, or a head of totals followed by the senders or by periods drawn as
 * bars. All text goes through one ReportText, which passes it to the caller's writer in parts, so
 * the last part leaves only with the closing flush. summaryReport takes the same path with a
 * writer that collects the parts in a string.
 */
#include "summary/SummaryReport.h"

#include <algorithm>
#include <map>
#include <vector>

#include "core/Printable.h"
#include "summary/Periods.h"

namespace tolvarn {

namespace {

constexpr std::size_t SendersOnTerminal = 20;
constexpr std::size_t SenderColumn = 14;  // twelve columns and their quotes
constexpr std::size_t CountColumn = 9;
constexpr char ForwardedMark = '=';
constexpr char HeldMark = '#';

using Sender = SenderEntry;

// The report's text, handed on in parts as it grows, so that the report of
// a million senders is never held whole.
class ReportText {
 public:
  // Keeps a reference to the writer, which must therefore outlive this object.
  explicit ReportText(const ReportWriter& write) : write_(write) {}
  ReportText& operator+=(std::string_view text) {
    buffer_ += text;
    // Text is added whole before the size is tested, so a part can be longer than PartSize: 65,000
    // bytes held and 1,000 added go out as one part of 66,000.
    if (buffer_.size() >= PartSize) flush();
    return *this;
  }
  // Sends what is left below PartSize. With nothing held the writer is not called, so it never
  // gets an empty part.
  void flush() {
    if (buffer_.empty()) return;
    // The writer sees a view of the buffer, which is cleared right after the call, so it must copy
    // whatever it wants to keep.
    write_(buffer_);
    buffer_.clear();
  }

 private:
  static constexpr std::size_t PartSize = 64 * 1024;
  const ReportWriter& write_;
  std::string buffer_;
};

// Text wider than the column comes back whole: a long value pushes the columns after it to the
// right and loses nothing.
std::string padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::string rightAligned(const std::string& text, std::size_t width) {
  // The widths are compared before they are subtracted because the type is unsigned: a text longer
  // than the width would otherwise ask for a huge run of blanks.
  return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

std::string count(std::uint64_t value) { return rightAligned(std::to_string(value), CountColumn); }

// Quotes make an empty id, or blanks at its ends, visible in the table. The test for empty comes
// first, since front() and back() need a character.
std::string shownId(const std::string& id) {
  if (id.empty() || id.front() == ' ' || id.back() == ' ') return inQuotes(id);
  return printable(id);
}

// Most faxes first; of two alike, the smaller id first.
std::vector<const Sender*> sendersInOrder(const LogTally& tally) {
  // These point at entries inside the tally's table, so the order is usable only as long as the
  // tally is.
  std::vector<const Sender*> order = tally.senders.entries();
  std::sort(order.begin(), order.end(), [](const Sender* a, const Sender* b) {
    const std::uint64_t totalA = a->tally.forwarded + a->tally.held;
    const std::uint64_t totalB = b->tally.forwarded + b->tally.held;
    if (totalA != totalB) return totalA > totalB;
    // The table gives its entries in no order, so the id must settle ties for equal tallies to
    // give equal reports. A sender with 3 forwarded and 2 held ties with one that has 5 forwarded.
    return a->id() < b->id();
  });
  return order;
}

// An unreadable list is no "no": the answer is then an empty cell in CSV and "?" in the table. The
// id is looked up as logged, not in its printable form.
std::string onListText(const ListNow& list, const std::string& id, bool csv) {
  if (!list.entries) return csv ? "" : "?";
  return list.entries->count(id) != 0 ? "yes" : "no";
}

// A line of --by-day, --by-week or --by-month.
struct PeriodTally {
  std::string label;
  std::uint64_t forwarded = 0;
  std::uint64_t held = 0;
  bool partial = false;  // the bounds given cut it
};

// The days' counts gathered by period, in order: labels sort as periods do
// (a day past its month's end, which the log's date allows, goes to the
// week it runs into).
std::vector<PeriodTally> periodsOf(const LogTally& tally, const SummaryRequest& request) {
  std::map<std::string, PeriodTally> byLabel;
  for (const auto& [day, counts] : tally.days) {
    const Period period = periodOf(day, request.grouping);
    // Both bounds are inclusive, so one that falls on the period's own first or last day cuts
    // nothing. A month is partial with --since on its 2nd, but whole with --since on its 1st.
    const bool partial = (request.since && *request.since > period.first) ||
                         (request.until && *request.until < period.last);
    // The first day of a label creates the entry with zero counts and sets its partial flag; later
    // days find that entry and only add to it. A period without a day in the tally gets no line at
    // all.
    PeriodTally& tallied =
        byLabel.try_emplace(period.label, PeriodTally{period.label, 0, 0, partial}).first->second;
    tallied.forwarded += counts.forwarded;
    tallied.held += counts.held;
  }
  std::vector<PeriodTally> periods;
  periods.reserve(byLabel.size());
  for (auto& [label, period] : byLabel) periods.push_back(std::move(period));
  return periods;
}

// Compares characters directly, as std::isdigit depends on the locale and is undefined for a
// negative char.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A phone number as a fax machine sends it: "+", digits, blanks, and "-"
// between two digits.
bool isPhoneNumber(std::string_view field) {
  bool digit = false;
  for (std::size_t i = 0; i < field.size(); ++i) {
    const char c = field[i];
    if (isDigit(c)) {
      digit = true;
    } else if (c == '-') {
      // The tests for the first and last place come before the neighbours are read, which keeps
      // both indexes inside the field. "12-34" passes, while "-1", "1-" and "1--2" do not.
      if (i == 0 || i + 1 == field.size() || !isDigit(field[i - 1]) || !isDigit(field[i + 1])) {
        return false;
      }
    } else if (c != '+' && c != ' ') {
      return false;
    }
  }
  // Signs and blanks alone make no number, so a lone "+" is still guarded.
  return digit;
}

// A sender id is text from a remote fax machine: a cell that a spreadsheet
// would take for a formula gets a leading "'", unless it is a phone number.
std::string guardedCell(const std::string& field) {
  // Only the first character counts. "+49 30 1234" stays as it is, being a phone number, while
  // "=1+1" becomes "'=1+1" and "-5" becomes "'-5".
  if (field.empty() || std::string_view("=+-@\t\r").find(field.front()) == std::string_view::npos ||
      isPhoneNumber(field)) {
    return field;
  }
  return "'" + field;
}

// RFC 4180: a field in double quotes when it holds a comma, a quote, a line
// end or blanks at its ends; records end in CR LF.
std::string csvField(const std::string& cell) {
  // The guard comes before the quoting so that its "'" lands inside the quotes, as part of the
  // value: =A,B is written "'=A,B".
  const std::string field = guardedCell(cell);
  const bool quoted = field.find_first_of(",\"\r\n") != std::string::npos ||
                      (!field.empty() && (field.front() == ' ' || field.back() == ' '));
  if (!quoted) return field;
  std::string out = "\"";
  for (char c : field) {
    // A quote inside a quoted field is doubled, so a"b is written "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string csvRecord(std::initializer_list<std::string> fields) {
  std::string out;
  bool first = true;
  for (const std::string& field : fields) {
    if (!first) out += ',';
    out += csvField(field);
    first = false;
  }
  return out + "\r\n";
}

void csvReport(const LogTally& tally, const SummaryRequest& request, const ListNow& list,
               ReportText& out) {
  // Days have no partial column: the bounds are whole days, so a day is never cut.
  if (request.grouping == Grouping::Day) {
    out += csvRecord({"day", "forwarded", "held"});
    for (const auto& [day, counts] : tally.days) {
      out +=
          csvRecord({dayText(day), std::to_string(counts.forwarded), std::to_string(counts.held)});
    }
    return;
  }
  if (request.grouping != Grouping::Senders) {
    out += csvRecord(
        {request.grouping == Grouping::Week ? "week" : "month", "forwarded", "held", "partial"});
    for (const PeriodTally& period : periodsOf(tally, request)) {
      out += csvRecord({period.label, std::to_string(period.forwarded), std::to_string(period.held),
                        period.partial ? "yes" : "no"});
    }
    return;
  }
  out += csvRecord({"sender", "forwarded", "held", "first_seen", "last_seen", "on_list"});
  // CSV lists all the senders; the limit of SendersOnTerminal belongs to the table alone.
  for (const Sender* sender : sendersInOrder(tally)) {
    const SenderTally& counts = sender->tally;
    const std::string id(sender->id());
    out +=
        csvRecord({id, std::to_string(counts.forwarded), std::to_string(counts.held),
                   momentText(counts.first), momentText(counts.last), onListText(list, id, true)});
  }
}

std::string plural(std::uint64_t value, const std::string& one, const std::string& more) {
  return std::to_string(value) + " " + (value == 1 ? one : more);
}

std::string headReport(const LogTally& tally) {
  std::string out = "period: ";
  // A first day of 0 stands for a log in which no line had a date.
  out += tally.firstDay == 0 ? std::string("none, no dated line")
                             : dayText(tally.firstDay) + " to " + dayText(tally.lastDay);
  out += "\nlog started anew: " + plural(tally.headers, "time", "times") + "\n";
  out += "forwarded: " + plural(tally.forwarded, "fax", "faxes") + "\n";
  out += "held: " + plural(tally.held, "fax", "faxes") + "\n";
  std::uint64_t failures = 0;
  for (const auto& [message, times] : tally.failures) failures += times;
  out += "failures: " + std::to_string(failures) + "\n";
  std::vector<std::pair<std::string, std::uint64_t>> byCount(tally.failures.begin(),
                                                             tally.failures.end());
  // The sort is stable, so messages with equal counts stay in the order the tally holds them.
  std::stable_sort(byCount.begin(), byCount.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  for (const auto& [message, times] : byCount) {
    out += count(times) + "  " + printable(message) + "\n";
  }
  if (tally.unknownLines > 0) {
    out += "lines not understood: " + std::to_string(tally.unknownLines) +
           ", the first of them line " + std::to_string(tally.firstUnknownLine) + " of " +
           printable(tally.firstUnknownSource) + "\n";
  }
  return out;
}

void sendersReport(const LogTally& tally, const ListNow& list, const ReportTarget& target,
                   ReportText& out) {
  // Appended piece by piece: GCC 12 at -O3 takes "\n" + a temporary for an
  // overlapping copy.
  out += "\n";
  out += padded("sender", SenderColumn);
  // The 11 is CountColumn and the two blanks that each row puts before its first count, so the
  // heading ends above the numbers.
  out += rightAligned("forwarded", 11) + rightAligned("held", CountColumn) + "  " +
         padded("first seen", 21) + padded("last seen", 21) + "on the list\n";
  const std::vector<const Sender*> order = sendersInOrder(tally);
  const std::size_t shown =
      target.terminal ? std::min(order.size(), SendersOnTerminal) : order.size();
  for (std::size_t i = 0; i < shown; ++i) {
    const SenderTally& counts = order[i]->tally;
    const std::string id(order[i]->id());
    out += padded(shownId(id), SenderColumn) + "  " + count(counts.forwarded) + count(counts.held) +
           "  " + momentText(counts.first) + "  " + momentText(counts.last) + "  " +
           onListText(list, id, false) + "\n";
  }
  if (shown < order.size()) {
    out += "and " + plural(order.size() - shown, "sender", "senders") +
           " more (all of them when standard output is no terminal, or with --csv)\n";
  }
  // The reason is given once below the table, and only if there was a row to show a "?".
  if (!list.entries && !order.empty()) out += "on the list: ? (" + list.unreadable + ")\n";
}

// Scales a count to the bar's room, rounding down but leaving at least one mark for a count above
// zero. With a room of 47 and a most of 100, 99 faxes get 46 marks and 1 fax gets 1. Those two
// bars fill the room exactly: a period's total is at most `most`, so its bars never outgrow the
// room. The division is reached only when `most` exceeds the room, so never with zero.
std::size_t marks(std::uint64_t faxes, std::uint64_t most, std::size_t room) {
  if (faxes == 0) return 0;
  if (most <= room) return faxes;
  return std::max<std::size_t>(1, faxes * room / most);
}

std::string_view periodName(Grouping grouping) {
  switch (grouping) {
    case Grouping::Week:
      return "week";
    case Grouping::Month:
      return "month";
    case Grouping::Day:
    case Grouping::Senders:
      break;
  }
  return "day";
}

// The days the bars stand for: from the bound given, else the first day
// counted, to the bound given, else the last.
std::string periodText(const LogTally& tally, const SummaryRequest& request) {
  // A bound given wins over the days counted, so the heading names the span asked for even where
  // its edges hold no fax.
  const LogDay first = request.since ? *request.since : tally.firstDay;
  const LogDay last = request.until ? *request.until : tally.lastDay;
  // One zero is enough: with --since alone and no dated line, the last day is still 0.
  if (first == 0 || last == 0) return "no dated line";
  return dayText(first) + " to " + dayText(last);
}

std::string periodsReport(const LogTally& tally, const SummaryRequest& request,
                          const ReportTarget& target) {
  const std::string_view name = periodName(request.grouping);
  // The head is 10 + 11 + 9 + 2 = 32 wide, the same as the text before the bars in each row, so
  // its size also tells where the bars begin.
  const std::string head = padded(std::string(name), 10) + rightAligned("forwarded", 11) +
                           rightAligned("held", CountColumn) + "  ";
  const std::vector<PeriodTally> periods = periodsOf(tally, request);
  std::uint64_t most = 0;
  bool anyPartial = false;
  // A first pass, because the scale line and the length of each bar depend on the largest total.
  for (const PeriodTally& period : periods) {
    most = std::max(most, period.forwarded + period.held);
    anyPartial = anyPartial || period.partial;
  }
  // The floor of 40 is applied while the number is still signed, so a zero or negative width
  // cannot turn into a huge one. It also keeps the subtraction below from wrapping: 40 columns
  // leave a room of 7, and 80 leave 47, with the last column free.
  const std::size_t columns = static_cast<std::size_t>(std::max(target.columns, 40));
  const std::size_t room = columns - head.size() - 1;
  std::string out = "\nby " + std::string(name) + ", " + periodText(tally, request) + "\nscale: ";
  out += most <= room ? std::string("one mark a fax")
                      : std::to_string(room) + " marks for " + plural(most, "fax", "faxes");
  out += "\n" + head + std::string(1, ForwardedMark) + " forwarded, " + std::string(1, HeldMark) +
         " held\n";
  for (const PeriodTally& period : periods) {
    // The star is added before the padding, so a partial period keeps its counts in line.
    out += padded(period.label + (period.partial ? "*" : ""), 10) + "  " + count(period.forwarded) +
           count(period.held) + "  " +
           std::string(marks(period.forwarded, most, room), ForwardedMark) +
           std::string(marks(period.held, most, room), HeldMark) + "\n";
  }
  if (anyPartial) {
    out += "* partial: the " + std::string(name) + " is cut by --since or --until\n";
  }
  return out;
}

}  // namespace

void writeSummaryReport(const LogTally& tally, const SummaryRequest& request, const ListNow& list,
                        const ReportTarget& target, const ReportWriter& write) {
  ReportText out(write);
  if (request.csv) {
    csvReport(tally, request, list, out);
  } else {
    out += headReport(tally);
    if (request.grouping == Grouping::Senders) {
      sendersReport(tally, list, target, out);
    } else {
      out += periodsReport(tally, request, target);
    }
  }
  // A report shorter than PartSize reaches the writer only here.
  out.flush();
}

std::string summaryReport(const LogTally& tally, const SummaryRequest& request, const ListNow& list,
                          const ReportTarget& target) {
  std::string text;
  writeSummaryReport(tally, request, list, target, [&](std::string_view part) { text += part; });
  return text;
}

}  // namespace tolvarn
