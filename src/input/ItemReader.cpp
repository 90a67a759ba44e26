#include "input/ItemReader.h"

#include "channels/ChannelGate.h"
#include "channels/DeviceName.h"
#include "errors/RaiseError.h"
#include "errors/SystemFailure.h"
#include "input/ItemScanner.h"

namespace tolvarn {

namespace {

dos::Sharing sharingOf(InputMode mode) {
  return mode == InputMode::Shared ? dos::Sharing::DenyNone : dos::Sharing::Compatibility;
}

// A device reads byte by byte as it comes: raw mode, so Ctrl-Z is just a byte.
bool switchToRawIfDevice(dos::FileSystem& files, dos::Handle handle) {
  auto info = files.deviceInfo(handle);
  if (!info.ok() || !info.value().characterDevice) return false;
  if (!files.setRawMode(handle).ok()) RaiseError(error::DeviceIoError);
  return true;
}

Channel& inputChannel(ChannelTable& channels, int channel) {
  Channel* open = channel >= 1 && channel <= MaxChannel ? channels.find(channel) : nullptr;
  if (open == nullptr) RaiseError(error::BadFileNameOrNumber);
  if (open->mode != ChannelMode::Input) RaiseError(error::InputPastEndOfFile);
  return *open;
}

}  // namespace

void openInput(ChannelTable& channels, std::string_view name, int channel, InputMode mode) {
  if (mode == InputMode::Shared && !channels.extendedError()) {
    RaiseError(error::FeatureUnavailable);
  }
  // An open for reading changes nothing, so the file under another name is
  // looked for after it, when the open has learnt what the file is.
  const ClaimedName claimed = claimChannelByName(channels, name, channel, ChannelMode::Input);
  const std::string systemName =
      claimed.device ? systemDeviceForReading(*claimed.device) : claimed.fullName;
  auto entry = ChannelTable::newChannel();
  dos::FileSystem& files = channels.files();
  auto opened = files.open(systemName, dos::Access::Read, sharingOf(mode));
  if (!opened.ok()) {
    // A held file is refused for that, whatever its open said.
    if (!claimed.device) refuseHeldFile(channels, systemName, ChannelMode::Input);
    raiseSystemFailure(SystemCall::OpenForReading, opened.error(), channels.extendedError());
  }
  PendingHandle pending(files, opened.value());
  if (!claimed.device) refuseHeldFile(channels, systemName, ChannelMode::Input);
  const bool characterDevice = switchToRawIfDevice(files, opened.value());

  entry->number = channel;
  entry->mode = ChannelMode::Input;
  entry->fullName = systemName;
  entry->deviceName = claimed.device.has_value();
  entry->handle = opened.value();
  entry->characterDevice = characterDevice;
  channels.add(std::move(entry));
  pending.keep();
}

ItemSequence::ItemSequence(ChannelTable& channels, int channel)
    : bytes_(channels, inputChannel(channels, channel)) {}

std::string ItemSequence::next() { return scanItem(bytes_); }

void readItems(ChannelTable& channels, int channel, std::span<std::string* const> targets) {
  ItemSequence items(channels, channel);
  for (std::string* target : targets) *target = items.next();
}

}  // namespace tolvarn
