// What every DOS file system behind the program does, on the real host and
// on the in-memory one alike: the codes of each failure, the read-only mark,
// the sharing of the run's open modes, searches and devices.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "dos/DosText.h"
#include "dos/FileSystem.h"
#include "support/MemoryFileSystem.h"
#include "support/SharingCases.h"
#include "support/TestDrive.h"
#include "support/TestHost.h"

namespace tolvarn::test {
namespace {

using dos::Access;
using dos::Handle;
using dos::Result;
using dos::Sharing;
namespace code = dos::code;

// Joins both codes for a failure message: an error of code 5 with extended code 32 prints as
// "5/32".
std::string codeOf(const dos::Error& error) {
  return std::to_string(error.code) + "/" + std::to_string(error.extended);
}

// Each TEST_P on this fixture runs once per DriveKind listed at the end of the file, so an
// expectation written here must hold on the host drive and in memory alike. Where a host may
// differ, the test asks a Host... constant first.
class FileSystemContract : public testing::TestWithParam<DriveKind> {
 protected:
  FileSystemContract() : drive(GetParam()), files(drive.files()) {}

  // Reads from the handle's present position in pieces of seven bytes until a read gives nothing.
  // A failed read ends the loop just as the end of the file does, so the caller gets the bytes
  // read so far and no error. "HEADER!" fills the buffer exactly once, and the second read returns
  // 0.
  std::string readAll(Handle handle) {
    std::string bytes;
    std::uint8_t buffer[7];
    for (;;) {
      const Result<std::size_t> got = files.read(handle, buffer);
      if (!got.ok() || got.value() == 0) return bytes;
      bytes.append(reinterpret_cast<const char*>(buffer), got.value());
    }
  }

  // Must stay declared before files: members are initialised in the order of declaration, and
  // files is bound to what drive.files() returns.
  TestDrive drive;
  dos::FileSystem& files;
};

// A missing last component is FileNotFound and a missing directory in front of it is PathNotFound.
// The program tells the two apart, so opening, creating and deleting must not mix them up.
TEST_P(FileSystemContract, AMissingNameTellsWhatIsMissing) {
  drive.makeDirectory("SUB");
  EXPECT_EQ(files.open("C:\\NONE.TXT", Access::Read, Sharing::Compatibility).error().code,
            code::FileNotFound);
  EXPECT_EQ(files.open("C:\\GONE\\A.TXT", Access::Read, Sharing::Compatibility).error().code,
            code::PathNotFound);
  EXPECT_EQ(files.create("C:\\GONE\\A.TXT", dos::attribute::Normal).error().code,
            code::PathNotFound);
  // SUB exists, so only the last component is missing, and the answer is not PathNotFound.
  EXPECT_EQ(files.remove("C:\\SUB\\NONE.TXT").error().code, code::FileNotFound);
  EXPECT_EQ(files.fileId("C:\\NONE.TXT").error().code, code::FileNotFound);
}

TEST_P(FileSystemContract, WhatIsWrittenIsReadBackAndCutWhereTheFileEnds) {
  const Result<Handle> made = files.create("C:\\NEW.LOG", dos::attribute::Normal);
  ASSERT_TRUE(made.ok()) << codeOf(made.error());
  EXPECT_EQ(files.write(made.value(), dos::bytesOf("HEADER\r\nLINE\r\n")).value(), 14u);
  // Truncate takes no length but cuts at the handle's position, so the seek has to come first. Of
  // the 14 bytes written, the 6 of "HEADER" stay.
  EXPECT_EQ(files.seek(made.value(), dos::SeekFrom::Start, 6).value(), 6u);
  ASSERT_TRUE(files.truncate(made.value()).ok());
  // A seek returns the new position, so seeking 0 from the end gives the file's size. It also
  // leaves the handle there, and the "!" lands as the seventh byte.
  EXPECT_EQ(files.seek(made.value(), dos::SeekFrom::End, 0).value(), 6u);
  EXPECT_EQ(files.write(made.value(), dos::bytesOf("!")).value(), 1u);
  ASSERT_TRUE(files.close(made.value()).ok());
  EXPECT_EQ(drive.read("NEW.LOG"), "HEADER!");

  const Result<Handle> opened = files.open("C:\\NEW.LOG", Access::Read, Sharing::DenyNone);
  ASSERT_TRUE(opened.ok());
  EXPECT_EQ(readAll(opened.value()), "HEADER!");
  // The access asked for at open binds the handle: a write through a reading handle is refused
  // even though the file itself may be written.
  EXPECT_EQ(files.write(opened.value(), dos::bytesOf("x")).error().code, code::AccessDenied);
  ASSERT_TRUE(files.close(opened.value()).ok());
  // The number is no longer open after the first close, so the second close must report it instead
  // of succeeding quietly.
  EXPECT_EQ(files.close(opened.value()).error().code, code::InvalidHandle);
}

TEST_P(FileSystemContract, CreateNewKeepsAFileThatIsThere) {
  drive.write("LOG.TXT", "KEEP");
  EXPECT_EQ(files.createNew("C:\\LOG.TXT", dos::attribute::Normal).error().code, code::FileExists);
  EXPECT_EQ(drive.read("LOG.TXT"), "KEEP");
  // Plain create takes over a file that is there and empties it, where createNew left "KEEP"
  // alone.
  const Result<Handle> emptied = files.create("C:\\LOG.TXT", dos::attribute::Normal);
  ASSERT_TRUE(emptied.ok());
  ASSERT_TRUE(files.close(emptied.value()).ok());
  EXPECT_EQ(drive.read("LOG.TXT"), "");
}

TEST_P(FileSystemContract, AReadOnlyFileIsReadButNeverWrittenEmptiedOrDeleted) {
  // Without host attributes makeReadOnly has nothing to set, and the refusals below could not be
  // expected. The in-memory drive is tested wherever the suite runs.
  if (GetParam() == DriveKind::Host && !HostKeepsAttributes) GTEST_SKIP() << "the host sets no attributes";
  drive.write("LIST.TXT", "EOF");
  drive.makeReadOnly("LIST.TXT");
  // The refusal comes at the open, before a byte is written, and ReadWrite is refused as Write is,
  // although its reading half would be allowed.
  EXPECT_EQ(files.open("C:\\LIST.TXT", Access::Write, Sharing::Compatibility).error().code,
            code::AccessDenied);
  EXPECT_EQ(files.open("C:\\LIST.TXT", Access::ReadWrite, Sharing::Compatibility).error().code,
            code::AccessDenied);
  EXPECT_EQ(files.create("C:\\LIST.TXT", dos::attribute::Normal).error().code, code::AccessDenied);
  EXPECT_EQ(files.remove("C:\\LIST.TXT").error().code, code::AccessDenied);
  const Result<Handle> read = files.open("C:\\LIST.TXT", Access::Read, Sharing::Compatibility);
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(readAll(read.value()), "EOF");
  ASSERT_TRUE(files.close(read.value()).ok());
}

TEST_P(FileSystemContract, ASearchFindsMatchingFilesAndDirectoriesOnlyWhenAsked) {
  drive.write("A.LOG", "");
  drive.write("B.LOG", "");
  drive.write("C.TXT", "");
  drive.makeDirectory("D.LOG");
  // Collects the names of one whole search. The Search object carries the place from findFirst to
  // findNext, so it must live as long as the loop. Names go into a set because the hosts need not
  // list them in the same order. The entry that ends the loop holds the error checked after it.
  const auto found = [&](std::uint8_t attributes) {
    std::set<std::string> names;
    dos::Search search;
    Result<dos::FoundEntry> entry = files.findFirst("C:\\*.LOG", attributes, search);
    for (; entry.ok(); entry = files.findNext(search)) names.insert(entry.value().name);
    EXPECT_EQ(entry.error().code, code::NoMoreFiles);
    return names;
  };
  EXPECT_EQ(found(dos::attribute::Normal), (std::set<std::string>{"A.LOG", "B.LOG"}));
  // The directory attribute adds directories to the plain files; it does not narrow the search to
  // directories.
  EXPECT_EQ(found(dos::attribute::Directory), (std::set<std::string>{"A.LOG", "B.LOG", "D.LOG"}));

  dos::Search search;
  // A search that matches nothing fails at findFirst with FileNotFound. NoMoreFiles is the end of
  // a search that had a match.
  EXPECT_EQ(files.findFirst("C:\\*.DAT", dos::attribute::Normal, search).error().code,
            code::FileNotFound);
  EXPECT_EQ(files.findFirst("C:\\GONE\\*.LOG", dos::attribute::Normal, search).error().code,
            code::PathNotFound);
}

TEST_P(FileSystemContract, ADeviceOpensUnderAnyDirectoryAndHasNoFileId) {
  drive.makeDirectory("SUB");
  // The device is known by its base name alone: neither the directory SUB nor the extension TXT
  // makes this a file.
  const Result<Handle> null =
      files.open("C:\\SUB\\NUL.TXT", Access::ReadWrite, Sharing::Compatibility);
  ASSERT_TRUE(null.ok()) << codeOf(null.error());
  EXPECT_TRUE(files.deviceInfo(null.value()).value().characterDevice);
  // The device reports all 4 bytes as written although it keeps none, so a caller does not take it
  // for a full disk.
  EXPECT_EQ(files.write(null.value(), dos::bytesOf("gone")).value(), 4u);
  if (GetParam() == DriveKind::Memory || HostNulReadsAsEmpty) {
    EXPECT_EQ(readAll(null.value()), "");
  }
  ASSERT_TRUE(files.close(null.value()).ok());
  EXPECT_EQ(files.fileId("C:\\NUL").error().code, code::InvalidFunction);
  // Had the name been taken for a file's, the open or the write would have left one in SUB.
  EXPECT_FALSE(drive.exists("SUB/NUL.TXT"));
}

TEST_P(FileSystemContract, TwoNamesOfOneFileShareItsIdentity) {
  drive.write("A.TXT", "");
  drive.write("B.TXT", "");
  const Result<dos::FileId> a = files.fileId("C:\\A.TXT");
  ASSERT_TRUE(a.ok());
  // The "." component changes the spelling but not the file. Both files are empty, so the ids
  // cannot be told apart by contents and must come from the files themselves.
  EXPECT_EQ(files.fileId("C:\\.\\A.TXT").value(), a.value());
  EXPECT_FALSE(files.fileId("C:\\B.TXT").value() == a.value());
}

// Holds C:\DATA.TXT open as the row holds it and opens it again as the row
// wants it: refused as a sharing violation exactly where the row says.
// A host that lets every second open in (HostEnforcesSharing) refuses none.
void expectSharing(dos::FileSystem& files, const SharingCase& row, bool enforced = true) {
  // Callers run this in a loop over a table, and the row's name in the trace tells which pair
  // failed.
  SCOPED_TRACE(row.name);
  const Result<Handle> held = files.open("C:\\DATA.TXT", row.held.access, row.held.sharing);
  ASSERT_TRUE(held.ok());
  const Result<Handle> wanted = files.open("C:\\DATA.TXT", row.wanted.access, row.wanted.sharing);
  // A row marked as a conflict is expected to fail only where sharing is enforced; with enforced
  // false, the same row must open.
  EXPECT_EQ(!wanted.ok(), row.conflict && enforced);
  if (wanted.ok()) {
    // Whatever the outcome, the handles opened for a row are closed before the next one, or they
    // would conflict with it.
    EXPECT_TRUE(files.close(wanted.value()).ok());
  } else {
    EXPECT_EQ(wanted.error().code, code::AccessDenied);
    // The plain code is the same AccessDenied a read-only file gives; only the extended code says
    // that another open is the reason.
    EXPECT_EQ(wanted.error().extended, code::SharingViolation);
  }
  EXPECT_TRUE(files.close(held.value()).ok());
}

TEST_P(FileSystemContract, TheRunsOpenModesShareAsOnEveryHost) {
  drive.write("DATA.TXT", "KEEP");
  // The in-memory drive enforces sharing whatever the host does, so the conflicts stay tested
  // there even when the host lets the second open in.
  const bool enforced = GetParam() == DriveKind::Memory || HostEnforcesSharing;
  for (const SharingCase& row : RunModeSharingCases) expectSharing(files, row, enforced);
  EXPECT_EQ(drive.read("DATA.TXT"), "KEEP");
}

// The double keeps SHARE's decisions, as the Win32 host does; the POSIX
// host's locks decide some pairs otherwise, and its own tests hold those.
TEST(MemoryFileSystem, SharesAsShareDecidesBetweenPrograms) {
  MemoryFileSystem files;
  files.put("C:\\DATA.TXT", "KEEP");
  for (const SharingCase& row : ShareSharingCases) expectSharing(files, row);
  for (const SharingCase& row : DosShareOnlySharingCases) expectSharing(files, row);
  // A row that left a handle behind would raise this count.
  EXPECT_EQ(files.openHandles(), 3u);  // the standard handles alone
}

TEST(MemoryFileSystem, AFullDiskTakesWhatFits) {
  MemoryFileSystem files;
  files.put("C:\\LOG.TXT", "OLD");
  // Only growth uses up free space. "AB" over the first two bytes of "OLD" costs nothing, so 4
  // bytes are still free for the append.
  files.freeSpace = 4;
  const Result<Handle> log = files.open("C:\\LOG.TXT", Access::ReadWrite, Sharing::Compatibility);
  ASSERT_TRUE(log.ok());
  EXPECT_EQ(files.write(log.value(), dos::bytesOf("AB")).value(), 2u);  // over old bytes
  ASSERT_TRUE(files.seek(log.value(), dos::SeekFrom::End, 0).ok());
  EXPECT_EQ(files.write(log.value(), dos::bytesOf("123456")).value(), 4u);
  // A full disk is a success with a short count, not an error: 4 of 6 bytes, then 0 of 1. Callers
  // must compare the count with what they asked for.
  EXPECT_EQ(files.write(log.value(), dos::bytesOf("7")).value(), 0u);
  ASSERT_TRUE(files.close(log.value()).ok());
  EXPECT_EQ(files.contents("C:\\LOG.TXT"), "ABD1234");
}

TEST(MemoryFileSystem, AnOpenFileIsNotDeleted) {
  MemoryFileSystem files;
  files.put("C:\\FAXIN.LOG", "1,2,3");
  const Result<Handle> held = files.open("C:\\FAXIN.LOG", Access::Read, Sharing::DenyNone);
  ASSERT_TRUE(held.ok());
  // DenyNone lets other opens in but does not allow a delete; that has to wait until the holder
  // closes.
  EXPECT_EQ(files.remove("C:\\FAXIN.LOG").error().extended, code::SharingViolation);
  ASSERT_TRUE(files.close(held.value()).ok());
  EXPECT_TRUE(files.remove("C:\\FAXIN.LOG").ok());
  EXPECT_FALSE(files.exists("C:\\FAXIN.LOG"));
}

INSTANTIATE_TEST_SUITE_P(Drives, FileSystemContract,
                         testing::Values(DriveKind::Host, DriveKind::Memory), [](const auto& info) {
                           return std::string(info.param == DriveKind::Host ? "Host" : "Memory");
                         });

}  // namespace
}  // namespace tolvarn::test
