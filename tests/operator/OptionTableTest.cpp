// The table of options against what reads it: the help and usage show every
// option, the parser takes each in its forms and refuses what is not written
// out whole, and a modifier goes only with its action.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "operator/CommandLine.h"
#include "operator/HelpText.h"
#include "operator/OptionTable.h"

namespace tolvarn {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Takes the words by value, so a test can pass a braced list or a temporary and commandOf still
// gets a named vector.
Command commandOfWords(std::vector<std::string> words) { return commandOf(words); }

// Help may have more than one row. The one named --help is the row rowOf is expected to give; the
// others are let off the one-row-per-action check and need not stand in the usage line.
bool isHelpAlias(const OptionRow& row) { return row.action == Action::Help && row.name != "--help"; }

// A value the option takes.
std::string valueFor(const OptionRow& row) {
  if (row.value.empty()) return "";
  // Only --time-limit gets a number; any other option with a value is given a date. A new option
  // whose value is neither needs its own case here, or the tests built on this helper will see it
  // refused.
  return row.name == "--time-limit" ? "60" : "2026-12-23";
}

// A modifier of the plain run, which goes with every action.
bool modifiesEveryAction(const OptionRow& row) { return row.modifier && row.action == Action::Run; }

// The words that ask for a row: the row itself, after its action when it is a modifier.
std::vector<std::string> wordsFor(const OptionRow& row) {
  std::vector<std::string> words;
  // The action comes first, since a modifier without its action is refused. For a modifier of the
  // plain run the action's name is empty, so the first word is an empty string.
  if (row.modifier) words.emplace_back(rowOf(row.action).name);
  words.emplace_back(row.name);
  if (!row.value.empty()) words.push_back(valueFor(row));
  if (row.operands == Operands::Ids) words.emplace_back("+4912345");
  return words;
}

TEST(OptionTable, NamesAreUniqueAndEachActionHasOneRow) {
  for (const OptionRow& row : optionTable()) {
    // Comparing addresses rather than names is what proves uniqueness: of two rows with the same
    // name, the lookup could return only one, and the other would fail here.
    EXPECT_EQ(optionNamed(row.name), &row) << row.name;
    // A modifier carries the action it belongs to, so it shares that action with the action's own
    // row and must be left out.
    if (!row.modifier && !isHelpAlias(row)) {
      EXPECT_EQ(&rowOf(row.action), &row) << row.name;
    }
  }
  // A name that is not in the table gives null, which AbbreviationsAreRefused relies on to tell a
  // mere start from an option.
  EXPECT_EQ(optionNamed("--sum"), nullptr);
}

TEST(OptionTable, HelpAndUsageShowEveryOption) {
  const std::string help(helpText("vi"));
  const std::string usage(usageLine());
  EXPECT_THAT(help, StartsWith(usage));
  for (const OptionRow& row : optionTable()) {
    EXPECT_THAT(help, HasSubstr(std::string(row.name))) << row.name;
    if (!isHelpAlias(row)) {
      EXPECT_THAT(usage, HasSubstr(std::string(row.name))) << row.name;
    }
    // back() needs at least one character, so a row without help text is passed over. The language
    // given to helpLines must be the one helpText got above, or the lines would not be found.
    if (!row.help.empty()) {
      EXPECT_EQ(row.help.back(), '\n') << row.name;
      EXPECT_THAT(help, HasSubstr(helpLines(row, "vi"))) << row.name;
    }
  }
}

TEST(OptionTable, EachOptionAsksForItsAction) {
  for (const OptionRow& row : optionTable()) {
    const Command command = commandOfWords(wordsFor(row));
    EXPECT_FALSE(command.refused()) << row.name << ": " << command.refusal;
    EXPECT_EQ(command.action, row.action) << row.name;
  }
}

TEST(OptionTable, ValuesTakeBothFormsAndAreNeeded) {
  for (const OptionRow& row : optionTable()) {
    const std::string name(row.name);
    const std::string action(rowOf(row.action).name);
    if (row.value.empty()) {
      // Only long names are tried with "=". An option --name that takes no value, given as
      // --name=x, must be refused with the whole word quoted: "--name takes no value (--name=x)".
      if (!name.starts_with("--")) continue;
      const Command given = commandOfWords({name + "=x"});
      EXPECT_EQ(given.refusal, name + " takes no value (" + name + "=x)");
      continue;
    }
    const Command joined = commandOfWords({action, name + "=" + valueFor(row)});
    const Command apart = commandOfWords({action, name, valueFor(row)});
    EXPECT_FALSE(joined.refused()) << joined.refusal;
    // The value joined by "=" and the value in a word of its own must set the same bounds.
    EXPECT_EQ(joined.summary.since, apart.summary.since) << name;
    EXPECT_EQ(joined.summary.until, apart.summary.until) << name;
    EXPECT_EQ(commandOfWords({action, name}).refusal, name + " needs " + std::string(row.value));
    // Nothing after the "=" counts as no value, and gives the same refusal as the option standing
    // last.
    EXPECT_EQ(commandOfWords({action, name + "="}).refusal,
              name + " needs " + std::string(row.value));
  }
}

// No abbreviation is taken: each shorter start of a long option is refused,
// naming the options it begins.
TEST(OptionTable, AbbreviationsAreRefused) {
  for (const OptionRow& row : optionTable()) {
    const std::string name(row.name);
    if (!name.starts_with("--")) continue;
    // Starts at three characters, the dashes and one letter, and stops short of the whole name:
    // --help is tried as --h, --he and --hel.
    for (std::size_t length = 3; length < name.size(); ++length) {
      const std::string start = name.substr(0, length);
      // A start that is itself the whole name of another option is valid and not an abbreviation.
      if (optionNamed(start) != nullptr) continue;
      const Command command = commandOfWords({start});
      EXPECT_THAT(command.refusal, StartsWith("unknown option " + start + " (options are written "
                                              "out whole: "))
          << start;
      EXPECT_THAT(command.refusal, HasSubstr(name)) << start;
    }
  }
}

TEST(OptionTable, AModifierGoesOnlyWithItsAction) {
  for (const OptionRow& row : optionTable()) {
    if (!row.modifier || modifiesEveryAction(row)) continue;
    std::vector<std::string> words{std::string(row.name)};
    if (!row.value.empty()) words.push_back(valueFor(row));
    // With no action among the words the modifier stands with the plain run, and is refused for
    // it.
    EXPECT_EQ(commandOfWords(words).refusal,
              std::string(row.name) + " goes only with " + std::string(rowOf(row.action).name));
    // The same words after an action of another kind get the same refusal. This holds as long as
    // no modifier tested here belongs to --list.
    words.insert(words.begin(), "--list");
    EXPECT_EQ(commandOfWords(words).refusal,
              std::string(row.name) + " goes only with " + std::string(rowOf(row.action).name));
  }
}

TEST(OptionTable, AModifierOfTheRunGoesWithEveryAction) {
  for (const OptionRow& modifier : optionTable()) {
    if (!modifiesEveryAction(modifier)) continue;
    for (const OptionRow& row : optionTable()) {
      if (row.modifier) continue;
      std::vector<std::string> words = wordsFor(row);
      // The modifier goes in front of the action, and must neither be refused nor change which
      // action is chosen. Its value is inserted unconditionally, so the modifiers reached here are
      // expected to take one.
      words.insert(words.begin(), {std::string(modifier.name), valueFor(modifier)});
      const Command command = commandOfWords(words);
      EXPECT_FALSE(command.refused()) << row.name << ": " << command.refusal;
      EXPECT_EQ(command.action, row.action) << row.name;
    }
  }
}

TEST(OptionTable, TwoActionsDoNotGoTogether) {
  for (const OptionRow& first : optionTable()) {
    for (const OptionRow& second : optionTable()) {
      // The two loops give each pair in both orders, and the refusal must name the options in the
      // order they were written.
      if (first.modifier || second.modifier || first.action == second.action) continue;
      // Help and version win over other actions instead of clashing with them, as
      // HelpAndVersionComeFirst checks.
      if (first.action == Action::Help || first.action == Action::Version) continue;
      if (second.action == Action::Help || second.action == Action::Version) continue;
      std::vector<std::string> words{std::string(first.name), std::string(second.name)};
      // Only the second option is given an id. The first may lack one it takes, and the clash must
      // still be what is reported.
      if (second.operands == Operands::Ids) words.emplace_back("+4912345");
      EXPECT_EQ(commandOfWords(words).refusal,
                std::string(first.name) + " and " + std::string(second.name) +
                    " do not go together");
    }
  }
}

// --help before --version before every other, wherever they stand.
TEST(OptionTable, HelpAndVersionComeFirst) {
  for (const OptionRow& row : optionTable()) {
    if (row.action == Action::Help || row.action == Action::Version) continue;
    std::vector<std::string> words = wordsFor(row);
    words.emplace_back("--version");
    EXPECT_EQ(commandOfWords(words).action, Action::Version) << row.name;
    // The words now hold the row's own, then --version, then -h: help wins although it stands
    // last.
    words.emplace_back("-h");
    EXPECT_EQ(commandOfWords(words).action, Action::Help) << row.name;
  }
}

// Pins the needs of a few rows by hand, since the loops above compare the table only with its
// readers. An empty terminal text means that no terminal is needed.
TEST(OptionTable, ThePlainRunNeedsTheSetupAndNoTerminal) {
  EXPECT_EQ(rowOf(Action::Run).name, "");
  EXPECT_TRUE(rowOf(Action::Run).needs.configuration);
  EXPECT_TRUE(rowOf(Action::Run).needs.terminal.empty());
  EXPECT_FALSE(rowOf(Action::Edit).needs.terminal.empty());
  EXPECT_TRUE(rowOf(Action::Hold).needs.lock);
  EXPECT_FALSE(rowOf(Action::List).needs.lock);
}

}  // namespace
}  // namespace tolvarn
