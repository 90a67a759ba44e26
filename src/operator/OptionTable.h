#pragma once

#include <span>
#include <string_view>

// The one table of the command line's options. The parser (OptionWords,
// CommandLine), the text of --help and the dispatch (Program) all read it,
// and a test holds tolvarn-hook's usage against it.
//
// Adding an option:
//  1. Give it a row in OptionTable.cpp, at the place --help shows it: its
//     name, the value it takes, the action it asks for (or, for a modifier,
//     the action it goes with), its operands, what it needs and its lines
//     of --help. Its forms (--name=VALUE, --name VALUE) come from the row.
//  2. An option that asks for something new gets an Action and a front end:
//     a file in this folder named for the option, that sets up, calls the
//     library below and answers through Answer.h, and its case in
//     Program.cpp's dispatch. A modifier is taken in CommandLine.cpp.
//  3. The usage line in HelpText.cpp, docs/tolvarn.1, and tolvarn-hook's
//     usage and `case` when the hook passes the option on.

namespace tolvarn {

// What the command line asks the program to do.
enum class Action { Run, Help, Version, Check, List, Summary, Hold, Release, Edit };

// What an option's action needs before its front end is called.
struct OptionNeeds {
  bool configuration = false;  // TOLVARN.CFG read from the current directory
  bool list = false;           // the number list read as a run reads it
  bool lock = false;           // the change lock on the number list
  // A terminal on standard input, and why; empty when none is needed.
  std::string_view terminal = {};
};

// The operands an action takes after its options.
enum class Operands { None, Ids, Files };

struct OptionRow {
  std::string_view name;  // written out whole: no abbreviation is taken
  // What the option's value is, as a refusal names it when it is missing
  // ("a date, YYYY-MM-DD or MM-DD-YYYY"); empty for an option without one.
  std::string_view value;
  Action action;
  // Changes how `action` answers rather than asking for it. A modifier of
  // the plain run (Action::Run) changes how the process does its work, and
  // goes with every action.
  bool modifier;
  Operands operands;
  OptionNeeds needs;
  // Its lines of --help, each ended by LF; may be empty. FallbackEditorMark
  // in them stands for the editor --edit falls back to on the host.
  std::string_view help;
};

inline constexpr std::string_view FallbackEditorMark = "{fallback editor}";

// Every option, in the order --help shows them.
std::span<const OptionRow> optionTable();

// The row of an option by its whole name; nullptr for none.
const OptionRow* optionNamed(std::string_view name);

// The first row that asks for `action` (not a modifier): its name in messages.
const OptionRow& rowOf(Action action);

// What a plain run needs: the setup here, and no terminal.
inline constexpr OptionNeeds RunNeeds{true, true, false, {}};

}  // namespace tolvarn
