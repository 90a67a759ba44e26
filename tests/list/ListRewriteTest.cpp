// The list's bytes rewritten for a change: the held on lines of their own
// before the marker, the released gone with their lines, every other byte
// kept.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "list/ListRewrite.h"
#include "list/SimpleList.h"

namespace tolvarn::test {
namespace {

std::string rewritten(const std::string& text, const EntryChanges& changes) {
  const ListLayout list = simpleLayout(text);
  return textOf(list, withChanges(list, changes));
}

TEST(ListRewrite, ChangesTouchOnlyTheirLines) {
  struct Case {
    const char* name;
    std::string before;
    EntryChanges changes;
    std::string after;
  };
  const Case cases[] = {
      {"held before the marker", "A\r\nEOF\r\nafter\r\n", {{"B", "C"}, {}},
       "A\r\nB\r\nC\r\nEOF\r\nafter\r\n"},
      {"released with its line", "A\r\nB\r\nA\r\nEOF\r\n", {{}, {"A"}}, "B\r\nEOF\r\n"},
      {"both", "A\r\nB\r\nEOF\r\n\x1A", {{"C"}, {"B"}}, "A\r\nC\r\nEOF\r\n\x1A"},
      {"a marker given", "A\r\nB\r\n", {{}, {"B"}}, "A\r\nEOF\r\n"},
      {"quoted when blanks or a comma", "EOF\r\n", {{" x", "a,b"}, {}},
       "\" x\"\r\n\"a,b\"\r\nEOF\r\n"},
      {"nothing asked", "A\r\nEOF\r\n", {}, "A\r\nEOF\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(rewritten(c.before, c.changes), c.after) << c.name;
}

TEST(ListRewrite, ItemRefusals) {
  EXPECT_EQ(itemRefusal("+4912345678"), std::nullopt);
  EXPECT_EQ(itemRefusal("EOF"), "the end marker itself");
  EXPECT_NE(itemRefusal("a\tb"), std::nullopt);
  EXPECT_NE(itemRefusal("a\"b"), std::nullopt);
}

}  // namespace
}  // namespace tolvarn::test
