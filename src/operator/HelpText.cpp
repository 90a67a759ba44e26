/*
 * Builds the texts for --help, --version and the usage line. The help puts the usage line first,
 * then the fixed account of a run and its exit codes, then the help of each row of the option
 * table in table order. Nothing is written here; the callers get the text and send it on.
 */
#include "operator/HelpText.h"

#include "operator/OptionTable.h"

// TOLVARN_VERSION is the project's version, passed by the build.

namespace tolvarn {

// Written by hand, unlike the option list in the help: an option added to the table has to be
// added here as well.
constexpr std::string_view Usage =
    "Usage: tolvarn [--time-limit SECONDS] [--check | --list | --hold ID... | --release ID... | --edit | --summary "
    "[--since DATE] [--until DATE] [--by-day | --by-week | --by-month] [--csv] [FILE...] | "
    "--help | --version]\n";

// The view points at a constant, so it stays valid as long as the program runs.
std::string_view usageLine() { return Usage; }

std::string helpLines(const OptionRow& row, std::string_view fallbackEditor) {
  std::string lines(row.help);
  // Replaces the first mark in the row's help with the editor's name; a row without the mark comes
  // back as it is.
  if (const auto mark = lines.find(FallbackEditorMark); mark != std::string::npos) {
    lines.replace(mark, FallbackEditorMark.size(), fallbackEditor);
  }
  return lines;
}

std::string helpText(std::string_view fallbackEditor) {
  std::string text = std::string(Usage) +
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
                     "change it):\n";
  for (const OptionRow& row : optionTable()) text += helpLines(row, fallbackEditor);
  return text +
         "A value goes after = or as the next argument (--since=DATE, --since DATE);\n"
         "options are written out whole, and -- ends them. Another argument that\n"
         "begins with - is refused (exit 3); any other argument is ignored (--check,\n"
         "--list and --edit say so on standard error). See tolvarn(1).\n";
}

std::string versionText() {
  // Starts from a std::string because two plain literals cannot be added with +. The lines after
  // the version are adjacent literals, which the compiler joins into one.
  return std::string("tolvarn ") + TOLVARN_VERSION +
         "\n"
         "Copyright (C) 2026 The TOLVARN developers\n"
         "License MIT: the Expat licence <https://opensource.org/license/mit>.\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}

}  // namespace tolvarn
