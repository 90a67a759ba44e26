/*
 * Builds the message for a failed run from the task it was on and the numbers it recorded. The
 * task selects a role and a configured path, which are worked once into a name to print; every
 * later sentence is joined from that name. The same number reads differently by task, so number 62
 * gives one text for the configuration and another for the number list. How the run ended decides
 * which numbers are shown: the trapped one, the fatal one, both, or for a break neither.
 */
#include "failure/FailureLine.h"

#include "channels/FullFileName.h"
#include "core/Printable.h"
#include "dos/DosText.h"
#include "errors/Attempt.h"
#include "errors/ErrorText.h"
#include "input/FileRoles.h"

namespace tolvarn {

namespace {

// The file a task works on: its part in the run and its path as configured.
struct Subject {
  std::string role;  // empty when the task concerns no file
  // An empty path may also mean that the configuration left it empty; only an empty role says that
  // there is no file.
  std::string path;
};

Subject subjectOf(RunTask task, const Configuration& configuration) {
  // Without a default label a compiler can warn when a new task is not handled here; such a task
  // would get the empty subject and lose its file name in the message.
  switch (task) {
    case RunTask::ReadConfiguration: return {ConfigurationRole.name, ConfigurationFileName};
    case RunTask::CreateActivityLog:
    case RunTask::OpenActivityLog:
    case RunTask::WriteActivityLog:
    // Of the files a run closes, only the activity log was written to.
    case RunTask::CloseFiles: return {ActivityLogRole.name, configuration.activityLogPath};
    case RunTask::OpenFaxLog:
    case RunTask::ReadFaxLog:
    case RunTask::DeleteFaxLog: return {FaxLogRole.name, configuration.faxLogPath};
    case RunTask::OpenNumberList:
    case RunTask::MatchNumberList: return {NumberListRole.name, configuration.numberListPath};
    case RunTask::Starting:
    case RunTask::ShowReport: break;
  }
  return {};
}

// Opening counts as writing here, and so does closing, since the subject of CloseFiles is the
// activity log.
bool writes(RunTask task) {
  return task == RunTask::CreateActivityLog || task == RunTask::OpenActivityLog ||
         task == RunTask::WriteActivityLog || task == RunTask::CloseFiles;
}

// The opens of the fax log and the number list are left out, so a denied open gets the general
// access text and not "reading ... was refused".
bool reads(RunTask task) {
  return task == RunTask::ReadConfiguration || task == RunTask::ReadFaxLog ||
         task == RunTask::MatchNumberList;
}

// Settles all names in the constructor, so that explain() and doing() touch neither the
// configuration nor the file system and may be called in any order.
class Explainer {
 public:
  Explainer(RunTask task, const Configuration& configuration, dos::FileSystem& files)
      : task_(task), subject_(subjectOf(task, configuration)) {
    // The full DOS name, or the path as written when the rules make none of it.
    if (subject_.path.empty()) {
      name_ = "\"\"";
    } else if (failureOf([&] { name_ = fullFileName(files, subject_.path); })) {
      // A raise while the name is resolved is caught and its number dropped: explaining one
      // failure must not raise another. The configured path then stands in, and named_ stays
      // false.
      name_ = inQuotes(subject_.path);
    } else {
      named_ = true;
      name_ = printable(name_);
    }
    // The configuration's role is its file name already, so putting the role in front would name
    // the file twice.
    file_ = subject_.role == "TOLVARN.CFG" ? name_ : subject_.role + " " + name_;
  }

  // What the number means for the task, and the file it concerns.
  std::string explain(ErrorNumber number) const {
    // This test comes first because every sentence below is built around a file; with no role,
    // file_ would be just a blank and a pair of quotes.
    if (subject_.role.empty()) {
      return number == error::InternalFailure ? "internal error" : std::string(ErrorText(number));
    }
    switch (number) {
      case error::BadFileNameOrNumber:
        return "the path of " + subject_.role + " in TOLVARN.CFG is empty";
      case error::FileNotFound: return notFound();
      case error::BadFileMode:
        // An open of the fax log or number list is no write either, so it rightly gets "read".
        return file_ + " is a device that cannot be " + (writes(task_) ? "written" : "read");
      case error::FileAlreadyOpen:
        return file_ +
               " is open already as another of the run's files: TOLVARN.CFG names it "
               "twice";
      case error::DeviceIoError: return "device I/O error on " + file_;
      case error::DiskFull: return "the disk is full: " + file_ + " could not take its lines";
      case error::InputPastEndOfFile: return endedEarly();
      case error::BadFileName:
        // Looks at the path as configured, since name_ may by now be quoted or resolved.
        if (dos::hasWildcard(subject_.path)) {
          return "the path of " + subject_.role + " holds a wildcard: " + name_;
        }
        return file_ + " is no valid DOS file name";
      case error::DeviceUnavailable:
        // A name the rules accept has its drive: then the host lacks the device.
        if (named_) return file_ + " is a device that is not there (a socket?)";
        return "the drive of " + file_ + " does not exist";
      case error::PermissionDenied: return file_ + " is locked by another program";
      case error::PathFileAccessError: return accessDenied();
      case error::PathNotFound: return "the directory of " + file_ + " does not exist";
      case error::TooManyFiles:
        if (task_ == RunTask::CreateActivityLog) {
          return file_ + " could not be made: too many files open, or its directory is full";
        }
        return "too many files open at " + file_;
      case error::IllegalFunctionCall:
        // Only tasks that take items from a file can meet the length limit; for others the number
        // falls through to the general text at the end.
        if (reads(task_)) return "an item of " + file_ + " is longer than 32766 bytes";
        break;
      case error::FeatureRemoved: return file_ + " names the device PIPE, which is not there";
      case error::InternalFailure: return "internal error at " + file_;
      default: break;
    }
    // A number without a sentence of its own still names the file, and one unknown to the table
    // reads "Unprintable error at ...".
    return std::string(ErrorText(number)) + " at " + file_;
  }

  // What the run was doing, for a break.
  std::string doing() const {
    switch (task_) {
      case RunTask::Starting: return "starting";
      case RunTask::ReadConfiguration: return "reading " + file_;
      case RunTask::CreateActivityLog: return "creating " + file_;
      case RunTask::OpenActivityLog:
      case RunTask::OpenFaxLog:
      case RunTask::OpenNumberList: return "opening " + file_;
      case RunTask::ReadFaxLog:
      case RunTask::MatchNumberList: return "reading " + file_;
      case RunTask::WriteActivityLog: return "writing " + file_;
      case RunTask::CloseFiles: return "closing the files";
      case RunTask::DeleteFaxLog: return "deleting " + file_;
      case RunTask::ShowReport: return "showing the report";
    }
    return "running";
  }

 private:
  std::string notFound() const {
    switch (task_) {
      case RunTask::ReadConfiguration: return "no configuration file " + name_;
      case RunTask::OpenFaxLog: return "no fax reception log " + name_;
      case RunTask::OpenNumberList: return "no number list " + name_;
      case RunTask::DeleteFaxLog:
        // Says that the outcome was logged, which holds only as long as the run deletes the fax
        // log after writing the activity log.
        return "the outcome was logged, but " + file_ + " was gone when it was to be deleted";
      default: return file_ + " was not found";
    }
  }

  std::string endedEarly() const {
    switch (task_) {
      case RunTask::ReadConfiguration: return name_ + " holds fewer than three paths";
      case RunTask::ReadFaxLog: return file_ + " holds fewer than three items";
      case RunTask::MatchNumberList: return name_ + " ended before its end marker EOF";
      default: return file_ + " ended too early";
    }
  }

  std::string accessDenied() const {
    // Must precede the other tests: deleting is neither a read nor a write here, and would end in
    // the general text.
    if (task_ == RunTask::DeleteFaxLog) {
      return "the outcome was logged, but " + file_ + " could not be deleted (read-only?)";
    }
    if (writes(task_)) {
      return file_ + " cannot be written (read-only, a directory, or no permission)";
    }
    if (reads(task_)) return "reading " + file_ + " was refused";
    return "access to " + file_ + " was denied (a directory, or no permission)";
  }

  RunTask task_;
  Subject subject_;
  std::string name_;
  bool named_ = false;  // name_ is a full DOS name
  // Role and name together, for use inside a sentence; name_ alone serves where the sentence
  // already says what kind of file it is.
  std::string file_;
};

std::string numbered(ErrorNumber number) { return "error " + std::to_string(number); }

}  // namespace

std::string failureLine(const FailedRun& run, const Configuration& configuration,
                        dos::FileSystem& files) {
  const Explainer explainer(run.task, configuration, files);
  std::string line = "tolvarn: ";
  switch (run.end) {
    case FailedRun::End::Trapped:
      line += numbered(run.trapped) + ": " + explainer.explain(run.trapped);
      break;
    case FailedRun::End::FatalStop:
      if (run.trapped != error::None) {
        // What failed first says what to fix; the stop came while reporting it.
        line += numbered(run.trapped) + ": " + explainer.explain(run.trapped) + "; then ";
        // The second number gets its bare text and no file, because the task's file belongs to the
        // first failure. Trapped 62 with an internal failure after it gives "error 62: ...; then
        // an internal error: fatal stop".
        line += run.fatal == error::InternalFailure
                    ? std::string("an internal error")
                    : numbered(run.fatal) + " (" + std::string(ErrorText(run.fatal)) + ")";
      } else if (run.fatal == error::InternalFailure) {
        // Uses doing() rather than explain(), so the internal number 1001 is not printed as if it
        // were an ordinary error.
        line += "internal error while " + explainer.doing();
      } else {
        line += numbered(run.fatal) + ": " + explainer.explain(run.fatal);
      }
      line += ": fatal stop";
      break;
    case FailedRun::End::Break:
      // A break that ends a blocked call fails that call, so the trap may be
      // reporting a failure that only the break made: the task is what counts.
      line += "break: the run was broken off while " + explainer.doing();
      break;
  }
  return line + "\n";
}

}  // namespace tolvarn
