// Changes to a file made by replacing it whole, serialised by a lock beside
// it. DOS renames only to a name that is free, so a change goes in steps,
// each leaving a whole file where a run looks:
//   1. the new copy is written under its own name (the bytes, then the old
//      file's own from where the caller keeps them) and committed (68h);
//   2. the old file is renamed to the kept name;
//   3. the new copy is renamed to the file's name;
//   4. the kept old file is deleted.
// Between 2 and 3 the name is free: a run that opens the file for reading
// then reads the kept old one (MsdosFileSystem::open). A change that broke
// off (a reboot, a power failure) is finished or undone by the next one,
// under the lock, before it looks at the file: a kept file without the file
// means step 2 was done, so the new copy is whole and takes the name; a kept
// file beside the file is left over from step 4; a new copy beside the file
// never got further than step 1.

#include <dosrt.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dos/msdos/DosCall.h"
#include "dos/msdos/DosNames.h"
#include "dos/msdos/FileSystem.h"
#include "dos/msdos/HostAccess.h"

namespace tolvarn::dos::msdos {

namespace {

constexpr std::uint32_t BiosTicksAt = 0x46C;
// The clock ticks 1193180 / 65536 times a second: ChangeLockWait in ticks.
constexpr std::uint32_t LockWaitTicks =
    static_cast<std::uint32_t>(HostAccess::ChangeLockWait.count() * 1193180 / 65536 + 1);
// The old file's bytes go over in blocks of this many.
constexpr std::size_t KeptBlockBytes = 4096;
// What a new copy keeps of the old file's attributes.
constexpr std::uint8_t KeptAttributes = attribute::Hidden | attribute::System | attribute::Archive;

// The lock file stays open in deny-all mode while the change is made: under
// SHARE, and on a network drive, every other open of it fails with code 32
// until it is closed.
class ChangeLock final : public HeldLock {
 public:
  ChangeLock(MsdosFileSystem& files, Handle handle) : files_(files), handle_(handle) {}
  ~ChangeLock() override { static_cast<void>(files_.close(handle_)); }
  ChangeLock(const ChangeLock&) = delete;
  ChangeLock& operator=(const ChangeLock&) = delete;

 private:
  MsdosFileSystem& files_;
  Handle handle_;
};

bool isConflict(const Error& error) {
  return error.extended == code::SharingViolation || error.extended == code::LockViolation;
}

}  // namespace

void MsdosHostAccess::waitATick() {
  const volatile std::uint8_t* ticks = dosrt_conventional(BiosTicksAt);
  const std::uint8_t start = ticks[0];
  while (ticks[0] == start && !breaks_.pending()) idle();
}

Result<std::unique_ptr<HeldLock>> MsdosHostAccess::lockChanges(
    const std::string& name, const std::function<void()>& waiting) {
  const std::string lock = changeNamesOf(name).lock;
  std::uint32_t waited = 0;
  for (;;) {
    const Result<Handle> opened =
        refusingDevice(files_.openExactly(lock, Access::ReadWrite, Sharing::DenyAll));
    if (opened.ok()) {
      auto held = std::make_unique<ChangeLock>(files_, opened.value());
      recoverChange(name);
      return std::unique_ptr<HeldLock>(std::move(held));
    }
    const Error& failure = opened.error();
    if (failure.code == code::FileNotFound) {
      // Made once, then opened as every change opens it.
      const Result<Handle> made = files_.createNew(lock, attribute::Hidden);
      if (made.ok()) {
        const Result<void> closed = files_.close(made.value());
        if (!closed.ok()) return closed.error();
      } else if (made.error().code != code::FileExists) {
        return made.error();
      }
      continue;
    }
    // Another program changes the file: waited for, as long as no break
    // asks the run to end, and no longer than ChangeLockWait.
    if (!isConflict(failure) || breaks_.pending()) return failure;
    if (waited == LockWaitTicks) return Error::of(code::LockViolation);
    if (waited == 0) waiting();
    waitATick();
    ++waited;
  }
}

void MsdosHostAccess::recoverChange(const std::string& name) {
  const ChangeNames names = changeNamesOf(name);
  const bool keptThere = files_.attributesOf(names.kept).ok();
  bool fileThere = files_.attributesOf(name).ok();
  if (keptThere && !fileThere) {
    const bool freshThere = files_.attributesOf(names.fresh).ok();
    fileThere = files_.rename(freshThere ? names.fresh : names.kept, name).ok();
  }
  // Only once the file is back are the others left-overs.
  if (!fileThere) return;
  static_cast<void>(files_.remove(names.kept));
  static_cast<void>(files_.remove(names.fresh));
}

Result<ReplaceableFile> MsdosHostAccess::replaceable(const std::string& name) {
  ReplaceableFile file;
  const Result<std::uint8_t> attributes = files_.attributesOf(name);
  if (!attributes.ok()) {
    if (attributes.error().code == code::FileNotFound) return file;
    return attributes.error();
  }
  file.exists = true;
  file.readOnly = (attributes.value() & attribute::ReadOnly) != 0;
  return file;
}

// Bytes `from` to `to` of the file as it is now, copied in blocks to the
// new copy. FAT keeps no holes: a range of NULs is written out.
Result<void> MsdosHostAccess::copyRange(const std::string& old, Handle out, std::uint64_t from,
                                        std::uint64_t to) {
  const Result<Handle> opened = files_.openExactly(old, Access::Read, Sharing::DenyNone);
  if (!opened.ok()) return opened.error();
  const Handle in = opened.value();
  Result<void> done;
  const Result<std::uint64_t> at = files_.seek(in, SeekFrom::Start, static_cast<std::int64_t>(from));
  if (!at.ok()) done = at.error();
  std::vector<std::uint8_t> block(KeptBlockBytes);
  std::uint64_t left = to - from;
  while (done.ok() && left > 0) {
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(left, block.size()));
    const Result<std::size_t> got = files_.read(in, std::span<std::uint8_t>(block.data(), wanted));
    if (!got.ok()) {
      done = got.error();
    } else if (got.value() == 0) {
      // The file is shorter than the range: it changed under the lock.
      done = Error::of(code::AccessDenied);
    } else {
      done = files_.writeAll(out, std::span<const std::uint8_t>(block.data(), got.value()));
      left -= got.value();
    }
  }
  static_cast<void>(files_.close(in));
  return done;
}

Result<void> MsdosHostAccess::replaceFile(const std::string& name,
                                          std::span<const FilePiece> pieces) {
  const ChangeNames names = changeNamesOf(name);
  const Result<std::uint8_t> old = files_.attributesOf(name);
  const bool exists = old.ok();
  if (!exists && old.error().code != code::FileNotFound) return old.error();

  static_cast<void>(files_.remove(names.fresh));
  const Result<Handle> made =
      files_.create(names.fresh, exists ? old.value() & KeptAttributes : attribute::Normal);
  if (!made.ok()) return made.error();
  // The close commits the copy (68h): on the disk before the old file moves.
  Result<void> done;
  for (const FilePiece& piece : pieces) {
    if (!done.ok()) break;
    if (piece.from == piece.to) {
      const auto* text = reinterpret_cast<const std::uint8_t*>(piece.text.data());
      done = files_.writeAll(made.value(), std::span<const std::uint8_t>(text, piece.text.size()));
    } else if (!exists) {
      done = Error::of(code::FileNotFound);
    } else {
      done = copyRange(name, made.value(), piece.from, piece.to);
    }
  }
  const Result<void> closed = files_.close(made.value());
  if (done.ok()) done = closed;
  if (!done.ok()) {
    static_cast<void>(files_.remove(names.fresh));
    return done;
  }

  if (exists) {
    static_cast<void>(files_.remove(names.kept));
    const Result<void> kept = files_.rename(name, names.kept);
    if (!kept.ok()) {
      static_cast<void>(files_.remove(names.fresh));
      return kept;
    }
  }
  const Result<void> placed = files_.rename(names.fresh, name);
  if (!placed.ok()) {
    if (exists) static_cast<void>(files_.rename(names.kept, name));
    static_cast<void>(files_.remove(names.fresh));
    return placed;
  }
  // A kept file that a reader still holds open stays for the next change.
  if (exists) static_cast<void>(files_.remove(names.kept));
  return {};
}

}  // namespace tolvarn::dos::msdos
