#include "input/NumberList.h"

#include "input/ItemReader.h"

namespace tolvarn {

void openNumberList(ChannelTable& channels, const Configuration& configuration) {
  openInput(channels, configuration.numberListPath, NumberListChannel, InputMode::Plain);
}

RunOutcome matchNumberList(ChannelTable& channels, const std::string& senderId) {
  std::string item;
  std::string* const target[] = {&item};
  for (int count = 1; count <= MaxNumberListItems; ++count) {
    readItems(channels, NumberListChannel, target);
    if (item == "EOF" || item == "eof") return RunOutcome::NoMatch;
    if (item == senderId) return RunOutcome::Match;
  }
  return RunOutcome::NoMatch;
}

}  // namespace tolvarn
