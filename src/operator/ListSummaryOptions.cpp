/*
 * Answers two requests on standard output: a view of the number list, and a summary of activity
 * logs. Both start by reading the configuration through a SetupReading, whose attempts give back
 * an error number that decides whether to go on. For a summary, the list is read first and the
 * setup's files closed, then each log is fed into one tally, and the report is written from the
 * tally and the list together. A log that cannot be read ends the summary before any of the report
 * is written, while an unreadable list is only noted in it.
 */
#include "operator/ListSummaryOptions.h"

#include <optional>
#include <string>

#include "channels/ChannelTable.h"
#include "channels/StandardOutput.h"
#include "core/Printable.h"
#include "errors/Attempt.h"
#include "errors/ErrorText.h"
#include "errors/SystemFailure.h"
#include "input/Configuration.h"
#include "input/ItemReader.h"
#include "input/NumberList.h"
#include "list/NumberListView.h"
#include "output/ActivityLog.h"
#include "output/TextWrite.h"
#include "failure/FailureLine.h"
#include "operator/Answer.h"
#include "operator/SetupReading.h"
#include "summary/Compression.h"
#include "summary/LogReading.h"
#include "summary/SummaryReport.h"

namespace tolvarn {

namespace {

// A failure line as a part of another line: without "tolvarn: " and its end.
std::string withoutFrame(const std::string& line) {
  // For example, "tolvarn: error 53: x\n" becomes "error 53: x"; a line without the prefix or the
  // line end keeps what it has.
  constexpr std::string_view Prefix = "tolvarn: ";
  std::string_view text = line;
  if (text.starts_with(Prefix)) text.remove_prefix(Prefix.size());
  if (text.ends_with('\n')) text.remove_suffix(1);
  return std::string(text);
}

// The list a run would compare with, for the column that says who is on it.
ListNow listNow(SetupReading& setup) {
  ListNow list;
  std::vector<std::string> entries;
  const std::optional<ErrorNumber> opened = setup.attempt(
      RunTask::OpenNumberList, [&] { openNumberList(setup.channels(), setup.configuration); });
  // A failed opening is kept as the failure, and matching is then not tried, as there is no open
  // list to read.
  const std::optional<ErrorNumber> failed =
      opened ? opened : setup.attempt(RunTask::MatchNumberList, [&] {
        entries = comparedEntries(setup.channels());
      });
  if (failed) {
    list.unreadable = withoutFrame(setup.failure(*failed));
    return list;
  }
  // Set only when both steps succeeded, so a list with no entries stays distinct from one that
  // could not be read.
  list.entries.emplace(entries.begin(), entries.end());
  return list;
}

// Adds one log to the tally, between beginSource and endSource. A file that cannot be opened
// raises its failure before beginSource, so the tally has no source begun for it.
void readHostFile(dos::Services& services, const std::string& path, LogTally& tally) {
  dos::FileSystem& files = services.files;
  // Standard input is already open, so it is read through its own handle, with no PendingHandle
  // made for it.
  if (path == StandardInputFile) {
    tally.beginSource("standard input");
    readLog(files, dos::StandardInput, tally);
    tally.endSource();
    return;
  }
  const dos::Result<dos::Handle> opened = services.host.openHostFile(path);
  if (!opened.ok()) raiseSystemFailure(SystemCall::OpenForReading, opened.error(), true);
  PendingHandle open(files, opened.value());
  tally.beginSource(path);
  readLog(files, opened.value(), tally);
  tally.endSource();
}

// Where the device information fails, the output counts as no terminal; the console is asked for
// its width only for a terminal, and otherwise columns keeps its default.
ReportTarget targetOf(dos::Services& services) {
  ReportTarget target;
  const dos::Result<dos::DeviceInfo> info = services.files.deviceInfo(dos::StandardOutput);
  target.terminal = info.ok() && info.value().consoleOutput;
  if (target.terminal) target.columns = services.console.size().columns;
  return target;
}

}  // namespace

ExitStatus listNumbers(dos::Services& services) {
  SetupReading setup(services);
  std::string view;
  std::optional<ErrorNumber> failed = readConfigurationOf(setup);
  if (!failed) {
    failed = setup.attempt(RunTask::OpenNumberList,
                           [&] { openNumberList(setup.channels(), setup.configuration); });
  }
  if (!failed) {
    failed =
        setup.attempt(RunTask::MatchNumberList, [&] { view = numberListView(setup.channels(), beyondAsciiOf(services.host)); });
  }
  // One exit for all three steps: each runs only while failed is empty, so this is the first
  // failure met.
  if (failed) return setup.fail(*failed);
  return answer(services.files, view);
}

namespace {

// A compressed log is never summed up as empty: its name, and the pipe that
// sums it up.
ExitStatus refuseCompressed(dos::Services& services, const std::string& source,
                     const Compression& compression) {
  // Standard input has no file name to repeat in the suggested command, so FILE stands in its
  // place there.
  const bool named = source != "standard input";
  writeToHandle(services.files, dos::StandardError,
                "tolvarn: " + printable(source) + " is compressed (" +
                    std::string(compression.format) +
                    "); give it decompressed: " + std::string(compression.reader) + " " +
                    (named ? printable(source) : "FILE") + " | tolvarn --summary -\n");
  return ExitStatus::Failed;
}

}  // namespace

ExitStatus summariseLog(dos::Services& services, const SummaryRequest& request) {
  SetupReading setup(services);
  LogTally tally(request);
  ListNow list;
  const std::optional<ErrorNumber> unconfigured = readConfigurationOf(setup);
  // Without files, the log to read is the one the configuration names, so an unread configuration
  // ends the option.
  if (unconfigured) {
    // Files given need no setup here; then no one can say who is on the list.
    if (request.files.empty()) return setup.fail(*unconfigured);
    list.unreadable = withoutFrame(setup.failure(*unconfigured));
  } else {
    list = listNow(setup);
  }
  // Nothing of the setup stays open while a long log is read.
  setup.closeFiles();

  // Set before each log is read and declared outside the try, so that the catch can still name the
  // log that was being read.
  std::string source;  // the file being read, for a refusal
  try {
    if (request.files.empty()) {
      const std::optional<ErrorNumber> failed = setup.attempt(RunTask::OpenActivityLog, [&] {
        openInput(setup.channels(), setup.configuration.activityLogPath, ActivityLogChannel,
                  InputMode::Shared);
        const Channel& log = *setup.channels().find(ActivityLogChannel);
        source = log.fullName;
        tally.beginSource(log.fullName);
        readLog(services.files, log.handle, tally);
        tally.endSource();
      });
      if (failed) return setup.fail(*failed);
    }
    for (const std::string& path : request.files) {
      source = path == StandardInputFile ? "standard input" : path;
      // The first file that fails ends the option: what the tally holds from earlier files is
      // dropped, and no partial report is written.
      const std::optional<ErrorNumber> failed =
          failureOf([&] { readHostFile(services, path, tally); });
      if (failed) {
        writeToHandle(services.files, dos::StandardError,
                      "tolvarn: error " + std::to_string(*failed) + ": " + path + ": " +
                          std::string(ErrorText(*failed)) + "\n");
        return ExitStatus::Failed;
      }
    }
  } catch (const CompressedLog& compressed) {
    return refuseCompressed(services, source, compressed.compression);
  }
  // Reached only when every log was read to its end, so the report covers all that was asked for.
  const ReportTarget target = targetOf(services);
  return answerInParts(services.files, [&](const ReportWriter& write) {
    writeSummaryReport(tally, request, list, target, write);
  });
}

}  // namespace tolvarn
