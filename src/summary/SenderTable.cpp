#include "summary/SenderTable.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace tolvarn {

namespace {

constexpr std::size_t FirstSlots = 1024;

// An id's bytes as two words: loads of a fixed size, the id's first and last
// bytes overlapping where it is short, stand for a copy of a length known only
// at run time. With the length they are the id: of at most 16 bytes, every
// byte is in one word or the other.
struct IdWords {
  std::uint64_t front = 0;
  std::uint64_t back = 0;

  bool operator==(const IdWords&) const = default;
};
static_assert(MaxSenderBytes <= 16);

inline IdWords wordsOf(const char* id, std::size_t size) {
  IdWords words;
  if (size >= 8) {
    std::memcpy(&words.front, id, 8);
    std::memcpy(&words.back, id + size - 8, 8);
  } else if (size >= 4) {
    std::uint32_t half = 0;
    std::memcpy(&half, id, 4);
    words.front = half;
    std::memcpy(&half, id + size - 4, 4);
    words.back = half;
  } else {
    for (std::size_t i = 0; i < size; ++i) {
      words.front = words.front << 8 | static_cast<unsigned char>(id[i]);
    }
  }
  return words;
}

// The words mixed: ids differ mostly in their last digits, which the
// multiplications carry into the high bits taken below.
std::uint64_t hashOf(const IdWords& words, std::size_t size) {
  // Both words spread over all 64 bits, then murmur's finish.
  std::uint64_t hash = words.front * 0x9E3779B97F4A7C15ull;
  hash ^= std::rotl(words.back * 0xC2B2AE3D27D4EB4Full, 31) ^ size;
  hash ^= hash >> 33;
  hash *= 0xFF51AFD7ED558CCDull;
  hash ^= hash >> 33;
  return hash;
}

}  // namespace

SenderTally& SenderTable::operator[](std::string_view id) {
  id = id.substr(0, MaxSenderBytes);
  if (2 * (count_ + 1) > index_.size()) grow();
  const std::size_t mask = index_.size() - 1;
  const IdWords words = wordsOf(id.data(), id.size());
  for (std::size_t slot = hashOf(words, id.size()) & mask;; slot = (slot + 1) & mask) {
    const std::uint32_t taken = index_[slot];
    if (taken == 0) {
      const auto number = static_cast<std::uint32_t>(count_);
      // The block is owned before the list grows, so a growth that fails frees it.
      if (number % BlockEntries == 0) {
        blocks_.push_back(std::make_unique<SenderEntry[]>(BlockEntries));
      }
      SenderEntry& added = entry(number);
      std::memcpy(added.bytes.data(), id.data(), id.size());
      added.length = static_cast<std::uint8_t>(id.size());
      index_[slot] = number + 1;
      ++count_;
      return added.tally;
    }
    SenderEntry& found = entry(taken - 1);
    if (found.length == id.size() && wordsOf(found.bytes.data(), found.length) == words) {
      return found.tally;
    }
  }
}

void SenderTable::grow() {
  std::vector<std::uint32_t> index(std::max(FirstSlots, 2 * index_.size()), 0);
  const std::size_t mask = index.size() - 1;
  for (std::uint32_t number = 0; number < count_; ++number) {
    const SenderEntry& moved = entry(number);
    std::size_t slot = hashOf(wordsOf(moved.bytes.data(), moved.length), moved.length) & mask;
    while (index[slot] != 0) slot = (slot + 1) & mask;
    index[slot] = number + 1;
  }
  index_ = std::move(index);
}

std::vector<const SenderEntry*> SenderTable::entries() const {
  std::vector<const SenderEntry*> all;
  all.reserve(count_);
  for (std::uint32_t number = 0; number < count_; ++number) all.push_back(&entry(number));
  return all;
}

}  // namespace tolvarn
