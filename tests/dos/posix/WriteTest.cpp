/*
 * Drives the POSIX file layer through DOS paths and checks each result from the host side as well,
 * in the scratch directory that stands behind drive C. A typical test gets a handle from the
 * fixture, writes through it, closes it and then reads the host file directly. Refusals are
 * compared as DOS error codes, with 0 standing for success. The later tests point descriptor 1 at
 * a file to see when standard output held back by the layer is let go, and there the order in
 * which objects are built and destroyed matters.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "dos/posix/FileSystem.h"
#include "support/ScratchDir.h"
#include "support/ScratchDrive.h"

namespace tolvarn::dos {
namespace {

// The span borrows the text's storage and copies nothing, so the text must outlive the call that
// takes it. The length comes from the view, so no terminating NUL is counted.
std::span<const std::uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Keeps the nine permission bits and drops the file type. If stat fails the test is marked as
// failed and the zeroed status yields 0.
mode_t permissionsOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 0777;
}

class PosixWriteTest : public testing::Test {
 protected:
  // The body runs after the members are initialised, so the scratch drive is there before the file
  // system is made.
  PosixWriteTest() { files = std::make_unique<posix::PosixFileSystem>(); }

  // A function that returns a value cannot use ASSERT, so a failed create is recorded and the test
  // goes on with an empty handle. The error is read only when there is one.
  Handle created(const std::string& name, std::uint8_t attributes = attribute::Normal) {
    Result<Handle> handle = files->create(name, attributes);
    EXPECT_TRUE(handle.ok()) << name << ": " << (handle.ok() ? 0 : handle.error().code);
    return handle.ok() ? handle.value() : Handle{};
  }

  // A short write fails through the size comparison. The ASSERT leaves only this helper, not the
  // test that called it.
  void writeAll(Handle handle, std::string_view text) {
    const Result<std::size_t> stored = files->write(handle, bytesOf(text));
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(stored.value(), text.size());
  }

  // Success becomes 0, so a test that expects a refusal also fails when the call goes through.
  // This plain overload is preferred to the template below for results that carry no value.
  std::uint16_t codeOf(const Result<void>& result) { return result.ok() ? 0 : result.error().code; }
  template <typename T>
  std::uint16_t codeOf(const Result<T>& result) {
    return result.ok() ? 0 : result.error().code;
  }

  test::ScratchDrive drive;
  // Must stay declared after drive, since members are initialised in order of declaration and this
  // one refers into it.
  const test::ScratchDir& scratch = drive.directory;
  std::unique_ptr<posix::PosixFileSystem> files;
};

TEST_F(PosixWriteTest, CreateMakesTheEntryInCapitals) {
  scratch.makeDirectory("fax");
  // The directory exists in small letters and is found all the same; only the new last part of the
  // path is put in capitals.
  const Handle handle = created("C:\\FAX\\new.log");
  writeAll(handle, "DATA");
  ASSERT_TRUE(files->close(handle).ok());
  EXPECT_EQ(scratch.read("fax/NEW.LOG"), "DATA");
  EXPECT_FALSE(scratch.exists("fax/new.log"));

  // The mask can be read only by setting it, so it is set to 0 and put back at once. With a mask
  // of 022 the file should have 0666 & ~022 = 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(permissionsOf(scratch / "fax/NEW.LOG"), 0666 & ~mask);
}

TEST_F(PosixWriteTest, CreateOpensForReadingAndWriting) {
  const Handle handle = created("C:\\RW.TXT");
  writeAll(handle, "HELLO");
  // The write left the position at 5. Going back to 1 leaves four of the five bytes to read, fewer
  // than the buffer holds, so the count returned must be 4.
  ASSERT_TRUE(files->seek(handle, SeekFrom::Start, 1).ok());
  std::array<std::uint8_t, 8> buffer{};
  const Result<std::size_t> got = files->read(handle, buffer);
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + got.value()), "ELLO");
  ASSERT_TRUE(files->close(handle).ok());
}

TEST_F(PosixWriteTest, AReadOnlyAttributeClearsTheWriteBits) {
  const Handle handle = created("C:\\FIXED.TXT", attribute::ReadOnly);
  // The host checks permission when a file is opened, so the handle from the creation can still
  // write although the file itself is read-only.
  writeAll(handle, "STILL WRITTEN");
  ASSERT_TRUE(files->close(handle).ok());
  EXPECT_EQ(permissionsOf(scratch / "FIXED.TXT") & 0222, 0u);
  EXPECT_EQ(scratch.read("FIXED.TXT"), "STILL WRITTEN");
}

TEST_F(PosixWriteTest, CreateEmptiesTheExistingEntryWhateverItsCase) {
  scratch.write("old.txt", "OLD CONTENTS");
  const Handle handle = created("C:\\OLD.TXT");
  ASSERT_TRUE(files->close(handle).ok());
  // The existing entry is emptied under its own spelling. A second entry in capitals would leave
  // two host files for one DOS name.
  EXPECT_EQ(scratch.read("old.txt"), "");
  EXPECT_FALSE(scratch.exists("OLD.TXT"));
}

TEST_F(PosixWriteTest, CreateNewKeepsAnExistingEntryWhateverItsCase) {
  scratch.write("old.txt", "OLD CONTENTS");
  EXPECT_EQ(codeOf(files->createNew("C:\\OLD.TXT", 0)), code::FileExists);
  EXPECT_EQ(scratch.read("old.txt"), "OLD CONTENTS");

  // The same call succeeds for a name that is free, which shows that the refusal above came from
  // the existing entry.
  const Result<Handle> handle = files->createNew("C:\\NEW.TXT", 0);
  ASSERT_TRUE(handle.ok());
  ASSERT_TRUE(files->close(handle.value()).ok());
  EXPECT_TRUE(scratch.exists("NEW.TXT"));
}

TEST_F(PosixWriteTest, CreateRefusals) {
  scratch.write("LOCKED.TXT", "KEEP");
  ASSERT_EQ(::chmod((scratch / "LOCKED.TXT").c_str(), 0444), 0);
  scratch.makeDirectory("SUB");
  ASSERT_EQ(::mkfifo((scratch / "PIPE.FIF").c_str(), 0644), 0);

  EXPECT_EQ(codeOf(files->create("C:\\LOCKED.TXT", 0)), code::AccessDenied);
  // The contents must survive, so the refusal has to come before anything is truncated.
  EXPECT_EQ(scratch.read("LOCKED.TXT"), "KEEP");
  EXPECT_EQ(codeOf(files->create("C:\\SUB", 0)), code::AccessDenied);
  // Opening a FIFO for writing alone waits for a reader, so a create that got as far as such an
  // open could hang here instead of failing.
  EXPECT_EQ(codeOf(files->create("C:\\PIPE.FIF", 0)), code::AccessDenied);
  // A missing directory is told apart from a missing file: the path is at fault, not the last
  // name.
  EXPECT_EQ(codeOf(files->create("C:\\NODIR\\X.TXT", 0)), code::PathNotFound);
  EXPECT_EQ(codeOf(files->create("C:\\SUB\\", 0)), code::AccessDenied);
}

TEST_F(PosixWriteTest, CreateNeverFollowsALinkOutOfTheDrive) {
  test::ScratchDir outside;
  // The link's target does not exist yet. A create that followed the link would make it outside
  // the drive, which is what the last check looks for.
  std::filesystem::create_symlink(outside / "TARGET.TXT", scratch / "ESCAPE.TXT");
  EXPECT_EQ(codeOf(files->create("C:\\ESCAPE.TXT", 0)), code::AccessDenied);
  EXPECT_FALSE(outside.exists("TARGET.TXT"));
}

TEST_F(PosixWriteTest, CreateOfADeviceNameOpensTheDevice) {
  // The directory ANY was never made and the name has an extension, yet NUL is still recognised as
  // the device.
  const Handle handle = created("C:\\ANY\\NUL.TXT");
  writeAll(handle, "GONE");
  const Result<DeviceInfo> info = files->deviceInfo(handle);
  ASSERT_TRUE(info.ok());
  EXPECT_TRUE(info.value().characterDevice);
  ASSERT_TRUE(files->close(handle).ok());
  EXPECT_FALSE(scratch.exists("NUL.TXT"));
}

TEST_F(PosixWriteTest, WriteRefusals) {
  scratch.write("IN.TXT", "READ ONLY HANDLE");
  const Result<Handle> reading = files->open("C:\\IN.TXT", Access::Read, Sharing::Compatibility);
  ASSERT_TRUE(reading.ok());
  EXPECT_EQ(codeOf(files->write(reading.value(), bytesOf("X"))), code::AccessDenied);
  // Truncating needs write access just as writing does, so the read handle is refused for both and
  // the contents stay as they were.
  EXPECT_EQ(codeOf(files->truncate(reading.value())), code::AccessDenied);
  ASSERT_TRUE(files->close(reading.value()).ok());
  EXPECT_EQ(scratch.read("IN.TXT"), "READ ONLY HANDLE");

  // No file was opened under 77, so each call must find the handle invalid before it looks at its
  // other arguments.
  EXPECT_EQ(codeOf(files->write(77, bytesOf("X"))), code::InvalidHandle);
  EXPECT_EQ(codeOf(files->seek(77, SeekFrom::Start, 0)), code::InvalidHandle);
  EXPECT_EQ(codeOf(files->truncate(77)), code::InvalidHandle);
}

TEST_F(PosixWriteTest, SeekFromEachOrigin) {
  const Handle handle = created("C:\\DATA.BIN");
  writeAll(handle, "0123456789");
  // The ten bytes written put the end at 10. The positions go to 4, then 4 + 2 = 6, 6 - 1 = 5, 10
  // + 0 = 10 and 10 - 3 = 7.
  EXPECT_EQ(files->seek(handle, SeekFrom::Start, 4).value(), 4u);
  EXPECT_EQ(files->seek(handle, SeekFrom::Current, 2).value(), 6u);
  EXPECT_EQ(files->seek(handle, SeekFrom::Current, -1).value(), 5u);
  EXPECT_EQ(files->seek(handle, SeekFrom::End, 0).value(), 10u);
  EXPECT_EQ(files->seek(handle, SeekFrom::End, -3).value(), 7u);
  // A position before the start is refused. Any code other than 0 will do here.
  EXPECT_NE(codeOf(files->seek(handle, SeekFrom::Start, -1)), 0);
  ASSERT_TRUE(files->close(handle).ok());
}

TEST_F(PosixWriteTest, TruncateAtTheCurrentPosition) {
  const Handle handle = created("C:\\DATA.BIN");
  writeAll(handle, "0123456789");
  ASSERT_TRUE(files->seek(handle, SeekFrom::Start, 3).ok());
  ASSERT_TRUE(files->truncate(handle).ok());
  // Read while the handle is still open, so the cut at position 3 must have reached the host file
  // already.
  EXPECT_EQ(scratch.read("DATA.BIN"), "012");
  // The handle stays usable after a truncation. The second one, at position 0, then has to empty
  // the file.
  writeAll(handle, "X");
  ASSERT_TRUE(files->seek(handle, SeekFrom::Start, 0).ok());
  ASSERT_TRUE(files->truncate(handle).ok());
  ASSERT_TRUE(files->close(handle).ok());
  EXPECT_EQ(scratch.read("DATA.BIN"), "");
}

TEST_F(PosixWriteTest, TheStandardOutputHandleWritesToStandardOutput) {
  testing::internal::CaptureStdout();
  const Result<std::size_t> stored = files->write(StandardOutput, bytesOf("to the stops\r\n"));
  // Anything held must go out before the capture ends, or it would be missing from the captured
  // text. The assertions wait until after the capture, so that a failure cannot leave standard
  // output redirected.
  files->sendHeldOutput();
  const std::string captured = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(stored.ok());
  EXPECT_EQ(stored.value(), 14u);
  EXPECT_EQ(captured, "to the stops\r\n");
}

// Standard output sent to a file for one test, and put back.
class RedirectedOutput {
 public:
  // The old descriptor is duplicated first, so that it can be restored. The flush sends text
  // already buffered by stdio to the old target instead of into the file.
  explicit RedirectedOutput(const std::string& path) : saved_(::dup(STDOUT_FILENO)) {
    std::fflush(stdout);
    // O_TRUNC gives every pass of a loop over the same path an empty file to begin with.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    EXPECT_GE(fd, 0) << path;
    ::dup2(fd, STDOUT_FILENO);
    ::close(fd);
  }
  ~RedirectedOutput() {
    ::dup2(saved_, STDOUT_FILENO);
    ::close(saved_);
  }
  // A copy would restore and close the same saved descriptor a second time.
  RedirectedOutput(const RedirectedOutput&) = delete;
  RedirectedOutput& operator=(const RedirectedOutput&) = delete;

 private:
  int saved_;
};

struct OtherCall {
  const char* what;
  // A plain function pointer is enough because the lambdas below capture nothing; all they need
  // comes in as arguments. The held handle is an open one on OTHER.TXT.
  void (*call)(posix::PosixFileSystem& files, Handle held);
};

const OtherCall OtherCalls[] = {
    {"an open",
     [](posix::PosixFileSystem& files, Handle) {
       EXPECT_TRUE(files.open("C:\\OTHER.TXT", Access::Read, Sharing::DenyNone).ok());
     }},
    {"a create", [](posix::PosixFileSystem& files, Handle) {
       EXPECT_TRUE(files.create("C:\\NEW.TXT", attribute::Normal).ok());
     }},
    {"a read",
     [](posix::PosixFileSystem& files, Handle held) {
       std::array<std::uint8_t, 4> buffer{};
       EXPECT_TRUE(files.read(held, buffer).ok());
     }},
    {"a write to another handle",
     [](posix::PosixFileSystem& files, Handle) {
       // Even a write of no bytes counts as another call when it goes to a different handle.
       EXPECT_TRUE(files.write(StandardError, {}).ok());
     }},
    {"a seek",
     [](posix::PosixFileSystem& files, Handle held) {
       EXPECT_TRUE(files.seek(held, SeekFrom::Start, 0).ok());
     }},
    {"a close", [](posix::PosixFileSystem& files, Handle held) {
       EXPECT_TRUE(files.close(held).ok());
     }},
    {"a delete", [](posix::PosixFileSystem& files, Handle) {
       EXPECT_TRUE(files.remove("C:\\GONE.TXT").ok());
     }},
};

// What the run writes to a standard output that is no terminal waits while
// it writes nothing else, and goes out whole, in order, before any other call.
TEST_F(PosixWriteTest, StandardOutputThatIsNoTerminalIsHeldUntilTheNextOtherCall) {
  for (const OtherCall& other : OtherCalls) {
    SCOPED_TRACE(other.what);
    // Both files are written anew for every pass, so the delete finds GONE.TXT whatever the passes
    // before it did.
    scratch.write("OTHER.TXT", "data");
    scratch.write("GONE.TXT", "x");
    const std::string output = scratch / "output";
    // Built before the file system and so destroyed after it: descriptor 1 still leads to the file
    // when the layer ends.
    RedirectedOutput redirected(output);
    posix::PosixFileSystem redirectedFiles;
    redirectedFiles.holdStandardOutput();
    const Result<Handle> held =
        redirectedFiles.open("C:\\OTHER.TXT", Access::Read, Sharing::DenyNone);
    ASSERT_TRUE(held.ok());
    ASSERT_TRUE(redirectedFiles.write(StandardOutput, bytesOf("NO MATCH DETECTED\r\n")).ok());
    const Result<std::size_t> stored = redirectedFiles.write(StandardOutput, bytesOf(" \r\n"));
    ASSERT_TRUE(stored.ok());
    // The full count is reported although nothing has left the layer yet, as the empty file on the
    // next line shows.
    EXPECT_EQ(stored.value(), 3u);
    EXPECT_EQ(scratch.read("output"), "");
    other.call(redirectedFiles, held.value());
    EXPECT_EQ(scratch.read("output"), "NO MATCH DETECTED\r\n \r\n");
  }
}

TEST_F(PosixWriteTest, HeldStandardOutputGoesOutWhenTheLayerEnds) {
  const std::string output = scratch / "output";
  {
    // At the end of the block the file system is destroyed first, while descriptor 1 still leads
    // to the file, and only then is the old output restored. The other order would send the held
    // text to the wrong place.
    RedirectedOutput redirected(output);
    posix::PosixFileSystem redirectedFiles;
    redirectedFiles.holdStandardOutput();
    ASSERT_TRUE(redirectedFiles.write(StandardOutput, bytesOf("EXITING WITH ERRORLEVEL 1\r\n")).ok());
  }
  EXPECT_EQ(scratch.read("output"), "EXITING WITH ERRORLEVEL 1\r\n");
}

TEST_F(PosixWriteTest, RemoveDeletesAFileWhateverItsCase) {
  scratch.makeDirectory("FAX");
  scratch.write("FAX/faxin.log", "x");
  ASSERT_TRUE(files->remove("C:\\FAX\\FAXIN.LOG").ok());
  EXPECT_FALSE(scratch.exists("FAX/faxin.log"));
}

TEST_F(PosixWriteTest, RemoveRefusals) {
  scratch.write("LOCKED.TXT", "KEEP");
  // On a POSIX host, deleting a file depends on the permissions of its directory, not on its own.
  // A read-only file would therefore go unless the layer checked for it.
  ASSERT_EQ(::chmod((scratch / "LOCKED.TXT").c_str(), 0444), 0);
  scratch.makeDirectory("SUB");
  ASSERT_EQ(::mkfifo((scratch / "PIPE.FIF").c_str(), 0644), 0);

  // Refused by the layer itself, so that root is refused as well.
  EXPECT_EQ(codeOf(files->remove("C:\\LOCKED.TXT")), code::AccessDenied);
  EXPECT_TRUE(scratch.exists("LOCKED.TXT"));
  EXPECT_EQ(codeOf(files->remove("C:\\SUB")), code::AccessDenied);
  EXPECT_TRUE(scratch.exists("SUB"));
  EXPECT_EQ(codeOf(files->remove("C:\\PIPE.FIF")), code::AccessDenied);
  EXPECT_TRUE(scratch.exists("PIPE.FIF"));
  // The directory exists and only the file is missing here; in the next case the directory itself
  // is missing, which gives the other code.
  EXPECT_EQ(codeOf(files->remove("C:\\MISSING.TXT")), code::FileNotFound);
  EXPECT_EQ(codeOf(files->remove("C:\\NODIR\\X.TXT")), code::PathNotFound);
  EXPECT_EQ(codeOf(files->remove("C:\\NUL")), code::AccessDenied);
}

TEST_F(PosixWriteTest, RemoveDeletesALinkNotItsTarget) {
  scratch.makeDirectory("REAL");
  scratch.write("REAL/DATA.TXT", "kept");
  std::filesystem::create_symlink(scratch / "REAL/DATA.TXT", scratch / "LINK.TXT");
  ASSERT_TRUE(files->remove("C:\\LINK.TXT").ok());
  // is_symlink looks at the link itself, whereas exists would follow it to the target.
  EXPECT_FALSE(std::filesystem::is_symlink(scratch / "LINK.TXT"));
  EXPECT_EQ(scratch.read("REAL/DATA.TXT"), "kept");
}

}  // namespace
}  // namespace tolvarn::dos
