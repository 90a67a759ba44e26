// The senders by id: ids of every length up to their 12 columns, alike but
// for one byte anywhere, bytes of every value, and many more senders than
// the table's first slots and blocks hold.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "summary/SenderTable.h"

namespace tolvarn {
namespace {

TEST(SenderTable, AnIdIsFoundAgainWithItsTally) {
  SenderTable table;
  table["+46705550123"].forwarded = 3;
  table["4711"].held = 2;
  EXPECT_EQ(table["+46705550123"].forwarded, 3u);
  EXPECT_EQ(table["4711"].held, 2u);
  EXPECT_EQ(table.size(), 2u);
}

// Ids that share all but one byte, at the front, the middle and the back,
// and the lengths at which the id's words overlap or part.
TEST(SenderTable, IdsAlikeButForOneByteAreTwoSenders) {
  std::vector<std::string> ids = {"", std::string(1, '\0'), std::string(2, '\0')};
  for (std::size_t length = 1; length <= MaxSenderBytes; ++length) {
    const std::string base = std::string("123456789012").substr(0, length);
    ids.push_back(base);
    for (std::size_t at = 0; at < length; ++at) {
      for (const char other : {'x', '\0', '\xff'}) {
        std::string changed = base;
        changed[at] = other;
        ids.push_back(changed);
      }
    }
    ids.push_back(std::string(length, ' '));
  }
  SenderTable table;
  for (std::size_t i = 0; i < ids.size(); ++i) table[ids[i]].forwarded += i + 1;
  const std::set<std::string> distinct(ids.begin(), ids.end());
  ASSERT_EQ(table.size(), distinct.size());
  // Each id once more: what it tallied first is what it finds.
  std::set<std::string> seen;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (!seen.insert(ids[i]).second) continue;
    std::uint64_t expected = 0;
    for (std::size_t j = 0; j < ids.size(); ++j) {
      if (ids[j] == ids[i]) expected += j + 1;
    }
    EXPECT_EQ(table[ids[i]].forwarded, expected) << "id of " << ids[i].size() << " bytes, #" << i;
  }
  EXPECT_EQ(table.size(), distinct.size());
}

// An id past the 12 columns, which no entry of the log holds, is kept by
// its first twelve bytes.
TEST(SenderTable, AnIdPastItsColumnsIsKeptByItsFirstTwelveBytes) {
  SenderTable table;
  table["1234567890123"].forwarded = 1;
  table["123456789012"].forwarded += 1;
  ASSERT_EQ(table.size(), 1u);
  EXPECT_EQ(table.entries().front()->id(), "123456789012");
  EXPECT_EQ(table.entries().front()->tally.forwarded, 2u);
}

// Past the first slots and across the blocks of entries: every sender's
// tally stays its own as the index grows, and entries() lists each once.
TEST(SenderTable, ManySendersKeepTheirTallies) {
  constexpr std::uint64_t Senders = 70000;
  const auto idOf = [](std::uint64_t n) { return "+4670" + std::to_string(5000000 + n); };
  SenderTable table;
  std::vector<SenderTally*> tallies;
  for (std::uint64_t n = 0; n < Senders; ++n) {
    SenderTally& tally = table[idOf(n)];
    tally.forwarded = n;
    tallies.push_back(&tally);
  }
  ASSERT_EQ(table.size(), Senders);
  for (std::uint64_t n = 0; n < Senders; ++n) {
    SenderTally& tally = table[idOf(n)];
    ASSERT_EQ(tally.forwarded, n) << idOf(n);
    // The entries never move: a tally held stays the sender's.
    ASSERT_EQ(&tally, tallies[n]) << idOf(n);
  }
  std::set<std::string> listed;
  for (const SenderEntry* entry : table.entries()) {
    ASSERT_TRUE(listed.insert(std::string(entry->id())).second) << std::string(entry->id());
  }
  EXPECT_EQ(listed.size(), Senders);
  EXPECT_EQ(table.size(), Senders);
}

}  // namespace
}  // namespace tolvarn
