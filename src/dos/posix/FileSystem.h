#pragma once

#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "dos/FileSystem.h"
#include "dos/posix/DosNames.h"
#include "dos/posix/Sharing.h"

namespace tolvarn::dos::posix {

// What a test may set about the layer; the program takes the defaults.
struct PosixFileSystemOptions {
  // How long an open that conflicts with another open's sharing mode retries.
  std::chrono::milliseconds sharingRetry = DefaultSharingRetry;
  // Puts an open file's or directory's contents on the disk. Called as fsync
  // is: -1 with errno set on failure.
  std::function<int(int fd)> sync = ::fsync;
  // The drives' roots stay open past the layer's end, for the process's end
  // to close: where the layer lasts as long as the process, one call less.
  bool rootsCloseWithProcess = false;
};

class PosixFileSystem final : public FileSystem {
 public:
  explicit PosixFileSystem(PosixFileSystemOptions options = {});
  ~PosixFileSystem() override;  // closes what the program left open
  PosixFileSystem(const PosixFileSystem&) = delete;
  PosixFileSystem& operator=(const PosixFileSystem&) = delete;

  char currentDrive() override;
  bool driveExists(char letter) override;
  Result<std::string> currentDirectory(char letter) override;

  Result<Handle> open(const std::string& name, Access access, Sharing sharing) override;
  Result<Handle> create(const std::string& name, std::uint8_t attributes) override;
  Result<Handle> createNew(const std::string& name, std::uint8_t attributes) override;
  Result<std::size_t> read(Handle handle, std::span<std::uint8_t> buffer) override;
  Result<std::size_t> write(Handle handle, std::span<const std::uint8_t> bytes) override;
  Result<std::uint64_t> seek(Handle handle, SeekFrom from, std::int64_t offset) override;
  Result<std::uint64_t> skipHole(Handle handle) override;
  Result<void> truncate(Handle handle) override;
  Result<void> close(Handle handle) override;

  Result<DeviceInfo> deviceInfo(Handle handle) override;
  Result<void> setRawMode(Handle handle) override;

  Result<FileId> fileId(const std::string& name) override;
  Result<void> remove(const std::string& name) override;
  Result<FoundEntry> findFirst(const std::string& pattern, std::uint8_t attributes,
                               Search& search) override;
  Result<FoundEntry> findNext(Search& search) override;

  // The drives and the resolution of names onto them, which the host access
  // shares so that both see one drive table.
  HostNames& names() { return names_; }
  // For the host access: a file by its host path, in this handle table;
  // with `regularOnly`, code 5 unless it is a regular file, opened without
  // following a link or waiting on a FIFO.
  Result<Handle> openHostFile(const std::string& hostPath, bool regularOnly = false);

  // From now on, what is written to a standard output that is no terminal
  // is held while nothing else writes, reads or changes a file, and then
  // goes in one write, so that a run's report of several lines costs one
  // call; every other call sends it first, and so do the process's ending
  // and this layer's end. Only a run holds it: its screen takes the text or
  // loses it, where an option's answer must know at once that it was taken.
  void holdStandardOutput() { holdOutput_ = true; }
  // Writes what standard output holds back.
  void sendHeldOutput();

 private:
  struct OpenFile {
    int fd = -1;
    bool characterDevice = false;
    bool regularFile = false;  // only a regular file is locked and made durable
    bool console = false;      // CON: the terminal, or a terminal on a standard handle
    bool examined = true;      // a standard handle is asked what it is at its first use
    Access access = Access::Read;
    Sharing sharing = Sharing::Compatibility;
    bool rawMode = false;  // setRawMode changed the terminal; close restores it
    termios savedMode{};
    std::string dosName;  // the name an existing file was opened by, and its identity
    FileId id{};
    FileLock lock = FileLock::None;  // what the open holds on the file
    bool written = false;           // data or length changed: the close makes it durable
    HostDescriptor newEntryDirectory;  // the directory of a created file's entry
    // A file that only this program reads and that no writer may change
    // while it is open is read from the host in large blocks and served
    // from here, as a disk cache would serve it.
    bool readsAhead = false;
    std::unique_ptr<std::uint8_t[]> ahead;  // allocated at the first read
    std::size_t aheadSize = 0;  // the host block, fitted to a small file
    std::size_t aheadCount = 0;
    std::size_t aheadPosition = 0;
  };
  // An entry a search without wildcards found, under the full DOS name that
  // found it: the next call on that name takes it instead of resolving the
  // name again, if nothing else happened in between.
  struct FoundByName {
    std::string dosName;
    LocatedEntry located;
  };

  // Starts a call that reads, writes or changes a file: the held output goes
  // first, and what the last search found is forgotten.
  void beginCall();
  // create and createNew; an existing file is emptied only when `replace`.
  Result<Handle> createFile(const std::string& name, std::uint8_t attributes, bool replace);

  // The open file behind a handle, or nullptr when the handle is not open.
  OpenFile* openFile(Handle handle);
  // Asks the host what a standard handle is.
  static void examine(OpenFile& file);
  // Registers an open host file under the lowest free handle from 5 on (0 to
  // 4 are the standard handles of DOS); the host's descriptor limit bounds it.
  Handle addHandle(OpenFile file);
  // Whether a file this layer opened by name (one whose identity it knows)
  // is held here with a lock that conflicts with `lock`.
  bool lockedHere(const FileId& id, FileLock lock) const;
  // A FIFO opened for reading: refused when no writer holds it.
  Result<void> takeFifo(int fd, OpenFile& file);
  Result<Handle> openDevice(const std::string& devicePath, Access access, Sharing sharing,
                            bool console);
  // Puts on the disk what was changed through the handle: its data, and the
  // directory entry of a file it created.
  Result<void> makeDurable(const OpenFile& file);
  // 0, or the host error of a sync of a file or directory that failed. One
  // that cannot be synced (the host keeps nothing to flush for it) has
  // nothing to lose.
  int syncRetrying(int fd) const;
  // One host read into `buffer`, repeated when a signal that is no break
  // interrupts it.
  Result<std::size_t> hostRead(OpenFile& file, std::span<std::uint8_t> buffer);

  PosixFileSystemOptions options_;
  HostNames names_;
  std::map<Handle, OpenFile> handles_;
  bool holdOutput_ = false;
  std::string heldOutput_;
  std::optional<FoundByName> lastFound_;
};

}  // namespace tolvarn::dos::posix
