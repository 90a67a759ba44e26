#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "dos/Result.h"

namespace tolvarn::dos {

using Handle = std::uint16_t;
constexpr Handle StandardInput = 0;
constexpr Handle StandardOutput = 1;
constexpr Handle StandardError = 2;

// The access and sharing fields of the open mode byte of function 3Dh.
enum class Access : std::uint8_t { Read = 0, Write = 1, ReadWrite = 2 };
enum class Sharing : std::uint8_t {
  Compatibility = 0,
  DenyAll = 1,
  DenyWrite = 2,
  DenyRead = 3,
  DenyNone = 4,
};

enum class SeekFrom : std::uint8_t { Start = 0, Current = 1, End = 2 };

// Directory entry attribute bits.
namespace attribute {
constexpr std::uint8_t Normal = 0x00;
constexpr std::uint8_t ReadOnly = 0x01;
constexpr std::uint8_t Hidden = 0x02;
constexpr std::uint8_t System = 0x04;
constexpr std::uint8_t VolumeLabel = 0x08;
constexpr std::uint8_t Directory = 0x10;
constexpr std::uint8_t Archive = 0x20;
}  // namespace attribute

// Function 4400h: what a handle is.
struct DeviceInfo {
  bool characterDevice = false;
  bool consoleInput = false;   // the standard input device (CON)
  bool consoleOutput = false;  // the standard output device (CON)
};

// What a file is on the host, whatever name led to it: two names with the
// same identity are one file (a link, another spelling, another drive).
struct FileId {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;

  bool operator==(const FileId&) const = default;
};

// One entry found by find-first/find-next.
struct FoundEntry {
  std::string name;  // the 8.3 name as the directory holds it, e.g. "FAXIN.LOG"
  std::uint8_t attributes = attribute::Normal;
};

// The state of one directory search (what DOS keeps in the disk transfer
// area). Each caller owns its own, so searches never disturb each other.
class SearchState {
 public:
  virtual ~SearchState() = default;
};
struct Search {
  std::unique_ptr<SearchState> state;
};

// Files, names and directories. Names are full DOS names such as
// C:\FAXDIR\FAXIN.LOG (drive, absolute directory, capitals) or DOS device
// names such as NUL and CON.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Function 19h: the current drive letter, in capitals.
  virtual char currentDrive() = 0;
  // Function 0Eh/44h08h style test: does this drive letter name a drive?
  virtual bool driveExists(char letter) = 0;
  // Function 47h: the current directory of a drive without drive and without
  // leading backslash ("" for the root, "FAX\IN" otherwise).
  virtual Result<std::string> currentDirectory(char letter) = 0;

  // Function 3Dh: open an existing file or device.
  virtual Result<Handle> open(const std::string& name, Access access, Sharing sharing) = 0;
  // Function 3Ch: create (or empty) a file and open it for reading and writing.
  virtual Result<Handle> create(const std::string& name, std::uint8_t attributes) = 0;
  // Function 5Bh: the same for a file that does not exist yet; code 80 when
  // one does, so that a file another program made meanwhile is kept.
  virtual Result<Handle> createNew(const std::string& name, std::uint8_t attributes) = 0;
  // Function 3Fh: reads at most buffer.size() bytes; 0 means the end.
  virtual Result<std::size_t> read(Handle handle, std::span<std::uint8_t> buffer) = 0;
  // Function 40h: may store fewer bytes than given (a full disk).
  virtual Result<std::size_t> write(Handle handle, std::span<const std::uint8_t> bytes) = 0;
  // Function 42h: the new position from the start of the file. Positions are
  // the host's, wider than DOS's 32 bits, so that a log past 4 GiB still works.
  virtual Result<std::uint64_t> seek(Handle handle, SeekFrom from, std::int64_t offset) = 0;
  // Past a hole at the current position (a stretch the host keeps no data
  // for, which reads as NULs): the position where data goes on, or the end.
  // A host that keeps no holes stays where it is.
  virtual Result<std::uint64_t> skipHole(Handle handle) {
    return seek(handle, SeekFrom::Current, 0);
  }
  // Function 40h with a count of 0: the file ends at the current position.
  virtual Result<void> truncate(Handle handle) = 0;
  // Function 3Eh: the file's data and directory entry reach the disk.
  virtual Result<void> close(Handle handle) = 0;

  // Function 4400h.
  virtual Result<DeviceInfo> deviceInfo(Handle handle) = 0;
  // Function 4401h with the raw bit set: no Ctrl-Z, no echo, no line editing.
  virtual Result<void> setRawMode(Handle handle) = 0;

  // The identity of the file or directory a name leads to; code 2 when there
  // is none, code 1 for a device (which opens under any name, any number of
  // times). DOS itself refuses a second open of a file the program holds;
  // this is how the program tells that a second name leads to a held file.
  virtual Result<FileId> fileId(const std::string& name) = 0;

  // Function 41h. The entry is gone from the disk, not only from the host's
  // cache, when the call returns, wherever the host has a way to make it
  // so: a power cut after it does not bring the file back. A failure of
  // that way (a disk error) is the call's failure.
  virtual Result<void> remove(const std::string& name) = 0;
  // Functions 4Eh and 4Fh. The pattern's last component may hold * and ?;
  // entries whose attributes hold hidden, system or directory bits not in
  // `attributes` are passed over, and volume labels are never found.
  virtual Result<FoundEntry> findFirst(const std::string& pattern, std::uint8_t attributes,
                                       Search& search) = 0;
  virtual Result<FoundEntry> findNext(Search& search) = 0;
};

}  // namespace tolvarn::dos
