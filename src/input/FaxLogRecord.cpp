/*
 * Opens the fax log on its channel and cuts the sender id from the third item read there, so
 * openFaxLog must come before readSenderId.
 */
#include "input/FaxLogRecord.h"

#include "core/Text.h"
#include "input/ItemReader.h"

namespace tolvarn {

namespace {

constexpr int SenderIdColumn = 46;
constexpr int SenderIdLength = 12;

}  // namespace

void openFaxLog(ChannelTable& channels, const Configuration& configuration) {
  openInput(channels, configuration.faxLogPath, FaxLogChannel, InputMode::Shared);
}

std::string readSenderId(ChannelTable& channels) {
  std::string first, second, third;
  std::string* const items[] = {&first, &second, &third};
  // A second call would go on with the fourth item, not start again.
  readItems(channels, FaxLogChannel, items);
  return senderIdOf(third);
}

std::string senderIdOf(std::string_view thirdItem) {
  return middleText(thirdItem, SenderIdColumn, SenderIdLength);
}

}  // namespace tolvarn
