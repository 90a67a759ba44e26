/*
 * Opens the fax reception log on its channel and cuts the sender id from its first record;
 * openFaxLog has to run before readSenderId, which finds the log by channel number alone.
 */
#include "input/FaxLogRecord.h"

#include "core/Text.h"
#include "input/ItemReader.h"

namespace tolvarn {

namespace {

constexpr int SenderIdColumn = 46;

}  // namespace

void openFaxLog(ChannelTable& channels, const Configuration& configuration) {
  openInput(channels, configuration.faxLogPath, FaxLogChannel, InputMode::Shared);
}

std::string readSenderId(ChannelTable& channels) {
  std::string first, second, third;
  std::string* const items[] = {&first, &second, &third};
  // Items come strictly in order, so the first two are read just to reach the third.
  readItems(channels, FaxLogChannel, items);
  return senderIdOf(third);
}

std::string longerThanSenderId() {
  return "longer than the " + std::to_string(SenderIdColumns) + " columns of a sender id";
}

std::string senderIdOf(std::string_view thirdItem) {
  return middleText(thirdItem, SenderIdColumn, static_cast<int>(SenderIdColumns));
}

}  // namespace tolvarn
