#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/ExitStatus.h"
#include "core/Printable.h"

namespace tolvarn {

// What the setup checker prints: where each file lies, then every finding
// with its fix, then the verdict. Errors are what makes a run fail, warnings
// what looks wrong though a run would decide, notes what is worth knowing.
class CheckReport {
 public:
  explicit CheckReport(BeyondAscii beyond = BeyondAscii::Escaped) : beyond_(beyond) {}

  // A name or item of the setup as the report shows it, and the same in
  // quotes: its bytes beyond ASCII as the host shows them.
  std::string shown(std::string_view text) const { return printable(text, beyond_); }
  std::string quoted(std::string_view text) const { return inQuotes(text, beyond_); }

  void place(std::string line) { places_.push_back(std::move(line)); }
  void error(std::string what, std::string fix) { add("error", std::move(what), std::move(fix)); }
  void warning(std::string what, std::string fix) {
    add("warning", std::move(what), std::move(fix));
  }
  void note(std::string what) { add("note", std::move(what), {}); }
  void decision(std::string line) { decisions_.push_back(std::move(line)); }

  // Answered when a run would decide and nothing looks wrong, Doubtful when
  // it would decide but something looks wrong, Failed when it would fail.
  ExitStatus status() const;
  std::string text() const;

 private:
  void add(std::string_view kind, std::string what, std::string fix);

  BeyondAscii beyond_;
  std::vector<std::string> places_;
  std::vector<std::string> findings_;
  std::vector<std::string> decisions_;
  int errors_ = 0;
  int warnings_ = 0;
};

// "3", "3 and 7", "3, 7, 9 and 12", "3, 7, 9, 12, 15 and 4 more".
std::string listOf(const std::vector<std::size_t>& numbers);

}  // namespace tolvarn
