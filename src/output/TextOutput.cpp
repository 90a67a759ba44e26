#include "output/TextOutput.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "input/DeviceName.h"
#include "input/FullFileName.h"
#include "run/RaiseError.h"
#include "run/SystemFailure.h"

namespace tolvarn {

namespace {

constexpr std::uint8_t EndOfFileByte = 0x1A;
constexpr std::size_t AppendSearchLength = 128;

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

SystemCall transferCall(const Channel& channel) {
  return channel.characterDevice ? SystemCall::DeviceTransfer : SystemCall::FileTransfer;
}

// Opens an existing file, or creates it empty and opens it again, so that
// the file exists from the open on. The creation never empties a file that
// appeared after the open missed it (another run made it meanwhile): from
// DOS 3.0 on it creates only a new file and opens the one that is there.
dos::Handle openOrCreate(ChannelTable& channels, const std::string& name, ChannelMode mode) {
  dos::FileSystem& files = channels.files();
  const dos::Access access =
      mode == ChannelMode::Append ? dos::Access::ReadWrite : dos::Access::Write;
  dos::Result<dos::Handle> opened = files.open(name, access, dos::Sharing::Compatibility);
  if (opened.ok()) return opened.value();
  if (opened.error().code != dos::code::FileNotFound) {
    raiseSystemFailure(openCall(mode), opened.error(), channels.extendedError());
  }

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
  opened = files.open(name, access, dos::Sharing::Compatibility);
  if (!opened.ok()) raiseSystemFailure(openCall(mode), opened.error(), channels.extendedError());
  return opened.value();
}

// Writing starts at the first end-of-file byte among the last 128, else at
// the end; nothing behind that position is cut off.
void moveToAppendPosition(ChannelTable& channels, dos::Handle handle) {
  dos::FileSystem& files = channels.files();
  const dos::Result<std::uint64_t> end = files.seek(handle, dos::SeekFrom::End, 0);
  if (!end.ok()) raiseSystemFailure(SystemCall::Seek, end.error(), channels.extendedError());
  const std::uint64_t length = end.value();
  if (length == 0) return;

  const std::uint64_t from = length > AppendSearchLength ? length - AppendSearchLength : 0;
  const dos::Result<std::uint64_t> start =
      files.seek(handle, dos::SeekFrom::Start, static_cast<std::int64_t>(from));
  if (!start.ok()) raiseSystemFailure(SystemCall::Seek, start.error(), channels.extendedError());

  std::array<std::uint8_t, AppendSearchLength> tail{};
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

  const auto searched = std::span(tail).first(filled);
  const auto mark = std::find(searched.begin(), searched.end(), EndOfFileByte);
  const std::uint64_t position =
      mark == searched.end() ? length
                             : from + static_cast<std::uint64_t>(mark - searched.begin());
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

enum class Existing { Replace, Keep };

// False when `existing` is Keep and the file exists: nothing is opened then.
bool openForWriting(ChannelTable& channels, std::string_view name, int number, ChannelMode mode,
                    Existing existing = Existing::Replace) {
  if (number > MaxChannel || number < 0) RaiseError(error::BadFileNameOrNumber);
  if (name.empty()) RaiseError(error::BadFileNameOrNumber);
  const std::optional<DeviceName> device = deviceNameOf(name);
  std::string fullName;
  if (!device) {
    fullName = fullFileName(channels.files(), name);
    if (hasWildcard(fullName)) RaiseError(error::BadFileName);
  }
  if (number == 0) RaiseError(error::BadFileNameOrNumber);
  if (channels.find(number) != nullptr) RaiseError(error::FileAlreadyOpen);
  std::optional<dos::FileId> fileId;
  if (!device) {
    fileId = channels.fileIdOf(fullName);
    if (channels.findHolder(fullName, fileId) != nullptr) RaiseError(error::FileAlreadyOpen);
  }
  if (device) fullName = systemDeviceForWriting(*device, mode);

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
  } else {
    channel->handle = openOrCreate(channels, fullName, mode);
  }
  PendingHandle pending(channels.files(), channel->handle);
  // A file made by this open had no identity before it.
  channel->fileId = device || fileId ? fileId : channels.fileIdOf(fullName);

  const dos::Result<dos::DeviceInfo> info = channels.files().deviceInfo(channel->handle);
  channel->characterDevice = info.ok() && info.value().characterDevice;
  // A device has nothing to search and nothing to cut.
  if (!channel->characterDevice) {
    if (mode == ChannelMode::Append) moveToAppendPosition(channels, channel->handle);
    channel->cutPending = mode == ChannelMode::Output && !onlyNew;
  }

  channels.add(std::move(channel));
  pending.keep();
  return true;
}

struct StoreFailure {
  ErrorNumber number;
  bool shortWrite;
};

// The console may store one byte less than it was given without failing.
bool acceptedShortWrite(ChannelTable& channels, const Channel& channel, std::size_t stored,
                        std::size_t given) {
  if (!channel.characterDevice || stored + 1 != given) return false;
  const dos::Result<dos::DeviceInfo> info = channels.files().deviceInfo(channel.handle);
  return info.ok() && info.value().consoleOutput;
}

// One system write, preceded by the cut that an output channel still owes.
std::optional<StoreFailure> store(ChannelTable& channels, Channel& channel,
                                  std::span<const std::uint8_t> bytes) {
  dos::FileSystem& files = channels.files();
  if (channel.cutPending) {
    const dos::Result<void> cut = files.truncate(channel.handle);
    if (!cut.ok()) {
      return StoreFailure{
          systemFailureNumber(transferCall(channel), cut.error(), channels.extendedError()), false};
    }
    channel.cutPending = false;
  }
  if (bytes.empty()) return std::nullopt;

  const dos::Result<std::size_t> stored = files.write(channel.handle, bytes);
  if (!stored.ok()) {
    return StoreFailure{
        systemFailureNumber(transferCall(channel), stored.error(), channels.extendedError()),
        false};
  }
  if (stored.value() < bytes.size() &&
      !acceptedShortWrite(channels, channel, stored.value(), bytes.size())) {
    return StoreFailure{channel.characterDevice ? error::DeviceIoError : error::DiskFull, true};
  }
  return std::nullopt;
}

// What fitted stays; the channel is gone before the number is raised.
[[noreturn]] void closeFreeAndRaise(ChannelTable& channels, Channel& channel, ErrorNumber number) {
  (void)channels.files().close(channel.handle);
  channels.release(channel.number);
  RaiseError(number);
}

// A refused write leaves the channel open; a short one closes it.
void storeOrRaise(ChannelTable& channels, Channel& channel, std::span<const std::uint8_t> bytes) {
  const std::optional<StoreFailure> failure = store(channels, channel, bytes);
  if (!failure) return;
  if (failure->shortWrite) closeFreeAndRaise(channels, channel, failure->number);
  RaiseError(failure->number);
}

void writeBuffer(ChannelTable& channels, Channel& channel) {
  storeOrRaise(channels, channel, std::span(channel.buffer).first(channel.count));
  channel.count = 0;
}

void put(ChannelTable& channels, Channel& channel, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const std::size_t taken = std::min(ChannelBufferSize - channel.count, bytes.size());
    std::copy_n(bytes.begin(), taken, channel.buffer.begin() + channel.count);
    channel.count += taken;
    bytes = bytes.subspan(taken);
    if (channel.count == ChannelBufferSize) {
      writeBuffer(channels, channel);
      if (bytes.size() >= ChannelBufferSize) {
        storeOrRaise(channels, channel, bytes);
        return;
      }
    }
  }
}

std::span<const std::uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

void putText(ChannelTable& channels, Channel& channel, std::string_view text) {
  if (!channel.characterDevice) {
    put(channels, channel, bytesOf(text));
    return;
  }
  // A device would take an end-of-file byte as the end of the text.
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t mark = text.find(static_cast<char>(EndOfFileByte), start);
    if (mark == text.npos) mark = text.size();
    put(channels, channel, bytesOf(text.substr(start, mark - start)));
    start = mark + 1;
  }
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

void writeItems(ChannelTable& channels, int number, std::span<const std::string_view> items,
                bool lineEnd) {
  Channel* channel = number >= 1 && number <= MaxChannel ? channels.find(number) : nullptr;
  if (channel == nullptr) RaiseError(error::BadFileNameOrNumber);
  if (channel->mode == ChannelMode::Input) RaiseError(error::BadFileMode);

  for (std::string_view item : items) putText(channels, *channel, item);
  if (lineEnd) putText(channels, *channel, "\r\n");
  // A device gets the whole statement at once, not when a buffer fills.
  if (channel->characterDevice && channel->count > 0) writeBuffer(channels, *channel);
}

void closeChannel(ChannelTable& channels, int number) {
  Channel* channel = channels.find(number);
  if (channel == nullptr) return;

  if (channel->mode != ChannelMode::Input) {
    const std::optional<StoreFailure> failure =
        store(channels, *channel, std::span(channel->buffer).first(channel->count));
    if (failure) closeFreeAndRaise(channels, *channel, failure->number);
    channel->count = 0;
  }

  const SystemCall call = transferCall(*channel);
  const dos::Result<void> closed = channels.files().close(channel->handle);
  channels.release(number);
  if (!closed.ok()) raiseSystemFailure(call, closed.error(), channels.extendedError());
}

void closeAll(ChannelTable& channels) {
  for (int number : channels.openNumbers()) closeChannel(channels, number);
}

}  // namespace tolvarn
