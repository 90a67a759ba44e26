// The file functions of the Win32 layer on real files in a scratch
// directory.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dos/DosText.h"
#include "dos/win32/FileSystem.h"
#include "dos/win32/HostAccess.h"
#include "support/win32/WindowsScratch.h"

namespace tolvarn::dos::win32 {
namespace {

// The span only borrows the characters, so it must not outlive the text behind the view. The
// length comes from the view and leaves out a literal's closing zero: "new" gives three bytes, ""
// an empty span.
std::span<const std::uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Reads until a read succeeds with zero bytes, which is how the file system tells the end of a
// file and of a pipe whose writer has gone.
std::string readAll(Win32FileSystem& files, Handle handle) {
  std::string bytes;
  // Smaller than the longer texts, so that one read cannot fetch them whole: the 20 bytes of
  // "first line\r\nsecond\r\n" take at least three reads that bring bytes, then one that brings
  // none.
  std::uint8_t buffer[7];
  for (;;) {
    const Result<std::size_t> got = files.read(handle, buffer);
    EXPECT_TRUE(got.ok());
    // EXPECT_TRUE records a failed read but does not leave the function, so the loop must end
    // here; an ASSERT cannot stand in a function that returns a value. The caller then compares
    // what was read up to the failure.
    if (!got.ok() || got.value() == 0) return bytes;
    // Only the bytes this read brought are taken, since the rest of the buffer may still hold
    // those of the read before.
    bytes.append(reinterpret_cast<const char*>(buffer), got.value());
  }
}

// Googletest makes a new fixture for each test, so no file or handle is carried from one to the
// next. Members are destroyed in reverse order, so the file system goes before the scratch
// directory it worked in.
class Win32Files : public testing::Test {
 protected:
  test::WindowsScratch scratch;
  Win32FileSystem files;
};

TEST_F(Win32Files, ReadsAFileToItsEndInBlocks) {
  scratch.write("DATA.TXT", "first line\r\nsecond\r\n");
  const Result<Handle> handle = files.open(scratch / "DATA.TXT", Access::Read, Sharing::DenyNone);
  ASSERT_TRUE(handle.ok());
  // DOS gives the numbers 0 to 4 to the standard handles, so a file's handle starts at 5 at the
  // lowest.
  EXPECT_GE(handle.value(), 5);
  EXPECT_EQ(readAll(files, handle.value()), "first line\r\nsecond\r\n");
  EXPECT_TRUE(files.close(handle.value()).ok());
  // The first close gives the number up; a second one has to find no open file behind it.
  EXPECT_EQ(files.close(handle.value()).error().code, code::InvalidHandle);
}

TEST_F(Win32Files, NamesIgnoreLetterCaseAndTakeSlashes) {
  scratch.write("DATA.TXT", "x");
  // The file was written as DATA.TXT; here its name comes after a slash and in small letters, and
  // must still lead to it.
  const std::string lower = scratch.dosPath() + "/data.txt";
  const Result<Handle> handle = files.open(lower, Access::Read, Sharing::Compatibility);
  ASSERT_TRUE(handle.ok());
  EXPECT_TRUE(files.close(handle.value()).ok());
}

TEST_F(Win32Files, MissingFileAndMissingDirectoryAreTold) {
  // The directory is there and only the last part of the path is missing; in the next check a
  // directory on the way is missing, and the code has to tell the two apart.
  EXPECT_EQ(files.open(scratch / "NONE.TXT", Access::Read, Sharing::Compatibility).error().code,
            code::FileNotFound);
  EXPECT_EQ(
      files.open(scratch / "NODIR\\NONE.TXT", Access::Read, Sharing::Compatibility).error().code,
      code::PathNotFound);
}

TEST_F(Win32Files, ADirectoryOpenedAsAFileIsRefused) {
  scratch.makeDirectory("SUB");
  const Result<Handle> handle = files.open(scratch / "SUB", Access::Read, Sharing::Compatibility);
  ASSERT_FALSE(handle.ok());
  EXPECT_EQ(handle.error().code, code::AccessDenied);
}

TEST_F(Win32Files, AReadOnlyFileOpensForReadingOnly) {
  scratch.write("KEEP.TXT", "kept");
  // Set after the contents are written, because Windows refuses to open a read-only file for
  // writing.
  scratch.setAttributes("KEEP.TXT", FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(files.open(scratch / "KEEP.TXT", Access::ReadWrite, Sharing::Compatibility)
                .error()
                .code,
            code::AccessDenied);
  // The refusal above hangs on the access asked for: the same file opens when only reading is
  // wanted.
  const Result<Handle> reading = files.open(scratch / "KEEP.TXT", Access::Read, Sharing::DenyNone);
  ASSERT_TRUE(reading.ok());
  EXPECT_TRUE(files.close(reading.value()).ok());
  // The attribute guards against deletion too. The check that follows looks at the directory
  // itself, since an error code alone does not show that the file was left there.
  EXPECT_EQ(files.remove(scratch / "KEEP.TXT").error().code, code::AccessDenied);
  EXPECT_TRUE(scratch.exists("KEEP.TXT"));
}

TEST_F(Win32Files, CreateEmptiesAnExistingFileAndCreateNewKeepsIt) {
  scratch.write("LOG.TXT", "old contents");
  // This must come before the create below, which destroys the contents it is checked against.
  const Result<Handle> fresh = files.createNew(scratch / "LOG.TXT", attribute::Normal);
  ASSERT_FALSE(fresh.ok());
  EXPECT_EQ(fresh.error().code, code::FileExists);
  EXPECT_EQ(scratch.read("LOG.TXT"), "old contents");

  // The text written next is shorter than the old one on purpose: were the file overwritten
  // without being emptied, it would read "new contents" instead of "new".
  const Result<Handle> emptied = files.create(scratch / "LOG.TXT", attribute::Normal);
  ASSERT_TRUE(emptied.ok());
  ASSERT_TRUE(files.write(emptied.value(), bytesOf("new")).ok());
  ASSERT_TRUE(files.close(emptied.value()).ok());
  EXPECT_EQ(scratch.read("LOG.TXT"), "new");
}

TEST_F(Win32Files, CreateNewMakesTheFileWithItsAttributes) {
  const Result<Handle> handle = files.createNew(scratch / "NEW.LOG", attribute::ReadOnly);
  ASSERT_TRUE(handle.ok());
  // The open that created it may write all the same, as on DOS.
  EXPECT_EQ(files.write(handle.value(), bytesOf("abc")).value(), 3u);
  // Closed before the attributes and contents are looked at, so that the checks see the finished
  // file and no open handle stands in their way.
  ASSERT_TRUE(files.close(handle.value()).ok());
  const std::string path = scratch / "NEW.LOG";
  // The path is widened one character at a time, which is right as long as it is plain ASCII.
  EXPECT_NE(GetFileAttributesW(std::wstring(path.begin(), path.end()).c_str()) &
                FILE_ATTRIBUTE_READONLY,
            0u);
  EXPECT_EQ(scratch.read("NEW.LOG"), "abc");
  // The attribute binds every open after the first: the handle from createNew could write, a new
  // open for writing may not.
  EXPECT_EQ(files.open(scratch / "NEW.LOG", Access::Write, Sharing::Compatibility).error().code,
            code::AccessDenied);
}

TEST_F(Win32Files, CreateRefusesWildcardsAndAMissingDirectory) {
  // A star cannot be part of a file's name, and the refusal has a code of its own, different from
  // that of the missing directory below.
  EXPECT_EQ(files.create(scratch / "A*.LOG", attribute::Normal).error().code, code::AccessDenied);
  EXPECT_EQ(files.create(scratch / "NODIR\\A.LOG", attribute::Normal).error().code,
            code::PathNotFound);
}

TEST_F(Win32Files, SeekMovesFromStartCurrentAndEndPast4GiB) {
  scratch.write("BIG.DAT", "0123456789");
  const Result<Handle> handle = files.open(scratch / "BIG.DAT", Access::ReadWrite,
                                           Sharing::Compatibility);
  ASSERT_TRUE(handle.ok());
  // The file has ten bytes, so three back from the end is position 7, where the digit 7 stands:
  // each digit in this file is also its offset.
  EXPECT_EQ(files.seek(handle.value(), SeekFrom::End, -3).value(), 7u);
  std::uint8_t byte = 0;
  // Reading one byte moves the position from 7 to 8, which is why the step of -2 from the current
  // position below arrives at 6.
  ASSERT_EQ(files.read(handle.value(), {&byte, 1}).value(), 1u);
  EXPECT_EQ(byte, '7');
  EXPECT_EQ(files.seek(handle.value(), SeekFrom::Current, -2).value(), 6u);
  EXPECT_EQ(files.seek(handle.value(), SeekFrom::Start, 2).value(), 2u);
  // This is 4294967301, which does not fit in 32 bits; a seek that lost the upper half would
  // answer 5. Moving past the end writes nothing, so the small file does not grow to this size.
  constexpr std::uint64_t Far = (std::uint64_t{1} << 32) + 5;
  EXPECT_EQ(files.seek(handle.value(), SeekFrom::Start, static_cast<std::int64_t>(Far)).value(),
            Far);
  // A position before the start of the file is refused, not taken as a huge unsigned number.
  EXPECT_FALSE(files.seek(handle.value(), SeekFrom::Start, -1).ok());
  ASSERT_TRUE(files.close(handle.value()).ok());
}

TEST_F(Win32Files, TruncateEndsTheFileAtThePosition) {
  scratch.write("CUT.TXT", "keep|drop");
  const Result<Handle> handle = files.open(scratch / "CUT.TXT", Access::Write,
                                           Sharing::Compatibility);
  ASSERT_TRUE(handle.ok());
  // Position 4 is the bar in "keep|drop". Truncating there keeps the bytes 0 to 3 and drops the
  // bar with all that follows. Access::Write is enough for both the seek and the cut.
  ASSERT_TRUE(files.seek(handle.value(), SeekFrom::Start, 4).ok());
  ASSERT_TRUE(files.truncate(handle.value()).ok());
  ASSERT_TRUE(files.close(handle.value()).ok());
  EXPECT_EQ(scratch.read("CUT.TXT"), "keep");
}

TEST_F(Win32Files, ReadAndWriteKeepToTheAccessOfTheOpen) {
  scratch.write("DATA.TXT", "abc");
  const Result<Handle> reading = files.open(scratch / "DATA.TXT", Access::Read, Sharing::DenyNone);
  ASSERT_TRUE(reading.ok());
  // The handle is a good one but was opened for reading, so writing and truncating are denied
  // access; a number that was never opened, like 99 below, is an invalid handle instead.
  EXPECT_EQ(files.write(reading.value(), bytesOf("x")).error().code, code::AccessDenied);
  EXPECT_EQ(files.truncate(reading.value()).error().code, code::AccessDenied);
  ASSERT_TRUE(files.close(reading.value()).ok());
  std::uint8_t byte = 0;
  EXPECT_EQ(files.read(99, {&byte, 1}).error().code, code::InvalidHandle);
}

TEST_F(Win32Files, RemoveDeletesAFileAndRefusesDirectoriesDevicesAndMissingNames) {
  scratch.write("FAXIN.LOG", "x");
  scratch.makeDirectory("SUB");
  EXPECT_TRUE(files.remove(scratch / "FAXIN.LOG").ok());
  EXPECT_FALSE(scratch.exists("FAXIN.LOG"));
  // The first remove succeeded, so the same name is now simply missing; a directory and a device
  // are there but may not be deleted, and get another code.
  EXPECT_EQ(files.remove(scratch / "FAXIN.LOG").error().code, code::FileNotFound);
  EXPECT_EQ(files.remove(scratch / "SUB").error().code, code::AccessDenied);
  EXPECT_EQ(files.remove(scratch / "NUL").error().code, code::AccessDenied);
  EXPECT_TRUE(scratch.exists("SUB"));
}

TEST_F(Win32Files, AnOpenFileIsNotDeleted) {
  scratch.write("HELD.LOG", "x");
  // Even an open that denies nothing to others keeps the file from being deleted while it lasts.
  const Result<Handle> held = files.open(scratch / "HELD.LOG", Access::Read, Sharing::DenyNone);
  ASSERT_TRUE(held.ok());
  const Result<void> removed = files.remove(scratch / "HELD.LOG");
  ASSERT_FALSE(removed.ok());
  // The error has two levels: the plain code says only that access was denied, the extended one
  // gives the reason, that someone holds the file open.
  EXPECT_EQ(removed.error().code, code::AccessDenied);
  EXPECT_EQ(removed.error().extended, code::SharingViolation);
  // Closed before looking for the file, because Windows can put a deletion off until the last
  // handle is closed; only after the close does its presence prove that none was pending.
  ASSERT_TRUE(files.close(held.value()).ok());
  EXPECT_TRUE(scratch.exists("HELD.LOG"));
}

TEST_F(Win32Files, DeviceNamesOpenTheDeviceInAnyDirectoryWithAnyExtension) {
  // The device is found in the scratch directory, in small letters with an extension, and in the
  // root of a drive.
  for (const std::string& name : {scratch / "NUL", scratch / "nul.txt", std::string("C:\\NUL")}) {
    const Result<Handle> handle = files.open(name, Access::Write, Sharing::Compatibility);
    ASSERT_TRUE(handle.ok()) << name;
    // The null device throws the bytes away but reports all four as written.
    EXPECT_EQ(files.write(handle.value(), bytesOf("gone")).value(), 4u);
    const Result<DeviceInfo> info = files.deviceInfo(handle.value());
    ASSERT_TRUE(info.ok());
    EXPECT_TRUE(info.value().characterDevice);
    EXPECT_FALSE(info.value().consoleOutput);
    // Truncating has nothing to cut on a device and still succeeds. Raw mode is accepted as well,
    // while a disk file refuses it.
    EXPECT_TRUE(files.truncate(handle.value()).ok());
    EXPECT_TRUE(files.setRawMode(handle.value()).ok());
    EXPECT_TRUE(files.close(handle.value()).ok());
  }
  // A created device is the device: nothing is made in the directory.
  const Result<Handle> created = files.create(scratch / "NUL.LOG", attribute::Normal);
  ASSERT_TRUE(created.ok());
  EXPECT_TRUE(files.close(created.value()).ok());
  EXPECT_FALSE(scratch.exists("NUL.LOG"));
}

// Windows opens more names as devices than DOS has; to DOS they are files,
// as on the POSIX host: made, written, read, named and deleted in their
// directory like any other.
TEST_F(Win32Files, NamesOnlyWindowsTakesForDevicesAreOrdinaryFiles) {
  // DOS has COM1 to COM4 and LPT1 to LPT3, so the list takes numbers beyond these, the number 0
  // and the two console names, in both letter cases and with and without an extension.
  for (const std::string name :
       {"COM5", "com9.txt", "COM0", "LPT4", "LPT9.LOG", "lpt0", "CONIN$", "CONOUT$"}) {
    const Result<Handle> created = files.create(scratch / name, attribute::Normal);
    ASSERT_TRUE(created.ok()) << name;
    // Asked before anything is written, so that a name which did reach a device is caught here and
    // not by a write to it.
    EXPECT_FALSE(files.deviceInfo(created.value()).value().characterDevice) << name;
    EXPECT_EQ(files.write(created.value(), bytesOf("data")).value(), 4u) << name;
    ASSERT_TRUE(files.close(created.value()).ok()) << name;
    EXPECT_TRUE(scratch.exists(name)) << name;

    const Result<Handle> opened = files.open(scratch / name, Access::Read, Sharing::DenyNone);
    ASSERT_TRUE(opened.ok()) << name;
    EXPECT_EQ(readAll(files, opened.value()), "data") << name;
    ASSERT_TRUE(files.close(opened.value()).ok()) << name;
    EXPECT_TRUE(files.fileId(scratch / name).ok()) << name;
    const Result<std::string> host = Win32HostAccess(files).hostName(scratch / name);
    ASSERT_TRUE(host.ok()) << name;
    // The literal is the prefix \\?\, which makes Windows take a path as it stands. The name
    // handed out must be free of it, even for files that Windows would take for devices by their
    // plain names.
    EXPECT_EQ(host.value().find("\\\\?\\"), std::string::npos) << host.value();
    // Compares only what follows the last backslash, and without regard to letter case. If there
    // were no backslash, rfind would give npos, and adding 1 wraps it to 0, so the whole name
    // would be compared.
    EXPECT_TRUE(sameIgnoringCase(host.value().substr(host.value().rfind('\\') + 1), name))
        << host.value();

    EXPECT_TRUE(files.remove(scratch / name).ok()) << name;
    EXPECT_FALSE(scratch.exists(name)) << name;
  }
}

// The same names relative to the current directory and to a drive's.
TEST_F(Win32Files, NamesOnlyWindowsTakesForDevicesResolveFromTheCurrentDirectory) {
  // The current directory belongs to the whole process, so it is saved here and put back for the
  // tests that follow.
  wchar_t saved[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, saved);
  const std::wstring here(scratch.dosPath().begin(), scratch.dosPath().end());
  ASSERT_TRUE(SetCurrentDirectoryW(here.c_str()));
  const std::string drive = scratch.dosPath().substr(0, 2);
  // The second name has a drive but no backslash, as in "C:LPT5.TXT", and so is meant relative to
  // the current directory of that drive, not to its root.
  for (const std::string& name : {std::string("COM7"), drive + "LPT5.TXT"}) {
    const Result<Handle> created = files.create(name, attribute::Normal);
    ASSERT_TRUE(created.ok()) << name;
    ASSERT_TRUE(files.close(created.value()).ok()) << name;
  }
  // Put back before the fixture ends, because Windows does not remove a directory that is a
  // process's current one.
  SetCurrentDirectoryW(saved);
  EXPECT_TRUE(scratch.exists("COM7"));
  EXPECT_TRUE(scratch.exists("LPT5.TXT"));
}

// A pipe whose reader has gone fails a write as a device no longer there
// would; one whose writer has gone has simply ended.
TEST(Win32Pipes, AWriteAfterTheReaderIsAWriteFaultAReadAfterTheWriterAnEnd) {
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
  // The reader must be gone before the write, otherwise the pipe would simply take the six bytes.
  CloseHandle(readEnd);
  const HANDLE savedOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  // The process's output is exchanged only while the file system is constructed, which is when it
  // takes up its standard handles. The write further down still goes to the pipe although the real
  // output has been put back by then.
  SetStdHandle(STD_OUTPUT_HANDLE, writeEnd);
  Win32FileSystem writing;
  SetStdHandle(STD_OUTPUT_HANDLE, savedOutput);
  const Result<std::size_t> written = writing.write(StandardOutput, bytesOf("report"));
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error().code, code::CriticalFailure);
  EXPECT_EQ(written.error().critical, Critical::WriteFault);
  CloseHandle(writeEnd);

  ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
  DWORD put = 0;
  // The four bytes stay in the pipe after the writer closes its end, so the reader gets them first
  // and meets the end only afterwards.
  WriteFile(writeEnd, "last", 4, &put, nullptr);
  CloseHandle(writeEnd);
  const HANDLE savedInput = GetStdHandle(STD_INPUT_HANDLE);
  SetStdHandle(STD_INPUT_HANDLE, readEnd);
  Win32FileSystem reading;
  SetStdHandle(STD_INPUT_HANDLE, savedInput);
  // readAll expects every read to succeed, so this also checks that the missing writer is reported
  // as zero bytes and not as an error.
  EXPECT_EQ(readAll(reading, StandardInput), "last");
  CloseHandle(readEnd);
}

TEST_F(Win32Files, AFileIsNoDeviceAndHasNoRawMode) {
  scratch.write("DATA.TXT", "x");
  const Result<Handle> handle = files.open(scratch / "DATA.TXT", Access::Read, Sharing::DenyNone);
  ASSERT_TRUE(handle.ok());
  EXPECT_FALSE(files.deviceInfo(handle.value()).value().characterDevice);
  // The request itself does not apply to a disk file, hence an invalid function and not a denied
  // access.
  EXPECT_EQ(files.setRawMode(handle.value()).error().code, code::InvalidFunction);
  ASSERT_TRUE(files.close(handle.value()).ok());
}

TEST_F(Win32Files, FileIdIsOneForEveryNameOfAFile) {
  scratch.write("ONE.TXT", "1");
  scratch.write("TWO.TXT", "2");
  // The spaces, the length and the four-letter extension all keep this name from being an 8.3 one,
  // so it needs a separate short name.
  scratch.write("Long file name.text", "3");
  const Result<FileId> one = files.fileId(scratch / "ONE.TXT");
  ASSERT_TRUE(one.ok());
  // The same file by another spelling, through "." and in small letters. The next check is the
  // other half: an id equal for every file would pass this one.
  EXPECT_EQ(files.fileId(scratch.dosPath() + "\\.\\one.txt").value(), one.value());
  EXPECT_NE(files.fileId(scratch / "TWO.TXT").value(), one.value());

  wchar_t shortName[MAX_PATH];
  const std::wstring longPath =
      std::wstring(scratch.dosPath().begin(), scratch.dosPath().end()) + L"\\Long file name.text";
  // The call returns 0 when it fails, and shortName would then hold nothing that can be used.
  ASSERT_GT(GetShortPathNameW(longPath.c_str(), shortName, MAX_PATH), 0u);
  const std::wstring wideShort = shortName;
  const std::string dosShort(wideShort.begin(), wideShort.end());
  ASSERT_TRUE(files.fileId(dosShort).ok()) << dosShort;

  EXPECT_EQ(files.fileId(scratch / "NONE.TXT").error().code, code::FileNotFound);
  EXPECT_EQ(files.fileId(scratch / "NUL").error().code, code::InvalidFunction);
  // The name alone makes it a device, in spite of the extension; the test makes no C:\DIR for it.
  EXPECT_EQ(files.fileId("C:\\DIR\\CON.TXT").error().code, code::InvalidFunction);
}

TEST_F(Win32Files, TheStandardHandlesStayOpenAfterTheirClose) {
  EXPECT_TRUE(files.close(StandardOutput).ok());
  // The new file system uses the same standard output of the process. Its write succeeds only if
  // the close above left the Windows handle open; the empty text keeps the test from printing
  // anything.
  Win32FileSystem again;
  EXPECT_TRUE(again.write(StandardOutput, bytesOf("")).ok());
}

TEST(Win32Drives, TheCurrentDriveExistsAndOthersFollowTheSystem) {
  Win32FileSystem files;
  const char current = files.currentDrive();
  EXPECT_GE(current, 'A');
  EXPECT_LE(current, 'Z');
  EXPECT_TRUE(files.driveExists(current));
  // Turns the letter into its small form, for example 'C' - 'A' + 'a' is 'c'; both cases have to
  // name the same drive.
  EXPECT_TRUE(files.driveExists(static_cast<char>(current - 'A' + 'a')));
  // One bit for each drive, with A in bit 0: drive C is tested with 1u << 2, which is 4.
  const DWORD drives = GetLogicalDrives();
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    EXPECT_EQ(files.driveExists(letter), (drives & (1u << (letter - 'A'))) != 0) << letter;
  }
  // A character that is no letter lies outside the 26 bits: '1' - 'A' is -16, which must not
  // become a shift count.
  EXPECT_FALSE(files.driveExists('1'));
}

// Remembers the current directory before each test and puts it back afterwards. The body of the
// destructor runs before the members are destroyed, so the process has left the scratch directory
// by the time scratch goes.
class CurrentDirectory : public testing::Test {
 protected:
  CurrentDirectory() { GetCurrentDirectoryW(MAX_PATH, saved_); }
  ~CurrentDirectory() override { SetCurrentDirectoryW(saved_); }

  // Returns void because ASSERT_TRUE needs that. A failure here leaves only this function; the
  // test that called it goes on.
  void enter(const std::string& dosPath) {
    ASSERT_TRUE(SetCurrentDirectoryW(std::wstring(dosPath.begin(), dosPath.end()).c_str()))
        << dosPath;
  }

  test::WindowsScratch scratch;
  Win32FileSystem files;

 private:
  wchar_t saved_[MAX_PATH];
};

TEST_F(CurrentDirectory, IsTheWorkingDirectoryIn83FormWithoutDriveOrLeadingBackslash) {
  scratch.makeDirectory("sub");
  enter(scratch / "sub");
  const char drive = scratch.dosPath()[0];
  EXPECT_EQ(files.currentDrive(), drive);
  const Result<std::string> directory = files.currentDirectory(drive);
  ASSERT_TRUE(directory.ok());
  // The result carries neither drive nor leading backslash, so both are put in front to make a
  // full path: 'C' and "TEMP\SUB" give "C:\TEMP\SUB". The directory was made as "sub" and must
  // come back in capitals.
  EXPECT_EQ(drive + std::string(":\\") + directory.value(), scratch / "SUB");
}

TEST_F(CurrentDirectory, OfALongNamedDirectoryIsItsShortName) {
  scratch.makeDirectory("Long directory name");
  enter(scratch / "Long directory name");
  const Result<std::string> directory = files.currentDirectory(files.currentDrive());
  ASSERT_TRUE(directory.ok());
  const std::string last = directory.value().substr(directory.value().rfind('\\') + 1);
  // Twelve is the longest an 8.3 name can be: eight characters, a dot and three more.
  EXPECT_LE(last.size(), 12u);
  EXPECT_EQ(last.find(' '), std::string::npos) << last;
  // The shortened path must still lead to something that exists, not merely look like a DOS name.
  EXPECT_TRUE(files.fileId(files.currentDrive() + std::string(":\\") + directory.value()).ok());
}

TEST_F(CurrentDirectory, OfAMissingDriveIsRefused) {
  const DWORD drives = GetLogicalDrives();
  // Goes down from Z because the letters in use mostly lie at the start of the alphabet. The first
  // free one is enough; with no free letter there is nothing to check.
  for (char letter = 'Z'; letter >= 'A'; --letter) {
    if ((drives & (1u << (letter - 'A'))) != 0) continue;
    EXPECT_EQ(files.currentDirectory(letter).error().code, code::InvalidDrive);
    return;
  }
}

}  // namespace
}  // namespace tolvarn::dos::win32
