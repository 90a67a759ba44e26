#include "input/ReadPosition.h"

namespace tolvarn {

std::optional<std::uint64_t> readPosition(ChannelTable& channels, int channel) {
  const Channel* open = channels.find(channel);
  if (open == nullptr || open->characterDevice || open->mode != ChannelMode::Input) {
    return std::nullopt;
  }
  // The system stands past what the buffer holds; the buffer stands at position.
  const dos::Result<std::uint64_t> system =
      channels.files().seek(open->handle, dos::SeekFrom::Current, 0);
  if (!system.ok() || system.value() < open->count) return std::nullopt;
  return system.value() - open->count + open->position;
}

}  // namespace tolvarn
