#include "run/Options.h"

#include <algorithm>

// TOLVARN_VERSION is the project's version, passed by the build.

namespace tolvarn {

namespace {

bool given(std::span<const std::string> arguments, std::string_view option) {
  return std::find(arguments.begin(), arguments.end(), option) != arguments.end();
}

}  // namespace

Option optionOf(std::span<const std::string> arguments) {
  if (given(arguments, "--help")) return Option::Help;
  if (given(arguments, "--version")) return Option::Version;
  if (given(arguments, "--check")) return Option::Check;
  return Option::Run;
}

std::string_view helpText() {
  return "Usage: tolvarn [--check | --help | --version]\n"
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
         "Options:\n"
         "  --check    check the setup here and touch nothing: exit 0 when a run\n"
         "             would decide, 1 when something looks wrong, 3 when a run\n"
         "             would fail\n"
         "  --help     show this text\n"
         "  --version  show the version\n"
         "Any other argument is ignored. See tolvarn(1).\n";
}

std::string versionText() {
  return std::string("tolvarn ") + TOLVARN_VERSION +
         "\n"
         "Copyright (C) 2026 The TOLVARN developers\n"
         "License MIT: the Expat licence <https://opensource.org/license/mit>.\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}

}  // namespace tolvarn
