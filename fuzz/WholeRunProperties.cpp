#include "WholeRunProperties.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace tolvarn::fuzz {

namespace {

// What the fixed clock of the run makes of the log's lines.
constexpr std::string_view Header =
    "**** TOLVARN LOG Created on 03-14-1995 at 09:26:53 ****\r\n \r\n";
constexpr std::string_view EntryStart = "Fax received at 09:26:53 on 03-14-1995 from ";
constexpr std::size_t MaxSenderId = 12;
constexpr std::string_view FatalStopModule = " in module TOLVARN1 at address ";

void require(bool property, const char* broken) {
  if (property) return;
  std::fprintf(stderr, "fuzz_whole_run: %s\n", broken);
  std::abort();
}

bool holdsAt(std::string_view bytes, std::size_t position, std::string_view text) {
  return position <= bytes.size() && bytes.substr(position).starts_with(text);
}

bool isUpperHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// Where appending to these bytes starts: the first Ctrl-Z among the last 128
// bytes, or the end.
std::size_t writePosition(std::string_view bytes) {
  const std::size_t from = bytes.size() > 128 ? bytes.size() - 128 : 0;
  const std::size_t stop = bytes.find('\x1A', from);
  return stop == std::string_view::npos ? bytes.size() : stop;
}

bool decided(int exitCode) { return exitCode == 1 || exitCode == 2; }

// The last line: the error's text, the module and an address of two groups
// of four hexadecimal digits.
bool endsWithFatalStopLine(std::string_view out) {
  if (!out.ends_with("\r\n")) return false;
  out.remove_suffix(2);
  const std::size_t lineStart = out.rfind("\r\n");
  if (lineStart == std::string_view::npos) return false;
  const std::string_view line = out.substr(lineStart + 2);
  const std::size_t module = line.find(FatalStopModule);
  if (module == std::string_view::npos || module == 0) return false;
  const std::string_view address = line.substr(module + FatalStopModule.size());
  if (address.size() != 9 || address[4] != ':') return false;
  for (std::size_t i = 0; i < address.size(); ++i) {
    if (i != 4 && !isUpperHex(address[i])) return false;
  }
  return true;
}

void checkStandardOutput(int exitCode, std::string_view out) {
  switch (exitCode) {
    case 1:
      require(out.starts_with("NO MATCH DETECTED\r\n") &&
                  out.ends_with("EXITING WITH ERRORLEVEL 1\r\n"),
              "exit code 1 without the no-match report");
      return;
    case 2:
      require(
          out.starts_with("MATCH DETECTED\r\n") && out.ends_with("EXITING WITH ERRORLEVEL 2\r\n"),
          "exit code 2 without the match report");
      return;
    case 3:
      require(out.ends_with(" \r\nEXITING WITH ERRORLEVEL 3\r\n"),
              "exit code 3 without the blank line and the exit line");
      return;
    case 255:
      require(endsWithFatalStopLine(out), "exit code 255 without the fatal-stop line");
      return;
    default:
      require(false, "exit code other than 1, 2, 3 or 255");
  }
}

// The entry of a decided run: the fixed start, a sender identifier of at
// most twelve bytes, the ending of the outcome and the line end.
bool holdsEntry(std::string_view log, std::size_t start, int exitCode) {
  const std::string_view ending = exitCode == 1 ? " was forwarded\r\n" : " was not forwarded\r\n";
  if (!holdsAt(log, start, EntryStart)) return false;
  for (std::size_t length = 0; length <= MaxSenderId; ++length) {
    if (holdsAt(log, start + EntryStart.size() + length, ending)) return true;
  }
  return false;
}

struct Changes {
  std::vector<std::string> removed;
  std::vector<std::string> added;
  std::vector<std::string> changed;
};

Changes changesOf(const ScratchDrives::Snapshot& before, const ScratchDrives::Snapshot& after) {
  Changes changes;
  for (const auto& [path, bytes] : before) {
    const auto now = after.find(path);
    if (now == after.end()) {
      changes.removed.push_back(path);
    } else if (now->second != bytes) {
      changes.changed.push_back(path);
    }
  }
  for (const auto& [path, bytes] : after) {
    if (before.count(path) == 0) changes.added.push_back(path);
  }
  return changes;
}

// Only a decided run deletes, and it deletes the fax log alone. Whatever
// else a path names the fax log by (TOLVARN.CFG, the number list), that
// file is the fax log of the run and may go.
void checkDeletion(const RunRecord& run, const Changes& changes) {
  if (!decided(run.exitCode)) {
    require(changes.removed.empty(), "a run that ended with 3 or 255 deleted a file");
    return;
  }
  require(changes.removed.size() == 1, "a decided run did not delete exactly one file");
  if (run.input.faxLogFile) {
    require(changes.removed.front() == *run.input.faxLogFile,
            "a decided run deleted another file than its fax log");
  }
  if (run.input.numberListFile) {
    require(run.before.count(*run.input.numberListFile) != 0,
            "a run was decided without its number list");
  }
}

// The one file a run writes is its activity log: created with the header,
// or appended to from its write position on, never shortened. The rule is
// applied to every file, since any path may name any file. It has no
// exceptions here: a run creates (or empties) a file only where lookupFile
// finds no ordinary file, and every file of the drives is ordinary, so no
// file that existed is ever emptied (a read-only one refuses the open). When
// the activity log is the same file as another configured path by the same
// full file name, the second open fails with 55 before anything reaches the
// log. By another spelling of it (C:/FAXIN.LOG for C:\FAXIN.LOG) the host's
// sharing rules decide: the number list and TOLVARN.CFG conflict with the
// log's open, but the fax log's shared open does not, so the log may be the
// fax log, and a decided run then deletes it.
void checkWrites(const RunRecord& run, const Changes& changes) {
  require(changes.added.size() + changes.changed.size() <= 1, "a run wrote more than one file");
  for (const std::string& path : changes.added) {
    require(run.after.at(path).starts_with(Header),
            "a created file does not begin with the header");
  }
  for (const std::string& path : changes.changed) {
    const std::string& old = run.before.at(path);
    const std::string& now = run.after.at(path);
    const std::size_t kept = writePosition(old);
    require(now.size() >= old.size(), "a run shortened a file");
    require(now.compare(0, kept, old, 0, kept) == 0,
            "a run changed bytes before the write position of a file");
  }

  const std::optional<std::string>& log = run.input.activityLogFile;
  if (!log) return;
  for (const auto* paths : {&changes.added, &changes.changed}) {
    for (const std::string& path : *paths) {
      require(path == *log, "a run wrote another file than its activity log");
    }
  }
  if (!decided(run.exitCode) || log == run.input.faxLogFile) return;
  const auto now = run.after.find(*log);
  require(now != run.after.end(), "a decided run has no activity log");
  const auto old = run.before.find(*log);
  std::size_t start = old == run.before.end() ? Header.size() : writePosition(old->second);
  if (old != run.before.end()) {
    // A torn last line (a power cut's) is ended before the entry.
    const std::string_view kept = std::string_view(old->second).substr(0, start);
    const std::string_view closing =
        kept.empty() || kept.ends_with("\r\n") ? "" : kept.ends_with('\r') ? "\n" : "\r\n";
    require(now->second.compare(start, closing.size(), closing) == 0,
            "a torn last line of the log was not ended before the entry");
    start += closing.size();
  }
  require(holdsEntry(now->second, start, run.exitCode),
          "the entry of a decided run is not at the write position");
}

}  // namespace

void checkWholeRun(const RunRecord& run) {
  checkStandardOutput(run.exitCode, run.standardOutput);
  const Changes changes = changesOf(run.before, run.after);
  checkDeletion(run, changes);
  checkWrites(run, changes);
  require(run.handlesLeftOpen == 0, "a run ended with a file handle still open");
}

}  // namespace tolvarn::fuzz
