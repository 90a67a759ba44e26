// What a power cut can leave of a run's updates, and the next run after it.
// A run is recorded under strace: its writes to the activity log, the syncs
// of the log and of the two directories, the creation of the log and the
// deletion of the fax log. Between two syncs the host may keep any part of
// what was written: none of it, all of it, a part cut at a byte or at a
// 512-byte sector, or its length with zeros in place of the bytes; a file
// created or deleted since its directory's last sync may be there or not.
// Each such state is built, another fax's run follows on it, and the log is
// read back: every line whole, each fax logged at most once and never lost,
// the earlier bytes unchanged, and after the first run's exit nothing undone.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/CapturedRun.h"
#include "support/ProgramFiles.h"
#include "support/RunBinary.h"
#include "support/RunOutput.h"
#include "support/ScratchDir.h"
#include "support/Strace.h"

namespace tolvarn::test {
namespace {

constexpr std::size_t Sector = 512;

const std::string FirstSender = "+46700000001";
const std::string OtherSender = "+46700000002";

struct RecordedSetup {
  const char* name;
  std::optional<std::string> log;  // the log before the first run; none: absent
  bool onTheList;                  // the first fax's sender is on the number list
  bool fails;                      // the first run finds no number list
  int exitCode;
  std::size_t logWrites;  // the first run's writes to the log: one for what it appends
};

// Whole lines of an earlier run, filling the log to `length` bytes.
std::string earlierLines(std::size_t length) {
  std::string lines;
  const std::string line = "Fax received at 08:00:00 on 01-02-2027 from +46700000009 was forwarded\r\n";
  while (lines.size() + line.size() <= length) lines += line;
  lines += std::string(length - lines.size() - 2, 'x') + "\r\n";
  return lines;
}

const RecordedSetup setups[] = {
    // The entry crosses the first sector's end.
    {"AnEntryAcrossASector", earlierLines(470), false, false, 1, 1},
    {"AHeldFaxAcrossASector", earlierLines(1000), true, false, 2, 1},
    {"AHeldFax", earlierLines(100), true, false, 2, 1},
    // The header and the spacer go in one write, the entry in another.
    {"ANewLog", std::nullopt, false, false, 1, 2},
    // The first run mends what an earlier cut left, in the write of its entry.
    {"ALogTornInALine", earlierLines(480) + "Fax received at 08:0", false, false, 1, 1},
    {"ALogEndingInZeros", earlierLines(480) + std::string(40, '\0'), false, false, 1, 1},
    // The error trap's lines cross the second sector's end.
    {"AFailedRun", earlierLines(1000), false, true, 3, 1},
    {"AFailedRunOnANewLog", std::nullopt, false, true, 3, 2},
};

struct Update {
  enum class Kind { CreateLog, WriteLog, SyncLog, SyncLogDirectory, DeleteFaxLog, SyncFaxDirectory };
  Kind kind;
  std::size_t length = 0;  // WriteLog: the bytes the write stored
};

// The path a traced descriptor stood for: 5</a/b> gives /a/b.
std::string descriptorPath(const std::string& text) {
  const std::size_t open = text.find('<');
  const std::size_t close = text.find('>', open);
  if (open == std::string::npos || close == std::string::npos) return {};
  return text.substr(open + 1, close - open - 1);
}

std::vector<Update> updatesOf(const std::string& trace, const std::string& log,
                              const std::string& logDirectory, const std::string& faxDirectory) {
  std::vector<Update> updates;
  // A new log is made under a name of its own and linked to the log's name:
  // what is written through either is the log's.
  std::set<std::string> logNames{log};
  std::istringstream lines(trace);
  std::string line;
  while (std::getline(lines, line)) {
    // Each line begins with the process id: -f follows the run's children.
    line.erase(0, line.find_first_not_of("0123456789 "));
    const std::size_t paren = line.find('(');
    const std::size_t result = line.rfind(" = ");
    if (paren == std::string::npos || result == std::string::npos) continue;
    const std::string call = line.substr(0, paren);
    const std::string argument = line.substr(paren + 1, line.rfind(')', result) - paren - 1);
    const std::string returned = line.substr(result + 3);
    if (returned.starts_with("-1")) continue;
    const std::string path = descriptorPath(argument);
    using Kind = Update::Kind;
    const std::string logName = "\"" + std::filesystem::path(log).filename().string() + "\"";
    if (call == "openat" && descriptorPath(returned) == log &&
        argument.find("O_CREAT") != std::string::npos) {
      updates.push_back({Kind::CreateLog});
    } else if (call == "linkat" && argument.ends_with(logName + ", 0")) {
      const std::size_t quote = argument.find('"');
      logNames.insert(logDirectory + "/" +
                      argument.substr(quote + 1, argument.find('"', quote + 1) - quote - 1));
      updates.push_back({Kind::CreateLog});
    } else if ((call == "write" || call == "pwrite64") && logNames.count(path) != 0) {
      updates.push_back({Kind::WriteLog, std::stoul(returned)});
    } else if (call == "fsync" || call == "fdatasync") {
      if (logNames.count(path) != 0) updates.push_back({Kind::SyncLog});
      if (path == logDirectory) updates.push_back({Kind::SyncLogDirectory});
      if (path == faxDirectory) updates.push_back({Kind::SyncFaxDirectory});
    } else if ((call == "unlinkat" || call == "unlink") &&
               argument.find("\"FAXIN.LOG\"") != std::string::npos) {
      updates.push_back({Kind::DeleteFaxLog});
    }
  }
  return updates;
}

// One state a power cut can leave.
struct CutState {
  std::optional<std::string> log;  // none: the log is absent
  bool faxLogKept = true;
  bool afterExit = false;  // the cut came after the first run had ended
  std::string how;

  auto key() const { return std::tie(log, faxLogKept, afterExit); }
  bool operator<(const CutState& other) const { return key() < other.key(); }
};

// Every state a cut at this point can leave, from what is on the disk for
// sure and what was written since.
class CutStates {
 public:
  CutStates(const std::optional<std::string>& before, std::string after)
      : after_(std::move(after)),
        exists_(before.has_value()),
        durable_(before.value_or("")),
        written_(durable_) {}

  void apply(const Update& update) {
    using Kind = Update::Kind;
    switch (update.kind) {
      case Kind::CreateLog:
        if (!exists_) createPending_ = exists_ = true;
        break;
      case Kind::WriteLog:
        written_ += after_.substr(written_.size(), update.length);
        break;
      case Kind::SyncLog:
        cut("before the log's sync");
        durable_ = written_;
        break;
      case Kind::SyncLogDirectory:
        cut("before the log directory's sync");
        createPending_ = false;
        break;
      case Kind::DeleteFaxLog: deletePending_ = true; break;
      case Kind::SyncFaxDirectory:
        cut("before the fax directory's sync");
        if (deletePending_) deleted_ = true;
        deletePending_ = false;
        break;
    }
  }

  // After the last update: what the first run's exit leaves.
  void finish() {
    afterExit_ = true;
    cut("after the exit");
  }

  const std::set<CutState>& states() const { return states_; }
  const std::string& written() const { return written_; }

 private:
  void cut(const std::string& where) {
    std::vector<std::pair<std::optional<std::string>, std::string>> logs;
    const std::string pending = written_.substr(durable_.size());
    logs.emplace_back(written_, "all written");
    if (!pending.empty()) {
      logs.emplace_back(durable_, "the writes lost");
      for (std::size_t kept : {std::size_t{1}, pending.size() / 2, pending.size() - 1}) {
        logs.emplace_back(durable_ + pending.substr(0, kept),
                          "cut at byte " + std::to_string(durable_.size() + kept));
      }
      for (std::size_t end = (durable_.size() / Sector + 1) * Sector; end < written_.size();
           end += Sector) {
        logs.emplace_back(written_.substr(0, end), "cut at sector end " + std::to_string(end));
      }
      logs.emplace_back(durable_ + std::string(pending.size(), '\0'), "zero-filled");
    }
    if (createPending_) logs.emplace_back(std::nullopt, "the creation lost");
    if (!exists_) logs = {{std::nullopt, "no log yet"}};

    std::vector<std::pair<bool, std::string>> faxLogs{{!deleted_, ""}};
    if (deletePending_) faxLogs = {{true, ", the deletion lost"}, {false, ", the deletion kept"}};

    for (const auto& [log, logHow] : logs) {
      for (const auto& [kept, faxHow] : faxLogs) {
        states_.insert({log, kept, afterExit_, where + ": " + logHow + faxHow});
      }
    }
  }

  std::string after_;
  bool exists_;
  std::string durable_;
  std::string written_;
  bool createPending_ = false;
  bool deletePending_ = false;
  bool deleted_ = false;
  bool afterExit_ = false;
  std::set<CutState> states_;
};

// The first run's directory A and the other fax's B share the log on D:.
struct Dirs {
  ScratchDir dir;
  std::map<std::string, std::string> environment{{"TOLVARN_DRIVE_D", dir / "D"}};

  explicit Dirs(const RecordedSetup& setup) {
    for (const char* name : {"D", "A", "B"}) dir.makeDirectory(name);
    dir.write("D/NUMBERS.TXT", numberList(setup.onTheList ? std::vector{FirstSender}
                                                          : std::vector<std::string>{}));
    dir.write("A/TOLVARN.CFG",
              setup.fails ? configuration("FAXIN.LOG", "D:\\MISSING.TXT", "D:\\TOLVARN.LOG")
                          : SharedConfiguration);
    dir.write("B/TOLVARN.CFG", SharedConfiguration);
    dir.write("B/FAXIN.LOG", faxLog(OtherSender));
  }
  std::string canonical(const char* name) const {
    return std::filesystem::canonical(dir / name).string();
  }
};

std::vector<std::string> linesOf(const std::string& log) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = log.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(log.substr(start, end - start));
  }
  return lines;
}

// What a run appending to `log` writes first, so that its text starts a line.
std::string closingOf(const std::string& log) {
  if (log.empty() || log.ends_with("\r\n")) return "";
  return log.ends_with('\r') ? "\n" : "\r\n";
}

void PrintTo(const RecordedSetup& setup, std::ostream* os) { *os << setup.name; }

class PowerCutTest : public ::testing::TestWithParam<RecordedSetup> {};

TEST_P(PowerCutTest, EveryStateReadsAsWholeLinesAfterTheNextRun) {
  if (!straceAvailable()) GTEST_SKIP() << "strace cannot trace here";
  const RecordedSetup& setup = GetParam();

  // The recorded run.
  Dirs recorded(setup);
  if (setup.log) recorded.dir.write("D/TOLVARN.LOG", *setup.log);
  recorded.dir.write("A/FAXIN.LOG", faxLog(FirstSender));
  const ScratchDir traces;
  const BinaryRun run = runProgram(
      {"strace", "-f", "-qq", "-y", "-o", traces / "trace", "-E", "ASAN_OPTIONS=detect_leaks=0",
       "-e", "trace=write,pwrite64,fsync,fdatasync,unlink,unlinkat,rename,openat,linkat",
       tolvarnBinary()},
      recorded.dir / "A", recorded.environment);
  ASSERT_EQ(run.exitCode, setup.exitCode) << run.output;
  const std::string after = recorded.dir.read("D/TOLVARN.LOG");
  const std::string log = recorded.canonical("D") + "/TOLVARN.LOG";
  const std::vector<Update> updates =
      updatesOf(traces.read("trace"), log, recorded.canonical("D"), recorded.canonical("A"));

  CutStates cuts(setup.log, after);
  for (const Update& update : updates) cuts.apply(update);
  cuts.finish();
  // The trace accounts for every byte the run added.
  ASSERT_EQ(cuts.written(), after) << "the writes traced are not what the log holds";
  EXPECT_EQ(std::count_if(updates.begin(), updates.end(),
                          [](const Update& u) { return u.kind == Update::Kind::WriteLog; }),
            setup.logWrites);
  const std::vector<std::string> afterLines = linesOf(after);
  const std::string firstEntry = setup.fails ? "" : afterLines.back();
  std::cout << setup.name << ": " << updates.size() << " updates, " << cuts.states().size()
            << " states\n";

  for (const CutState& state : cuts.states()) {
    SCOPED_TRACE(state.how);
    Dirs next(setup);
    if (state.log) next.dir.write("D/TOLVARN.LOG", *state.log);
    if (state.faxLogKept) next.dir.write("A/FAXIN.LOG", faxLog(FirstSender));

    const BinaryRun other = runTolvarn(next.dir / "B", next.environment);
    ASSERT_EQ(other.exitCode, 1) << other.output;
    const std::string logAfter = next.dir.read("D/TOLVARN.LOG");

    // The earlier bytes stay; the torn line is ended, and the other fax's
    // entry is a line of its own.
    const std::string earlier = state.log.value_or("");
    ASSERT_TRUE(logAfter.starts_with(earlier));
    const std::string added = logAfter.substr(earlier.size());
    const std::string header = state.log ? "" : LogHeader;
    EXPECT_TRUE(std::regex_match(added, std::regex(closingOf(earlier) + header +
                                                   logEntry(regexQuote(OtherSender), true))))
        << "added: [" << added << "]";

    // Each fax is logged at most once, and never lost: logged or its fax
    // log kept for the next try; once the run has ended, logged and gone.
    const std::vector<std::string> lines = linesOf(logAfter);
    const auto firstLogged =
        setup.fails ? 0 : std::count(lines.begin(), lines.end(), firstEntry);
    EXPECT_LE(firstLogged, 1);
    if (setup.fails) {
      EXPECT_TRUE(state.faxLogKept);
    } else {
      EXPECT_TRUE(firstLogged == 1 || state.faxLogKept);
      if (state.afterExit) {
        EXPECT_EQ(firstLogged, 1);
        EXPECT_FALSE(state.faxLogKept) << "the fax log came back after its entry was logged";
      }
    }

    // The summary reads the mended log as whole lines: the other fax once.
    const CapturedRun summary =
        runCaptured({"--summary", "--csv", next.dir / "D/TOLVARN.LOG"}, next.dir / "B");
    EXPECT_EQ(summary.exitCode, 0) << summary.error;
    EXPECT_NE(summary.output.find("\r\n" + OtherSender + ",1,0,"), std::string::npos)
        << summary.output;
    if (firstLogged == 1) {
      EXPECT_NE(summary.output.find("\r\n" + FirstSender + (setup.onTheList ? ",0,1," : ",1,0,")),
                std::string::npos)
          << summary.output;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, PowerCutTest, ::testing::ValuesIn(setups),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvarn::test
