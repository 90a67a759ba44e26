// Directory searches of the Win32 layer: DOS's own matching of 8.3 names and
// attributes, whatever the system's matching would have said.

#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "dos/win32/DosNames.h"
#include "dos/win32/FileSystem.h"
#include "support/win32/WindowsScratch.h"

namespace tolvarn::dos::win32 {
namespace {

using ::testing::UnorderedElementsAreArray;

// Runs one search to its end and collects the names in the order they come. Any error ends the
// loop, so a search without matches gives an empty list.
std::vector<std::string> findAll(Win32FileSystem& files, const std::string& pattern,
                                 std::uint8_t attributes) {
  std::vector<std::string> names;
  // Holds the place of the search between the calls: findFirst sets it up and each findNext goes
  // on from it.
  Search search;
  Result<FoundEntry> entry = files.findFirst(pattern, attributes, search);
  while (entry.ok()) {
    names.push_back(entry.value().name);
    entry = files.findNext(search);
  }
  return names;
}

struct PatternCase {
  const char* name;
  const char* pattern;
  // The kinds of entry the search takes in beside the ordinary files.
  std::uint8_t attributes;
  std::vector<std::string> found;
};
// Googletest finds this overload through the namespace of PatternCase and prints the row's name
// where it would otherwise dump the bytes of the struct.
void PrintTo(const PatternCase& row, std::ostream* out) { *out << row.name; }

class Patterns : public testing::TestWithParam<PatternCase> {
 protected:
  Patterns() {
    // Two of the names are there for their spelling: "fax1.log" must be reported in capitals, and
    // Windows drops the final dot of "NOTES.", so it is found as NOTES.
    for (const char* name : {"FAXIN.LOG", "fax1.log", "FAX12.LOG", "A.TXT", "AB.TXT", "README",
                             "NOTES.", "TOLVARN.CFG"}) {
      scratch.write(name, "x");
    }
    scratch.write("SECRET.LOG", "x");
    scratch.setAttributes("SECRET.LOG", FILE_ATTRIBUTE_HIDDEN);
    scratch.write("BOOT.LOG", "x");
    scratch.setAttributes("BOOT.LOG", FILE_ATTRIBUTE_SYSTEM);
    scratch.write("KEEP.LOG", "x");
    // Read-only is no reason to leave a file out: KEEP.LOG is expected even where only ordinary
    // files are asked for, unlike the hidden and the system file above.
    scratch.setAttributes("KEEP.LOG", FILE_ATTRIBUTE_READONLY);
    scratch.makeDirectory("LOGS.DIR");
  }

  test::WindowsScratch scratch;
  Win32FileSystem files;
};

TEST_P(Patterns, FindExactlyTheDosMatches) {
  const PatternCase& row = GetParam();
  // The order is left open, as the system decides it, but a name too many fails just as a missing
  // one does.
  EXPECT_THAT(findAll(files, scratch / row.pattern, row.attributes),
              UnorderedElementsAreArray(row.found));
}

constexpr std::uint8_t Ordinary = attribute::Normal;
// Adds the three kinds to the ordinary files, it does not replace them: the row that uses it
// expects all twelve entries.
constexpr std::uint8_t All = attribute::Hidden | attribute::System | attribute::Directory;

INSTANTIATE_TEST_SUITE_P(
    Matching, Patterns,
    testing::Values(
        PatternCase{"ExactNameInAnyCase", "faxin.log", Ordinary, {"FAXIN.LOG"}},
        PatternCase{"StarDotLogSkipsHiddenSystemAndDirectories",
                    "*.LOG",
                    Ordinary,
                    {"FAXIN.LOG", "FAX1.LOG", "FAX12.LOG", "KEEP.LOG"}},
        PatternCase{"HiddenSystemAndDirectoriesWhenAskedFor",
                    "*.*",
                    All,
                    {"FAXIN.LOG", "FAX1.LOG", "FAX12.LOG", "A.TXT", "AB.TXT", "README", "NOTES",
                     "TOLVARN.CFG", "SECRET.LOG", "BOOT.LOG", "KEEP.LOG", "LOGS.DIR"}},
        // DOS's ? also matches the blanks that pad a short name.
        PatternCase{"QuestionMarkMatchesAMissingCharacter", "A?.TXT", Ordinary,
                    {"A.TXT", "AB.TXT"}},
        PatternCase{"QuestionMarkIsOneCharacterAtMost", "FAX?.LOG", Ordinary, {"FAX1.LOG"}},
        // "*." is the names without an extension, not every name.
        PatternCase{"StarDotIsNamesWithoutExtension", "*.", Ordinary, {"README", "NOTES"}},
        PatternCase{"StarAfterTheBaseFillsTheField", "FAX*.LOG", Ordinary,
                    {"FAXIN.LOG", "FAX1.LOG", "FAX12.LOG"}},
        // Characters after a star are passed over, as DOS passes them over.
        PatternCase{"StarSwallowsTheRestOfItsField", "F*IN.LOG", Ordinary,
                    {"FAXIN.LOG", "FAX1.LOG", "FAX12.LOG"}},
        PatternCase{"NothingMatches", "*.DOC", Ordinary, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Find, AnEmptyFirstSearchIsNotFoundAndAFinishedOneNoMoreFiles) {
  test::WindowsScratch scratch;
  Win32FileSystem files;
  Search search;
  // The directory exists but nothing in it matches, so the first call itself fails. The same
  // Search is used again below, which a failed start must allow.
  EXPECT_EQ(files.findFirst(scratch / "*.LOG", 0, search).error().code, code::FileNotFound);
  scratch.write("ONE.LOG", "x");
  ASSERT_TRUE(files.findFirst(scratch / "*.LOG", 0, search).ok());
  EXPECT_EQ(files.findNext(search).error().code, code::NoMoreFiles);
  // Asking again after the end gives the same answer, so a caller may repeat the call.
  EXPECT_EQ(files.findNext(search).error().code, code::NoMoreFiles);
}

TEST(Find, AMissingDirectoryIsPathNotFound) {
  test::WindowsScratch scratch;
  Win32FileSystem files;
  Search search;
  EXPECT_EQ(files.findFirst(scratch / "NODIR\\*.*", 0, search).error().code,
            code::PathNotFound);
  // A path that ends in a backslash has no name to look for. Its directory exists, so the file is
  // what is missing, not the path.
  EXPECT_EQ(files.findFirst(scratch.dosPath() + "\\", 0, search).error().code,
            code::FileNotFound);
}

TEST(Find, TwoSearchesGoOnEachWithoutDisturbingTheOther) {
  test::WindowsScratch scratch;
  scratch.write("A.LOG", "x");
  scratch.write("B.LOG", "x");
  Win32FileSystem files;
  Search outer;
  Search inner;
  std::vector<std::string> seen;
  Result<FoundEntry> entry = files.findFirst(scratch / "*.LOG", 0, outer);
  while (entry.ok()) {
    seen.push_back(entry.value().name);
    // Starts the inner search afresh between two steps of the outer one, with the same pattern. If
    // both shared one place in files, the outer search would be set back to the first entry each
    // time and never reach its end.
    EXPECT_TRUE(files.findFirst(scratch / "*.LOG", 0, inner).ok());
    entry = files.findNext(outer);
  }
  EXPECT_THAT(seen, UnorderedElementsAreArray({"A.LOG", "B.LOG"}));
}

// A long name is found by its short name, and that name opens the file.
TEST(Find, ALongNameIsFoundAndOpenedByItsShortName) {
  test::WindowsScratch scratch;
  scratch.write("Received fax number one.log", "long");
  Win32FileSystem files;
  const std::vector<std::string> found = findAll(files, scratch / "*.LOG", 0);
  // The pattern has to match the short name, and the file must be listed once, not once for each
  // of its two names.
  ASSERT_EQ(found.size(), 1u);
  EXPECT_TRUE(isShortName(found[0])) << found[0];
  const Result<Handle> handle = files.open(scratch / found[0], Access::Read, Sharing::DenyNone);
  ASSERT_TRUE(handle.ok()) << found[0];
  std::uint8_t buffer[8];
  // The buffer has room for eight bytes, so a count of four shows that this is the file holding
  // "long" and that the read stopped at its end.
  EXPECT_EQ(files.read(handle.value(), buffer).value(), 4u);
  EXPECT_TRUE(files.close(handle.value()).ok());
  EXPECT_TRUE(files.remove(scratch / found[0]).ok());
  // Asked by the long name, to show that removing the short one deleted the file itself.
  EXPECT_FALSE(scratch.exists("Received fax number one.log"));
}

// Windows' own short names ("RECEIV~1.LOG") are what Wine does not make;
// the choice between the two names is shown here on the names themselves.
struct DosNameCase {
  const wchar_t* longName;
  const wchar_t* shortName;
  const char* dosName;  // "" for none
};
void PrintTo(const DosNameCase& row, std::ostream* out) { *out << row.dosName; }

class DosNameOf : public testing::TestWithParam<DosNameCase> {};

TEST_P(DosNameOf, IsTheLongNameWhenItIs83ElseTheShortName) {
  const DosNameCase& row = GetParam();
  const std::optional<std::string> name = dosNameOf(row.longName, row.shortName);
  // No name at all is turned into "" so that it can be compared with the table.
  EXPECT_EQ(name.value_or(""), row.dosName);
}

// Only the first row gets by with its long name, put in capitals. The others fail the 8.3 form by
// spaces, a four-letter extension, a second dot, a ninth character, Cyrillic letters or a plus
// sign. They fall back on the short name, and have no DOS name where that is empty.
INSTANTIATE_TEST_SUITE_P(
    Names, DosNameOf,
    testing::Values(DosNameCase{L"faxin.log", L"", "FAXIN.LOG"},
                    DosNameCase{L"Received fax.log", L"RECEIV~1.LOG", "RECEIV~1.LOG"},
                    DosNameCase{L"FAXIN.LOGS", L"FAXIN~1.LOG", "FAXIN~1.LOG"},
                    DosNameCase{L"a.b.c", L"ABC~1.C", "ABC~1.C"},
                    DosNameCase{L"NINECHARS", L"NINECH~1", "NINECH~1"},
                    DosNameCase{L"Long name without short one", L"", ""},
                    DosNameCase{L"\u0444\u0430\u043a\u0441.log", L"", ""},
                    DosNameCase{L"fax+1.log", L"FAX_1~1.LOG", "FAX_1~1.LOG"}),
    [](const auto& info) {
      // A test's name may hold only letters, digits and underscores, so every other character is
      // replaced. The index keeps names apart that would otherwise be equal: the two rows without
      // a DOS name become "Case5_" and "Case6_", while "RECEIV~1.LOG" becomes
      // "Case1_RECEIV_1_LOG".
      std::string name;
      for (char c : std::string(info.param.dosName)) {
        name += (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ? c : '_';
      }
      return "Case" + std::to_string(info.index) + "_" + name;
    });

}  // namespace
}  // namespace tolvarn::dos::win32
