#include "operator/HoldReleaseOption.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <set>

#include "channels/FullFileName.h"
#include "channels/StandardOutput.h"
#include "core/Printable.h"
#include "dos/DosText.h"
#include "input/NumberList.h"
#include "list/ListEdit.h"
#include "list/ListLayout.h"
#include "list/ListReplacement.h"
#include "operator/Answer.h"
#include "operator/SetupReading.h"

namespace tolvarn {

namespace {

constexpr std::string_view StandardInputIds = "-";

// The lines of standard input, each without its line end, blank lines left
// out (the empty id only ever comes as an empty argument); the DOS error
// when standard input could not be read to its end.
struct InputLines {
  std::vector<std::string> lines;
  std::optional<dos::Error> failure;
};

InputLines standardInputLines(dos::FileSystem& files) {
  InputLines input;
  std::string text;
  std::array<std::uint8_t, 4096> block{};
  for (;;) {
    const dos::Result<std::size_t> got = files.read(dos::StandardInput, block);
    if (!got.ok()) {
      input.failure = got.error();
      return input;
    }
    if (got.value() == 0) break;
    text.append(reinterpret_cast<const char*>(block.data()), got.value());
  }
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(from, end - from);
    if (line.ends_with('\r')) line.pop_back();
    if (line.find_first_not_of(" \t") != std::string::npos) input.lines.push_back(std::move(line));
    from = end + 1;
  }
  return input;
}

class ListChangeRun {
 public:
  ListChangeRun(dos::Services& services, ListChange change)
      : services_(services),
        files_(services.files),
        change_(change),
        setup_(services),
        beyond_(beyondAsciiOf(services.host)) {}

  ExitStatus run(const std::vector<std::string>& given) {
    if (const std::optional<ErrorNumber> failed = readConfigurationOf(setup_)) {
      return setup_.fail(*failed);
    }
    for (const std::string& id : given) {
      if (id == StandardInputIds) {
        // Ids after a failed read would be lost unseen: the change is refused whole.
        InputLines input = standardInputLines(files_);
        if (input.failure) {
          refuse("standard input could not be read (DOS error " +
                 std::to_string(input.failure->code) + ")");
        }
        for (std::string& line : input.lines) ids_.push_back(std::move(line));
      } else {
        ids_.push_back(id);
      }
    }
    for (const std::string& id : ids_) {
      if (const std::optional<std::string> why = itemRefusal(id))
        refuse(shownEntry(id, beyond_) + ": " + *why);
    }
    if (!refusals_.empty()) return refused();
    return changeUnderLock();
  }

  ExitStatus edit(EditedList& edited) {
    if (const std::optional<ErrorNumber> failed = readConfigurationOf(setup_)) {
      return setup_.fail(*failed);
    }
    edited_ = &edited;
    return changeUnderLock();
  }

 private:
  ExitStatus changeUnderLock() {
    const std::optional<ErrorNumber> unnamed = setup_.attempt(RunTask::OpenNumberList, [&] {
      name_ = fullFileName(files_, setup_.configuration.numberListPath);
    });
    if (unnamed) return setup_.fail(*unnamed);
    dos::Result<std::unique_ptr<dos::HeldLock>> lock = services_.host.lockChanges(name_, [&] {
      writeToHandle(files_, dos::StandardError,
                    "tolvarn: " + name_ + ": waiting for another change of the list to end\n");
    });
    if (!lock.ok()) return hostFailure("could not be locked for a change", lock.error());
    const dos::Result<dos::ReplaceableFile> state = services_.host.replaceable(name_);
    if (!state.ok()) return hostFailure("could not be examined", state.error());
    if (state.value().exists) {
      checkReplaceable(state.value());
      if (!refusals_.empty()) return refused();
      if (const std::optional<ExitStatus> failed = readList()) return *failed;
    } else {
      // A missing list is made as the list of no entries.
      layout_ = emptyListLayout();
      notes_.push_back(name_ + ": there was no list; made with its end marker EOF");
    }
    if (edited_ && changedMeanwhile(state.value().exists)) return ExitStatus::Failed;
    const ListText pieces = edited_                     ? editedBytes()
                            : change_ == ListChange::Hold ? held()
                                                          : released();
    if (!refusals_.empty()) return refused();
    const std::string changed = textOf(layout_, pieces);
    const bool written = changed != layout_.bytes || converted_ || !state.value().exists;
    if (changed != layout_.bytes) {
      if (const std::optional<ExitStatus> failed = checkReadsAsAsked(changed)) return *failed;
    }
    const ListReplacement replacement = replacementOf(original_, layout_, pieces);
    if (written) {
      if (const std::optional<ExitStatus> failed = replace(replacement.pieces)) return *failed;
    }
    std::string out;
    for (const std::string& line : answers_) out += line + "\n";
    for (const std::string& line : notes_) out += line + "\n";
    const ExitStatus answered = answer(files_, out);
    if (answered == ExitStatus::Failed && written) putBack(state.value().exists, replacement.putBack);
    return answered;
  }

  // An answer that was not written is no change: the list is put back as it
  // was, under the same lock, made from the new one.
  void putBack(bool existed, const std::vector<dos::FilePiece>& pieces) {
    const dos::Result<void> done =
        existed ? services_.host.replaceFile(name_, pieces) : files_.remove(name_);
    writeToHandle(files_, dos::StandardError,
                  "tolvarn: " + name_ +
                      (done.ok() ? " was not changed\n"
                                 : " was changed, and could not be put back (DOS error " +
                                       std::to_string(done.error().code) + ")\n"));
  }

  // The new list read as a run will read it: the entries it compares must
  // be those of the old list, the released ones gone and each held one
  // there once, and it must end at its marker or the 500th item. A change
  // after which a run reads otherwise (behind a quote left open) is refused.
  std::optional<ExitStatus> checkReadsAsAsked(const std::string& changed) {
    ListLayout after;
    const std::optional<ErrorNumber> failed = setup_.attempt(RunTask::MatchNumberList, [&] {
      after = listLayoutOfText(setup_.channels(), services_.host, changed);
    });
    if (failed) return setup_.fail(*failed);
    std::vector<std::string> expected;
    for (const std::string& entry : comparedOf(layout_)) {
      if (released_.count(entry) == 0) expected.push_back(entry);
    }
    expected.insert(expected.end(), held_.begin(), held_.end());
    std::vector<std::string> found = comparedOf(after);
    std::sort(expected.begin(), expected.end());
    std::sort(found.begin(), found.end());
    const bool ends = after.marker || after.items.size() >= MaxNumberListItems;
    if (ends && found == expected) return std::nullopt;
    refuse(name_ + ": with this change a run would read other entries than those asked for " +
           "(as behind a quote that is not closed); tolvarn --list shows how a run reads the " +
           "list now");
    return refused();
  }

  static std::vector<std::string> comparedOf(const ListLayout& layout) {
    std::vector<std::string> entries;
    const std::size_t count = layout.marker ? *layout.marker : layout.items.size();
    for (std::size_t i = 0; i < count; ++i) entries.push_back(layout.items[i].value);
    return entries;
  }

  // The list must be the one the copy was made from, or the edit would undo
  // what another change made meanwhile.
  bool changedMeanwhile(bool exists) {
    if (exists == edited_->existed &&
        (!exists || (layout_.bytes == edited_->bytes && sameHoles(layout_, edited_->holes) &&
                     layout_.size == edited_->size))) {
      return false;
    }
    edited_->changedMeanwhile = true;
    writeToHandle(files_, dos::StandardError,
                  "tolvarn: " + name_ +
                      " changed while it was edited; nothing was written, and the edited copy "
                      "is kept as " + edited_->copyPath + "\n");
    return true;
  }

  static bool sameHoles(const ListLayout& layout, const std::vector<ListHole>& holes) {
    return std::equal(layout.holes.begin(), layout.holes.end(), holes.begin(), holes.end(),
                      [](const ListHole& a, const ListHole& b) {
                        return a.at == b.at && a.from == b.from && a.to == b.to;
                      });
  }

  ListText editedBytes() {
    for (const std::string& id : edited_->held) answers_.push_back(shownEntry(id, beyond_) + ": held");
    for (const std::string& id : edited_->released) {
      answers_.push_back(shownEntry(id, beyond_) + ": released");
    }
    held_ = edited_->held;
    released_ = edited_->released;
    noteMissingMarker();
    return withChanges(layout_, held_, released_);
  }

  void refuse(std::string why) { refusals_.push_back(std::move(why)); }

  ExitStatus refused() {
    std::string text;
    for (const std::string& why : refusals_) text += "tolvarn: refused: " + why + "\n";
    writeToHandle(files_, dos::StandardError, text + "tolvarn: nothing was changed\n");
    return ExitStatus::Failed;
  }

  ExitStatus hostFailure(const std::string& what, const dos::Error& error) {
    writeToHandle(files_, dos::StandardError,
                  "tolvarn: " + name_ + " " + what + " (DOS error " + std::to_string(error.code) +
                      "); nothing was changed\n");
    return ExitStatus::Failed;
  }

  void checkReplaceable(const dos::ReplaceableFile& file) {
    if (file.readOnly) refuse(name_ + ": the list is read-only, and DOS would not write it");
    if (file.links > 1) {
      refuse(name_ + ": the list has " + std::to_string(file.links) +
             " hard links, and a new list in its place would split them");
    }
    if (!file.ownerKept) {
      refuse(name_ + ": this user cannot give a new list the owner, group and mode of this one");
    }
  }

  // The list as a run reads it; one with LF line ends alone, which reads as
  // one item, as the CR LF list it is made: the conversion and the change
  // are written in one replacement, so that no run meets the one without
  // the other.
  std::optional<ExitStatus> readList() {
    if (const std::optional<ExitStatus> failed = readLayout()) return failed;
    // An edit's copy was made from a list with CR LF: one without is another list.
    if (edited_ || !withoutCarriageReturns(layout_.bytes) || layout_.bytes.empty())
      return std::nullopt;
    const std::string converted = withCarriageReturns(layout_.bytes);
    const std::optional<ErrorNumber> failed = setup_.attempt(RunTask::MatchNumberList, [&] {
      layout_ = listLayoutOfText(setup_.channels(), services_.host, converted);
    });
    if (failed) return setup_.fail(*failed);
    // All of the converted text goes in front of what no change touches.
    layout_.bytes = converted;
    layout_.holes = holesWithCarriageReturns(original_);
    converted_ = true;
    notes_.push_back(name_ +
                     ": its lines ended in LF alone, which a run reads as one item; "
                     "now they end in CR LF");
    return std::nullopt;
  }

  std::optional<ExitStatus> readLayout() {
    const std::optional<ExitStatus> failed = readListLayout(setup_, layout_);
    original_ = layout_;
    return failed;
  }

  std::optional<ExitStatus> replace(const std::vector<dos::FilePiece>& pieces) {
    const dos::Result<void> done = services_.host.replaceFile(name_, pieces);
    if (!done.ok()) return hostFailure("could not be replaced", done.error());
    return std::nullopt;
  }

  std::set<std::string> compared() const {
    std::set<std::string> entries;
    const std::size_t count = layout_.marker ? *layout_.marker : layout_.items.size();
    for (std::size_t i = 0; i < count; ++i) entries.insert(layout_.items[i].value);
    return entries;
  }

  std::size_t entryCount() const { return layout_.marker ? *layout_.marker : layout_.items.size(); }

  ListText held() {
    std::set<std::string> onList = compared();
    std::vector<std::string> added;
    for (const std::string& id : ids_) {
      const bool isNew = onList.insert(id).second;
      if (isNew) added.push_back(id);
      answers_.push_back(shownEntry(id, beyond_) + ": " + (isNew ? "held" : "already held"));
    }
    if (entryCount() + added.size() > MaxNumberListItems) {
      refuse("the list would hold " + std::to_string(entryCount() + added.size()) +
             " entries; a run reads no more than 500");
    }
    held_ = added;
    noteMissingMarker();
    return withChanges(layout_, held_, {});
  }

  // A list without its marker fails every run of a sender not on it: each
  // change gives it one.
  void noteMissingMarker() {
    if (layout_.marker) return;
    notes_.push_back(name_ + ": there was no end marker EOF; now there is one after the entries");
  }

  ListText released() {
    const std::set<std::string> onList = compared();
    std::set<std::string> removed;
    for (const std::string& id : ids_) {
      const bool there = onList.count(id) != 0;
      if (there) removed.insert(id);
      answers_.push_back(shownEntry(id, beyond_) + ": " + (there ? "released" : "not held"));
    }
    released_ = removed;
    noteMissingMarker();
    return withChanges(layout_, {}, released_);
  }

  dos::Services& services_;
  dos::FileSystem& files_;
  ListChange change_;
  SetupReading setup_;
  BeyondAscii beyond_;  // how the answers show an id's letters beyond ASCII
  std::vector<std::string> ids_;
  EditedList* edited_ = nullptr;  // for an edit: what the copy asks
  std::string name_;
  ListLayout layout_;
  bool converted_ = false;  // an LF list read as the CR LF list it is made
  ListLayout original_;  // the list as it was read, to put back
  std::vector<std::string> held_;
  std::set<std::string> released_;
  std::vector<std::string> answers_;
  std::vector<std::string> notes_;
  std::vector<std::string> refusals_;
};

}  // namespace

std::optional<ExitStatus> readListLayout(SetupReading& setup, ListLayout& layout) {
  std::optional<ErrorNumber> failed = setup.attempt(
      RunTask::OpenNumberList, [&] { openNumberList(setup.channels(), setup.configuration); });
  if (!failed) {
    failed = setup.attempt(RunTask::MatchNumberList, [&] { layout = listLayout(setup.channels()); });
  }
  // Closed before the list is replaced, as Windows would not rename it open.
  setup.closeFiles();
  if (failed) return setup.fail(*failed);
  return std::nullopt;
}

ExitStatus changeNumberList(dos::Services& services, ListChange change,
                     const std::vector<std::string>& ids) {
  return ListChangeRun(services, change).run(ids);
}

ExitStatus applyEditedList(dos::Services& services, EditedList& edited) {
  return ListChangeRun(services, ListChange::Hold).edit(edited);
}

}  // namespace tolvarn
