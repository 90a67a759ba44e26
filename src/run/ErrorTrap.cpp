#include "run/ErrorTrap.h"

#include <string>
#include <string_view>

#include "core/Text.h"
#include "output/ActivityLog.h"
#include "output/ActivityLogText.h"
#include "run/Run.h"
#include "system/DirectoryQueries.h"

namespace tolvarn {

namespace {

using logtext::DiskFullLine;
using logtext::FaxPathLine;
using logtext::ListPathLine;
using logtext::MemoryLine;
using logtext::NotFoundLine;

constexpr std::string_view ExitLine = "EXITING WITH ERRORLEVEL 3";

// Holds the run by reference, so it must not outlive it; errorTrap keeps one on its stack.
class Trap {
 public:
  explicit Trap(Run& run) : run_(run) {}

  void show(std::string_view text) {
    run_.boundary();
    run_.screen.showLine(text);
  }

  // Only while the activity log is open; otherwise the screen has it alone.
  void log(std::string_view text) {
    if (!activityLogOpen(run_.channels)) return;
    run_.boundary();
    writeActivityLine(run_.channels, text);
  }

  std::string lookup(const std::string& path) {
    run_.boundary();
    return lookupFile(run_.channels, path);
  }

  // A configured path counts as right when, less its first three characters
  // (a drive, a colon and a backslash), it is the name the lookup finds.
  void hintUnlessFound(const std::string& path, std::string_view hint) {
    const std::string found = lookup(path);
    // For C:\FAX.LOG, 10 characters long, the last 7 are compared: FAX.LOG. A lookup that finds
    // nothing gives no match either, so the hint appears.
    const std::string tail = rightText(path, static_cast<int>(path.size()) - 3);
    if (tail != found) {
      show(hint);
      log(hint);
    }
  }

  // A weaker test than hintUnlessFound: whatever name the lookup returns will do, and only an
  // empty result brings the hint.
  void hintIfMissing(const std::string& path, std::string_view hint) {
    if (lookup(path).empty()) {
      show(hint);
      log(hint);
    }
  }

 private:
  Run& run_;
};

}  // namespace

void errorTrap(Run& run) {
  Trap trap(run);
  const Configuration& configuration = run.configuration;

  switch (run.LastError()) {
    case error::OutOfMemory:
      trap.log(MemoryLine);
      trap.show(MemoryLine);
      break;
    case error::BadFileName:
      trap.log(NotFoundLine);
      trap.show(NotFoundLine);
      trap.show(" ");
      trap.hintUnlessFound(configuration.faxLogPath, FaxPathLine);
      trap.show(" ");
      trap.hintUnlessFound(configuration.numberListPath, ListPathLine);
      break;
    case error::FileNotFound:
      trap.log(NotFoundLine);
      trap.show(NotFoundLine);
      trap.show(" ");
      trap.hintIfMissing(configuration.faxLogPath, FaxPathLine);
      trap.hintIfMissing(configuration.numberListPath, ListPathLine);
      break;
    case error::DiskFull:
      trap.log(DiskFullLine);
      trap.show(DiskFullLine);
      break;
    default:
      break;
  }
  trap.show(" ");
  trap.show(ExitLine);
  run.EndRun(ExitStatus::Failed);
}

}  // namespace tolvarn
