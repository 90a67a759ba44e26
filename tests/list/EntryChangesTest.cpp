// Which entries --hold, --release and --edit hold and release, and the rule
// that a list never comes to hold more entries than a run reads.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/NumberList.h"
#include "list/EditCopy.h"
#include "list/EntryChanges.h"
#include "list/SimpleList.h"

namespace tolvarn::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The entries are distinct and start at +491000. Without the marker the list simply ends after its
// last entry.
std::string listOf(std::size_t entries, bool marker = true) {
  std::string text;
  for (std::size_t i = 0; i < entries; ++i) text += "+49" + std::to_string(1000 + i) + "\r\n";
  return marker ? text + "EOF\r\n" : text;
}

TEST(EntryChanges, EntriesAreTheItemsBeforeTheMarker) {
  EXPECT_THAT(entriesOf(simpleLayout("A\r\nB\r\nA\r\nEOF\r\nC\r\n")), ElementsAre("A", "B", "A"));
  EXPECT_THAT(entriesOf(simpleLayout("A\r\nB\r\n")), ElementsAre("A", "B"));
  EXPECT_THAT(entriesOf(simpleLayout("EOF\r\nA\r\n")), IsEmpty());
}

TEST(EntryChanges, HoldTakesEachNewIdOnce) {
  // The ids are taken in turn, and an id held earlier in the same request counts as present for
  // the later ones. EOF2 is an ordinary id, since the marker must be the whole item.
  const AskedChanges asked =
      heldIds(simpleLayout("A\r\nEOF\r\nC\r\n"), {"B", "A", "B", "C", "EOF2"});
  EXPECT_THAT(asked.changes.held, ElementsAre("B", "C", "EOF2"));
  EXPECT_THAT(asked.changes.released, IsEmpty());
  std::vector<bool> changed;
  for (const AskedId& id : asked.asked) changed.push_back(id.changed);
  // B held, A already, B now already, C (behind the marker, no entry) held.
  EXPECT_THAT(changed, ElementsAre(true, false, false, true, true));
}

TEST(EntryChanges, ReleaseTakesEveryEqualEntry) {
  const ListLayout list = simpleLayout("A\r\nB\r\nA\r\nEOF\r\nC\r\n");
  // C stands behind the marker and D is not in the list, so neither changes anything. The repeated
  // A still counts as changed, unlike a repeated id in a hold, because it is an entry of the list
  // as given.
  const AskedChanges asked = releasedIds(list, {"A", "C", "D", "A"});
  EXPECT_THAT(asked.changes.released, ElementsAre("A"));
  std::vector<bool> changed;
  for (const AskedId& id : asked.asked) changed.push_back(id.changed);
  EXPECT_THAT(changed, ElementsAre(true, false, false, true));
  // One released id removes both A entries.
  EXPECT_THAT(entriesAfter(list, asked.changes), ElementsAre("B"));
}

TEST(EntryChanges, EntriesAfterAreSortedWithEachHeldOnce) {
  const ListLayout list = simpleLayout("C\r\nA\r\nC\r\nEOF\r\n");
  const EntryChanges changes{{"B", "D"}, {"A"}};
  // The result is sorted, not in the order of the list, and the repeated C stays twice because
  // nothing released it.
  EXPECT_THAT(entriesAfter(list, changes), ElementsAre("B", "C", "C", "D"));
}

// The entries a run reads at the most, counted as a run counts them: every
// entry, repeated ones too, and those behind no marker.
TEST(EntryChanges, NoMoreEntriesThanARunReads) {
  const std::size_t most = static_cast<std::size_t>(MaxNumberListItems);
  struct Case {
    std::size_t entries;
    bool marker;
    std::size_t held;
    std::size_t released;  // of the list's first entries
    std::size_t after;     // 0: taken
  };
  // The limit applies to the list after the change: a full list that releases one entry may hold
  // one new id, but two make most + 1. A full list without a marker is accepted as it stands.
  const Case cases[] = {
      {most - 1, true, 1, 0, 0},        {most - 1, true, 2, 0, most + 1},
      {most, true, 1, 1, 0},            {most, true, 2, 1, most + 1},
      {most, false, 0, 0, 0},           {most, false, 1, 0, most + 1},
      {0, true, most, 0, 0},            {0, true, most + 1, 0, most + 1},
  };
  for (const Case& c : cases) {
    const ListLayout list = simpleLayout(listOf(c.entries, c.marker));
    EntryChanges changes;
    // These ids start with +1 and the list's with +49, so each one adds an entry.
    for (std::size_t i = 0; i < c.held; ++i) changes.held.push_back("+1" + std::to_string(i));
    // The list's entries are distinct, so each id released here takes exactly one entry away.
    for (std::size_t i = 0; i < c.released; ++i) changes.released.insert(list.items[i].value);
    const std::optional<std::string> why = sizeRefusal(list, changes);
    const std::string name = std::to_string(c.entries) + (c.marker ? " marked" : "") + " +" +
                             std::to_string(c.held) + " -" + std::to_string(c.released);
    if (c.after == 0) {
      EXPECT_EQ(why, std::nullopt) << name;
    } else {
      EXPECT_EQ(why, "the list would hold " + std::to_string(c.after) +
                         " entries; a run reads no more than " + std::to_string(most))
          << name;
    }
  }
}

TEST(EditCopyChanges, AddedAreHeldDeletedReleased) {
  const ListLayout list = simpleLayout("A\r\nB\r\nB\r\nEOF\r\nZ\r\n");
  CopyReading copy;
  // Each entry carries its line in the copy. B appears once here and twice in the list, yet is
  // neither held nor released. C is held once despite its two lines, Z is new because the list has
  // it behind the marker, and A is missing, so it is released. The id with a quote becomes a
  // problem and is not held.
  copy.entries = {{1, "B"}, {2, "C"}, {3, "C"}, {4, "Z"}, {5, "A\"B"}};
  const CopyChanges changes = changesOf(list, copy);
  EXPECT_THAT(changes.entries.held, ElementsAre("C", "Z"));
  EXPECT_THAT(changes.entries.released, ElementsAre("A"));
  ASSERT_EQ(changes.problems.size(), 1U);
  EXPECT_EQ(changes.problems[0].line, 5U);
  EXPECT_THAT(changes.problems[0].what, ::testing::HasSubstr(": holds a CR, LF, Ctrl-Z, NUL"));
}

TEST(EditCopyChanges, TheCopyMayNotHoldMoreThanARunReads) {
  const std::size_t most = static_cast<std::size_t>(MaxNumberListItems);
  const ListLayout list = simpleLayout(listOf(most));
  CopyReading copy;
  // An unchanged copy of a full list, with lines counted from 1, must pass before one more entry
  // tips it over the limit.
  for (std::size_t i = 0; i < most; ++i) copy.entries.push_back({i + 1, list.items[i].value});
  EXPECT_THAT(changesOf(list, copy).problems, IsEmpty());
  copy.entries.push_back({most + 1, "+1"});
  const CopyChanges over = changesOf(list, copy);
  ASSERT_EQ(over.problems.size(), 1U);
  EXPECT_EQ(over.problems[0].line, 0U);
  EXPECT_EQ(over.problems[0].what, "the list would hold " + std::to_string(most + 1) +
                                       " entries; a run reads no more than " +
                                       std::to_string(most));
}

}  // namespace
}  // namespace tolvarn::test
