#pragma once

// Finding the editor the user chose as COMMAND.COM finds a command: DOS's
// EXEC runs only a program named with its path and extension.

#include <string>
#include <string_view>
#include <vector>

namespace tolvarn::dos::msdos {

// VISUAL, else EDITOR, else DOS's own EDIT: its program and what follows it.
struct EditorCommand {
  std::string program;
  std::string arguments;
};
EditorCommand editorCommandOf(std::string_view chosen);

// Where to look for the program, in order: as named when it has a directory,
// else the current directory and then each directory of PATH; and with each
// of .COM, .EXE and .BAT when it has no extension.
std::vector<std::string> editorPlaces(std::string_view program, std::string_view path);

// Whether a found program is a batch file, which only COMMAND.COM runs.
bool isBatchFile(std::string_view program);

// The command tail EXEC hands a program: a blank, then the words, at most
// 126 bytes; empty when they do not fit.
std::string commandTailOf(std::string_view arguments, std::string_view file);

}  // namespace tolvarn::dos::msdos
