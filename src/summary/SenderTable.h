#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

#include "input/FaxLogRecord.h"
#include "summary/LogDay.h"

namespace tolvarn {

struct SenderTally {
  std::uint64_t forwarded = 0;
  std::uint64_t held = 0;
  LogMoment first = std::numeric_limits<LogMoment>::max();
  LogMoment last = 0;

  bool operator==(const SenderTally&) const = default;
};

// The longest sender id an entry of the log holds: its columns.
constexpr std::size_t MaxSenderBytes = SenderIdColumns;

// One sender: its id kept in place, beside its counts.
struct SenderEntry {
  std::array<char, MaxSenderBytes> bytes{};
  std::uint8_t length = 0;
  SenderTally tally;

  std::string_view id() const { return {bytes.data(), length}; }
};

// The senders by id, at about 56 bytes each: the entries in blocks that
// never move, and an open-addressed index of 4-byte numbers over them, so
// that a lookup costs one hash and mostly one comparison, and a log of a
// million senders no more than a few tens of megabytes.
class SenderTable {
 public:
  // The tally of `id` (at most MaxSenderBytes), a new one the first time.
  SenderTally& operator[](std::string_view id);

  std::size_t size() const { return count_; }
  // Every entry, in no order.
  std::vector<const SenderEntry*> entries() const;

 private:
  static constexpr std::size_t BlockEntries = 4096;

  SenderEntry& entry(std::uint32_t index) const {
    return blocks_[index / BlockEntries][index % BlockEntries];
  }
  void grow();

  std::vector<std::unique_ptr<SenderEntry[]>> blocks_;
  std::vector<std::uint32_t> index_;  // 0 for a free slot, else an entry's number + 1
  std::size_t count_ = 0;
};

}  // namespace tolvarn
