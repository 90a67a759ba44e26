#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "WholeRunInput.h"
#include "support/ScratchDir.h"
#include "support/ScratchDrive.h"

namespace tolvarn::fuzz {

// Drives C: and D: of the host layer in a scratch directory of this
// process, under TMPDIR or else on tmpfs where the host has one, since every
// input rebuilds them. The drive variables point at them, and no other drive
// exists. The directory goes when the process ends normally; a crash
// leaves it behind.
class ScratchDrives {
 public:
  ScratchDrives();
  ScratchDrives(const ScratchDrives&) = delete;
  ScratchDrives& operator=(const ScratchDrives&) = delete;

  // Empties both drives, then places the input's files.
  void place(const WholeRunInput& input) const;

  // Every regular file below the directory, by its path relative to it
  // ("C/LOG/TOLVARN.LOG"), with its bytes.
  using Snapshot = std::map<std::string, std::string>;
  Snapshot snapshot() const;

 private:
  test::ScratchDir directory_;
  test::DriveEnvironment environment_;
  std::filesystem::path root_;
};

}  // namespace tolvarn::fuzz
