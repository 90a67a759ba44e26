#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dos/FileSystem.h"
#include "dos/Process.h"

namespace tolvarn {

enum class InputMode { Plain, Shared };

enum class ChannelMode { Input, Output, Append };

constexpr int MaxChannel = 255;
constexpr std::size_t ChannelBufferSize = 512;

// One open file (or device) on a numbered channel.
struct Channel {
  int number = 0;
  ChannelMode mode = ChannelMode::Input;
  std::string fullName;     // what the duplicate-open and deletion tests compare
  // The file on the host, whatever name led to it: asked for only when
  // another open needs to compare it.
  std::optional<dos::FileId> fileId;
  bool fileIdKnown = false;
  bool deviceName = false;  // opened through a device name such as KYBD:, never compared
  dos::Handle handle = 0;
  bool characterDevice = false;  // the system reports a character device

  std::array<std::uint8_t, ChannelBufferSize> buffer{};
  std::size_t count = 0;     // bytes in the buffer
  std::size_t position = 0;  // next byte to read (Input)
  bool dataMayRemain = true; // Input: cleared for good at the end of the data
  // Input: at most so many bytes are read from the host (0: no limit); past
  // them the data ends, and limitReached tells so.
  std::uint64_t readLimit = 0;
  std::uint64_t bytesRead = 0;
  bool limitReached = false;
  std::uint64_t nulBuffers = 0;  // Input: buffers of nothing but NULs in a row
  bool cutPending = false;   // Output: cut the file to length zero before its first bytes
  // Append: the last two bytes before the position writing starts at, fewer
  // when the file holds fewer; they tell whether its last line is ended.
  std::string bytesBeforeAppend;
};

// Closes a handle whose channel never came to be.
class PendingHandle {
 public:
  PendingHandle(dos::FileSystem& files, dos::Handle handle) : files_(files), handle_(handle) {}
  ~PendingHandle() {
    if (pending_) (void)files_.close(handle_);
  }
  PendingHandle(const PendingHandle&) = delete;
  PendingHandle& operator=(const PendingHandle&) = delete;

  void keep() { pending_ = false; }

 private:
  dos::FileSystem& files_;
  dos::Handle handle_;
  bool pending_ = true;
};

// The one table of open channels, shared by reading and writing.
class ChannelTable {
 public:
  ChannelTable(dos::FileSystem& files, dos::Version version) : files_(files), version_(version) {}

  dos::FileSystem& files() { return files_; }
  // Function 59h exists from DOS 3.0 on.
  bool extendedError() const { return version_.major >= 3; }

  // The channel of that number, or nullptr when it is not open.
  Channel* find(int number);
  // The open channel (other than device-name channels) that holds the file of
  // that full file name: by the name, or by the file's identity on the host,
  // which is asked for only when another file is open to compare it with.
  Channel* findHolder(const std::string& fullName);
  // The open channel that holds the file by that very full name.
  Channel* findHolderByName(const std::string& fullName);
  // A channel and its buffer, not yet in the table; error 7 when the memory
  // for them cannot be had.
  static std::unique_ptr<Channel> newChannel();
  // Error 7 when the table cannot take the channel; the caller still owns
  // its handle then.
  Channel& add(std::unique_ptr<Channel> channel);
  void release(int number);
  // Numbers of the open channels, in ascending order.
  std::vector<int> openNumbers() const;
  // The lowest number open, asking no memory (closing all must not need
  // any); nothing when none is.
  std::optional<int> lowestOpen() const;

  // What runs before each system read of an input channel: the run acts on
  // a pending break there, since one item from a device or a FIFO can be
  // endless. It may leave the read by an exception and nothing else.
  void watchReads(std::function<void()> beforeRead) { beforeRead_ = std::move(beforeRead); }
  void beforeRead() {
    if (beforeRead_) beforeRead_();
  }

 private:
  // The host identity of the file a full name leads to, when there is one.
  std::optional<dos::FileId> fileIdOf(const std::string& fullName);
  const std::optional<dos::FileId>& identityOf(Channel& channel);

  dos::FileSystem& files_;
  dos::Version version_;
  std::map<int, std::unique_ptr<Channel>> channels_;
  std::function<void()> beforeRead_;
};

}  // namespace tolvarn
