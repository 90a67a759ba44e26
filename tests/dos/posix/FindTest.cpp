/*
 * Checks the directory search of PosixFileSystem on a scratch drive: which host entries a pattern
 * finds, under which DOS names, in what order, and how a search ends. A caller starts with
 * findFirst, which fills a Search, and passes the same Search to findNext until an error comes
 * back. The later tests follow a search with fileId or remove on the name just found, where a
 * result kept from the search must not differ from what the host would say now.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "dos/posix/FileSystem.h"
#include "support/ScratchDir.h"
#include "support/ScratchDrive.h"

namespace tolvarn::dos {
namespace {

class PosixFindTest : public testing::Test {
 protected:
  // The members are built before this body runs, so the scratch drive is in place when the file
  // system is made.
  PosixFindTest() { files = std::make_unique<posix::PosixFileSystem>(); }

  std::vector<FoundEntry> findAll(const std::string& pattern,
                                  std::uint8_t attributes = attribute::Normal) {
    std::vector<FoundEntry> found;
    Search search;
    // Stops at the first error of whatever kind, so a search that fails outright gives an empty
    // list like one without matches. Tests that care about the code call findFirst themselves.
    for (auto entry = files->findFirst(pattern, attributes, search); entry.ok();
         entry = files->findNext(search)) {
      found.push_back(entry.value());
    }
    return found;
  }

  std::vector<std::string> namesOf(const std::string& pattern,
                                   std::uint8_t attributes = attribute::Normal) {
    std::vector<std::string> names;
    for (const FoundEntry& entry : findAll(pattern, attributes)) names.push_back(entry.name);
    return names;
  }

  // The order of a search is the host directory's, which a test cannot predict, so most tests
  // compare sorted names.
  std::vector<std::string> sortedNamesOf(const std::string& pattern) {
    std::vector<std::string> names = namesOf(pattern);
    std::sort(names.begin(), names.end());
    return names;
  }

  test::ScratchDrive drive;
  // Refers into drive and so has to be declared after it.
  const test::ScratchDir& scratch = drive.directory;
  std::unique_ptr<posix::PosixFileSystem> files;
};

using Names = std::vector<std::string>;

struct TemplateCase {
  std::string pattern;
  Names found;  // sorted
};

void PrintTo(const TemplateCase& c, std::ostream* os) { *os << '"' << c.pattern << '"'; }

const TemplateCase templateCases[] = {
    {"*", {"FAXIN", "README"}},
    {"*.*", {"A.B", "AB.C", "ABC.DEF", "FAXIN", "FAXIN.LOG", "LONGNAME.TXT", "README"}},
    {"*.LOG", {"FAXIN.LOG"}},
    {"faxin.log", {"FAXIN.LOG"}},
    {"FAXIN", {"FAXIN"}},
    {"FAXIN.", {"FAXIN"}},
    {"FAX*.*", {"FAXIN", "FAXIN.LOG"}},
    {"FAXIN.???", {"FAXIN", "FAXIN.LOG"}},
    {"FAXIN?.LOG", {"FAXIN.LOG"}},
    {"F*N.LOG", {"FAXIN.LOG"}},
    {"?.B", {"A.B"}},
    {"??.?", {"A.B", "AB.C"}},
    {"*.D*", {"ABC.DEF"}},
    {"LONGNAME.T*", {"LONGNAME.TXT"}},
    {"????????.???", {"A.B", "AB.C", "ABC.DEF", "FAXIN", "FAXIN.LOG", "LONGNAME.TXT", "README"}},
    {"*.X", {}},
    {"FAXIN.L", {}},
};

class FindTemplateTest : public PosixFindTest, public testing::WithParamInterface<TemplateCase> {};

TEST_P(FindTemplateTest, MatchesByTheElevenCharacterTemplate) {
  for (const char* name :
       {"FAXIN.LOG", "FAXIN", "README", "A.B", "AB.C", "ABC.DEF", "LONGNAME.TXT"}) {
    scratch.write(name, name);
  }
  EXPECT_EQ(sortedNamesOf("C:\\" + GetParam().pattern), GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(Patterns, FindTemplateTest, testing::ValuesIn(templateCases));

TEST_F(PosixFindTest, TheOrderIsTheDirectorysOwn) {
  for (const char* name : {"ONE.TXT", "TWO.TXT", "THREE.TXT", "FOUR.TXT", "FIVE.TXT"}) {
    scratch.write(name, name);
  }
  Names hostOrder;
  // Reads the host's order after the last write. Nothing changes the directory before the search,
  // so both passes must agree.
  DIR* directory = ::opendir(scratch.path().c_str());
  ASSERT_NE(directory, nullptr);
  while (const dirent* entry = ::readdir(directory)) {
    const std::string name = entry->d_name;
    // The host lists these two in each directory, but a search in the root of a drive does not
    // show them.
    if (name != "." && name != "..") hostOrder.push_back(name);
  }
  ::closedir(directory);
  EXPECT_EQ(namesOf("C:\\*.*"), hostOrder);
}

TEST_F(PosixFindTest, OnlyOrdinaryFilesForAttributeZero) {
  scratch.write("FILE.TXT", "12345");
  // A read-only file still counts as an ordinary one and is found with attribute zero.
  scratch.write("LOCKED.TXT", "123");
  ::chmod((scratch / "LOCKED.TXT").c_str(), 0444);
  scratch.makeDirectory("SUBDIR");
  ASSERT_EQ(::mkfifo((scratch / "PIPE.FIF").c_str(), 0644), 0);
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = scratch / "SOCKET";
  // sun_path is a small fixed array. The path must be shorter than it, so that the zeroed rest
  // still ends the string.
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
  // The bind is what makes the socket's entry in the directory.
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  std::vector<FoundEntry> found = findAll("C:\\*.*");
  std::sort(found.begin(), found.end(),
            [](const FoundEntry& a, const FoundEntry& b) { return a.name < b.name; });
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].name, "FILE.TXT");
  EXPECT_EQ(found[1].name, "LOCKED.TXT");

  // A directory shows up once its attribute is asked for. A pipe or a socket is no ordinary file
  // either and is found by asking for System.
  EXPECT_EQ(namesOf("C:\\SUBDIR", attribute::Directory), Names{"SUBDIR"});
  EXPECT_EQ(namesOf("C:\\SUBDIR"), Names{});
  EXPECT_EQ(namesOf("C:\\PIPE.FIF", attribute::System), Names{"PIPE.FIF"});
  EXPECT_EQ(namesOf("C:\\SOCKET", attribute::System), Names{"SOCKET"});
  EXPECT_EQ(namesOf("C:\\SOCKET"), Names{});
  ::close(sock);
}

// Names that do not fit 8.3 are left out, not shortened: "a long name" and "toolongname" have 11
// characters, LONG is a four-letter extension, and .hidden has nothing before its dot. The others
// are given in capitals.
TEST_F(PosixFindTest, HostNamesAreSeenAsDosNames) {
  scratch.write("lower.txt", "x");
  scratch.write("Mixed.Txt", "x");
  scratch.write("a long name.txt", "x");
  scratch.write("toolongname.txt", "x");
  scratch.write("NAME.LONG", "x");
  scratch.write(".hidden", "x");
  EXPECT_EQ(sortedNamesOf("C:\\*.*"), (Names{"LOWER.TXT", "MIXED.TXT"}));
}

TEST_F(PosixFindTest, NamesDifferingOnlyInCaseAreFoundOnce) {
  scratch.write("faxin.log", "small");
  scratch.write("FAXIN.LOG", "capitals");
  scratch.write("Faxin.Log", "mixed");
  const std::vector<FoundEntry> found = findAll("C:\\*.LOG");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].name, "FAXIN.LOG");
  // The entry behind the name is the one in capitals.
  struct stat capitals {};
  ASSERT_EQ(::stat((scratch / "FAXIN.LOG").c_str(), &capitals), 0);
  // The name alone could stand for any of the three files; the inode shows which one is behind it.
  EXPECT_EQ(files->fileId("C:\\" + found[0].name).value().index,
            static_cast<std::uint64_t>(capitals.st_ino));
}

TEST_F(PosixFindTest, WithoutCapitalsTheEntryIsTheOneAnOpenReads) {
  scratch.write("faxin.log", "small");
  scratch.write("FaXin.log", "mixed!");
  const std::vector<FoundEntry> found = findAll("C:\\*.LOG");
  ASSERT_EQ(found.size(), 1u);

  const Result<Handle> opened =
      files->open("C:\\" + found[0].name, Access::Read, Sharing::Compatibility);
  ASSERT_TRUE(opened.ok());
  std::array<std::uint8_t, 16> buffer{};
  const Result<std::size_t> got = files->read(opened.value(), buffer);
  ASSERT_TRUE(got.ok());
  // The first host name in byte order.
  EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + got.value()), "mixed!");
  ASSERT_TRUE(files->close(opened.value()).ok());
}

TEST_F(PosixFindTest, LinksAreSeenOnlyInsideTheDrive) {
  test::ScratchDir outside;
  outside.write("SECRET.TXT", "x");
  scratch.write("REAL.TXT", "inside");
  // ESCAPE leads out of the drive and DANGLING to nothing, so neither is listed. INSIDE is listed
  // under its own name, not that of its target.
  std::filesystem::create_symlink(outside / "SECRET.TXT", scratch / "ESCAPE.TXT");
  std::filesystem::create_symlink(scratch / "REAL.TXT", scratch / "INSIDE.TXT");
  std::filesystem::create_symlink(scratch / "MISSING.TXT", scratch / "DANGLING.TXT");
  EXPECT_EQ(sortedNamesOf("C:\\*.*"), (Names{"INSIDE.TXT", "REAL.TXT"}));
}

TEST_F(PosixFindTest, FailuresOfTheSearch) {
  scratch.makeDirectory("EMPTY");
  scratch.write("ONE.TXT", "1");
  Search search;
  // A directory that is missing is PathNotFound; one that is there but holds no match is
  // FileNotFound. A drive that does not exist counts as a missing path.
  EXPECT_EQ(files->findFirst("C:\\NODIR\\*.*", 0, search).error().code, code::PathNotFound);
  EXPECT_EQ(files->findFirst("C:\\EMPTY\\*.*", 0, search).error().code, code::FileNotFound);
  // A path that ends in a backslash leaves no name to look for, which reads as no match.
  EXPECT_EQ(files->findFirst("C:\\EMPTY\\", 0, search).error().code, code::FileNotFound);
  EXPECT_EQ(files->findFirst("Q:\\*.*", 0, search).error().code, code::PathNotFound);

  ASSERT_TRUE(files->findFirst("C:\\ONE.TXT", 0, search).ok());
  EXPECT_EQ(files->findNext(search).error().code, code::NoMoreFiles);
  // The end of a search is lasting: asking again gives the same answer, and so does a Search that
  // was never started.
  EXPECT_EQ(files->findNext(search).error().code, code::NoMoreFiles);
  Search never;
  EXPECT_EQ(files->findNext(never).error().code, code::NoMoreFiles);
}

// Two searches of the same pattern take turns. The position belongs to each Search, so the first
// gets all three names and the second the same first two, with none skipped or repeated.
TEST_F(PosixFindTest, SearchesDoNotDisturbEachOther) {
  for (const char* name : {"A.TXT", "B.TXT", "C.TXT"}) scratch.write(name, name);
  Search first;
  Search second;
  Names fromFirst{files->findFirst("C:\\*.TXT", 0, first).value().name};
  Names fromSecond{files->findFirst("C:\\*.TXT", 0, second).value().name};
  fromFirst.push_back(files->findNext(first).value().name);
  fromSecond.push_back(files->findNext(second).value().name);
  fromFirst.push_back(files->findNext(first).value().name);
  EXPECT_EQ(fromFirst, namesOf("C:\\*.TXT"));
  EXPECT_EQ(fromSecond, (Names{fromFirst[0], fromFirst[1]}));
}

// Each match is deleted before the next is asked for. All four must still turn up once, although
// the directory shrinks under the search.
TEST_F(PosixFindTest, ASearchGoesOnWhileItsMatchesAreDeleted) {
  for (const char* name : {"A.TXT", "B.TXT", "C.TXT", "D.TXT"}) scratch.write(name, name);
  Names deleted;
  Search search;
  for (auto entry = files->findFirst("C:\\*.TXT", 0, search); entry.ok();
       entry = files->findNext(search)) {
    ASSERT_TRUE(files->remove("C:\\" + entry.value().name).ok());
    deleted.push_back(entry.value().name);
  }
  std::sort(deleted.begin(), deleted.end());
  EXPECT_EQ(deleted, (Names{"A.TXT", "B.TXT", "C.TXT", "D.TXT"}));
}

// An inode number is unique within one file system only, so the device is part of the identity.
// stat follows links, so a link has the identity of its target.
FileId hostIdOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return FileId{static_cast<std::uint64_t>(status.st_dev),
                static_cast<std::uint64_t>(status.st_ino)};
}

// The identity or delete of a name that a search without wildcards just
// found takes what the search found: the same as a fresh look would give.
TEST_F(PosixFindTest, TheIdentityOfANameJustFoundIsThatOfItsFile) {
  scratch.makeDirectory("FAX");
  scratch.write("FAX/REAL.TXT", "x");
  std::filesystem::create_symlink(scratch / "FAX/REAL.TXT", scratch / "FAX/INSIDE.TXT");
  const FileId real = hostIdOf(scratch / "FAX/REAL.TXT");
  // The last pattern is in small letters while the identity is asked for under the found name in
  // C:\FAX, so a kept result has to hold across letter case as well.
  for (const char* pattern : {"C:\\FAX\\REAL.TXT", "C:\\FAX\\INSIDE.TXT", "C:\\fax\\inside.txt"}) {
    SCOPED_TRACE(pattern);
    Search search;
    const Result<FoundEntry> found = files->findFirst(pattern, 0, search);
    ASSERT_TRUE(found.ok());
    const Result<FileId> id = files->fileId("C:\\FAX\\" + found.value().name);
    ASSERT_TRUE(id.ok());
    EXPECT_EQ(id.value(), real);
  }
}

// Identity and delete treat a link differently: fileId gives the target's, remove takes the link
// itself. A result kept from the search must serve both.
TEST_F(PosixFindTest, ADeleteOfALinkJustFoundRemovesTheLinkOnly) {
  scratch.write("REAL.TXT", "x");
  std::filesystem::create_symlink(scratch / "REAL.TXT", scratch / "INSIDE.TXT");
  Search search;
  ASSERT_TRUE(files->findFirst("C:\\INSIDE.TXT", 0, search).ok());
  ASSERT_TRUE(files->remove("C:\\INSIDE.TXT").ok());
  EXPECT_FALSE(std::filesystem::is_symlink(scratch / "INSIDE.TXT"));
  EXPECT_EQ(scratch.read("REAL.TXT"), "x");
}

TEST_F(PosixFindTest, AFoundNameIsForgottenOnceItIsDeleted) {
  scratch.write("A.TXT", "a");
  Search search;
  ASSERT_TRUE(files->findFirst("C:\\A.TXT", 0, search).ok());
  ASSERT_TRUE(files->remove("C:\\A.TXT").ok());
  // A kept result that outlived the delete would still give an identity here.
  EXPECT_EQ(files->fileId("C:\\A.TXT").error().code, code::FileNotFound);
  EXPECT_EQ(files->remove("C:\\A.TXT").error().code, code::FileNotFound);
}

// Whatever comes between the search and the next use of the name, the host
// is asked afresh: a file put in the name's place meanwhile is the one used.
struct Between {
  const char* what;
  // A plain function pointer is enough, because the lambdas in the table capture nothing.
  void (*call)(FileSystem& files);
};

// Calls that may come between a search and the use of its result. The write of no bytes to
// StandardError names no file at all and must still make the next call ask the host.
const Between Betweens[] = {
    {"an open", [](FileSystem& files) {
       EXPECT_TRUE(files.open("C:\\OTHER.TXT", Access::Read, Sharing::DenyNone).ok());
     }},
    {"a search of another name", [](FileSystem& files) {
       Search other;
       EXPECT_TRUE(files.findFirst("C:\\OTHER.TXT", 0, other).ok());
     }},
    {"a search with wildcards", [](FileSystem& files) {
       Search other;
       EXPECT_TRUE(files.findFirst("C:\\*.TXT", 0, other).ok());
     }},
    {"a write", [](FileSystem& files) {
       EXPECT_TRUE(files.write(StandardError, {}).ok());
     }},
};

TEST_F(PosixFindTest, AFoundNameIsAskedAfreshAfterAnyOtherCall) {
  for (const Between& between : Betweens) {
    SCOPED_TRACE(between.what);
    scratch.write("A.TXT", "old");
    scratch.write("OTHER.TXT", "other");
    Search search;
    ASSERT_TRUE(files->findFirst("C:\\A.TXT", 0, search).ok());
    between.call(*files);
    scratch.write("NEW.TMP", "new");
    // Puts another file, with an inode of its own, in the place of A.TXT. Writing to A.TXT in
    // place would keep the inode, and a stale identity would go unnoticed.
    std::filesystem::rename(scratch / "NEW.TMP", scratch / "A.TXT");
    const Result<FileId> id = files->fileId("C:\\A.TXT");
    ASSERT_TRUE(id.ok());
    EXPECT_EQ(id.value(), hostIdOf(scratch / "A.TXT"));
    // The same again for remove, since the fileId above was itself a call after the first search.
    ASSERT_TRUE(files->findFirst("C:\\A.TXT", 0, search).ok());
    between.call(*files);
    ASSERT_TRUE(files->remove("C:\\A.TXT").ok());
    EXPECT_FALSE(scratch.exists("A.TXT"));
    // The next row starts with a new file system, with no name kept from this row and without the
    // handle that the open row leaves behind.
    files = std::make_unique<posix::PosixFileSystem>();
  }
}

}  // namespace
}  // namespace tolvarn::dos
