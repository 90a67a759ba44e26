/*
 * Turns the program's arguments into one Command and holds the texts of help, usage and version.
 * optionWords cuts the arguments by the table Forms, CommandReader notes what each word asks for,
 * and only after the last word does it settle which option wins and whether the rest fit it, so
 * options may stand in any order. A fault comes back as a Command marked Refused with its reason;
 * nothing is printed here.
 */
#include "run/Options.h"

#include <array>
#include <charconv>
#include <optional>

#include "core/Printable.h"
#include "run/OptionWords.h"

// TOLVARN_VERSION is the project's version, passed by the build.

namespace tolvarn {

namespace {

constexpr std::string_view DateValue = "a date, YYYY-MM-DD or MM-DD-YYYY";
// Serves both as the value text in Forms and as the end of the refusal in take, so the two cannot
// differ. Its upper bound goes with MostDigits in secondsOf: change them together.
constexpr std::string_view SecondsValue = "a number of seconds from 1 to 999999999";

// Every option, with the value it takes. The forms of the words (--name=VALUE,
// --name VALUE, --) are read from here alone.
constexpr std::array<OptionForm, 17> Forms{{
    {"--help"},
    {"-h"},
    {"/?"},
    {"--version"},
    {"--check"},
    {"--list"},
    {"--summary"},
    {"--hold"},
    {"--release"},
    {"--edit"},
    {"--since", DateValue},
    {"--until", DateValue},
    {"--by-day"},
    {"--by-week"},
    {"--by-month"},
    {"--csv"},
    {"--time-limit", SecondsValue},
}};

// Ties an option's word to the Option that read puts in the Command. The name is also quoted in
// refusals and notes.
struct Action {
  std::string_view name;
  Option option;
  bool takesOperands;
};

// The options that say what the program does; --help and --version aside.
constexpr std::array<Action, 6> Actions{{
    {"--check", Option::Check, false},
    {"--list", Option::List, false},
    {"--summary", Option::Summary, true},
    {"--hold", Option::Hold, true},
    {"--release", Option::Release, true},
    {"--edit", Option::Edit, false},
}};

// The result points into Actions, which lives as long as the program, so it may be kept and
// compared by address. Null means the word is no action, and take goes on to its later branches.
const Action* actionNamed(std::string_view name) {
  for (const Action& action : Actions) {
    if (action.name == name) return &action;
  }
  return nullptr;
}

// Nothing for any other word, which lets take use the call itself as the test of its branch.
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
  // Nine digits at most keep the value below 2147483647, so it fits even where long has 32 bits.
  // The test for a leading 0 turns away 0 itself as well as 007.
  if (text.empty() || text.size() > MostDigits || text.front() == '0') return std::nullopt;
  long count = 0;
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), count);
  // from_chars stops without failure at the first character it cannot use: for 12x it gives 12 and
  // an end before the x. Only the comparison with the end of the text refuses that.
  if (failure != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return std::chrono::seconds(count);
}

bool asksForHelp(std::string_view name) { return name == "--help" || name == "-h" || name == "/?"; }

// Reads the words in one pass; the first fault found is the refusal.
class CommandReader {
 public:
  Command read(std::span<const std::string> arguments) {
    for (const OptionWord& word : optionWords(arguments, Forms)) {
      take(word);
      // Tested after each word, so a fault wins over a --help or --version given before or after
      // it.
      if (!refusal_.empty()) return refused(refusal_);
    }
    // The values follow the order of Command's fields. The last one leaves timeLimit empty, so a
    // --time-limit given beside --help or --version is dropped.
    if (help_) return {Option::Help, {}, {}, {}, {}, {}};
    if (version_) return {Option::Version, {}, {}, {}, {}, {}};
    const Option option = action_ ? action_->option : Option::Run;
    // With no action the option is Run, so a lone --csv is refused here and does not start a run.
    if (!summaryOnly_.empty() && option != Option::Summary) {
      return refused(summaryOnly_ + " goes only with --summary");
    }
    Command command;
    command.option = option;
    if (option == Option::Summary) {
      // May be empty: runProgram then counts the summary among the options that need the setup in
      // the current directory.
      summary_.files = operands_;
    } else if (option == Option::Hold || option == Option::Release) {
      if (operands_.empty()) {
        return refused(std::string(action_->name) +
                       " needs at least one ID, or - for standard input");
      }
      command.ids = operands_;
    } else if (standardInput_) {
      // Reached by a plain run and by --check, --list and --edit, none of which reads standard
      // input. A - after -- does not set the flag and is an ordinary operand.
      return refused("unknown option -");
    } else if (action_ != nullptr) {
      // A plain run has no action and so comes past this branch: its operands are dropped without
      // a note.
      for (const std::string& operand : operands_) {
        command.ignored.push_back(printable(operand) + ": ignored; " + std::string(action_->name) +
                                  " takes no operand");
      }
    }
    // For an option other than --summary this is still the default request, since the test of
    // summaryOnly_ has refused the rest.
    command.summary = summary_;
    command.timeLimit = timeLimit_;
    return command;
  }

 private:
  // The reason goes in the fifth field, refusal. Whatever the earlier words had set is left out,
  // the time limit included.
  static Command refused(std::string why) { return {Option::Refused, {}, {}, {}, std::move(why), {}}; }

  // Files one word under what it asks for and sets refusal_ on a fault, which read looks at
  // straight after. An option added to Forms needs a branch here or an entry in Actions: a name
  // that nothing here knows is passed over in silence.
  void take(const OptionWord& word) {
    if (word.kind == OptionWord::Kind::Refusal) {
      refusal_ = word.text;
    } else if (word.kind == OptionWord::Kind::Operand) {
      // Before --, a lone - is standard input, which only some options read.
      if (word.text == StandardInputFile && !word.afterEnd) standardInput_ = true;
      operands_.push_back(word.text);
    } else if (asksForHelp(word.name)) {
      help_ = true;
    } else if (word.name == "--version") {
      version_ = true;
    } else if (const Action* action = actionNamed(word.name)) {
      // The addresses differ only for two different actions, so --list --list is accepted and
      // --list --check is refused.
      if (action_ != nullptr && action_ != action) {
        refusal_ = std::string(action_->name) + " and " + std::string(action->name) +
                   " do not go together";
      }
      action_ = action;
    } else if (word.name == "--since" || word.name == "--until") {
      noteSummaryOnly(word.name);
      const std::optional<LogDay> day = dayOfArgument(word.text);
      if (!day) {
        refusal_ =
            std::string(word.name) + " " + word.text + ": no date; give YYYY-MM-DD or MM-DD-YYYY";
        // Leaves before the assignment below, so a bad date never reaches the request. A good one
        // given twice replaces the first.
        return;
      }
      (word.name == "--since" ? summary_.since : summary_.until) = day;
    } else if (const std::optional<Grouping> grouping = groupingNamed(word.name)) {
      noteSummaryOnly(word.name);
      // As with the actions, the same grouping may be repeated, but --by-day with --by-week is
      // refused.
      if (!groupingName_.empty() && groupingName_ != word.name) {
        refusal_ = groupingName_ + " and " + std::string(word.name) + " do not go together";
      }
      groupingName_ = word.name;
      summary_.grouping = *grouping;
    } else if (word.name == "--time-limit") {
      timeLimit_ = secondsOf(word.text);
      // Given 0, the refusal reads "--time-limit 0: give a number of seconds from 1 to 999999999".
      if (!timeLimit_) refusal_ = "--time-limit " + word.text + ": give " + std::string(SecondsValue);
    } else if (word.name == "--csv") {
      noteSummaryOnly(word.name);
      summary_.csv = true;
    }
  }

  void noteSummaryOnly(std::string_view name) {
    // Keeps the first name only: --csv --by-day --list is refused with "--csv goes only with
    // --summary".
    if (summaryOnly_.empty()) summaryOnly_ = name;
  }

  // Flags, not an immediate return, because a word further on may still be a fault.
  bool help_ = false;
  bool version_ = false;
  // Null until an action is named; otherwise an entry of Actions, not owned.
  const Action* action_ = nullptr;
  std::string summaryOnly_;  // the first option that belongs to --summary
  std::string groupingName_;
  bool standardInput_ = false;
  std::vector<std::string> operands_;
  SummaryRequest summary_;
  std::optional<std::chrono::seconds> timeLimit_;
  std::string refusal_;
};

}  // namespace

// A new reader for each call, so nothing noted from one command line reaches another.
Command commandOf(std::span<const std::string> arguments) {
  return CommandReader().read(arguments);
}

// Ends in a line break of its own: runProgram puts it last after a refusal, and helpText goes on
// below it.
constexpr std::string_view Usage =
    "Usage: tolvarn [--check | --list | --hold ID... | --release ID... | --edit | --summary "
    "[--since DATE] [--until DATE] [--by-day | --by-week | --by-month] [--csv] [FILE...] | "
    "--help | --version]\n";

std::string_view usageLine() { return Usage; }

std::string_view helpText() {
  // Built at the first call and kept, because the caller gets only a view of it.
  static const std::string text =
      std::string(Usage) +
      "\n"
      "Run with no arguments in the directory that holds TOLVARN.CFG, tolvarn\n"
      "decides whether the fax just received is forwarded: it cuts the sender id\n"
      "out of the fax reception log, looks it up in the number list, logs the\n"
      "outcome, deletes the fax reception log and exits with\n"
      "  1    forward the fax: the sender is not on the number list\n"
      "  2    do not forward it: the sender is on the number list\n"
      "  3    a failure ended the run; the screen and the activity log say why\n"
      "  255  a failure that could not be handled (the fatal stop)\n"
      "  0    the run was broken off\n"
      "\n"
      "Options (each acts on the setup here; only --hold, --release and --edit\n"
      "change it):\n"
      "  --check    check the setup: exit 0 when a run would decide, 1 when\n"
      "             something looks wrong, 3 when a run would fail\n"
      "  --list     show the number list as a run reads it: each entry's item\n"
      "             number and line, and what keeps an entry from matching;\n"
      "             exit 0, or 3 when the list cannot be read\n"
      "  --hold ID...     put each ID on the number list, on a line of its own\n"
      "                   before the end marker (- reads IDs from standard input,\n"
      "                   one a line); one line per ID says held or already held\n"
      "  --release ID...  take every entry equal to an ID off the list; one line\n"
      "                   per ID says released or not held\n"
      "             Both rewrite the list whole, untouched lines byte for byte;\n"
      "             exit 0, or 3 when anything is refused, and then nothing changes\n"
      "  --edit     edit the list's entries, one a line, in $VISUAL, else $EDITOR,\n"
      "             else sensible-editor, /usr/bin/editor or vi (on Windows\n"
      "             notepad); on saving, the entries added are\n"
      "             held and those deleted released, as above; problems are\n"
      "             listed, to edit again or give up (exit 3). Needs a terminal\n"
      "             on standard input\n"
      "  --summary  summarise the activity log (or the FILEs, - for standard\n"
      "             input): headers, faxes forwarded and held, failures, and per\n"
      "             sender; exit 0, or 3 when a log cannot be read\n"
      "    --since DATE, --until DATE  only the days from, or up to, DATE\n"
      "                                (YYYY-MM-DD or MM-DD-YYYY), inclusive\n"
      "    --by-day, --by-week, --by-month  one line a day, an ISO week or a\n"
      "               month, with a bar for forwarded and held; a period cut by\n"
      "               --since or --until is marked partial\n"
      "    --csv      the senders (or periods) as CSV, with a header row\n"
      "  --time-limit SECONDS  with a run or any option: do it in a session of\n"
      "             its own, which no signal to the caller's terminal or process\n"
      "             group reaches, and end it past SECONDS (1 to 999999999): then\n"
      "             exit 3, saying so on standard error (not on MS-DOS or Windows)\n"
      "  -h, /?, --help  show this text\n"
      "  --version  show the version\n"
      "A value goes after = or as the next argument (--since=DATE, --since DATE);\n"
      "options are written out whole, and -- ends them. Another argument that\n"
      "begins with - is refused (exit 3); any other argument is ignored (--check,\n"
      "--list and --edit say so on standard error). See tolvarn(1).\n";
  return text;
}

std::string versionText() {
  // The first literal is made a std::string so that + joins text; two bare literals cannot be
  // added.
  return std::string("tolvarn ") + TOLVARN_VERSION +
         "\n"
         "Copyright (C) 2026 The TOLVARN developers\n"
         "License MIT: the Expat licence <https://opensource.org/license/mit>.\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}

}  // namespace tolvarn
