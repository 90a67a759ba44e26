#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dos/posix/FileSystem.h"
#include "support/ScratchDir.h"
#include "support/ScratchDrive.h"

namespace tolvarn::test {
namespace {

using dos::Access;
using dos::Sharing;

dos::Result<std::size_t> readInto(dos::FileSystem& files, dos::Handle handle,
                                  std::vector<std::uint8_t>& buffer) {
  return files.read(handle, std::span(buffer.data(), buffer.size()));
}

TEST(PosixRead, ReadsAFileInBlocksUntilItsEnd) {
  ScratchDrive fixture;
  fixture.directory.write("data.txt", std::string(700, 'x'));
  dos::posix::PosixFileSystem files;

  auto handle = files.open("C:\\DATA.TXT", Access::Read, Sharing::Compatibility);
  ASSERT_TRUE(handle.ok());
  std::vector<std::uint8_t> buffer(512);
  for (std::size_t expected : {512u, 188u, 0u, 0u}) {
    auto n = readInto(files, handle.value(), buffer);
    ASSERT_TRUE(n.ok());
    EXPECT_EQ(n.value(), expected);
  }
  EXPECT_EQ(buffer[0], 'x');
  EXPECT_TRUE(files.close(handle.value()).ok());
  EXPECT_EQ(readInto(files, handle.value(), buffer).error().code, dos::code::InvalidHandle);
  EXPECT_EQ(files.close(handle.value()).error().code, dos::code::InvalidHandle);
}

// A file whose open bars writers is read from the host in large blocks; what
// the program sees of it, read by read and position by position, is the same
// in either sharing mode.
TEST(PosixRead, AFileReadAheadDeliversWhatADirectReadDoes) {
  ScratchDrive fixture;
  std::string content;
  for (int i = 0; content.size() < 100000; ++i) content += std::to_string(i) + "\r\n";
  fixture.directory.write("BIG.TXT", content);
  dos::posix::PosixFileSystem files;

  for (const Sharing sharing : {Sharing::Compatibility, Sharing::DenyNone}) {
    SCOPED_TRACE(static_cast<int>(sharing));
    auto handle = files.open("C:\\BIG.TXT", Access::Read, sharing);
    ASSERT_TRUE(handle.ok());
    std::string delivered;
    std::vector<std::uint8_t> buffer(512);
    for (int reads = 0; reads < 100; ++reads) {
      auto n = readInto(files, handle.value(), buffer);
      ASSERT_TRUE(n.ok());
      delivered.append(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n.value()));
    }
    EXPECT_EQ(delivered, content.substr(0, delivered.size()));
    EXPECT_EQ(files.seek(handle.value(), dos::SeekFrom::Current, 0).value(), delivered.size());
    EXPECT_EQ(files.seek(handle.value(), dos::SeekFrom::Current, -10).value(),
              delivered.size() - 10);
    auto n = readInto(files, handle.value(), buffer);
    ASSERT_TRUE(n.ok());
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 10),
              content.substr(delivered.size() - 10, 10));
    ASSERT_TRUE(files.seek(handle.value(), dos::SeekFrom::Start, 0).ok());
    for (;;) {
      auto more = readInto(files, handle.value(), buffer);
      ASSERT_TRUE(more.ok());
      if (more.value() == 0) break;
      delivered.append(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(more.value()));
    }
    EXPECT_EQ(delivered.substr(51200), content);
    EXPECT_TRUE(files.close(handle.value()).ok());
  }
}

TEST(PosixRead, HandlesAreTheLowestFreeFromFive) {
  ScratchDrive fixture;
  fixture.directory.write("A.TXT", "a");
  dos::posix::PosixFileSystem files;
  auto open = [&] { return files.open("C:\\A.TXT", Access::Read, Sharing::DenyNone).value(); };

  EXPECT_EQ(open(), 5);
  EXPECT_EQ(open(), 6);
  ASSERT_TRUE(files.close(5).ok());
  EXPECT_EQ(open(), 5);
  EXPECT_EQ(open(), 7);
  for (dos::Handle standard : {0, 1, 2}) EXPECT_TRUE(files.deviceInfo(standard).ok());
  EXPECT_EQ(files.deviceInfo(3).error().code, dos::code::InvalidHandle);
}

TEST(PosixRead, DirectoriesAndMissingEntriesAreRefused) {
  ScratchDrive fixture;
  fixture.directory.makeDirectory("DIR");
  dos::posix::PosixFileSystem files;
  const struct {
    const char* name;
    std::uint16_t code;
  } cases[] = {{"C:\\DIR", dos::code::AccessDenied},
               {"C:\\", dos::code::AccessDenied},
               {"C:\\MISSING.TXT", dos::code::FileNotFound},
               {"C:\\NODIR\\A.TXT", dos::code::PathNotFound}};
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.name);
    auto handle = files.open(entry.name, Access::Read, Sharing::Compatibility);
    ASSERT_FALSE(handle.ok());
    EXPECT_EQ(handle.error().code, entry.code);
  }
}

// A FIFO is a system entry that opens like a file while a writer holds it,
// here the test's own, and the reader gets what the writer wrote.
TEST(PosixRead, FifoOpensAndReadsWhatItsWriterWrote) {
  ScratchDrive fixture;
  const std::string fifo = fixture.directory / "PIPE.FIF";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int writer = ::open(fifo.c_str(), O_RDWR);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(::write(writer, "AB", 2), 2);
  dos::posix::PosixFileSystem files;

  auto handle = files.open("C:\\pipe.fif", Access::Read, Sharing::DenyNone);
  ASSERT_TRUE(handle.ok());
  EXPECT_FALSE(files.deviceInfo(handle.value()).value().characterDevice);
  std::vector<std::uint8_t> buffer(512);
  EXPECT_EQ(readInto(files, handle.value(), buffer).value(), 2u);
  ::close(writer);
}

// Without its other end a FIFO cannot be opened, at once: read, no writer
// would ever come; written or both ways, it would wait for a reader or for
// itself.
TEST(PosixRead, FifoWithoutItsOtherEndIsRefusedAtOnce) {
  ScratchDrive fixture;
  ASSERT_EQ(mkfifo((fixture.directory / "PIPE.FIF").c_str(), 0600), 0);
  dos::posix::PosixFileSystem files;
  for (Access access : {Access::Read, Access::Write, Access::ReadWrite}) {
    SCOPED_TRACE(static_cast<int>(access));
    auto handle = files.open("C:\\PIPE.FIF", access, Sharing::DenyNone);
    ASSERT_FALSE(handle.ok());
    EXPECT_EQ(handle.error().code, dos::code::AccessDenied);
  }
}

// Root ignores permission bits, so the layer checks the owner-write bit itself.
TEST(PosixRead, ReadOnlyFileOpensForReadingOnly) {
  ScratchDrive fixture;
  fixture.directory.write("RO.TXT", "data");
  ASSERT_EQ(chmod((fixture.directory / "RO.TXT").c_str(), 0444), 0);
  dos::posix::PosixFileSystem files;

  EXPECT_TRUE(files.open("C:\\RO.TXT", Access::Read, Sharing::Compatibility).ok());
  for (Access access : {Access::Write, Access::ReadWrite}) {
    auto handle = files.open("C:\\RO.TXT", access, Sharing::Compatibility);
    ASSERT_FALSE(handle.ok());
    EXPECT_EQ(handle.error().code, dos::code::AccessDenied);
  }
}

TEST(PosixRead, HandleOpenForWritingCannotBeRead) {
  ScratchDrive fixture;
  fixture.directory.write("W.TXT", "data");
  dos::posix::PosixFileSystem files;
  auto handle = files.open("C:\\W.TXT", Access::Write, Sharing::Compatibility);
  ASSERT_TRUE(handle.ok());
  std::vector<std::uint8_t> buffer(4);
  EXPECT_EQ(readInto(files, handle.value(), buffer).error().code, dos::code::AccessDenied);
}

// The name of a file the program holds leads to the file it holds, as DOS
// sees it, even when another program has put a new file under that name
// since; once the file is closed, the name leads to the new one.
TEST(PosixRead, AHeldNameLeadsToTheHeldFile) {
  ScratchDrive fixture;
  fixture.directory.write("HELD.TXT", "held");
  dos::posix::PosixFileSystem files;
  auto handle = files.open("C:\\HELD.TXT", Access::Read, Sharing::DenyNone);
  ASSERT_TRUE(handle.ok());
  const dos::FileId held = files.fileId("C:\\HELD.TXT").value();
  ASSERT_EQ(::rename((fixture.directory / "HELD.TXT").c_str(),
                     (fixture.directory / "AWAY.TXT").c_str()),
            0);
  fixture.directory.write("HELD.TXT", "new");

  EXPECT_EQ(files.fileId("C:\\HELD.TXT").value(), held);
  EXPECT_EQ(files.fileId("C:\\AWAY.TXT").value(), held);
  ASSERT_TRUE(files.close(handle.value()).ok());
  EXPECT_NE(files.fileId("C:\\HELD.TXT").value(), held);
}

TEST(PosixRead, NulIsARawCharacterDeviceInAnyDirectory) {
  ScratchDrive fixture;
  dos::posix::PosixFileSystem files;
  auto handle = files.open("C:\\NODIR\\nul.txt", Access::Read, Sharing::Compatibility);
  ASSERT_TRUE(handle.ok());
  auto info = files.deviceInfo(handle.value());
  ASSERT_TRUE(info.ok());
  EXPECT_TRUE(info.value().characterDevice);
  EXPECT_EQ(files.fileId("C:\\NODIR\\nul.txt").error().code, dos::code::InvalidFunction);
  EXPECT_FALSE(info.value().consoleInput);
  EXPECT_FALSE(info.value().consoleOutput);
  EXPECT_TRUE(files.setRawMode(handle.value()).ok());
  std::vector<std::uint8_t> buffer(1);
  EXPECT_EQ(readInto(files, handle.value(), buffer).value(), 0u);
}

TEST(PosixRead, FileIsNoDeviceAndHasNoRawMode) {
  ScratchDrive fixture;
  fixture.directory.write("F.TXT", "");
  dos::posix::PosixFileSystem files;
  auto handle = files.open("C:\\F.TXT", Access::Read, Sharing::Compatibility);
  ASSERT_TRUE(handle.ok());
  auto info = files.deviceInfo(handle.value());
  ASSERT_TRUE(info.ok());
  EXPECT_FALSE(info.value().characterDevice);
  EXPECT_FALSE(files.setRawMode(handle.value()).ok());
}

TEST(PosixRead, DrivesAndCurrentDirectories) {
  ScratchDrive fixture;
  fixture.directory.makeDirectory("FAX");
  fixture.environment.enter(fixture.directory / "FAX");
  dos::posix::PosixFileSystem files;
  EXPECT_EQ(files.currentDrive(), 'C');
  EXPECT_TRUE(files.driveExists('C'));
  EXPECT_FALSE(files.driveExists('D'));
  EXPECT_EQ(files.currentDirectory('C').value(), "FAX");
  EXPECT_EQ(files.currentDirectory('D').error().code, dos::code::InvalidDrive);
}

}  // namespace
}  // namespace tolvarn::test

namespace tolvarn::test {
namespace {

// Skipping a hole moves to where the file's data goes on, or to its end; in
// data, or in a file the host keeps whole, the position stays.
TEST(PosixSkipHole, MovesPastAHoleOnly) {
  constexpr off_t Hole = 1 << 20;
  const struct {
    const char* name;
    std::size_t readFirst;   // bytes read before the skip
    std::uint64_t expected;  // the position after it
  } cases[] = {{"InData", 1, 1},
               // A hole starts at a block's start: past the first block.
               {"AtAHole", 4096, Hole},
               {"InTheLastHole", Hole + 4096, 2 * Hole}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDrive fixture;
    const std::string path = fixture.directory / "SPARSE.DAT";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, "AB", 2, 0), 2);
    ASSERT_EQ(::pwrite(fd, "CD", 2, Hole), 2);
    ASSERT_EQ(::ftruncate(fd, 2 * Hole), 0);
    ::close(fd);
    dos::posix::PosixFileSystem files;
    auto handle = files.open("C:\\SPARSE.DAT", Access::Read, Sharing::DenyWrite);
    ASSERT_TRUE(handle.ok());
    std::vector<std::uint8_t> buffer(c.readFirst);
    for (std::size_t got = 0; got < c.readFirst;) {
      auto n = files.read(handle.value(), std::span(buffer).subspan(got));
      ASSERT_TRUE(n.ok());
      got += n.value();
    }
    auto skipped = files.skipHole(handle.value());
    ASSERT_TRUE(skipped.ok());
    EXPECT_EQ(skipped.value(), c.expected);
    // The next read starts there.
    EXPECT_EQ(files.seek(handle.value(), dos::SeekFrom::Current, 0).value(), c.expected);
  }
}

// A small file read ahead takes a block of its own size; what a writer that
// takes no notice of the lock adds meanwhile is still read, to the end.
TEST(PosixRead, ASmallFileReadAheadThatGrowsIsReadToItsNewEnd) {
  ScratchDrive fixture;
  fixture.directory.write("SMALL.TXT", "first\r\n");
  dos::posix::PosixFileSystem files;
  auto handle = files.open("C:\\SMALL.TXT", Access::Read, Sharing::DenyWrite);
  ASSERT_TRUE(handle.ok());
  std::string content = "first\r\n";
  for (int i = 0; content.size() < 40000; ++i) content += std::to_string(i) + "\r\n";
  fixture.directory.write("SMALL.TXT", content);

  std::string delivered;
  std::vector<std::uint8_t> buffer(512);
  for (int reads = 0; reads < 200; ++reads) {
    auto n = readInto(files, handle.value(), buffer);
    ASSERT_TRUE(n.ok());
    if (n.value() == 0) break;
    delivered.append(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n.value()));
  }
  EXPECT_EQ(delivered, content);
}

}  // namespace
}  // namespace tolvarn::test
