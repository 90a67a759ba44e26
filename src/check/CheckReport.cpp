/*
 * Turns findings into finished lines as they arrive and joins them into the report when asked. Two
 * counters kept along the way decide both the exit status and the result line, with an error
 * outweighing warnings, so the two must test them in the same order.
 */
#include "check/CheckReport.h"

namespace tolvarn {

namespace {

constexpr std::size_t ListedNumbers = 5;

}  // namespace

void CheckReport::add(std::string_view kind, std::string what, std::string fix) {
  // A note raises neither counter, so it appears in the text without changing the verdict.
  if (kind == "error") ++errors_;
  if (kind == "warning") ++warnings_;
  std::string finding = std::string(kind) + ": " + what + "\n";
  if (!fix.empty()) finding += "  fix: " + fix + "\n";
  findings_.push_back(std::move(finding));
}

ExitStatus CheckReport::status() const {
  if (errors_ > 0) return ExitStatus::Failed;
  return warnings_ > 0 ? ExitStatus::Doubtful : ExitStatus::Answered;
}

std::string CheckReport::text() const {
  std::string out;
  for (const std::string& line : places_) out += line + "\n";
  for (const std::string& finding : findings_) out += finding;
  for (const std::string& line : decisions_) out += line + "\n";
  if (errors_ > 0) {
    out += "result: a run would fail\n";
  } else if (warnings_ > 0) {
    out += "result: a run would decide, but something looks wrong\n";
  } else {
    out += "result: nothing looks wrong\n";
  }
  return out;
}

std::string listOf(const std::vector<std::size_t>& numbers) {
  std::string out;
  const std::size_t shown = numbers.size() > ListedNumbers ? ListedNumbers : numbers.size();
  for (std::size_t i = 0; i < shown; ++i) {
    // "and" joins the last number only when none is left out. Seven numbers show five with commas
    // and end in "and 2 more"; an empty list gives empty text.
    if (i > 0) out += i + 1 == numbers.size() ? " and " : ", ";
    out += std::to_string(numbers[i]);
  }
  if (numbers.size() > shown) out += " and " + std::to_string(numbers.size() - shown) + " more";
  return out;
}

}  // namespace tolvarn
