/*
 * Rehearses a run: it finds the files TOLVARN.CFG names, judges each by what a run does with it,
 * reads them and reports the decision a run would come to. Control goes through SetupCheck::run,
 * whose steps share the channel table, the configuration and the report. Order matters: the shape
 * check of TOLVARN.CFG records a byte-order mark before the first path is located, and the sender
 * id is read before the number list. Each reading step opens its file anew and closes it again, so
 * that the next can use the same channel numbers.
 */
#include "check/SetupCheck.h"

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "channels/ChannelTable.h"
#include "channels/FullFileName.h"
#include "channels/StandardOutput.h"
#include "check/CheckReport.h"
#include "check/ListCheck.h"
#include "check/PathCheck.h"
#include "check/TextShape.h"
#include "errors/Attempt.h"
#include "errors/ErrorText.h"
#include "input/Configuration.h"
#include "input/FaxLogRecord.h"
#include "input/ItemReader.h"
#include "input/NumberList.h"
#include "output/TextWrite.h"

namespace tolvarn {

namespace {

using State = CheckedFile::State;

// More than a run ever reads, so that items after the 500th can be counted.
constexpr std::size_t MaxSurveyedItems = 100000;
// The most data a check reads of one file (holes, which hold none, skipped).
constexpr std::uint64_t CheckReadLimit = std::uint64_t{64} << 20;
// How much of what follows the end marker a check looks at: enough to find
// an entry appended after it, not the rest of a file a run never reads.
constexpr std::uint64_t AfterMarkerSurvey = std::uint64_t{64} << 10;

std::string nameOf(const CheckedFile& file, const CheckReport& report) {
  if (file.role == &ConfigurationRole) return "TOLVARN.CFG";
  return std::string(file.role->name) + " " + report.shown(file.fullName);
}

// A device name such as KYBD: is no file name; a host device such as NUL
// has a full name and a host path.
std::string deviceOf(const CheckedFile& file, const CheckReport& report) {
  if (file.fullName.empty()) return report.quoted(file.configured);
  return report.shown(file.fullName) + " (" + printableName(file.host) + ")";
}

std::string failureText(ErrorNumber number) {
  return "error " + std::to_string(number) + " (" + std::string(ErrorText(number)) + ")";
}

std::string fixFor(ErrorNumber number) {
  switch (number) {
    case error::PermissionDenied:
      return "another program holds the file locked: check again when it is done with it";
    case error::PathFileAccessError: return "let tolvarn read the file (its permissions)";
    case error::IllegalFunctionCall: return "no item may be longer than 32766 bytes";
    default: return "see error " + std::to_string(number) + " in tolvarn(1)";
  }
}

// Made for one call of run(): the marks, the configuration and the report gather over its steps
// and are never reset. host_ is a reference, so the host access must outlive the object.
class SetupCheck {
 public:
  SetupCheck(dos::FileSystem& files, dos::HostAccess& host, dos::Version version)
      : channels_(files, version), host_(host), report_(beyondAsciiOf(host)) {}

  void run();
  const CheckReport& report() const { return report_; }

 private:
  std::optional<std::size_t> readConfigurationFile(const CheckedFile& file);
  std::size_t configurationItems();
  void checkKind(const CheckedFile& file);
  void reportConfigurationMark(const CheckedFile& faxLog);
  void checkSameFiles(const std::array<CheckedFile, 4>& files);
  std::optional<std::string> readSenderIdOf(const CheckedFile& faxLog);
  std::optional<NumberListItems> readNumberList(const CheckedFile& list,
                                                const std::optional<std::string>& senderId);
  void decide(const CheckedFile& list, const NumberListItems& items, const std::string& senderId);

  // Opens a file as a run does, reads it, and closes it again; the number
  // the open or the read raised, if one did.
  // A check reads no more than CheckReadLimit bytes of a file, and says so
  // when it stopped there.
  template <typename Open, typename Read>
  std::optional<ErrorNumber> readFile(Open&& open, Read&& read) {
    // The limit can be set only once open() has made the channel, and must be set before read()
    // takes data. An error raised by any of the three skips the rest and becomes the return value.
    const std::optional<ErrorNumber> failed = failureOf([&] {
      open();
      limitReads();
      read();
    });
    // Has to come before closeAll, as limitReached is a field of the open channel. A failure to
    // close is swallowed, so that it cannot hide the number the read raised.
    reportCutShort();
    (void)failureOf([&] { closeAll(channels_); });
    return failed;
  }
  void limitReads();
  void reportCutShort();
  void surveyAfterMarker(NumberListItems& read);
  template <typename Open>
  void checkShape(const CheckedFile& file, Open&& open, int channel, bool lineEndings);
  void reportShape(const CheckedFile& file, const TextShape& shape, bool lineEndings);
  void reportReadFailure(const CheckedFile& file, ErrorNumber number);

  ChannelTable channels_;
  dos::HostAccess& host_;
  CheckReport report_;
  Configuration configuration_;
  std::set<std::string> cutShort_;  // the files already said to be read in part
  // The byte-order mark TOLVARN.CFG begins with, in hex; empty when none.
  std::string configurationMark_;
  // That mark is part of the first path's full name, so the path is wrong.
  bool configurationMarked_ = false;
};

void SetupCheck::limitReads() {
  for (const int number : {ConfigurationChannel, FaxLogChannel, NumberListChannel}) {
    if (Channel* channel = channels_.find(number)) channel->readLimit = CheckReadLimit;
  }
}

// What follows the marker (an entry appended with >>) is never read by a
// run: its first part is looked at, and its end or a failure there is no
// finding of its own.
void SetupCheck::surveyAfterMarker(NumberListItems& read) {
  // Not tested for null: this must be called from within the read step of readFile, while the
  // number list is still open.
  Channel* const channel = channels_.find(NumberListChannel);
  // Counted from the bytes read so far: with 2000 bytes read up to the marker, the survey ends at
  // 2000 + 65536 = 67536. Close to the 64 MiB limit surveyBound is false, and the ordinary limit
  // stays in force.
  const std::uint64_t surveyEnd = channel->bytesRead + AfterMarkerSurvey;
  const bool surveyBound = channel->readLimit == 0 || surveyEnd < channel->readLimit;
  if (surveyBound) channel->readLimit = surveyEnd;
  std::string item;
  std::string* const target[] = {&item};
  (void)failureOf([&] {
    // The loop can also end by the error a read raises when it runs out of data, which failureOf
    // takes. Empty items are neither kept nor counted, so only the byte limit bounds a long row of
    // them.
    while (read.afterMarker.size() < MaxSurveyedItems) {
      readItems(channels_, NumberListChannel, target);
      if (!item.empty()) read.afterMarker.push_back(item);
    }
  });
  // Reaching the survey's own bound is expected and must not count as a file cut short; without
  // this, reportCutShort would warn of a list merely because much text follows its marker.
  if (surveyBound) channel->limitReached = false;
}

void SetupCheck::reportCutShort() {
  for (const int number : {ConfigurationChannel, FaxLogChannel, NumberListChannel}) {
    const Channel* channel = channels_.find(number);
    if (channel == nullptr || !channel->limitReached) continue;
    // The shape check, the read and the decision each open the file anew, so the same limit may be
    // met several times; insert succeeds only the first time, which leaves one warning for a file.
    if (!cutShort_.insert(channel->fullName).second) continue;
    report_.warning(report_.shown(channel->fullName) + " holds more than the " +
                        std::to_string(CheckReadLimit >> 20) + " MiB of data a check reads: " +
                        "it could not be read to its end, and what lies beyond is unchecked",
                    "see why the file is so large; a run reads it as far as it needs");
  }
}

// Without a readable TOLVARN.CFG there are no paths to follow, so the first steps return early;
// after them a finding no longer ends the check, which goes on to report as much as it can in one
// go.
void SetupCheck::run() {
  const CheckedFile configuration =
      locateFile(channels_, host_, ConfigurationRole, ConfigurationFileName, report_);
  if (configuration.state == State::Missing) {
    report_.error("there is no TOLVARN.CFG here: a run ends in error 53",
                  "start tolvarn in the directory that holds TOLVARN.CFG, or write one here: "
                  "three lines, the paths of the fax reception log, the number list and the "
                  "activity log");
    return;
  }
  if (configuration.state != State::File) {
    report_.error("TOLVARN.CFG " + report_.shown(configuration.fullName) +
                      " is no ordinary file: a run " + "cannot read it",
                  "make TOLVARN.CFG a text file of three lines");
    return;
  }
  const std::optional<std::size_t> read = readConfigurationFile(configuration);
  if (!read) return;

  // The two arrays must keep the order of the items in TOLVARN.CFG, as one index serves both;
  // files holds the same order moved by one, with TOLVARN.CFG itself at 0.
  const std::array<std::string, 3> paths{configuration_.faxLogPath, configuration_.numberListPath,
                                         configuration_.activityLogPath};
  const std::array<const FileRole*, 3> roles{&FaxLogRole, &NumberListRole, &ActivityLogRole};
  std::array<CheckedFile, 4> files{configuration, {}, {}, {}};
  for (std::size_t i = 0; i < roles.size(); ++i) {
    // With two items given, i = 0 and 1 are located and the activity log gets the line for a path
    // not given. Its CheckedFile keeps an empty full name, which checkSameFiles passes over.
    if (i < *read) {
      files[i + 1] = locateFile(channels_, host_, *roles[i], paths[i], report_);
      // Comes before checkKind, because it may set configurationMarked_, which keeps checkKind
      // from adding a second finding for the missing fax reception log.
      if (i == 0 && !configurationMark_.empty()) reportConfigurationMark(files[1]);
      checkKind(files[i + 1]);
    } else {
      files[i + 1].role = roles[i];
      placeNotGiven(*roles[i], report_);
    }
  }
  checkSameFiles(files);

  const CheckedFile& faxLog = files[1];
  const CheckedFile& numberList = files[2];
  std::optional<std::string> senderId;
  // Only an ordinary file is read: opening a device or a FIFO could wait for input, and the other
  // states have been reported already.
  if (faxLog.state == State::File) senderId = readSenderIdOf(faxLog);
  std::optional<NumberListItems> items;
  if (numberList.state == State::File) items = readNumberList(numberList, senderId);
  // A decision needs both; when either is missing, the reason already stands in the report and no
  // decision is made up.
  if (senderId && items) decide(numberList, *items, *senderId);
}

// The number of paths TOLVARN.CFG gives, or nothing when it cannot be read.
std::optional<std::size_t> SetupCheck::readConfigurationFile(const CheckedFile& file) {
  // Comes before the read proper since it fills configurationMark_, which run() looks at as soon
  // as the first path is located.
  checkShape(
      file, [&] { openConfiguration(channels_); }, ConfigurationChannel, true);
  const std::optional<ErrorNumber> failed = readFile(
      [&] { openConfiguration(channels_); }, [&] { readConfiguration(channels_, configuration_); });
  // Too few items is not the end of the check: the count goes back to run(), which still looks at
  // the paths that are there.
  if (failed == error::InputPastEndOfFile) {
    const std::size_t items = configurationItems();
    report_.error("TOLVARN.CFG holds " +
                      (items == 0 ? std::string("no item")
                                  : std::to_string(items) + (items == 1 ? " item" : " items")) +
                      ": a run needs three, the paths of the fax reception log, the number " +
                      "list and the activity log, and ends in error 62",
                  "write the three paths, one to a line, each line ended by CR LF");
    return items;
  }
  if (failed) {
    reportReadFailure(file, *failed);
    return std::nullopt;
  }
  return 3;
}

// How many of the three items TOLVARN.CFG holds, counted by a read of one
// item at a time: one read of three fills its fields as far as it gets, and
// an item that is there may be empty.
std::size_t SetupCheck::configurationItems() {
  std::size_t items = 0;
  std::string item;
  std::string* const target[] = {&item};
  (void)readFile([&] { openConfiguration(channels_); },
                 [&] {
                   // The count goes up only after a read has succeeded: with two items in the file
                   // the third read raises an error and leaves items at 2. The bound of 3 leaves
                   // further lines alone, and the error itself is dropped.
                   for (; items < 3; ++items) readItems(channels_, ConfigurationChannel, target);
                 });
  return items;
}

// The mark's bytes begin the first path as a run reads it. Unless a ".."
// after them drops the component they begin, the full name holds them and
// names a file that the fax software never writes.
void SetupCheck::reportConfigurationMark(const CheckedFile& faxLog) {
  // The mark is kept as two hex digits for each byte with one character between bytes, so three
  // bytes take 8 characters and (8 + 1) / 3 gives 3 again.
  const std::size_t markBytes = (configurationMark_.size() + 1) / 3;
  std::string unmarked;
  // The path is resolved once more without the mark; equal full names mean the mark did not change
  // where it leads. The length test must precede substr, which throws when its start lies past the
  // end, and a name fullFileName refuses counts as different.
  const bool sameName =
      !faxLog.fullName.empty() && faxLog.configured.size() >= markBytes &&
      !failureOf([&] {
        unmarked = fullFileName(channels_.files(), faxLog.configured.substr(markBytes));
      }) &&
      unmarked == faxLog.fullName;
  const std::string what = "TOLVARN.CFG begins with a byte-order mark (the bytes " +
                           configurationMark_ +
                           "), which a run reads as part of the path of the fax reception log";
  const std::string fix = "save the file as plain text (ASCII), without a byte-order mark";
  if (sameName) {
    report_.warning(what + ", though here the path leads to " + printable(faxLog.fullName) +
                        " all the same",
                    fix);
    return;
  }
  configurationMarked_ = true;
  report_.error(what + ": a run never finds that file", fix);
}

// What a missing file, a directory or another kind of entry means to a run
// depends on the file's part in it.
void SetupCheck::checkKind(const CheckedFile& file) {
  const std::string name = nameOf(file, report_);
  // The activity log is handled apart because a run appends to it and makes it when missing, while
  // it reads the other two; the same state therefore means different things.
  if (file.role == &ActivityLogRole) {
    switch (file.state) {
      case State::Device:
        if (file.fullName.empty()) {
          report_.error("the activity log is the device " + deviceOf(file, report_) + ": a run, " +
                            "which looks it up as a file first, ends in error 64",
                        "name a file for the activity log (the third item of TOLVARN.CFG)");
        } else {
          report_.warning(
              "the activity log is the device " + deviceOf(file, report_) + ": a run " + "keeps no log",
              "name a file for the activity log (the third item of TOLVARN.CFG)");
        }
        break;
      case State::Missing:
        // The link in the way was reported when the path was located; a note that a run creates
        // the file would contradict it.
        if (file.unusableLink) break;
        if (!host_.mayChangeEntriesBeside(file.fullName)) {
          report_.error(name + " does not exist, and this account may not make files in its " +
                            "directory: a run cannot create it and ends in error 75",
                        "let the account that runs tolvarn write that directory, or make the "
                        "log there for it");
        } else {
          report_.note(name + " does not exist yet: a run creates it, with its header");
        }
        break;
      case State::File:
        if (file.readOnly) {
          report_.error(name + " is read-only, or this account may not write it: a run " +
                            "cannot append to it and ends in error 75",
                        "let tolvarn write the file (on a POSIX host: its owner's write "
                        "permission, and the file writable for the account that runs tolvarn)");
        } else if (file.unreadable) {
          report_.error(name + " may be written but not read by this account: a run opens " +
                            "it to append, which reads it too, and ends in error 75",
                        "let the account that runs tolvarn read the file as well");
        }
        break;
      case State::Directory:
        report_.error(
            name + " is a directory: a run cannot make the log there and ends in " + "error 75",
            "name a file for the activity log (the third item of TOLVARN.CFG)");
        break;
      case State::Special:
        report_.error(name + " is no ordinary file (a FIFO, a socket or a device node): a " +
                          "run cannot append to it",
                      "name an ordinary file for the activity log");
        break;
      // Unnamed and MissingDirectory end here: locateFile has already reported them.
      default: break;
    }
    return;
  }

  switch (file.state) {
    case State::Device:
      report_.error(std::string(file.role->name) + " is the device " + deviceOf(file, report_) +
                        ": a run reads the device, not a file, and does not decide",
                    "correct " + std::string(file.role->name) + "'s path in TOLVARN.CFG");
      break;
    case State::File:
      // Only the fax reception log is tested for these, as a run deletes it; the number list is
      // just read. An unreadable file needs no case, since the read that follows fails and reports
      // it.
      if (file.role == &FaxLogRole && file.readOnly) {
        report_.error(name + " is read-only, or this account may not write it: a run " +
                          "decides and logs the fax, then cannot delete it and ends in error " +
                          "75, and the next run decides it again",
                      "let tolvarn delete the file (on a POSIX host: its owner's write "
                      "permission, and the file writable for the account that runs tolvarn)");
      } else if (file.role == &FaxLogRole && !host_.mayChangeEntriesBeside(file.fullName)) {
        report_.error(name + " lies in a directory this account may not change: a run " +
                          "decides and logs the fax, then cannot delete it and ends in error " +
                          "75, and the next run decides it again",
                      "let the account that runs tolvarn write the fax reception log's "
                      "directory");
      }
      break;
    case State::Missing:
      if (file.unusableLink || configurationMarked_) break;
      if (file.role == &FaxLogRole) {
        report_.note("there is no fax reception log " + report_.shown(file.fullName) +
                     " now, as between two faxes: a run now would end in error 53");
      } else {
        report_.error(name + " does not exist: a run ends in error 53",
                      "write the number list there, or correct its path (the second item of "
                      "TOLVARN.CFG)");
      }
      break;
    case State::Directory:
      report_.error(name + " is a directory: a run ends in error 75",
                    "correct " + std::string(file.role->name) + "'s path in TOLVARN.CFG");
      break;
    case State::Special:
      report_.error(name + " is no ordinary file (a FIFO, a socket or a device node): a run " +
                        "cannot read it as one",
                    "name an ordinary file");
      break;
    default: break;
  }
}

// Two paths that lead to one file: by the full DOS name, or by the file on
// the host (a link, another spelling, another drive).
void SetupCheck::checkSameFiles(const std::array<CheckedFile, 4>& files) {
  // Files without a full name are never the same, or two paths not given would match as empty
  // strings. The ids count only when both exist; a missing file has none, so it can match by name
  // alone.
  const auto same = [](const CheckedFile& a, const CheckedFile& b) {
    if (a.fullName.empty() || b.fullName.empty()) return false;
    return a.fullName == b.fullName || (a.fileId && b.fileId && *a.fileId == *b.fileId);
  };
  const CheckedFile& configuration = files[0];
  const CheckedFile& faxLog = files[1];
  const CheckedFile& numberList = files[2];
  const CheckedFile& activityLog = files[3];

  for (const CheckedFile* other : {&configuration, &faxLog, &numberList}) {
    if (!same(activityLog, *other)) continue;
    const std::string which =
        other == &configuration ? "TOLVARN.CFG itself" : "the same file as " + nameOf(*other, report_);
    report_.error("the activity log " + report_.shown(activityLog.fullName) + " is " + which +
                      ": a run, which reads the one and appends to the other, ends in error 55",
                  "give the activity log a file of its own");
  }
  // This pair and the two below are warnings, not errors, as a run can still go through with them,
  // though it reads or deletes a file meant for something else.
  if (same(faxLog, numberList)) {
    report_.warning("the fax reception log and the number list are one file, " +
                        report_.shown(faxLog.fullName) + ": a run reads its number list from the fax " +
                        "reception log, and then deletes it",
                    "name two different files");
  }
  if (same(faxLog, configuration)) {
    report_.warning("the fax reception log is TOLVARN.CFG itself: a run that decides deletes " +
                        std::string("it"),
                    "name the file the fax software writes");
  }
  if (same(numberList, configuration)) {
    report_.warning("the number list is TOLVARN.CFG itself: a run reads its paths as entries",
                    "name the number list's own file");
  }
}

// Returns nothing when the item could not be read, which leaves the decision out; an empty string
// is a result of its own, as it can match an empty item.
std::optional<std::string> SetupCheck::readSenderIdOf(const CheckedFile& faxLog) {
  checkShape(
      faxLog, [&] { openFaxLog(channels_, configuration_); }, FaxLogChannel, false);
  std::string senderId;
  const std::optional<ErrorNumber> failed = readFile([&] { openFaxLog(channels_, configuration_); },
                                                     [&] { senderId = readSenderId(channels_); });
  if (failed == error::InputPastEndOfFile) {
    report_.error(
        nameOf(faxLog, report_) + " holds fewer than three items: a run ends in error 62, " + "and keeps it",
        "see what the fax software writes: a run takes the sender id from columns "
        "46 to 57 of the third item");
    return std::nullopt;
  }
  if (failed) {
    reportReadFailure(faxLog, *failed);
    return std::nullopt;
  }
  report_.decision("sender id: " + report_.quoted(senderId) +
                   " (columns 46 to 57 of the third item of the fax reception log)");
  if (senderId.empty()) {
    report_.warning("the sender id is empty, as the third item of the fax reception log is " +
                        std::string("shorter than 46 characters: only an empty item of the ") +
                        "number list matches it",
                    "check that the fax software writes the sender id in columns 46 to 57 of "
                    "its record's third item");
  }
  return senderId;
}

std::optional<NumberListItems> SetupCheck::readNumberList(
    const CheckedFile& list, const std::optional<std::string>& senderId) {
  checkShape(
      list, [&] { openNumberList(channels_, configuration_); }, NumberListChannel, true);
  NumberListItems read;
  std::string item;
  std::string* const target[] = {&item};
  const std::optional<ErrorNumber> failed =
      readFile([&] { openNumberList(channels_, configuration_); },
               [&] {
                 // There are three ways out: the end marker, an error from the read, or
                 // MaxSurveyedItems items. The item is stored before the test, so a marker found
                 // is the last element, as NumberListItems promises.
                 while (read.items.size() < MaxSurveyedItems) {
                   readItems(channels_, NumberListChannel, target);
                   read.items.push_back(item);
                   if (isEndMarker(item)) {
                     read.endMarker = true;
                     break;
                   }
                 }
                 // Still within the read step, as the channel must be open and stand just behind
                 // the marker.
                 if (read.endMarker) surveyAfterMarker(read);
               });
  // Running out of data is a finding about the list and not a failed read, so the items read up to
  // then are kept and reported; other errors give no items at all.
  if (failed && failed != error::InputPastEndOfFile) {
    reportReadFailure(list, *failed);
    return std::nullopt;
  }
  read.endOfData = failed.has_value() && !read.endMarker;
  read.senderId = senderId;
  reportNumberListItems(read, nameOf(list, report_), report_);
  return read;
}

// The outcome comes from matchNumberList reading the file again, not from the items in memory;
// those serve to tell which item matched and to look for a near miss.
void SetupCheck::decide(const CheckedFile& list, const NumberListItems& items,
                        const std::string& senderId) {
  RunOutcome outcome = RunOutcome::NoMatch;
  const std::optional<ErrorNumber> failed =
      readFile([&] { openNumberList(channels_, configuration_); },
               [&] { outcome = matchNumberList(channels_, senderId); });
  // outcome still holds its starting value NoMatch when the read raised an error, so failed must
  // be looked at first.
  if (failed) {
    report_.decision("decision: none, as the sender id is not on the number list and the " +
                     std::string("list ends before its end marker: a run ends in ") +
                     failureText(*failed));
    return;
  }
  const std::size_t compared = itemsCompared(items);
  if (outcome == RunOutcome::Match) {
    // Items are told counting from 1, hence the - 1: an id equal to items.items[2] is item 3. The
    // first of several equal items is named, and the test against compared comes first to keep the
    // index in range.
    std::size_t number = 1;
    while (number < compared && items.items[number - 1] != senderId) ++number;
    report_.decision("decision: the sender id is item " + std::to_string(number) +
                     " of the number list: a run keeps the fax (exit code 2)");
    return;
  }
  report_.decision(
      "decision: the sender id is not on the number list: a run forwards the fax (exit code 1)");

  // A short sender id keeps the blanks of its twelve columns; an entry not in
  // double quotes loses its own, so the two never meet.
  const std::size_t first = senderId.find_first_not_of(' ');
  const std::size_t last = senderId.find_last_not_of(' ');
  // Nothing to warn of when the id is empty or all blanks, or has no blank at either end. For
  // 12345 followed by seven blanks first is 0 and last is 4; last + 1 = 5 differs from the size
  // 12, so the search goes on with bare as 12345.
  if (first == std::string::npos || (first == 0 && last + 1 == senderId.size())) return;
  const std::string bare = senderId.substr(first, last - first + 1);
  // Only the compared items are searched, as a run never gets to the later ones; the first hit
  // ends the search, one warning being enough to show the cause.
  for (std::size_t number = 1; number <= compared; ++number) {
    if (items.items[number - 1] != bare) continue;
    report_.warning("item " + std::to_string(number) + " " + report_.quoted(bare) + " of " +
                        nameOf(list, report_) + " is the sender id " + report_.quoted(senderId) +
                        " but for its blanks, which an item not in double quotes loses",
                    "write the entry in double quotes, blanks included: " + report_.quoted(senderId));
    return;
  }
}

template <typename Open>
void SetupCheck::checkShape(const CheckedFile& file, Open&& open, int channel, bool lineEndings) {
  TextShape shape;
  const std::optional<ErrorNumber> failed =
      readFile(open, [&] { shape = readTextShape(channels_, channel); });
  // A failure is passed over here because each caller reads the file again right after, and that
  // read reports it.
  if (!failed) reportShape(file, shape, lineEndings);
}

// Line ends and a byte-order mark matter in every file; how lines end
// (a tab, a blank) only in the files the user writes.
void SetupCheck::reportShape(const CheckedFile& file, const TextShape& shape, bool lineEndings) {
  const std::string name = nameOf(file, report_);
  const bool isList = file.role == &NumberListRole;
  if (!shape.byteOrderMark.empty() && file.role == &ConfigurationRole) {
    // What it does to the first path is told once that path is located.
    configurationMark_ = shape.byteOrderMark;
  } else if (!shape.byteOrderMark.empty()) {
    report_.warning(name + " begins with a byte-order mark (the bytes " + shape.byteOrderMark +
                        "), which a run reads as part of its first item",
                    "save the file as plain text (ASCII), without a byte-order mark");
  }
  if (shape.lfEnds > 0) {
    // When every line ends in LF the count is left out; otherwise the text reads, for example, 3
    // of the 10 lines, with the number of the first such line to help find them.
    const std::string where = shape.lfEnds == shape.lines
                                  ? "the lines of " + name + " end in LF alone"
                                  : std::to_string(shape.lfEnds) + " of the " +
                                        std::to_string(shape.lines) + " lines of " + name +
                                        " end in LF alone, the first of them line " +
                                        std::to_string(shape.firstLfLine);
    // The user edits the other files; the fax software writes this one.
    if (file.role == &FaxLogRole) {
      report_.warning(where + " (as fax software on Linux writes them): a run joins such lines " +
                          "into one item",
                      "let the hook give the file DOS line ends, CR LF, before tolvarn reads it "
                      "(unix2dos does that)");
    } else {
      report_.warning(
          where + " (as a Linux editor writes them): a run joins such lines into " + "one item",
          "give the file DOS line ends, CR LF (unix2dos does that)");
    }
  }
  if (shape.crEnds > 0) {
    report_.warning(std::to_string(shape.crEnds) + " of the " + std::to_string(shape.lines) +
                        " lines of " + name + " end in CR alone, the first of them line " +
                        std::to_string(shape.firstCrLine) +
                        ": a run reads them as lines, but most other programs do not",
                    "give the file DOS line ends, CR LF");
  }
  // The fax reception log stops here: its caller passes false, so tabs and blanks at its line ends
  // are not reported.
  if (!lineEndings) return;
  if (!shape.tabEndedLines.empty()) {
    const bool one = shape.tabEndedLines.size() == 1;
    report_.warning(std::string(one ? "line " : "lines ") + listOf(shape.tabEndedLines) + " of " +
                        name + (one ? " ends" : " end") + " in a tab, which stays part of " +
                        (isList ? "the entry, so it matches no sender id"
                                : "the item, so that path is no valid DOS name"),
                    "remove the tab");
  }
  if (isList && !shape.blankEndedLines.empty()) {
    const bool one = shape.blankEndedLines.size() == 1;
    report_.warning(std::string(one ? "line " : "lines ") + listOf(shape.blankEndedLines) + " of " +
                        name + (one ? " ends" : " end") + " in a blank, which a run " +
                        "drops from an entry not in double quotes",
                    "remove the blank; to match a sender id that ends in blanks, write the "
                    "entry in double quotes, blanks included");
  }
}

// Used for errors other than 62, which each reader explains in its own words before it gets here.
void SetupCheck::reportReadFailure(const CheckedFile& file, ErrorNumber number) {
  report_.error(
      "reading " + nameOf(file, report_) + " fails with " + failureText(number) + ": a run ends there",
      fixFor(number));
}

}  // namespace

// run() has to finish before text() and status() are asked for, as the findings are gathered
// there. The check lives only for this call, so it may hold references into services.
OptionAnswer checkSetup(dos::Services& services) {
  SetupCheck check(services.files, services.host, services.process.version());
  check.run();
  return {check.report().text(), check.report().status()};
}

}  // namespace tolvarn
