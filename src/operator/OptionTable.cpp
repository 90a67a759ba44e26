/*
 * Holds the command line's options as one constant table and answers lookups on it by exact name
 * or by action. The name a user types leads to a row, the row gives the action, and rowOf leads
 * from the action to the needs that runProgram checks before it dispatches. Several rows can share
 * an action, so their order decides which of them stands for it as well as how the help reads. The
 * data has static storage, so the spans, pointers and references handed out stay valid.
 */
#include "operator/OptionTable.h"

#include <array>

namespace tolvarn {

namespace {

// A non-empty text here is also what marks an option as taking a value. A refusal puts it after
// the name, as in "--since needs a date, YYYY-MM-DD or MM-DD-YYYY".
constexpr std::string_view DateValue = "a date, YYYY-MM-DD or MM-DD-YYYY";
constexpr std::string_view SecondsValue = "a number of seconds from 1 to 999999999";

// The values are positional: configuration, list, lock, terminal. The first one lets runProgram
// refuse a start directory that DOS has no name for.
constexpr OptionNeeds Setup{true, false, false, {}};
constexpr OptionNeeds ListRead{true, true, false, {}};
constexpr OptionNeeds ListChange{true, true, true, {}};
// The text completes a refusal: "--edit needs a terminal on standard input, for the editor and its
// questions; nothing was changed".
constexpr OptionNeeds ListEdit{true, true, true, "for the editor and its questions"};
// Help and version use this, so they answer even where the current directory has no DOS name.
// Modifiers can use it because rowOf skips them.
constexpr OptionNeeds Nothing{};

// The size must equal the number of rows. One row too many does not compile; one too few leaves a
// zeroed row at the end, with an empty name and Action::Run, which rowOf would return for a plain
// run instead of Plain.
constexpr std::array<OptionRow, 17> Rows{{
    {"--check", {}, Action::Check, false, Operands::None, Setup,
     "  --check    check the setup: exit 0 when a run would decide, 1 when\n"
     "             something looks wrong, 3 when a run would fail\n"},
    {"--list", {}, Action::List, false, Operands::None, ListRead,
     "  --list     show the number list as a run reads it: each entry's item\n"
     "             number and line, and what keeps an entry from matching;\n"
     "             exit 0, or 3 when the list cannot be read\n"},
    {"--hold", {}, Action::Hold, false, Operands::Ids, ListChange,
     "  --hold ID...     put each ID on the number list, on a line of its own\n"
     "                   before the end marker (- reads IDs from standard input,\n"
     "                   one a line); one line per ID says held or already held\n"},
    {"--release", {}, Action::Release, false, Operands::Ids, ListChange,
     "  --release ID...  take every entry equal to an ID off the list; one line\n"
     "                   per ID says released or not held\n"
     "             Both rewrite the list whole, untouched lines byte for byte;\n"
     "             exit 0, or 3 when anything is refused, and then nothing changes\n"},
    {"--edit", {}, Action::Edit, false, Operands::None, ListEdit,
     "  --edit     edit the list's entries, one a line, in $VISUAL, else $EDITOR,\n"
     "             else {fallback editor}; on saving, the\n"
     "             entries added are held and those deleted released, as above;\n"
     "             problems are listed, to edit again or give up (exit 3). Needs a\n"
     "             terminal on standard input\n"},
    // The activity log is the setup's unless files are given.
    {"--summary", {}, Action::Summary, false, Operands::Files, ListRead,
     "  --summary  summarise the activity log (or the FILEs, - for standard\n"
     "             input): headers, faxes forwarded and held, failures, and per\n"
     "             sender; exit 0, or 3 when a log cannot be read\n"},
    {"--since", DateValue, Action::Summary, true, Operands::None, Nothing,
     "    --since DATE, --until DATE  only the days from, or up to, DATE\n"
     "                                (YYYY-MM-DD or MM-DD-YYYY), inclusive\n"},
    {"--until", DateValue, Action::Summary, true, Operands::None, Nothing, {}},
    {"--by-day", {}, Action::Summary, true, Operands::None, Nothing,
     "    --by-day, --by-week, --by-month  one line a day, an ISO week or a\n"
     "               month, with a bar for forwarded and held; a period cut by\n"
     "               --since or --until is marked partial\n"},
    {"--by-week", {}, Action::Summary, true, Operands::None, Nothing, {}},
    {"--by-month", {}, Action::Summary, true, Operands::None, Nothing, {}},
    {"--csv", {}, Action::Summary, true, Operands::None, Nothing,
     "    --csv      the senders (or periods) as CSV, with a header row\n"},
    // How the process does its work, whatever the work: a modifier of every action.
    {"--time-limit", SecondsValue, Action::Run, true, Operands::None, Nothing,
     "  --time-limit SECONDS  with a run or any option: do it in a session of\n"
     "             its own, which no signal to the caller's terminal or process\n"
     "             group reaches, and end it past SECONDS: then exit 3, saying so\n"
     "             on standard error (not on MS-DOS or Windows)\n"},
    {"--help", {}, Action::Help, false, Operands::None, Nothing,
     "  -h, /?, --help  show this text\n"},
    {"-h", {}, Action::Help, false, Operands::None, Nothing, {}},
    {"/?", {}, Action::Help, false, Operands::None, Nothing, {}},
    {"--version", {}, Action::Version, false, Operands::None, Nothing,
     "  --version  show the version\n"},
}};

}  // namespace

std::span<const OptionRow> optionTable() { return Rows; }

// Only whole names match: "--sum" gives nullptr although "--summary" begins with it.
const OptionRow* optionNamed(std::string_view name) {
  for (const OptionRow& row : Rows) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

const OptionRow& rowOf(Action action) {
  for (const OptionRow& row : Rows) {
    // Without the modifier test, Action::Run would find --time-limit here and lose the needs of a
    // plain run. Action::Help has three rows, and the first makes messages say --help.
    if (row.action == action && !row.modifier) return row;
  }
  // Action::Run has no option: it is what no option asks for.
  static constexpr OptionRow Plain{{}, {}, Action::Run, false, Operands::None, RunNeeds, {}};
  return Plain;
}

}  // namespace tolvarn
