/*
 * Keeps channels by number and owns them, while callers get plain pointers and references that
 * hold until release erases the number or add replaces its channel.
 */
#include "input/ChannelTable.h"

namespace tolvarn {

Channel* ChannelTable::find(int number) {
  auto it = channels_.find(number);
  return it == channels_.end() ? nullptr : it->second.get();
}

Channel* ChannelTable::findByName(const std::string& fullName) {
  for (auto& [number, channel] : channels_) {
    if (!channel->deviceName && channel->fullName == fullName) return channel.get();
  }
  return nullptr;
}

Channel& ChannelTable::add(std::unique_ptr<Channel> channel) {
  // The number is read first, since the move below leaves the pointer empty.
  const int number = channel->number;
  auto& slot = channels_[number];
  slot = std::move(channel);
  return *slot;
}

void ChannelTable::release(int number) { channels_.erase(number); }

std::vector<int> ChannelTable::openNumbers() const {
  std::vector<int> numbers;
  for (const auto& entry : channels_) numbers.push_back(entry.first);
  return numbers;
}

}  // namespace tolvarn
