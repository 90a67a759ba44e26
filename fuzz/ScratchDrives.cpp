/*
 * Keeps a directory tree on the host that stands for the two drives and is rebuilt for each input.
 * Construction only picks the directory and sets the drive variables; place makes the drive
 * directories and so must come before a run. Snapshots taken before and after a run can then be
 * compared. A setup step that reports failure here ends the process with a message.
 */
#include "ScratchDrives.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "support/TreeSnapshot.h"

namespace tolvarn::fuzz {

namespace fs = std::filesystem;

namespace {

// The harness cannot go on without its drives.
[[noreturn]] void setupFailed(const char* what, const fs::path& path) {
  std::fprintf(stderr, "fuzz_whole_run: cannot %s %s\n", what, path.c_str());
  std::abort();
}

// TMPDIR when it is set, so that a caller can sweep up after a crash;
// otherwise tmpfs where the host has it.
fs::path scratchBase() {
  const char* chosen = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset.
  if (chosen != nullptr && *chosen != '\0') return chosen;
  const fs::path shared = "/dev/shm";
  std::error_code ignored;
  if (fs::is_directory(shared, ignored) && ::access(shared.c_str(), W_OK) == 0) return shared;
  return fs::temp_directory_path();
}

void writeFile(const fs::path& path, const std::string& bytes, bool readOnly) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // Tested after close, since buffered bytes may fail only when flushed; a failed open shows here
  // too.
  if (!out) setupFailed("write", path);
  if (readOnly) {
    std::error_code failure;
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                    failure);
    if (failure) setupFailed("make read-only", path);
  }
}

}  // namespace

// The canonical path needs an existing directory, so directory_ has to be declared before root_.
ScratchDrives::ScratchDrives()
    : directory_(scratchBase().string()), root_(fs::canonical(directory_.path())) {
  environment_.setDrive('C', (root_ / "C").string());
  environment_.setDrive('D', (root_ / "D").string());
}

void ScratchDrives::place(const WholeRunInput& input) const {
  for (const char* drive : {"C", "D"}) {
    std::error_code failure;
    // Removing an absent path is no error, so the first call passes.
    fs::remove_all(root_ / drive, failure);
    if (failure) setupFailed("empty", root_ / drive);
  }
  for (const fs::path& directory : {root_ / "C" / "LOG", root_ / "D"}) {
    std::error_code failure;
    fs::create_directories(directory, failure);
    if (failure) setupFailed("make", directory);
  }

  for (const WholeRunInput::HostFile* file :
       {&input.configuration, &input.faxLog, &input.numberList, &input.priorLog}) {
    // A file without bytes stays absent, while one with zero bytes is created empty.
    if (file->bytes) writeFile(root_ / file->path, *file->bytes, file->readOnly);
  }
}

ScratchDrives::Snapshot ScratchDrives::snapshot() const { return test::fileContents(root_); }

}  // namespace tolvarn::fuzz
