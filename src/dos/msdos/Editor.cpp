/*
 * Turns the user's editor setting into what EXEC can run. The setting is split into program and
 * arguments, the program becomes a list of candidate names, and the arguments and file are joined
 * into a tail. Nothing here looks at the disk: the caller tries the candidates in order.
 */
#include "dos/msdos/Editor.h"

#include "dos/DosText.h"
#include "dos/msdos/DosNames.h"

namespace tolvarn::dos::msdos {

namespace {

// The PSP keeps 128 bytes for the tail: a count byte, these 126 and the closing carriage return.
constexpr std::size_t MostTailBytes = 126;
constexpr std::string_view Extensions[] = {".COM", ".EXE", ".BAT"};

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// A dot counts only if no separator follows it: in C:\TOOLS.NEW\ED it belongs to the directory, so
// ED has no extension.
bool hasExtension(std::string_view program) {
  const std::size_t dot = program.rfind('.');
  return dot != std::string_view::npos && program.find_first_of("\\/:", dot) == std::string_view::npos;
}

}  // namespace

EditorCommand editorCommandOf(std::string_view chosen) {
  chosen = trimmed(chosen);
  if (chosen.empty()) chosen = "EDIT";
  const std::size_t split = chosen.find_first_of(" \t");
  if (split == std::string_view::npos) return EditorCommand{std::string(chosen), {}};
  return EditorCommand{std::string(chosen.substr(0, split)),
                       std::string(trimmed(chosen.substr(split)))};
}

std::vector<std::string> editorPlaces(std::string_view program, std::string_view path) {
  std::vector<std::string> directories;
  if (program.find_first_of("\\/:") != std::string_view::npos) {
    directories.emplace_back();
  } else {
    directories.emplace_back();
    while (!path.empty()) {
      const std::size_t end = path.find(';');
      const std::string_view directory = trimmed(path.substr(0, end));
      if (!directory.empty()) directories.push_back(asPrefix(std::string(directory)));
      // The last directory may have no semicolon after it; npos + 1 would wrap to 0, remove
      // nothing and loop forever.
      if (end == std::string_view::npos) break;
      path.remove_prefix(end + 1);
    }
  }
  std::vector<std::string> places;
  for (const std::string& directory : directories) {
    if (hasExtension(program)) {
      places.push_back(capitals(directory + std::string(program)));
      continue;
    }
    for (std::string_view extension : Extensions) {
      places.push_back(capitals(directory + std::string(program) + std::string(extension)));
    }
  }
  return places;
}

bool isBatchFile(std::string_view program) {
  return program.size() >= 4 && sameIgnoringCase(program.substr(program.size() - 4), ".BAT");
}

std::string commandTailOf(std::string_view arguments, std::string_view file) {
  std::string tail = " ";
  if (!arguments.empty()) {
    tail += arguments;
    tail += ' ';
  }
  tail += file;
  // Empty can only mean too long, since a tail that fits starts with a blank.
  if (tail.size() > MostTailBytes) return {};
  return tail;
}

}  // namespace tolvarn::dos::msdos
