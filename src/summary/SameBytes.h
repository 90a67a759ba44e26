#pragma once

#include <cstdint>
#include <cstring>

namespace tolvarn {

// Whether `count` bytes at `a` and `b` are alike, compared in words of eight
// (the last one overlapping the one before where the count is no multiple of
// eight): the texts and ids of a log line are a few words long, and a call of
// memcmp for each costs more than the comparison.
inline bool sameBytes(const char* a, const char* b, std::size_t count) {
  if (count < 8) return std::memcmp(a, b, count) == 0;
  std::uint64_t wordA = 0;
  std::uint64_t wordB = 0;
  for (std::size_t at = 0; at + 8 < count; at += 8) {
    std::memcpy(&wordA, a + at, 8);
    std::memcpy(&wordB, b + at, 8);
    if (wordA != wordB) return false;
  }
  std::memcpy(&wordA, a + count - 8, 8);
  std::memcpy(&wordB, b + count - 8, 8);
  return wordA == wordB;
}

}  // namespace tolvarn
