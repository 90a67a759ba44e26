#pragma once

#include <ostream>
#include <vector>

#include "dos/FileSystem.h"

namespace tolvarn::test {

// One open of a file: what it does and what it lets other opens do.
struct OpenMode {
  dos::Access access;
  dos::Sharing sharing;
};

// The modes the run opens its files in.
constexpr OpenMode PlainRead{dos::Access::Read, dos::Sharing::Compatibility};
constexpr OpenMode SharedRead{dos::Access::Read, dos::Sharing::DenyNone};
constexpr OpenMode Output{dos::Access::Write, dos::Sharing::Compatibility};
constexpr OpenMode Append{dos::Access::ReadWrite, dos::Sharing::Compatibility};

// A file held open in one mode, and whether a second open in another is
// refused as a sharing violation.
struct SharingCase {
  const char* name;
  OpenMode held;
  OpenMode wanted;
  bool conflict;
};
inline void PrintTo(const SharingCase& row, std::ostream* out) { *out << row.name; }

// The pairs of the run's own modes that every host decides alike.
inline const std::vector<SharingCase> RunModeSharingCases{
    {"PlainReadersShare", PlainRead, PlainRead, false},
    {"PlainReaderBarsOutput", PlainRead, Output, true},
    {"AppendBarsAppend", Append, Append, true},
    {"SharedReaderBarsNoPlainReader", SharedRead, PlainRead, false},
};

// The common pairs followed by a host's own.
inline std::vector<SharingCase> withRunModeCases(std::vector<SharingCase> hostCases) {
  std::vector<SharingCase> all = RunModeSharingCases;
  all.insert(all.end(), hostCases.begin(), hostCases.end());
  return all;
}

}  // namespace tolvarn::test
