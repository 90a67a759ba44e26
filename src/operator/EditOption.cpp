/*
 * Lets the operator change the number list in an editor. The list is read into a layout and
 * written out as a copy; the saved copy is read back and compared with the layout, which gives the
 * entries to hold and to release. A copy with problems goes round again until it has none or the
 * operator gives up. The list itself is handed over for writing at the very end, to
 * applyEditedList, together with the state it was read in, so that a change made by someone else
 * meanwhile is noticed.
 */
#include "operator/EditOption.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "channels/FullFileName.h"
#include "channels/StandardOutput.h"
#include "dos/DosText.h"
#include "errors/ErrorText.h"
#include "errors/SystemFailure.h"
#include "list/EditCopy.h"
#include "list/ListLayout.h"
#include "operator/HoldReleaseOption.h"
#include "operator/Answer.h"
#include "operator/SetupReading.h"

namespace tolvarn {

namespace {

constexpr std::string_view NothingChanged = "; nothing was changed\n";

// The copy goes once the edit is over, unless it is all that is left of one.
class EditCopyFile {
 public:
  EditCopyFile(dos::HostAccess& host, std::string path) : host_(host), path_(std::move(path)) {}
  ~EditCopyFile() {
    // The result is dropped on purpose: the edit's outcome is settled by now, and a copy left
    // behind does not alter it.
    if (!kept_) (void)host_.removeHostFile(path_);
  }
  // A second owner of the same path would remove the copy while the first still needs it.
  EditCopyFile(const EditCopyFile&) = delete;
  EditCopyFile& operator=(const EditCopyFile&) = delete;

  const std::string& path() const { return path_; }
  void keep() { kept_ = true; }

 private:
  dos::HostAccess& host_;
  std::string path_;
  bool kept_ = false;
};

// Reads in blocks until a read gives 0 bytes. Failures are raised, not returned, so a caller that
// wants an error number wraps the call in failureOf, as editUntilClean does.
std::string bytesOfHostFile(dos::Services& services, const std::string& path) {
  const dos::Result<dos::Handle> opened = services.host.openEditCopy(path);
  if (!opened.ok()) raiseSystemFailure(SystemCall::OpenForReading, opened.error(), true);
  PendingHandle open(services.files, opened.value());
  std::string bytes;
  std::array<std::uint8_t, 4096> block{};
  for (;;) {
    const dos::Result<std::size_t> got = services.files.read(opened.value(), block);
    if (!got.ok()) raiseSystemFailure(SystemCall::FileTransfer, got.error(), true);
    if (got.value() == 0) return bytes;
    bytes.append(reinterpret_cast<const char*>(block.data()), got.value());
  }
}

// One line the operator typed, without its line end; nothing at the end of input.
std::optional<std::string> typedLine(dos::FileSystem& files) {
  std::string line;
  std::array<std::uint8_t, 1> byte{};
  for (;;) {
    // One byte at a time: a larger read could take in part of the next line, which would be lost
    // to the next question.
    const dos::Result<std::size_t> got = files.read(dos::StandardInput, byte);
    // A failed read counts as the end of input. Text typed before it still comes back as a line,
    // and the next call then returns nothing.
    if (!got.ok() || got.value() == 0) {
      if (line.empty()) return std::nullopt;
      return line;
    }
    if (byte[0] == '\n') return line;
    // Dropped wherever it stands, so a line ended by CR LF reads like one ended by LF.
    if (byte[0] != '\r') line += static_cast<char>(byte[0]);
  }
}

// As visudo asks: true to edit again, false to give up; the end of input gives up.
bool editAgain(dos::FileSystem& files) {
  for (;;) {
    writeToHandle(files, dos::StandardError, "What now? (e)dit again, or (q)uit and change nothing: ");
    const std::optional<std::string> typed = typedLine(files);
    if (!typed) {
      // No Enter was typed, so the cursor still stands behind the question; this ends that line.
      writeToHandle(files, dos::StandardError, "\n");
      return false;
    }
    if (*typed == "e" || *typed == "E") return true;
    if (*typed == "q" || *typed == "Q") return false;
  }
}

// The problems a line each, in the order of the copy's lines.
std::string problemLines(const std::string& copy, std::vector<CopyProblem> problems) {
  std::stable_sort(problems.begin(), problems.end(),
                   [](const CopyProblem& a, const CopyProblem& b) { return a.line < b.line; });
  std::string text;
  for (const CopyProblem& problem : problems) {
    text += copy + ": ";
    if (problem.line != 0) text += "line " + std::to_string(problem.line) + ": ";
    text += problem.what + "\n";
  }
  return text;
}

class ListEditSession {
 public:
  explicit ListEditSession(dos::Services& services)
      : services_(services), files_(services.files), setup_(services) {}

  ExitStatus run() {
    // Has to come first: readList takes the list's path from this configuration.
    if (const std::optional<ErrorNumber> failed = readConfigurationOf(setup_)) {
      return setup_.fail(*failed);
    }
    if (const std::optional<ExitStatus> failed = readList()) return *failed;
    // An empty list has no line ends to judge and may be edited.
    if (!layout_.bytes.empty() && withoutCarriageReturns(layout_.bytes)) {
      return refused(name_ + ": its lines end in LF alone, which a run reads as one item; " +
                     "tolvarn --hold or --release makes them CR LF first");
    }
    const std::string given = editCopyText(layout_, services_.host.hostLineEnd());
    const dos::Result<std::string> made = services_.host.makeEditCopy(dos::bytesOf(given));
    if (!made.ok()) return hostFailed("the copy to edit could not be made", made.error());
    // From here on each return removes the copy, unless keep was called.
    EditCopyFile copy(services_.host, made.value());

    CopyChanges changes;
    if (const std::optional<ExitStatus> failed = editUntilClean(copy.path(), given, changes)) {
      return *failed;
    }
    // Also reached when the copy was saved differently but adds and removes no entry. The list is
    // then neither locked nor written.
    if (changes.held.empty() && changes.released.empty()) {
      return answer(files_, "no change: the list holds the entries it held\n");
    }
    // The list as it was before the editor ran, which may be long ago. applyEditedList reads the
    // list again under its lock and compares it with these fields before it writes.
    EditedList edited;
    edited.existed = existed_;
    edited.bytes = layout_.bytes;
    edited.holes = layout_.holes;
    edited.size = layout_.size;
    edited.held = changes.held;
    edited.released = changes.released;
    edited.copyPath = copy.path();
    const ExitStatus code = applyEditedList(services_, edited);
    // Set by applyEditedList when the list was no longer the one read here; its message names the
    // copy as kept, so the copy must outlive this session.
    if (edited.changedMeanwhile) copy.keep();
    return code;
  }

 private:
  // The editor on the copy until what it saved can be applied, or the
  // operator gives up: then the exit code.
  std::optional<ExitStatus> editUntilClean(const std::string& copy, const std::string& given,
                                    CopyChanges& changes) {
    for (;;) {
      // Each round opens the same file, so the operator goes on from what was saved last.
      const dos::Result<dos::EditorRun> editor = services_.host.runEditor(copy);
      if (!editor.ok()) return hostFailed("the editor could not be started", editor.error());
      if (editor.value().status != 0) {
        return refused("the editor " + editor.value().editor + " ended with exit status " +
                       std::to_string(editor.value().status));
      }
      std::vector<CopyProblem> problems;
      bool unchanged = false;
      const std::optional<ErrorNumber> unread = failureOf([&] {
        const std::string saved = bytesOfHostFile(services_, copy);
        // A copy saved as it was given asks for nothing, whatever entries of
        // a malformed list would read back otherwise.
        unchanged = saved == given;
        // Leaves the lambda alone; the method goes on below and looks at `unchanged`.
        if (unchanged) return;
        const CopyReading reading = readEditCopy(setup_.channels(), services_.host, saved, given);
        changes = changesOf(layout_, reading);
        problems = reading.problems;
        problems.insert(problems.end(), changes.problems.begin(), changes.problems.end());
      });
      if (unread) return failed("the edited copy could not be read", *unread);
      if (unchanged) {
        // An earlier round may have left changes here: an entry added with a problem in round one,
        // the copy put back as given in round two. Without the reset that entry would still be
        // applied.
        changes = CopyChanges{};
        return std::nullopt;
      }
      if (problems.empty()) return std::nullopt;
      writeToHandle(files_, dos::StandardError, problemLines(copy, problems));
      if (!editAgain(files_)) return refused("the edit was given up");
    }
  }

  // For use before applyEditedList is called, since the line it writes promises that nothing was
  // changed.
  ExitStatus refused(const std::string& why) {
    writeToHandle(files_, dos::StandardError, "tolvarn: " + why + std::string(NothingChanged));
    return ExitStatus::Failed;
  }

  ExitStatus failed(const std::string& what, ErrorNumber number) {
    return refused(what + " (error " + std::to_string(number) + ": " +
                   std::string(ErrorText(number)) + ")");
  }

  ExitStatus hostFailed(const std::string& what, const dos::Error& error) {
    return refused(what + " (DOS error " + std::to_string(error.code) + ")");
  }

  // The list as a run reads it; a missing one as the list of no entries,
  // which a change then makes.
  std::optional<ExitStatus> readList() {
    std::optional<ErrorNumber> failed = setup_.attempt(RunTask::OpenNumberList, [&] {
      name_ = fullFileName(files_, setup_.configuration.numberListPath);
    });
    if (failed) return setup_.fail(*failed);
    const dos::Result<dos::ReplaceableFile> state = services_.host.replaceable(name_);
    if (!state.ok()) return hostFailed(name_ + " could not be examined", state.error());
    // Kept for the comparison under the lock: a list that appears or vanishes during the edit
    // counts as changed.
    existed_ = state.value().exists;
    if (!existed_) {
      layout_ = emptyListLayout();
      return std::nullopt;
    }
    // Closes the list again when it has been read, so it is not held open while the editor runs.
    return readListLayout(setup_, layout_);
  }

  dos::Services& services_;
  dos::FileSystem& files_;
  SetupReading setup_;
  std::string name_;
  bool existed_ = true;
  ListLayout layout_;
};

}  // namespace

ExitStatus editNumberList(dos::Services& services) { return ListEditSession(services).run(); }

}  // namespace tolvarn
