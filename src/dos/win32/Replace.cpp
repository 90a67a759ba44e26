// Changes to a file made by replacing it whole, serialised by a lock beside it.

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "dos/DosText.h"
#include "dos/win32/DosNames.h"
#include "dos/win32/ErrorTable.h"
#include "dos/win32/FileSystem.h"
#include "dos/win32/HostAccess.h"
#include "dos/win32/Sharing.h"
#include "dos/win32/WholeWrite.h"

namespace tolvarn::dos::win32 {

namespace {

// The names used beside the file: a long suffix keeps them out of every DOS
// name and every search.
std::wstring lockName(const std::wstring& path) { return path + L".tolvarn-lock"; }
// The name is fixed, not unique per run, so two replacements of the same file at once would write
// to one temporary; the change lock is what keeps them apart.
std::wstring newName(const std::wstring& path) { return path + L".tolvarn-new"; }

// Owns the handle whose byte lock is the change lock: closing it gives the lock up, so the lock
// lasts as long as this object. Copying is deleted because two owners would close the handle
// twice.
class ChangeLock final : public HeldLock {
 public:
  explicit ChangeLock(HANDLE handle) : handle_(handle) {}
  ~ChangeLock() override { CloseHandle(handle_); }
  ChangeLock(const ChangeLock&) = delete;
  ChangeLock& operator=(const ChangeLock&) = delete;

 private:
  HANDLE handle_;
};

// The old file's bytes from `from` to `to`, after what `out` holds, in
// blocks.
Result<void> appendRange(HANDLE old, HANDLE out, std::uint64_t from, std::uint64_t to) {
  LARGE_INTEGER at{};
  at.QuadPart = static_cast<LONGLONG>(from);
  if (!SetFilePointerEx(old, at, nullptr, FILE_BEGIN)) return errorFromWin32(GetLastError());
  std::vector<std::uint8_t> block(64 * 1024);
  // Needs from <= to, as the difference is unsigned. A range of 150000 bytes goes over in blocks
  // of 65536, 65536 and 18928; a short read only lowers the count by what it got.
  for (std::uint64_t left = to - from; left > 0;) {
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::uint64_t>(left, block.size()));
    if (!ReadFile(old, block.data(), want, &got, nullptr)) return errorFromWin32(GetLastError());
    if (got == 0) return Error::of(code::AccessDenied);  // it shrank meanwhile
    const Result<void> written = writeAll(out, std::span<const std::uint8_t>(block.data(), got));
    if (!written.ok()) return written;
    left -= got;
  }
  return {};
}

// Builds the new content in order: a piece with an empty range contributes its text, any other the
// old file's bytes in that range, its text ignored. Pieces 0 to 100, a one-byte text, then 120 to
// 200 give 181 bytes. No pieces give an empty file.
Result<void> writePieces(const std::wstring& oldPath, HANDLE out,
                         std::span<const FilePiece> pieces) {
  HANDLE old = INVALID_HANDLE_VALUE;
  Result<void> done;
  for (const FilePiece& piece : pieces) {
    if (piece.from == piece.to) {
      done = writeAll(out, bytesOf(piece.text));
    } else {
      // Opened at the first piece that copies, so content made of texts alone can be written where
      // no old file exists.
      if (old == INVALID_HANDLE_VALUE) {
        old = CreateFileW(oldPath.c_str(), GENERIC_READ,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
      }
      done = old == INVALID_HANDLE_VALUE ? Result<void>(errorFromWin32(GetLastError()))
                                         : appendRange(old, out, piece.from, piece.to);
    }
    if (!done.ok()) break;
  }
  if (old != INVALID_HANDLE_VALUE) CloseHandle(old);
  return done;
}

// The new file gets the old one's attributes, which the rename carries over,
// and its pieces.
Result<void> writeNew(const std::wstring& path, const std::wstring& oldPath, DWORD attributes,
                      std::span<const FilePiece> pieces) {
  // Sharing nothing keeps others out of the half-written file, and CREATE_ALWAYS empties one left
  // by an interrupted run.
  HANDLE handle =
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, attributes, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return errorFromWin32(GetLastError());
  Result<void> done = writePieces(oldPath, handle, pieces);
  // Flushed before the rename, so that the final name does not come to lead to data still in the
  // cache.
  if (done.ok() && !FlushFileBuffers(handle)) done = errorFromWin32(GetLastError());
  // Must come before the rename, which this unshared handle would itself keep out.
  CloseHandle(handle);
  return done;
}

// A run holding the file open keeps the rename out: waited out as an open
// waits out a sharing conflict.
bool renameOver(const std::wstring& from, const std::wstring& to) {
  const auto deadline = std::chrono::steady_clock::now() + DefaultSharingRetry;
  for (;;) {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return true;
    }
    const DWORD failure = GetLastError();
    // A target held open can show up as either code. A lasting denial looks the same, so it too is
    // retried until the deadline.
    if ((failure != ERROR_SHARING_VIOLATION && failure != ERROR_ACCESS_DENIED) ||
        std::chrono::steady_clock::now() >= deadline) {
      // The caller reads the reason with GetLastError, which the clock call in between may have
      // changed.
      SetLastError(failure);
      return false;
    }
    Sleep(50);
  }
}

}  // namespace

Result<std::unique_ptr<HeldLock>> Win32HostAccess::lockChanges(
    const std::string& name, const std::function<void()>& waiting) {
  // The lock is on a byte of this file, not on its existence, so the file can stay behind and
  // OPEN_ALWAYS takes it up again. Everyone shares the open; only LockFileEx excludes.
  HANDLE handle = CreateFileW(lockName(wideName(name)).c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return errorFromWin32(GetLastError());
  const auto deadline = std::chrono::steady_clock::now() + ChangeLockWait;
  bool told = false;
  for (;;) {
    OVERLAPPED at{};
    // Locks the single byte at offset 0, which Win32 allows even in an empty file. Failing at
    // once, instead of blocking, leaves room for the notice and the deadline.
    if (LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at))
      break;
    const DWORD failure = GetLastError();
    if (failure != ERROR_LOCK_VIOLATION || std::chrono::steady_clock::now() >= deadline) {
      CloseHandle(handle);
      return errorFromWin32(failure);
    }
    // Called at the first conflict only, so the notice comes once however long the wait.
    if (!told) waiting();
    told = true;
    Sleep(100);
  }
  return std::unique_ptr<HeldLock>(std::make_unique<ChangeLock>(handle));
}

Result<ReplaceableFile> Win32HostAccess::replaceable(const std::string& name) {
  const std::wstring path = wideName(name);
  ReplaceableFile file;
  // Asking for attributes alone lets the open succeed even while another run holds the file
  // without sharing it.
  HANDLE handle = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD failure = GetLastError();
    // Only the file itself may be missing: this returns the default ReplaceableFile as a success,
    // while a missing directory is an error.
    if (failure == ERROR_FILE_NOT_FOUND) return file;
    return errorFromWin32(failure);
  }
  BY_HANDLE_FILE_INFORMATION information{};
  const bool known = GetFileInformationByHandle(handle, &information);
  // Taken before CloseHandle, which could overwrite it; it means something only if the query
  // failed.
  const DWORD failure = GetLastError();
  CloseHandle(handle);
  if (!known) return errorFromWin32(failure);
  file.exists = true;
  file.readOnly =
      (information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0 || isReadOnlyFile(path);
  // A rename replaces just this one name, so with a count above 1 the other hard links would keep
  // the old content.
  file.links = information.nNumberOfLinks;
  return file;
}

// Writes the whole content beside the file, then renames it over, so a failure before the rename
// leaves the old file as it was. It takes no lock itself: the caller holds the one from
// lockChanges.
Result<void> Win32HostAccess::replaceFile(const std::string& name,
                                          std::span<const FilePiece> pieces) {
  const std::wstring path = wideName(name);
  const std::wstring temporary = newName(path);
  const DWORD old = GetFileAttributesW(path.c_str());
  // Read-only is not carried over. Archive with read-only (0x21) leaves 0x20; read-only alone
  // leaves 0, which becomes FILE_ATTRIBUTE_NORMAL below.
  const DWORD attributes = old == INVALID_FILE_ATTRIBUTES
                               ? FILE_ATTRIBUTE_NORMAL
                               : old & (FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN |
                                        FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
  Result<void> done =
      writeNew(temporary, path, attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes, pieces);
  if (done.ok() && !renameOver(temporary, path)) done = errorFromWin32(GetLastError());
  // The error is already held in done, so the deletion's own outcome cannot hide it.
  if (!done.ok()) DeleteFileW(temporary.c_str());
  return done;
}

}  // namespace tolvarn::dos::win32
