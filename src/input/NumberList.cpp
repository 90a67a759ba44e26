/*
 * Reads the number list on its channel, to look for one sender id or to gather the entries it is
 * compared with; both readers go on from where the channel stands, so each needs it freshly
 * opened.
 */
#include "input/NumberList.h"

#include <utility>

#include "input/ItemReader.h"

namespace tolvarn {

bool isEndMarker(std::string_view item) { return item == "EOF" || item == "eof"; }

void openNumberList(ChannelTable& channels, const Configuration& configuration) {
  openInput(channels, configuration.numberListPath, NumberListChannel, InputMode::Plain);
}

RunOutcome matchNumberList(ChannelTable& channels, const std::string& senderId) {
  ItemSequence items(channels, NumberListChannel);
  for (int count = 1; count <= MaxNumberListItems; ++count) {
    const std::string item = items.next();
    // Tested before the match, so a sender id of "EOF" gives NoMatch.
    if (isEndMarker(item)) return RunOutcome::NoMatch;
    if (item == senderId) return RunOutcome::Match;
  }
  return RunOutcome::NoMatch;
}

std::vector<std::string> comparedEntries(ChannelTable& channels) {
  std::vector<std::string> entries;
  ItemSequence items(channels, NumberListChannel);
  // After 500 entries the loop ends without another read, so a full list needs no marker.
  for (int count = 1; count <= MaxNumberListItems; ++count) {
    std::string item = items.next();
    if (isEndMarker(item)) break;
    entries.push_back(std::move(item));
  }
  return entries;
}

}  // namespace tolvarn
