#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "errors/RaiseError.h"
#include "input/ItemReader.h"
#include "output/TextOpen.h"
#include "output/TextWrite.h"
#include "support/Raised.h"
#include "support/ScratchDir.h"
#include "support/ScratchDrive.h"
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
class DirectoryQueriesTest : public testing::Test {
 protected:
  DirectoryQueriesTest() {
    scratch.write("ROOT.TXT", "root");
    scratch.makeDirectory("FAX/SUBDIR");
    scratch.write("FAX/FAXIN.LOG", "fax");
    mkfifo((scratch / "FAX/PIPE.LOG").c_str(), 0644);
    scratch.write("FAX/longfilename.txt", "invisible");
    scratch.makeDirectory("WILD");
    for (const char* name : {"README", "A.B", "AB.C", "ABC.DEF", "LONGNAME.DFI"}) {
      scratch.write(std::string("WILD/") + name, name);
    }
    scratch.makeDirectory("EMPTY/INNER");
    mkfifo((scratch / "EMPTY/ONLY.FIF").c_str(), 0644);

    files = std::make_unique<test::HostFileSystem>();
    channels = std::make_unique<ChannelTable>(*files, dos::Version{5, 0});
  }

  // The match names of a directory in the layer's own search order.
  std::vector<std::string> searchOrder(const std::string& pattern) {
    std::vector<std::string> names;
    dos::Search search;
    for (auto found = files->findFirst(pattern, 0, search); found.ok();
         found = files->findNext(search)) {
      names.push_back(found.value().name);
    }
    return names;
  }

  test::ScratchDrive drive;
  const test::ScratchDir& scratch = drive.directory;
  std::unique_ptr<test::HostFileSystem> files;
  std::unique_ptr<ChannelTable> channels;
};

struct LookupCase {
  std::string path;
  std::string found;  // the match name when nothing is raised
  ErrorNumber raised = error::None;
};

void PrintTo(const LookupCase& c, std::ostream* os) { *os << '"' << c.path << '"'; }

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

class LookupFileTest : public DirectoryQueriesTest,
                       public testing::WithParamInterface<LookupCase> {};

TEST_P(LookupFileTest, FindsTheFirstOrdinaryFile) {
  std::string found = "not called";
  EXPECT_EQ(raisedBy([&] { found = lookupFile(*channels, GetParam().path); }), GetParam().raised);
  if (GetParam().raised == error::None) {
    EXPECT_EQ(found, GetParam().found);
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, LookupFileTest, testing::ValuesIn(lookupCases));

TEST_F(DirectoryQueriesTest, TheEmptyPathIsTheCurrentDirectory) {
  char saved[PATH_MAX];
  ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
  ASSERT_EQ(chdir((scratch / "FAX").c_str()), 0);
  test::HostFileSystem inFax;
  ChannelTable inFaxChannels(inFax, dos::Version{5, 0});
  ASSERT_EQ(chdir(saved), 0);

  EXPECT_EQ(lookupFile(inFaxChannels, ""), "FAXIN.LOG");
  EXPECT_EQ(lookupFile(inFaxChannels, "C:"), "FAXIN.LOG");
  EXPECT_EQ(lookupFile(inFaxChannels, "faxin.log"), "FAXIN.LOG");
  EXPECT_EQ(lookupFile(inFaxChannels, "C:\\"), "ROOT.TXT");
}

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

class DeleteFailureTest : public DirectoryQueriesTest,
                          public testing::WithParamInterface<DeleteFailureCase> {};

TEST_P(DeleteFailureTest, RaisesAndDeletesNothing) {
  EXPECT_EQ(raisedBy([&] { deleteFiles(*channels, GetParam().path); }), GetParam().raised);
  for (const char* name : {"ROOT.TXT", "FAX/FAXIN.LOG", "FAX/PIPE.LOG", "FAX/SUBDIR",
                           "FAX/longfilename.txt", "EMPTY/ONLY.FIF", "WILD/README"}) {
    EXPECT_TRUE(scratch.exists(name)) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, DeleteFailureTest, testing::ValuesIn(deleteFailureCases));

TEST_F(DirectoryQueriesTest, DeletesTheNamedFile) {
  deleteFiles(*channels, "c:\\fax\\faxin.log");
  EXPECT_FALSE(scratch.exists("FAX/FAXIN.LOG"));
  EXPECT_TRUE(scratch.exists("FAX/PIPE.LOG"));
  EXPECT_EQ(raisedBy([&] { deleteFiles(*channels, "C:\\FAX\\FAXIN.LOG"); }), error::FileNotFound);
}

TEST_F(DirectoryQueriesTest, DeletesEveryMatchAndNothingElse) {
  deleteFiles(*channels, "C:\\WILD\\*");
  EXPECT_FALSE(scratch.exists("WILD/README"));
  EXPECT_TRUE(scratch.exists("WILD/A.B"));

  deleteFiles(*channels, "C:\\FAX\\*.*");
  EXPECT_FALSE(scratch.exists("FAX/FAXIN.LOG"));
  EXPECT_TRUE(scratch.exists("FAX/PIPE.LOG"));
  EXPECT_TRUE(scratch.exists("FAX/SUBDIR"));
  EXPECT_TRUE(scratch.exists("FAX/longfilename.txt"));

  deleteFiles(*channels, "WILD\\*.*");
  EXPECT_EQ(searchOrder("C:\\WILD\\*.*"), std::vector<std::string>{});
}

TEST_F(DirectoryQueriesTest, AReadOnlyMatchStopsTheDeletion) {
  scratch.makeDirectory("LOGS");
  for (const char* name : {"ONE.LOG", "TWO.LOG", "THREE.LOG"}) {
    scratch.write(std::string("LOGS/") + name, name);
  }
  const std::vector<std::string> order = searchOrder("C:\\LOGS\\*.LOG");
  ASSERT_EQ(order.size(), 3u);
  ASSERT_EQ(chmod((scratch / ("LOGS/" + order[1])).c_str(), 0444), 0);

  EXPECT_EQ(raisedBy([&] { deleteFiles(*channels, "C:\\LOGS\\*.LOG"); }),
            error::PathFileAccessError);
  EXPECT_FALSE(scratch.exists("LOGS/" + order[0]));
  EXPECT_TRUE(scratch.exists("LOGS/" + order[1]));
  EXPECT_TRUE(scratch.exists("LOGS/" + order[2]));
}

TEST_F(DirectoryQueriesTest, AMatchOpenOnAChannelIsNotDeleted) {
  openOutput(*channels, "C:\\FAX\\FAXIN.LOG", 6);
  EXPECT_EQ(raisedBy([&] { deleteFiles(*channels, "C:\\FAX\\*.LOG"); }), error::FileAlreadyOpen);
  EXPECT_TRUE(scratch.exists("FAX/FAXIN.LOG"));
  closeAll(*channels);

  openInput(*channels, "fax\\subdir\\..\\faxin.log", 1, InputMode::Shared);
  EXPECT_EQ(raisedBy([&] { deleteFiles(*channels, "c:\\fax\\faxin.log"); }),
            error::FileAlreadyOpen);
  EXPECT_TRUE(scratch.exists("FAX/FAXIN.LOG"));
  closeAll(*channels);

  deleteFiles(*channels, "C:\\FAX\\FAXIN.LOG");
  EXPECT_FALSE(scratch.exists("FAX/FAXIN.LOG"));
}

TEST_F(DirectoryQueriesTest, AnOpenMatchEndsTheDeletionAtOnce) {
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

TEST_F(DirectoryQueriesTest, ALookupAndADeletionKeepTheirOwnSearches) {
  scratch.makeDirectory("LOGS");
  for (const char* name : {"ONE.LOG", "TWO.LOG", "THREE.LOG"}) {
    scratch.write(std::string("LOGS/") + name, name);
  }
  const std::string first = lookupFile(*channels, "C:\\LOGS\\");
  EXPECT_EQ(lookupFile(*channels, "C:\\LOGS\\"), first);
  deleteFiles(*channels, "C:\\LOGS\\*.LOG");
  EXPECT_EQ(lookupFile(*channels, "C:\\LOGS\\"), "");
}

}  // namespace
}  // namespace tolvarn
