#include "input/NumberList.h"

#include "input/ItemReader.h"

namespace tolvarn {

bool isEndMarker(std::string_view item) { return item == "EOF" || item == "eof"; }

void openNumberList(ChannelTable& channels, const Configuration& configuration) {
  openInput(channels, configuration.numberListPath, NumberListChannel, InputMode::Plain);
}

RunOutcome matchNumberList(ChannelTable& channels, const std::string& senderId) {
  std::string item;
  std::string* const target[] = {&item};
  for (int count = 1; count <= MaxNumberListItems; ++count) {
    readItems(channels, NumberListChannel, target);
    if (isEndMarker(item)) return RunOutcome::NoMatch;
    if (item == senderId) return RunOutcome::Match;
  }
  return RunOutcome::NoMatch;
}

std::vector<std::string> comparedEntries(ChannelTable& channels) {
  std::vector<std::string> entries;
  std::string item;
  std::string* const target[] = {&item};
  for (int count = 1; count <= MaxNumberListItems; ++count) {
    readItems(channels, NumberListChannel, target);
    if (isEndMarker(item)) break;
    entries.push_back(item);
  }
  return entries;
}

}  // namespace tolvarn
