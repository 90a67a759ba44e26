#include "operator/HoldReleaseOption.h"

#include <optional>

#include "list/ListRewrite.h"
#include "operator/ListChangeUnderLock.h"
#include "operator/ReadToEnd.h"

namespace tolvarn {

namespace {

constexpr std::string_view StandardInputIds = "-";

// The lines of `text`, each without its line end, blank lines left out (the
// empty id only ever comes as an empty argument).
std::vector<std::string> idLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(from, end - from);
    if (line.ends_with('\r')) line.pop_back();
    if (line.find_first_not_of(" \t") != std::string::npos) lines.push_back(std::move(line));
    from = end + 1;
  }
  return lines;
}

// The ids in the order given, the lines of standard input for "-".
std::vector<std::string> idsOf(ListChangeUnderLock& change, dos::FileSystem& files,
                               const std::vector<std::string>& given) {
  std::vector<std::string> ids;
  for (const std::string& id : given) {
    if (id != StandardInputIds) {
      ids.push_back(id);
      continue;
    }
    // Ids after a failed read would be lost unseen: the change is refused whole.
    const dos::Result<std::string> input = readToEnd(files, dos::StandardInput);
    if (!input.ok()) {
      change.refuse("standard input could not be read (DOS error " +
                    std::to_string(input.error().code) + ")");
      continue;
    }
    for (std::string& line : idLines(input.value())) ids.push_back(std::move(line));
  }
  return ids;
}

}  // namespace

ExitStatus changeNumberList(dos::Services& services, ListChange change,
                            const std::vector<std::string>& given) {
  ListChangeUnderLock list(services);
  readConfigurationOf(list.setup());
  const BeyondAscii beyond = list.beyond();
  const std::vector<std::string> ids = idsOf(list, services.files, given);
  for (const std::string& id : ids) {
    if (const std::optional<std::string> why = itemRefusal(id)) {
      list.refuse(shownEntry(id, beyond) + ": " + *why);
    }
  }
  return list.apply([&](const ListLayout& layout) {
    const bool hold = change == ListChange::Hold;
    const AskedChanges asked = hold ? heldIds(layout, ids) : releasedIds(layout, ids);
    AskedChange result{asked.changes, {}};
    for (const AskedId& id : asked.asked) {
      const std::string_view done = hold ? "held" : "released";
      const std::string_view kept = hold ? "already held" : "not held";
      result.answers.push_back(shownEntry(id.id, beyond) + ": " +
                               std::string(id.changed ? done : kept));
    }
    return result;
  });
}

}  // namespace tolvarn
