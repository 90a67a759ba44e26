// tolvarn-hook passes the program's options on: its usage and the `case`
// that takes its arguments name the options of the program's table, and
// the rules it repeats of the program's are the program's.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "input/FaxLogRecord.h"
#include "output/ConsoleReport.h"
#include "operator/OptionTable.h"

namespace tolvarn {
namespace {

// The options only the hook has: a sender id normalised, and the two calls
// it makes of itself as an editor.
const std::set<std::string> HookOnly{"--normalise", "--edit-relay", "--edit-normalised"};
// The options of the program that the hook gives it from its settings
// (RUN_TIMEOUT), never from its caller.
const std::set<std::string> HookSets{"--time-limit"};

std::string hookScript() {
  std::ifstream in(TOLVARN_HOOK_SOURCE, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The body of the shell function `name`, up to the brace that closes it.
std::string functionBody(const std::string& script, const std::string& name) {
  const std::size_t start = script.find("\n" + name + "() {\n");
  if (start == std::string::npos) return {};
  const std::size_t end = script.find("\n}\n", start);
  return script.substr(start, end - start);
}

// The case that takes the hook's arguments: from its last `case $#:$1 in`.
std::string argumentCase(const std::string& script) {
  const std::size_t start = script.rfind("case $#:$1 in");
  if (start == std::string::npos) return {};
  return script.substr(start, script.find("\nesac", start) - start);
}

std::set<std::string> longOptionsIn(const std::string& text) {
  std::set<std::string> options;
  const std::regex option("--[a-z][a-z-]*");
  for (std::sregex_iterator it(text.begin(), text.end(), option), end; it != end; ++it) {
    options.insert(it->str());
  }
  return options;
}

// The long options of the table that a caller gives the hook as it gives them the program.
std::set<std::string> programOptions() {
  std::set<std::string> options;
  for (const OptionRow& row : optionTable()) {
    if (std::string_view(row.name).starts_with("--") && HookSets.count(std::string(row.name)) == 0) {
      options.emplace(row.name);
    }
  }
  return options;
}

TEST(HookUsage, NamesEveryOptionOfTheProgramAndNoOther) {
  const std::string script = hookScript();
  ASSERT_FALSE(script.empty()) << TOLVARN_HOOK_SOURCE;
  std::set<std::string> usage = longOptionsIn(functionBody(script, "usage_text"));
  ASSERT_FALSE(usage.empty());
  for (const std::string& own : HookOnly) usage.erase(own);
  EXPECT_EQ(usage, programOptions());
}

TEST(HookUsage, ArgumentCaseTakesEveryActionOfTheProgram) {
  const std::set<std::string> taken = longOptionsIn(argumentCase(hookScript()));
  ASSERT_FALSE(taken.empty());
  for (const OptionRow& row : optionTable()) {
    if (row.modifier || !std::string_view(row.name).starts_with("--")) continue;
    EXPECT_EQ(taken.count(std::string(row.name)), 1U) << row.name;
  }
  for (const std::string& option : taken) {
    if (HookOnly.count(option) != 0) continue;
    const OptionRow* row = optionNamed(option);
    ASSERT_NE(row, nullptr) << option;
    EXPECT_FALSE(row->modifier) << option;
  }
}

// The hook cuts a received id to what the program compares: every length
// it tests and every pattern of single bytes it cuts with is the sender
// id's columns.
TEST(HookUsage, NormalisesToTheColumnsOfASenderId) {
  const std::string body = functionBody(hookScript(), "normalise");
  ASSERT_FALSE(body.empty());
  const std::string columns = std::to_string(SenderIdColumns);
  const std::regex length("-gt ([0-9]+)");
  int lengths = 0;
  for (std::sregex_iterator it(body.begin(), body.end(), length), end; it != end; ++it) {
    EXPECT_EQ((*it)[1].str(), columns);
    ++lengths;
  }
  EXPECT_EQ(lengths, 2);
  const std::regex bytes("\\?{2,}");
  int patterns = 0;
  for (std::sregex_iterator it(body.begin(), body.end(), bytes), end; it != end; ++it) {
    EXPECT_EQ(it->length(), static_cast<std::ptrdiff_t>(SenderIdColumns));
    ++patterns;
  }
  EXPECT_EQ(patterns, 2);
  EXPECT_THAT(body, ::testing::HasSubstr("the " + columns + " columns the program"));
}

// A run decided when it exits 1 or 2 and its report closes with the line
// for that code: the hook reads that line as the run writes it.
TEST(HookUsage, ReadsTheClosingLineOfTheReport) {
  const std::string body = functionBody(hookScript(), "decided");
  ASSERT_FALSE(body.empty());
  std::string line = exitLine(ExitStatus::Forward);
  line.replace(line.rfind('1'), 1, "$code");
  EXPECT_THAT(body, ::testing::HasSubstr("\"" + line + "$(printf '\\r')\""));
}

}  // namespace
}  // namespace tolvarn
