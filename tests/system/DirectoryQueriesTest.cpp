/*
 * Tests lookupFile and deleteFiles on a small directory tree that is built afresh for each case
 * and each kind of drive. Two tables pair a path with the name found or the error raised, and
 * their tests loop over the drives themselves; the remaining parameterised tests receive the drive
 * as their parameter. Calls go through a ChannelTable laid over the drive's file system, while
 * results are checked on the drive directly. Tests that depend on which match comes first ask the
 * drive for its search order beforehand, since it is not fixed here.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "errors/RaiseError.h"
#include "input/ItemReader.h"
#include "output/TextOpen.h"
#include "output/TextWrite.h"
#include "support/Raised.h"
#include "support/TestDrive.h"
#include "support/TestHost.h"
#include "system/DirectoryQueries.h"

namespace tolvarn {
namespace {

using test::raisedBy;

// Drive C: is a scratch directory holding
//   ROOT.TXT
//   FAX\FAXIN.LOG  FAX\PIPE.LOG (a FIFO)  FAX\SUBDIR  FAX\longfilename.txt
//   WILD\README  WILD\A.B  WILD\AB.C  WILD\ABC.DEF  WILD\LONGNAME.DFI
//   EMPTY\ONLY.FIF (a FIFO)  EMPTY\INNER (a directory)
// so that every query below has at most one ordinary file to find.
// The same tree on the host or in memory, where a system file stands for
// each FIFO and the host's name that is no 8.3 name has no counterpart. A
// host drive that keeps no attributes (DOSBox's, TestHost.h) holds neither
// FIFO nor system file: a query finds nothing in their place, as it finds
// nothing of them.
class DirectoryQueriesFixture {
 public:
  // The order of the initialisers follows the members: the body needs both the drive and
  // systemEntries, and the channel table is made once the tree stands.
  explicit DirectoryQueriesFixture(test::DriveKind kind)
      : drive(kind), systemEntries(kind == test::DriveKind::Memory || test::HostKeepsAttributes) {
    drive.write("ROOT.TXT", "root");
    drive.makeDirectory("FAX/SUBDIR");
    drive.write("FAX/FAXIN.LOG", "fax");
    if (systemEntries) drive.makeSystemEntry("FAX/PIPE.LOG");
    // Only a host drive can hold this name, and only where the host makes long names; the lookups
    // of LONGFILE.TXT check that it is not found under a shortened form.
    if (kind == test::DriveKind::Host && test::HostMakesLongNames) {
      drive.write("FAX/longfilename.txt", "invisible");
    }
    drive.makeDirectory("WILD");
    for (const char* name : {"README", "A.B", "AB.C", "ABC.DEF", "LONGNAME.DFI"}) {
      drive.write(std::string("WILD/") + name, name);
    }
    drive.makeDirectory("EMPTY/INNER");
    if (systemEntries) drive.makeSystemEntry("EMPTY/ONLY.FIF");
    channels = std::make_unique<ChannelTable>(drive.files(), dos::Version{5, 0});
  }

  // The match names of a directory in the layer's own search order.
  std::vector<std::string> searchOrder(const std::string& pattern) {
    // Searches with attribute 0, below the functions under test. Any failure ends the loop, so an
    // empty result can mean no match or a search that could not start.
    std::vector<std::string> names;
    dos::Search search;
    for (auto found = drive.files().findFirst(pattern, 0, search); found.ok();
         found = drive.files().findNext(search)) {
      names.push_back(found.value().name);
    }
    return names;
  }

  // Declared before channels, so it is destroyed after the table that was built on its file
  // system.
  test::TestDrive drive;
  const test::TestDrive& scratch = drive;
  // Whether PIPE.LOG and ONLY.FIF were made. Tests compare exists() with this flag: true means the
  // entry must have survived, false that it was never there.
  const bool systemEntries;
  std::unique_ptr<ChannelTable> channels;
};

class DirectoryQueriesTest : public testing::TestWithParam<test::DriveKind>,
                             public DirectoryQueriesFixture {
 protected:
  // The TestWithParam base comes first, and GetParam() already answers while the fixture base is
  // being built.
  DirectoryQueriesTest() : DirectoryQueriesFixture(GetParam()) {}
};

// An empty found with no error raised means that the lookup returns an empty string; where an
// error is expected, found is not compared.
struct LookupCase {
  std::string path;
  std::string found;  // the match name when nothing is raised
  ErrorNumber raised = error::None;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LookupCase; failures then show the path instead of raw bytes.
void PrintTo(const LookupCase& c, std::ostream* os) { *os << '"' << c.path << '"'; }

// A trailing backslash searches inside a directory, while C:\FAX alone names the directory itself
// and finds nothing. A name without a dot is split after eight characters: LONGNAMEDFILE becomes
// LONGNAME.DFI and the final LE is dropped, yet the same name with .TXT raises BadFileName. A
// missing directory gives an empty result, a missing drive an error.
const LookupCase lookupCases[] = {
    {"", "ROOT.TXT"},
    {"C:", "ROOT.TXT"},
    {"c:\\", "ROOT.TXT"},
    {"C:\\FAX\\", "FAXIN.LOG"},
    {"C:/FAX/", "FAXIN.LOG"},
    {"C:\\FAX\\.", "FAXIN.LOG"},
    {"C:\\FAX\\SUBDIR\\..", "FAXIN.LOG"},
    {"c:\\fax\\faxin.log", "FAXIN.LOG"},
    {"FAX\\FAXIN.LOG", "FAXIN.LOG"},
    {"C:\\FAX", ""},
    {"C:\\FAX\\SUBDIR", ""},
    {"C:\\FAX\\PIPE.LOG", ""},
    {"C:\\FAX\\LONGFILE.TXT", ""},
    {"C:\\EMPTY\\", ""},
    {"C:\\EMPTY\\*.*", ""},
    {"C:\\NODIR\\X.LOG", ""},
    {"C:\\NODIR\\", ""},
    {"C:\\WILD\\LONGNAMEDFILE", "LONGNAME.DFI"},
    {"C:\\WILD\\*", "README"},
    {"C:\\WILD\\READ*.", "README"},
    {"C:\\WILD\\R?ADME", "README"},
    {"C:\\WILD\\*.DEF", "ABC.DEF"},
    {"C:\\WILD\\*.D*", "ABC.DEF"},
    {"C:\\WILD\\?.*", "A.B"},
    {"C:\\WILD\\A?.B", "A.B"},
    {"C:\\WILD\\??.C", "AB.C"},
    {"c:\\wild\\abc.def", "ABC.DEF"},
    {"C:\\WILD\\ABC.D", ""},
    {"C:\\WILD\\*.X", ""},
    {"C:\\WILD\\LONGNAMEDFILE.TXT", "", error::BadFileName},
    {"C:\\WILD\\A+B", "", error::BadFileName},
    {"C:\\WILD\\ LEAD", "", error::BadFileName},
    {"Q:\\X.LOG", "", error::DeviceUnavailable},
    {"Q:", "", error::DeviceUnavailable},
};

class LookupFileTest : public testing::TestWithParam<LookupCase> {};

TEST_P(LookupFileTest, FindsTheFirstOrdinaryFile) {
  for (test::DriveKind kind : test::BothDrives) {
    SCOPED_TRACE(test::nameOf(kind));
    DirectoryQueriesFixture tree(kind);
    // A marker that tells a lookup returning an empty name from one that never assigned its
    // result.
    std::string found = "not called";
    EXPECT_EQ(raisedBy([&] { found = lookupFile(*tree.channels, GetParam().path); }),
              GetParam().raised);
    if (GetParam().raised == error::None) {
      EXPECT_EQ(found, GetParam().found);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, LookupFileTest, testing::ValuesIn(lookupCases));

// The host's own working directory as drive C:'s current directory.
#if TOLVARN_HOST_DRIVE_C_IS_SCRATCH
TEST(DirectoryQueriesOnTheHost, TheEmptyPathIsTheCurrentDirectory) {
  DirectoryQueriesFixture tree(test::DriveKind::Host);
  char saved[PATH_MAX];
  ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
  ASSERT_EQ(chdir(tree.drive.hostPath("FAX").c_str()), 0);
  test::HostFileSystem inFax;
  ChannelTable inFaxChannels(inFax, dos::Version{5, 0});
  ASSERT_EQ(chdir(saved), 0);

  EXPECT_EQ(lookupFile(inFaxChannels, ""), "FAXIN.LOG");
  EXPECT_EQ(lookupFile(inFaxChannels, "C:"), "FAXIN.LOG");
  EXPECT_EQ(lookupFile(inFaxChannels, "faxin.log"), "FAXIN.LOG");
  EXPECT_EQ(lookupFile(inFaxChannels, "C:\\"), "ROOT.TXT");
}
#endif

struct DeleteFailureCase {
  std::string path;
  ErrorNumber raised;
};

void PrintTo(const DeleteFailureCase& c, std::ostream* os) { *os << '"' << c.path << '"'; }

const DeleteFailureCase deleteFailureCases[] = {
    {"C:\\FAX\\", error::FileNotFound},
    {"C:\\FAX", error::FileNotFound},
    {"C:\\FAX\\SUBDIR", error::FileNotFound},
    {"C:\\FAX\\PIPE.LOG", error::FileNotFound},
    {"C:\\FAX\\NOSUCH.LOG", error::FileNotFound},
    {"C:\\FAX\\LONGFILE.TXT", error::FileNotFound},
    {"C:\\EMPTY\\*.*", error::FileNotFound},
    {"C:\\NODIR\\X.LOG", error::FileNotFound},
    {"", error::FileNotFound},
    {"C:\\FAX\\A+B", error::BadFileName},
    {"C:\\FAX\\ X", error::BadFileName},
    {"C:\\WILD\\LONGNAMEDFILE.TXT", error::BadFileName},
    {"Q:\\X.LOG", error::DeviceUnavailable},
};

class DeleteFailureTest : public testing::TestWithParam<DeleteFailureCase> {};

TEST_P(DeleteFailureTest, RaisesAndDeletesNothing) {
  for (test::DriveKind kind : test::BothDrives) {
    SCOPED_TRACE(test::nameOf(kind));
    DirectoryQueriesFixture tree(kind);
    EXPECT_EQ(raisedBy([&] { deleteFiles(*tree.channels, GetParam().path); }), GetParam().raised);
    // A sample from each populated directory, so that a path wrongly taken as a wildcard would
    // show.
    for (const char* name : {"ROOT.TXT", "FAX/FAXIN.LOG", "FAX/SUBDIR", "WILD/README"}) {
      EXPECT_TRUE(tree.drive.exists(name)) << name;
    }
    if (tree.systemEntries) {
      EXPECT_TRUE(tree.drive.exists("FAX/PIPE.LOG"));
      EXPECT_TRUE(tree.drive.exists("EMPTY/ONLY.FIF"));
    }
    if (kind == test::DriveKind::Host && test::HostMakesLongNames) {
      EXPECT_TRUE(tree.drive.exists("FAX/longfilename.txt"));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, DeleteFailureTest, testing::ValuesIn(deleteFailureCases));

TEST_P(DirectoryQueriesTest, DeletesTheNamedFile) {
  deleteFiles(*channels, "c:\\fax\\faxin.log");
  EXPECT_FALSE(scratch.exists("FAX/FAXIN.LOG"));
  EXPECT_EQ(scratch.exists("FAX/PIPE.LOG"), systemEntries);
  EXPECT_EQ(raisedBy([&] { deleteFiles(*channels, "C:\\FAX\\FAXIN.LOG"); }), error::FileNotFound);
}

TEST_P(DirectoryQueriesTest, DeletesEveryMatchAndNothingElse) {
  // The lone star matches names without an extension only, so README goes and A.B stays.
  deleteFiles(*channels, "C:\\WILD\\*");
  EXPECT_FALSE(scratch.exists("WILD/README"));
  EXPECT_TRUE(scratch.exists("WILD/A.B"));

  deleteFiles(*channels, "C:\\FAX\\*.*");
  EXPECT_FALSE(scratch.exists("FAX/FAXIN.LOG"));
  EXPECT_EQ(scratch.exists("FAX/PIPE.LOG"), systemEntries);
  EXPECT_TRUE(scratch.exists("FAX/SUBDIR"));
  if (GetParam() == test::DriveKind::Host && test::HostMakesLongNames) {
    // Where the host lists the long name by a short one, *.* matches it and it is deleted;
    // elsewhere it stays out of the search and survives.
    EXPECT_EQ(scratch.exists("FAX/longfilename.txt"), !test::HostListsLongNamesByShortNames);
  }

  // A relative path, resolved from the root, that removes the four files the first pattern left.
  deleteFiles(*channels, "WILD\\*.*");
  EXPECT_EQ(searchOrder("C:\\WILD\\*.*"), std::vector<std::string>{});
}

TEST_P(DirectoryQueriesTest, AReadOnlyMatchStopsTheDeletion) {
  scratch.makeDirectory("LOGS");
  for (const char* name : {"ONE.LOG", "TWO.LOG", "THREE.LOG"}) {
    scratch.write(std::string("LOGS/") + name, name);
  }
  const std::vector<std::string> order = searchOrder("C:\\LOGS\\*.LOG");
  // An assertion that ends the test, because order[1] and order[2] are indexed below.
  ASSERT_EQ(order.size(), 3u);
  // The middle match is protected: the first must be gone and the third untouched, which shows
  // that deletion runs in search order and stops at the error without undoing anything.
  drive.makeReadOnly("LOGS/" + order[1]);

  EXPECT_EQ(raisedBy([&] { deleteFiles(*channels, "C:\\LOGS\\*.LOG"); }),
            error::PathFileAccessError);
  EXPECT_FALSE(scratch.exists("LOGS/" + order[0]));
  EXPECT_TRUE(scratch.exists("LOGS/" + order[1]));
  EXPECT_TRUE(scratch.exists("LOGS/" + order[2]));
}

TEST_P(DirectoryQueriesTest, AMatchOpenOnAChannelIsNotDeleted) {
  openOutput(*channels, "C:\\FAX\\FAXIN.LOG", 6);
  EXPECT_EQ(raisedBy([&] { deleteFiles(*channels, "C:\\FAX\\*.LOG"); }), error::FileAlreadyOpen);
  EXPECT_TRUE(scratch.exists("FAX/FAXIN.LOG"));
  closeAll(*channels);

  // The open and the deletion spell the path differently, so the check must recognise the file and
  // not the text. Shared input blocks deletion just as output does.
  openInput(*channels, "fax\\subdir\\..\\faxin.log", 1, InputMode::Shared);
  EXPECT_EQ(raisedBy([&] { deleteFiles(*channels, "c:\\fax\\faxin.log"); }),
            error::FileAlreadyOpen);
  EXPECT_TRUE(scratch.exists("FAX/FAXIN.LOG"));
  closeAll(*channels);

  deleteFiles(*channels, "C:\\FAX\\FAXIN.LOG");
  EXPECT_FALSE(scratch.exists("FAX/FAXIN.LOG"));
}

// Each match is checked for an open channel only when its turn comes: the one before the open file
// is already deleted when the error is raised.
TEST_P(DirectoryQueriesTest, AnOpenMatchEndsTheDeletionAtOnce) {
  scratch.makeDirectory("LOGS");
  for (const char* name : {"ONE.LOG", "TWO.LOG", "THREE.LOG"}) {
    scratch.write(std::string("LOGS/") + name, name);
  }
  const std::vector<std::string> order = searchOrder("C:\\LOGS\\*.LOG");
  ASSERT_EQ(order.size(), 3u);
  openAppend(*channels, "C:\\LOGS\\" + order[1], 6);

  EXPECT_EQ(raisedBy([&] { deleteFiles(*channels, "C:\\LOGS\\*.*"); }), error::FileAlreadyOpen);
  EXPECT_FALSE(scratch.exists("LOGS/" + order[0]));
  EXPECT_TRUE(scratch.exists("LOGS/" + order[1]));
  EXPECT_TRUE(scratch.exists("LOGS/" + order[2]));
  closeAll(*channels);
}

TEST_P(DirectoryQueriesTest, ALookupAndADeletionKeepTheirOwnSearches) {
  scratch.makeDirectory("LOGS");
  for (const char* name : {"ONE.LOG", "TWO.LOG", "THREE.LOG"}) {
    scratch.write(std::string("LOGS/") + name, name);
  }
  const std::string first = lookupFile(*channels, "C:\\LOGS\\");
  // Had the second lookup continued the first one's search, it would return another of the three
  // files.
  EXPECT_EQ(lookupFile(*channels, "C:\\LOGS\\"), first);
  deleteFiles(*channels, "C:\\LOGS\\*.LOG");
  EXPECT_EQ(lookupFile(*channels, "C:\\LOGS\\"), "");
}

// The suffix makes test names end in Host or Memory instead of an index.
INSTANTIATE_TEST_SUITE_P(Drives, DirectoryQueriesTest, testing::ValuesIn(test::BothDrives),
                         [](const auto& info) {
                           return std::string(info.param == test::DriveKind::Host ? "Host"
                                                                                   : "Memory");
                         });

}  // namespace
}  // namespace tolvarn
