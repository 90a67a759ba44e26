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

// The further pairs as SHARE decides them between programs, which the
// Win32 host and the in-memory file system keep; the POSIX host's locks
// decide some of them otherwise.
inline const std::vector<SharingCase> ShareSharingCases{
    {"SharedReadBesidePlainRead", PlainRead, SharedRead, false},
    {"AppenderBarsPlainReader", Append, PlainRead, true},
    {"SharedReadBesideADenyNoneWriter",
     {dos::Access::Write, dos::Sharing::DenyNone},
     SharedRead,
     false},
    {"DenyReadBarsReaders", {dos::Access::Write, dos::Sharing::DenyRead}, SharedRead, true},
    {"DenyReadLetsAWriterIn",
     {dos::Access::Read, dos::Sharing::DenyRead},
     {dos::Access::Write, dos::Sharing::DenyNone},
     false},
    {"DenyAllBarsEveryone", {dos::Access::Read, dos::Sharing::DenyAll}, SharedRead, true},
    {"DenyWriteLetsReadersIn", {dos::Access::Read, dos::Sharing::DenyWrite}, SharedRead, false},
    {"DenyWriteBarsAWriterThatSharesAll",
     {dos::Access::Read, dos::Sharing::DenyWrite},
     {dos::Access::Write, dos::Sharing::DenyNone},
     true},
};

// SHARE's own answer where the Win32 host lets a log viewer read beside the
// runs that append.
inline const std::vector<SharingCase> DosShareOnlySharingCases{
    {"AppenderBarsSharedReader", Append, SharedRead, true},
};

// The common pairs followed by a host's own.
inline std::vector<SharingCase> withRunModeCases(std::vector<SharingCase> hostCases) {
  std::vector<SharingCase> all = RunModeSharingCases;
  all.insert(all.end(), hostCases.begin(), hostCases.end());
  return all;
}

}  // namespace tolvarn::test
