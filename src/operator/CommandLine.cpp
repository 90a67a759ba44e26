/*
 * Turns the argument list into one Command: an action with its operands and settings, or a
 * refusal. The arguments arrive as words already matched against the option table, and each is
 * filed into the reader's fields. What depends on the whole line, such as whether a modifier fits
 * the action, is decided after the last word, so a modifier may stand before its action. Nothing
 * is printed or run here: refusals and notes go back as text.
 */
#include "operator/CommandLine.h"

#include <charconv>
#include <optional>

#include "core/Printable.h"
#include "operator/OptionWords.h"

namespace tolvarn {

namespace {

std::optional<Grouping> groupingNamed(std::string_view name) {
  if (name == "--by-day") return Grouping::Day;
  if (name == "--by-week") return Grouping::Week;
  if (name == "--by-month") return Grouping::Month;
  return std::nullopt;
}

// A number of seconds in decimal digits, 1 to 999999999 (no sign, no
// leading zero); nothing for any other text.
std::optional<std::chrono::seconds> secondsOf(std::string_view text) {
  constexpr std::size_t MostDigits = 9;
  // The first digit rules out a sign, "0" and "007". Nine digits at most keep the number below
  // 2^32, so it fits an unsigned long of 32 bits too.
  if (text.empty() || text.size() > MostDigits || text.front() < '1' || text.front() > '9') {
    return std::nullopt;
  }
  unsigned long count = 0;
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), count);
  // from_chars stops at the first character that is no digit and still succeeds: "12x" gives 12
  // with `end` on the x, so the end has to be compared as well.
  if (failure != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return std::chrono::seconds(count);
}

// Reads the words in one pass; the first fault found is the refusal.
class CommandReader {
 public:
  Command read(std::span<const std::string> arguments) {
    for (const OptionWord& word : optionWords(arguments, optionTable())) {
      take(word);
      // Checked before help_ and version_ are looked at, so a faulty word is refused even when
      // --help stands in front of it.
      if (!refusal_.empty()) return refused(refusal_);
    }
    if (help_) return {Action::Help, {}, {}, {}, {}, {}};
    if (version_) return {Action::Version, {}, {}, {}, {}, {}};
    const Action action = action_ ? action_->action : Action::Run;
    // With no action named the action is Run, so a lone --csv is refused here instead of starting
    // a run.
    if (modifier_ != nullptr && modifier_->action != action) {
      return refused(std::string(modifier_->name) + " goes only with " +
                     std::string(rowOf(modifier_->action).name));
    }
    Command command;
    command.action = action;
    const Operands operands = action_ ? action_->operands : Operands::None;
    if (operands == Operands::Files) {
      summary_.files = operands_;
    } else if (operands == Operands::Ids) {
      if (operands_.empty()) {
        return refused(std::string(action_->name) +
                       " needs at least one ID, or - for standard input");
      }
      command.ids = operands_;
    } else if (standardInput_) {
      // Reached when the action takes neither files nor ids, or none was named: there a lone -
      // before -- has no meaning and is refused, while other operands are passed over.
      return refused("unknown option -");
    } else if (action_ != nullptr) {
      for (const std::string& operand : operands_) {
        command.ignored.push_back(printable(operand) + ": ignored; " + std::string(action_->name) +
                                  " takes no operand");
      }
    }
    command.summary = summary_;
    command.timeLimit = timeLimit_;
    return command;
  }

 private:
  static Command refused(std::string why) {
    return {Action::Run, {}, {}, {}, std::move(why), {}};
  }

  void take(const OptionWord& word) {
    if (word.kind == OptionWord::Kind::Refusal) {
      refusal_ = word.text;
    } else if (word.kind == OptionWord::Kind::Operand) {
      // Before --, a lone - is standard input, which only some options read.
      if (word.text == StandardInputFile && !word.afterEnd) standardInput_ = true;
      // A - is kept here too, so that an option that takes ids finds it at its place among them.
      operands_.push_back(word.text);
    } else if (word.row->action == Action::Help) {
      help_ = true;
    } else if (word.row->action == Action::Version) {
      version_ = true;
    } else if (word.row->modifier && word.row->action == Action::Run) {
      // Not noted in modifier_, so the check against the action in read never refuses it.
      takeTimeLimit(word);
    } else if (word.row->modifier) {
      if (modifier_ == nullptr) modifier_ = word.row;
      takeModifier(word);
    } else {
      // Rows are compared by address: the same action given twice passes, two different ones do
      // not.
      if (action_ != nullptr && action_ != word.row) {
        refusal_ = std::string(action_->name) + " and " + std::string(word.row->name) +
                   " do not go together";
      }
      action_ = word.row;
    }
  }

  // The one modifier of every action.
  void takeTimeLimit(const OptionWord& word) {
    timeLimit_ = secondsOf(word.text);
    if (!timeLimit_) {
      refusal_ = std::string(word.row->name) + " " + word.text + ": give " +
                 std::string(word.row->value);
    }
  }

  // The modifiers of --summary.
  void takeModifier(const OptionWord& word) {
    const std::string_view name = word.row->name;
    if (name == "--since" || name == "--until") {
      const std::optional<LogDay> day = dayOfArgument(word.text);
      if (!day) {
        refusal_ = std::string(name) + " " + word.text + ": no date; give YYYY-MM-DD or MM-DD-YYYY";
        return;
      }
      (name == "--since" ? summary_.since : summary_.until) = day;
    } else if (const std::optional<Grouping> grouping = groupingNamed(name)) {
      // Repeating --by-day is harmless; --by-day with --by-week is refused.
      if (!groupingName_.empty() && groupingName_ != name) {
        refusal_ = groupingName_ + " and " + std::string(name) + " do not go together";
      }
      groupingName_ = name;
      summary_.grouping = *grouping;
    } else if (name == "--csv") {
      summary_.csv = true;
    }
  }

  bool help_ = false;
  bool version_ = false;
  const OptionRow* action_ = nullptr;
  // One is enough for the check in read and for the name in its refusal.
  const OptionRow* modifier_ = nullptr;  // the first modifier given
  std::string groupingName_;
  bool standardInput_ = false;
  std::vector<std::string> operands_;
  SummaryRequest summary_;
  std::optional<std::chrono::seconds> timeLimit_;
  std::string refusal_;
};

}  // namespace

// The fields fill up as words are taken and are never reset, so each command line gets a reader of
// its own.
Command commandOf(std::span<const std::string> arguments) {
  return CommandReader().read(arguments);
}

}  // namespace tolvarn
