/*
 * Keeps the open channels in a map ordered by number and finds out whether a file is already open
 * on one of them. The table owns a channel from add until release, and the pointers it hands out
 * are good only that long. A holder is sought by name first, which costs no system call, and then
 * by host identity, which is remembered in the channel.
 */
#include "channels/ChannelTable.h"

#include <new>

#include "errors/RaiseError.h"

namespace tolvarn {

Channel* ChannelTable::find(int number) {
  auto it = channels_.find(number);
  return it == channels_.end() ? nullptr : it->second.get();
}

Channel* ChannelTable::findHolderByName(const std::string& fullName) {
  for (auto& [number, channel] : channels_) {
    if (!channel->deviceName && channel->fullName == fullName) return channel.get();
  }
  return nullptr;
}

Channel* ChannelTable::findHolder(const std::string& fullName) {
  if (Channel* named = findHolderByName(fullName)) return named;
  std::optional<dos::FileId> wanted;
  bool asked = false;
  for (auto& [number, channel] : channels_) {
    if (channel->deviceName) continue;
    if (!asked) {
      wanted = fileIdOf(fullName);
      asked = true;
      // A file without an identity, such as one that does not exist yet, cannot match by identity.
      if (!wanted) return nullptr;
    }
    // wanted holds a value here, so a channel whose own identity is unknown compares unequal.
    if (identityOf(*channel) == wanted) return channel.get();
  }
  return nullptr;
}

const std::optional<dos::FileId>& ChannelTable::identityOf(Channel& channel) {
  if (!channel.fileIdKnown) {
    channel.fileId = fileIdOf(channel.fullName);
    // Set after a failed lookup too, so the host is asked once per channel.
    channel.fileIdKnown = true;
  }
  return channel.fileId;
}

std::optional<dos::FileId> ChannelTable::fileIdOf(const std::string& fullName) {
  const dos::Result<dos::FileId> id = files_.fileId(fullName);
  if (!id.ok()) return std::nullopt;
  return id.value();
}

std::unique_ptr<Channel> ChannelTable::newChannel() {
  try {
    return std::make_unique<Channel>();
  } catch (const std::bad_alloc&) {
    RaiseError(error::OutOfMemory);
  }
}

Channel& ChannelTable::add(std::unique_ptr<Channel> channel) {
  // Read before the move below empties the pointer.
  const int number = channel->number;
  try {
    // The map makes its entry before the channel is moved, so running out of memory leaves the
    // table as it was.
    auto& slot = channels_[number];
    slot = std::move(channel);
    return *slot;
  } catch (const std::bad_alloc&) {
    RaiseError(error::OutOfMemory);
  }
}

void ChannelTable::release(int number) { channels_.erase(number); }

std::optional<int> ChannelTable::lowestOpen() const {
  if (channels_.empty()) return std::nullopt;
  return channels_.begin()->first;
}

std::vector<int> ChannelTable::openNumbers() const {
  std::vector<int> numbers;
  for (const auto& entry : channels_) numbers.push_back(entry.first);
  return numbers;
}

}  // namespace tolvarn
