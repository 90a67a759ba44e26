#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "dos/Process.h"

namespace tolvarn::fuzz {

// The files a whole run starts from, taken from the fuzzer's bytes:
//
//   byte 0   the files present:
//            bits 0-1  prior activity log: 0 absent, 1 or 2 present, 3 present read-only
//            bits 2-3  fax log: 0 or 1 present, 2 present read-only, 3 absent
//            bits 4-5  number list: 0, 1 or 2 present, 3 absent
//            bits 6-7  TOLVARN.CFG: 0 or 1 made from bytes 1-3, 2 the first section
//                      as it stands, 3 absent
//   bytes 1-3  how the made TOLVARN.CFG names the fax log, the number list and
//            the activity log, one byte each:
//            bits 0-3  the form of the path (pathOfForm in WholeRunInput.cpp);
//                      form 7 takes the next line of the first section
//            bit 4     enclosed in double quotes
//            bit 5     in small letters
//            bit 6     blanks before and after
//            bit 7     ended by a comma instead of CR LF
//   byte 4   DOS 2.11 when its low two bits are both set, else DOS 5.00
//   the rest up to four sections, each ended by the bytes LF % % LF (the last
//            one by the end of the input): the first section (paths or the
//            whole TOLVARN.CFG), the fax log, the number list, the prior
//            activity log.
//
// A shorter input reads as if padded with zero bytes.
struct WholeRunInput {
  // Host paths relative to the scratch directory of the drives; nullopt when
  // the file is absent.
  struct HostFile {
    std::string path;
    std::optional<std::string> bytes;
    bool readOnly = false;
  };
  HostFile configuration;
  HostFile faxLog;
  HostFile numberList;
  HostFile priorLog;

  dos::Version version{5, 0};

  // The host file each configured path names, as a path relative to the
  // scratch directory: "" when it names no file a run can open (a wildcard,
  // a missing directory or drive, an empty path), nullopt when the name
  // came from fuzzed bytes and so is not known here.
  std::optional<std::string> faxLogFile;
  std::optional<std::string> numberListFile;
  std::optional<std::string> activityLogFile;
};

WholeRunInput parseWholeRunInput(std::span<const std::uint8_t> data);

}  // namespace tolvarn::fuzz
