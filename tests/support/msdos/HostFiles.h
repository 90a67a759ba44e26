#pragma once

// The MS-DOS host's file system as the tests make it, with nothing to give
// it: it brings the break watch the host's file system reads.

#include "dos/msdos/Break.h"
#include "dos/msdos/FileSystem.h"
#include "support/Forwarding.h"

namespace tolvarn::test {

class MsdosHostFiles final : public ForwardingFileSystem {
 public:
  // The base keeps only the reference; files_ is made before any call.
  MsdosHostFiles() : ForwardingFileSystem(files_) {}

 private:
  dos::msdos::BreakWatch breaks_;
  dos::msdos::MsdosFileSystem files_{breaks_};
};

}  // namespace tolvarn::test
