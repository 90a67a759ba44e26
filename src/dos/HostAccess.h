#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dos/FileSystem.h"
#include "dos/Result.h"

namespace tolvarn::dos {

// A lock on the host, held until this is destroyed.
class HeldLock {
 public:
  virtual ~HeldLock() = default;
};

// What a replacement of a file must know before it begins.
struct ReplaceableFile {
  bool exists = false;
  bool readOnly = false;     // DOS would not write it
  std::uint64_t links = 1;   // hard links: a rename would split them
  bool ownerKept = true;     // this caller can give a new file its owner, group and mode
};

// How the editor the user chose ended.
struct EditorRun {
  std::string editor;  // the command, as the user gave it
  int status = 0;      // its exit status; a signal that ended it counts as 128 + its number
};

// Why DOS has no name for the directory the program was started in. DOS
// knows only drive letters and 8.3 names: there TOLVARN.CFG would be taken
// from some other place, the current drive's root or another drive.
enum class StartPlace : std::uint8_t {
  Named,          // a drive letter and a directory of 8.3 names
  NoDriveLetter,  // a network path that no drive letter maps
  OutsideDrive,   // outside the directory that stands for drive C:
  LongName,       // a directory on the way is no 8.3 name, or not the one DOS finds
};

struct StartDirectory {
  StartPlace place = StartPlace::Named;
  std::string hostPath;  // as the host names it, for telling a user
};

// A piece of a file's new contents: the bytes of `text` when `from` equals
// `to`, else the bytes from `from` to `to` of the file it replaces.
struct FilePiece {
  std::string text;
  std::uint64_t from = 0;
  std::uint64_t to = 0;
};

// What the program asks of the host in the host's own terms, where DOS has
// no word for it: where a DOS name leads, for the setup checker to tell a
// user, and the files a user names by host paths. A run asks it only where
// it was started.
class HostAccess {
 public:
  virtual ~HostAccess() = default;

  // The directory the program was started in and whether DOS can name it.
  virtual StartDirectory startDirectory() = 0;
  // Whether the standard handles show every byte from 80h up as a letter of
  // the files' code page (a console that takes the OEM code page's text, or
  // a file that keeps it), so that names need no escape for those bytes.
  virtual bool lettersBeyondAsciiShow() = 0;

  // Where a name leads on the host, for telling a user: the host path of the
  // file, directory or device it names, or for a name that does not exist,
  // the host path a file created under it would get. Code 3 when a directory
  // on the way is missing. Nothing is opened, made or changed.
  virtual Result<std::string> hostName(const std::string& name) = 0;
  // The host's own names of the entries in the directory that holds a name's
  // last component, as the host spells them, "." and ".." left out: for
  // telling a user of entries DOS cannot see there. Nothing is changed.
  virtual Result<std::vector<std::string>> hostNamesBeside(const std::string& name) = 0;
  // Whether this account may make and remove entries in the directory that
  // holds a name's last component, as a run does when it creates its log
  // and deletes the fax reception log; true where that directory cannot be
  // found (which the caller tells otherwise). Nothing is changed.
  virtual bool mayChangeEntriesBeside(const std::string& name) = 0;
  // A file by the host's own name (a path the user gave, which need be no
  // DOS name), opened for reading only and shared with every other open: it
  // takes no lock and keeps no writer out. The handle is one of the file
  // system served beside this access, read and closed through it.
  virtual Result<Handle> openHostFile(const std::string& hostPath) = 0;

  // Changes to a file, made by replacing it whole. A name that is a link
  // inside the drive stands for its target; one that leads out of the drive
  // is code 5. The lock, beside the file, serialises the changes of every
  // program that asks for it; it waits for the one holding it, after telling
  // `waiting`, for no longer than ChangeLockWait (then code 33). A lock that
  // is no regular file (a FIFO planted there) is code 5, never waited on.
  static constexpr std::chrono::seconds ChangeLockWait{300};
  virtual Result<std::unique_ptr<HeldLock>> lockChanges(const std::string& name,
                                                        const std::function<void()>& waiting) = 0;
  virtual Result<ReplaceableFile> replaceable(const std::string& name) = 0;
  // A new file beside the old one, on the disk with its data and given the
  // old one's owner, group and mode, then renamed over it in one step: a
  // reader meets the old file or the new one, whole. Without an old file,
  // the new one is made. Names the host uses meanwhile are no 8.3 names.
  // The new file is made of pieces, in order: bytes of new text, or a range
  // of the file as it is now, copied in blocks (holes stay holes where the
  // host has them), so that a long list costs no memory.
  virtual Result<void> replaceFile(const std::string& name,
                                   std::span<const FilePiece> pieces) = 0;

  // A file for a user to edit with the host's tools: outside every drive
  // (in the host's place for temporary files), made anew and not opened by
  // anyone before, readable and writable by this user alone, holding the
  // bytes. Its host path, for openHostFile, runEditor and removeHostFile.
  virtual Result<std::string> makeEditCopy(std::span<const std::uint8_t> bytes) = 0;
  // That copy opened again as the editor left it, as openHostFile opens a
  // file, but code 5 unless it is a regular file: a FIFO or a link put in
  // its place is refused, never waited on or followed.
  virtual Result<Handle> openEditCopy(const std::string& hostPath) = 0;
  virtual Result<void> removeHostFile(const std::string& hostPath) = 0;
  // The line end of the host's own text files, for the copies a user edits.
  virtual std::string_view hostLineEnd() = 0;
  // The editor the user chose in the host's way, run on the file with the
  // program's standard input, output and error, and waited for; a break
  // while it runs is the editor's.
  virtual Result<EditorRun> runEditor(const std::string& hostPath) = 0;
  // What runEditor runs when the user chose no editor, as the help names it.
  virtual std::string_view fallbackEditor() = 0;

  // What the program does from here on, done in a process of its own, in a
  // session of its own (no signal to the caller's terminal or process group
  // reaches it), and ended past `limit`: returns in that process. The
  // process started waits for it and exits as it exits; past the limit it
  // ends that process, tells so on standard error and exits 3. Code 1 on a
  // host that has no such processes.
  virtual Result<void> limitTime(std::chrono::seconds limit) = 0;
};

}  // namespace tolvarn::dos
