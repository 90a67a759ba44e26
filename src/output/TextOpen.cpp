// Opening a channel for writing: a new file, an emptied one, or the end of
// one for appending.

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "channels/ChannelGate.h"
#include "channels/DeviceName.h"
#include "dos/DosText.h"
#include "errors/RaiseError.h"
#include "errors/SystemFailure.h"
#include "output/TextOpen.h"

namespace tolvarn {

namespace {

constexpr std::size_t AppendSearchLength = 128;
// Read with the searched bytes, the two before them: a line end there tells
// whether the file's last line is whole.
constexpr std::size_t LineEndLength = 2;

// The system device that carries a device name opened for writing. The
// screen goes through the console device: the channel table has no screen.
std::string systemDeviceForWriting(DeviceName device, ChannelMode mode) {
  switch (device) {
    case DeviceName::Pipe: RaiseError(error::FeatureRemoved);
    case DeviceName::Keyboard: RaiseError(error::BadFileMode);
    case DeviceName::Com1: return "COM1";
    case DeviceName::Com2: return "COM2";
    default: break;
  }
  // Only a serial port can be appended to.
  if (mode == ChannelMode::Append) RaiseError(error::BadFileMode);
  switch (device) {
    case DeviceName::Lpt1: return "LPT1";
    case DeviceName::Lpt2: return "LPT2";
    case DeviceName::Lpt3: return "LPT3";
    default: return "CON";
  }
}

SystemCall openCall(ChannelMode mode) {
  return mode == ChannelMode::Append ? SystemCall::OpenForAppending : SystemCall::OpenForWriting;
}

SystemCall createCall(ChannelMode mode) {
  return mode == ChannelMode::Append ? SystemCall::CreateForAppending
                                     : SystemCall::CreateForWriting;
}

// Opens an existing file, or creates it empty and opens it again, so that
// the file exists from the open on. The creation never empties a file that
// appeared after the open missed it (another run made it meanwhile): from
// DOS 3.0 on it creates only a new file and opens the one that is there.
dos::Access accessFor(ChannelMode mode) {
  return mode == ChannelMode::Append ? dos::Access::ReadWrite : dos::Access::Write;
}

// The existing file opened, or no handle when there is none.
std::optional<dos::Handle> openExisting(ChannelTable& channels, const std::string& name,
                                        ChannelMode mode) {
  const dos::Result<dos::Handle> opened =
      channels.files().open(name, accessFor(mode), dos::Sharing::Compatibility);
  if (opened.ok()) return opened.value();
  if (opened.error().code != dos::code::FileNotFound) {
    raiseSystemFailure(openCall(mode), opened.error(), channels.extendedError());
  }
  return std::nullopt;
}

dos::Handle openOrCreate(ChannelTable& channels, const std::string& name, ChannelMode mode) {
  if (const std::optional<dos::Handle> existing = openExisting(channels, name, mode)) {
    return *existing;
  }
  dos::FileSystem& files = channels.files();

  const dos::Result<dos::Handle> created =
      channels.extendedError() ? files.createNew(name, dos::attribute::Normal)
                               : files.create(name, dos::attribute::Normal);
  if (created.ok()) {
    const dos::Result<void> closed = files.close(created.value());
    if (!closed.ok()) {
      raiseSystemFailure(SystemCall::FileTransfer, closed.error(), channels.extendedError());
    }
  } else if (created.error().code != dos::code::FileExists) {
    raiseSystemFailure(createCall(mode), created.error(), channels.extendedError());
  }
  const dos::Result<dos::Handle> opened =
      files.open(name, accessFor(mode), dos::Sharing::Compatibility);
  if (!opened.ok()) raiseSystemFailure(openCall(mode), opened.error(), channels.extendedError());
  return opened.value();
}

// Writing starts at the first end-of-file byte among the last 128, else at
// the end; nothing behind that position is cut off. The channel keeps the
// bytes just before it.
void moveToAppendPosition(ChannelTable& channels, Channel& channel) {
  dos::FileSystem& files = channels.files();
  const dos::Handle handle = channel.handle;
  const dos::Result<std::uint64_t> end = files.seek(handle, dos::SeekFrom::End, 0);
  if (!end.ok()) raiseSystemFailure(SystemCall::Seek, end.error(), channels.extendedError());
  const std::uint64_t length = end.value();
  if (length == 0) return;

  const std::uint64_t searchFrom = length > AppendSearchLength ? length - AppendSearchLength : 0;
  const std::uint64_t from = searchFrom > LineEndLength ? searchFrom - LineEndLength : 0;
  const dos::Result<std::uint64_t> start =
      files.seek(handle, dos::SeekFrom::Start, static_cast<std::int64_t>(from));
  if (!start.ok()) raiseSystemFailure(SystemCall::Seek, start.error(), channels.extendedError());

  std::array<std::uint8_t, LineEndLength + AppendSearchLength> tail{};
  std::size_t filled = 0;
  while (filled < length - from) {
    const dos::Result<std::size_t> got =
        files.read(handle, std::span(tail).subspan(filled, length - from - filled));
    if (!got.ok()) {
      raiseSystemFailure(SystemCall::FileTransfer, got.error(), channels.extendedError());
    }
    if (got.value() == 0) break;
    filled += got.value();
  }

  const auto read = std::span(tail).first(filled);
  const auto searched = read.subspan(std::min<std::size_t>(filled, searchFrom - from));
  const auto mark = std::find(searched.begin(), searched.end(), dos::EndOfFileByte);
  const std::size_t before = mark == searched.end()
                                 ? filled
                                 : static_cast<std::size_t>(mark - read.begin());
  const std::size_t kept = std::min(before, LineEndLength);
  channel.bytesBeforeAppend.assign(read.begin() + static_cast<std::ptrdiff_t>(before - kept),
                                   read.begin() + static_cast<std::ptrdiff_t>(before));
  // Without a mark the reads have left the position at the end already.
  if (mark == searched.end() && from + filled == length) return;
  const std::uint64_t position = mark == searched.end() ? length : from + before;
  const dos::Result<std::uint64_t> moved =
      files.seek(handle, dos::SeekFrom::Start, static_cast<std::int64_t>(position));
  if (!moved.ok()) raiseSystemFailure(SystemCall::Seek, moved.error(), channels.extendedError());
}

// Function 5Bh (DOS 3.0 on): a new file, open for reading and writing; no
// handle when the file exists.
std::optional<dos::Handle> createNew(ChannelTable& channels, const std::string& name) {
  const dos::Result<dos::Handle> created =
      channels.files().createNew(name, dos::attribute::Normal);
  if (created.ok()) return created.value();
  if (created.error().code == dos::code::FileExists) return std::nullopt;
  raiseSystemFailure(SystemCall::CreateForWriting, created.error(), channels.extendedError());
}

enum class Existing { Replace, Keep, Need };

// False when `existing` is Keep and the file exists, or Need and it does not:
// nothing is opened then.
bool openForWriting(ChannelTable& channels, std::string_view name, int number, ChannelMode mode,
                    Existing existing = Existing::Replace) {
  const ClaimedName claimed = claimChannel(channels, name, number, mode);
  const std::optional<DeviceName>& device = claimed.device;
  const std::string fullName =
      device ? systemDeviceForWriting(*device, mode) : claimed.fullName;

  auto channel = ChannelTable::newChannel();
  channel->number = number;
  channel->mode = mode;
  channel->fullName = fullName;
  channel->deviceName = device.has_value();
  const bool onlyNew = existing == Existing::Keep && !device && channels.extendedError();
  if (onlyNew) {
    const std::optional<dos::Handle> created = createNew(channels, fullName);
    if (!created) return false;
    channel->handle = *created;
  } else if (existing == Existing::Need && !device) {
    const std::optional<dos::Handle> opened = openExisting(channels, fullName, mode);
    if (!opened) return false;
    channel->handle = *opened;
  } else {
    channel->handle = openOrCreate(channels, fullName, mode);
  }
  PendingHandle pending(channels.files(), channel->handle);

  const dos::Result<dos::DeviceInfo> info = channels.files().deviceInfo(channel->handle);
  channel->characterDevice = info.ok() && info.value().characterDevice;
  // A device has nothing to search and nothing to cut.
  if (!channel->characterDevice) {
    if (mode == ChannelMode::Append) moveToAppendPosition(channels, *channel);
    channel->cutPending = mode == ChannelMode::Output && !onlyNew;
  }

  channels.add(std::move(channel));
  pending.keep();
  return true;
}

}  // namespace

void openOutput(ChannelTable& channels, std::string_view name, int channel) {
  openForWriting(channels, name, channel, ChannelMode::Output);
}

bool openNewOutput(ChannelTable& channels, std::string_view name, int channel) {
  return openForWriting(channels, name, channel, ChannelMode::Output, Existing::Keep);
}

void openAppend(ChannelTable& channels, std::string_view name, int channel) {
  openForWriting(channels, name, channel, ChannelMode::Append);
}

bool openExistingAppend(ChannelTable& channels, std::string_view name, int channel) {
  return openForWriting(channels, name, channel, ChannelMode::Append, Existing::Need);
}


}  // namespace tolvarn
