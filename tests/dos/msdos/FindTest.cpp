// Directory searches, each with a DTA of its own.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeDos.h"
#include "dos/msdos/FileSystem.h"
#include "dos/msdos/Find.h"

namespace tolvarn::dos::msdos {
namespace {

using fake::FakeDos;

// Runs one search to its end. Any failure stops it, so a missing directory and an empty one both
// give an empty list; tests that care about the difference call findFirst themselves.
std::vector<std::string> namesOf(MsdosFileSystem& files, const std::string& pattern,
                                 std::uint8_t attributes) {
  std::vector<std::string> names;
  Search search;
  Result<FoundEntry> found = files.findFirst(pattern, attributes, search);
  while (found.ok()) {
    names.push_back(found.value().name);
    found = files.findNext(search);
  }
  return names;
}

// The hidden file, the subdirectory and the file in the root are there to be left out unless a
// search asks for them.
class Find : public testing::Test {
 protected:
  Find() {
    dos.addDirectory("C:\\FAX");
    dos.addDirectory("C:\\FAX\\OLD");
    dos.addFile("C:\\FAX\\A.LOG", "");
    dos.addFile("C:\\FAX\\B.LOG", "");
    dos.addFile("C:\\FAX\\C.TXT", "");
    dos.addFile("C:\\FAX\\H.LOG", "", attribute::Hidden);
    dos.addFile("C:\\ROOT.LOG", "");
  }
  FakeDos dos;
  BreakWatch breaks;
  MsdosFileSystem files{breaks};
};

// DOS keeps a search's place in the DTA. The two searches advance by turns here, so with one DTA
// between them the second findFirst would overwrite the first one's place. "*.LOG" ends after two
// names while "*.*" goes on to a third.
TEST_F(Find, TwoSearchesAtOnceKeepTheirPlaces) {
  Search logs;
  Search all;
  std::vector<std::string> fromLogs;
  std::vector<std::string> fromAll;
  Result<FoundEntry> log = files.findFirst("C:\\FAX\\*.LOG", attribute::Normal, logs);
  Result<FoundEntry> any = files.findFirst("C:\\FAX\\*.*", attribute::Normal, all);
  while (log.ok() || any.ok()) {
    if (log.ok()) {
      fromLogs.push_back(log.value().name);
      log = files.findNext(logs);
    }
    if (any.ok()) {
      fromAll.push_back(any.value().name);
      any = files.findNext(all);
    }
  }
  EXPECT_EQ(fromLogs, (std::vector<std::string>{"A.LOG", "B.LOG"}));
  EXPECT_EQ(fromAll, (std::vector<std::string>{"A.LOG", "B.LOG", "C.TXT"}));
  EXPECT_EQ(log.error().code, code::NoMoreFiles);
}

// The attributes asked for add to the ordinary files and do not replace them: Directory brings in
// OLD but not H.LOG, Hidden the reverse.
TEST_F(Find, PassesOverDotsLabelsAndWhatWasNotAskedFor) {
  EXPECT_EQ(namesOf(files, "C:\\FAX\\*.*", attribute::Directory),
            (std::vector<std::string>{"A.LOG", "B.LOG", "C.TXT", "OLD"}));
  EXPECT_EQ(namesOf(files, "C:\\FAX\\*.LOG", attribute::Hidden),
            (std::vector<std::string>{"A.LOG", "B.LOG", "H.LOG"}));
  EXPECT_EQ(namesOf(files, "C:\\*.*", attribute::Normal), (std::vector<std::string>{"ROOT.LOG"}));
}

// A search without a first match is "file not found". "No more files" is kept for the end of a
// search that had matches.
TEST_F(Find, TellsAnEmptySearchFromAMissingDirectory) {
  Search search;
  EXPECT_EQ(files.findFirst("C:\\FAX\\*.ZIP", attribute::Normal, search).error().code,
            code::FileNotFound);
  EXPECT_EQ(files.findFirst("C:\\NONE\\*.*", attribute::Normal, search).error().code,
            code::PathNotFound);
  // Only "." and ".." there: as empty as a directory gets.
  EXPECT_EQ(files.findFirst("C:\\FAX\\OLD\\*.*", attribute::Directory, search).error().code,
            code::FileNotFound);
}

TEST(Dta, DecodesTheEntryAndItsAttributes) {
  DiskTransferArea dta{};
  // In the DTA the attribute byte lies at 0x15 and the name at 0x1E. Read-only and archive bits do
  // not hide an entry from a search for normal files.
  dta[0x15] = attribute::ReadOnly | attribute::Archive;
  const char name[] = "faxin.log";
  // sizeof counts the closing NUL, so ten bytes are copied and the name ends where it should.
  std::copy(name, name + sizeof name, dta.begin() + 0x1E);
  const std::optional<FoundEntry> entry = entryOfDta(dta, attribute::Normal);
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->name, "FAXIN.LOG");
  EXPECT_EQ(entry->attributes, attribute::ReadOnly | attribute::Archive);
  // A name that fills its 13 bytes without a NUL is cut there.
  std::fill(dta.begin() + 0x1E, dta.end(), 'X');
  EXPECT_EQ(entryOfDta(dta, attribute::Normal)->name.size(), 13u);
  // A system file has to be asked for by its own bit; asking for hidden ones does not let it
  // through.
  dta[0x15] = attribute::System;
  EXPECT_FALSE(entryOfDta(dta, attribute::Hidden));
  EXPECT_TRUE(entryOfDta(dta, attribute::System));
}

}  // namespace
}  // namespace tolvarn::dos::msdos
