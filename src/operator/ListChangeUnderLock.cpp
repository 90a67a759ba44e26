#include "operator/ListChangeUnderLock.h"

#include <algorithm>
#include <memory>
#include <new>
#include <optional>

#include "channels/FullFileName.h"
#include "input/NumberList.h"
#include "list/ListReplacement.h"
#include "list/ListRewrite.h"
#include "operator/Answer.h"

namespace tolvarn {

namespace {

bool sameHoles(const std::vector<ListHole>& a, const std::vector<ListHole>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const ListHole& x, const ListHole& y) {
                      return x.at == y.at && x.from == y.from && x.to == y.to;
                    });
}

}  // namespace

ListChangeUnderLock::ListChangeUnderLock(dos::Services& services)
    : services_(services),
      files_(services.files),
      setup_(services),
      beyond_(beyondAsciiOf(services.host)) {}

ExitStatus ListChangeUnderLock::apply(const ChangeAsking& asking) {
  refuseIfAny();
  return underLock(asking);
}

ExitStatus ListChangeUnderLock::apply(const EditedList& edited) {
  edited_ = &edited;
  return underLock([&](const ListLayout&) {
    AskedChange asked{edited.changes, {}};
    for (const std::string& id : edited.changes.held) {
      asked.answers.push_back(shownEntry(id, beyond_) + ": held");
    }
    for (const std::string& id : edited.changes.released) {
      asked.answers.push_back(shownEntry(id, beyond_) + ": released");
    }
    return asked;
  });
}

ExitStatus ListChangeUnderLock::underLock(const ChangeAsking& asking) {
  setup_.read(RunTask::OpenNumberList,
              [&] { name_ = fullFileName(files_, setup_.configuration.numberListPath); });
  dos::Result<std::unique_ptr<dos::HeldLock>> lock = services_.host.lockChanges(
      name_, [&] { tell(files_, name_ + ": waiting for another change of the list to end\n"); });
  if (!lock.ok()) hostFailure("could not be locked for a change", lock.error());
  const dos::Result<dos::ReplaceableFile> state = services_.host.replaceable(name_);
  if (!state.ok()) hostFailure("could not be examined", state.error());
  const bool existed = state.value().exists;
  if (existed) {
    checkReplaceable(state.value());
    refuseIfAny();
    readList();
  } else {
    // A missing list is made as the list of no entries.
    layout_ = emptyListLayout();
    notes_.push_back(name_ + ": there was no list; made with its end marker EOF");
  }
  if (edited_ != nullptr) checkUnchanged(existed);
  AskedChange asked = asking(layout_);
  const EntryChanges& changes = asked.changes;
  answers_ = std::move(asked.answers);
  if (const std::optional<std::string> why = sizeRefusal(layout_, changes)) refuse(*why);
  refuseIfAny();
  // A list without its marker fails every run of a sender not on it: each
  // change gives it one.
  if (!layout_.marker) {
    notes_.push_back(name_ + ": there was no end marker EOF; now there is one after the entries");
  }
  const ListText pieces = withChanges(layout_, changes);
  const std::string changed = textOf(layout_, pieces);
  const bool written = changed != layout_.bytes || converted_ || !existed;
  if (changed != layout_.bytes) checkReadsAsAsked(changed, changes);
  const ListReplacement replacement = replacementOf(original_, layout_, pieces);
  // All that the answer needs is had before the list is replaced.
  std::string out;
  for (const std::string& line : answers_) out += line + "\n";
  for (const std::string& line : notes_) out += line + "\n";
  if (written) replace(replacement.pieces);
  // An answer that ran out of memory is no change either: the list is put
  // back before the option fails.
  ExitStatus answered = ExitStatus::Failed;
  bool outOfMemory = false;
  try {
    answered = answer(files_, out);
  } catch (const std::bad_alloc&) {
    outOfMemory = true;
  }
  if (answered == ExitStatus::Failed && written) putBack(existed, replacement.putBack);
  if (outOfMemory) throw std::bad_alloc();
  return answered;
}

// An answer that was not written is no change: the list is put back as it
// was, under the same lock, made from the new one.
void ListChangeUnderLock::putBack(bool existed, const std::vector<dos::FilePiece>& pieces) {
  const dos::Result<void> done =
      existed ? services_.host.replaceFile(name_, pieces) : files_.remove(name_);
  tell(files_, name_ + (done.ok() ? " was not changed\n"
                                  : " was changed, and could not be put back (DOS error " +
                                        std::to_string(done.error().code) + ")\n"));
}

// The new list read as a run will read it: the entries it compares must
// be those of the old list, the released ones gone and each held one
// there once, and it must end at its marker or the last item a run reads.
// A change after which a run reads otherwise (behind a quote left open)
// is refused.
void ListChangeUnderLock::checkReadsAsAsked(const std::string& changed,
                                            const EntryChanges& changes) {
  ListLayout after;
  setup_.read(RunTask::MatchNumberList,
              [&] { after = listLayoutOfText(setup_.channels(), services_.host, changed); });
  std::vector<std::string> found = entriesOf(after);
  std::sort(found.begin(), found.end());
  const bool ends =
      after.marker || after.items.size() >= static_cast<std::size_t>(MaxNumberListItems);
  if (ends && found == entriesAfter(layout_, changes)) return;
  refuse(name_ + ": with this change a run would read other entries than those asked for " +
         "(as behind a quote that is not closed); tolvarn --list shows how a run reads the " +
         "list now");
  refuseIfAny();
}

// The list must be the one the copy was made from, or the edit would undo
// what another change made meanwhile.
void ListChangeUnderLock::checkUnchanged(bool exists) {
  const ListLayout& made = edited_->layout;
  if (exists == edited_->existed &&
      (!exists || (layout_.bytes == made.bytes && sameHoles(layout_.holes, made.holes) &&
                   layout_.size == made.size))) {
    return;
  }
  if (edited_->keepCopy) edited_->keepCopy();
  failOption(files_, name_ +
                         " changed while it was edited; nothing was written, and the edited "
                         "copy is kept as " +
                         edited_->copyPath + "\n");
}

void ListChangeUnderLock::refuseIfAny() {
  if (refusals_.empty()) return;
  std::string text;
  for (const std::string& why : refusals_) text += "refused: " + why + "\ntolvarn: ";
  failOption(files_, text + "nothing was changed\n");
}

void ListChangeUnderLock::hostFailure(const std::string& what, const dos::Error& error) {
  failOption(files_, name_ + " " + what + " (DOS error " + std::to_string(error.code) +
                         "); nothing was changed\n");
}

void ListChangeUnderLock::checkReplaceable(const dos::ReplaceableFile& file) {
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
void ListChangeUnderLock::readList() {
  layout_ = readListLayout(setup_);
  original_ = layout_;
  // An edit's copy was made from a list with CR LF: one without is another list.
  if (edited_ || !withoutCarriageReturns(layout_.bytes) || layout_.bytes.empty()) return;
  const std::string converted = withCarriageReturns(layout_.bytes);
  setup_.read(RunTask::MatchNumberList,
              [&] { layout_ = listLayoutOfText(setup_.channels(), services_.host, converted); });
  // All of the converted text goes in front of what no change touches.
  layout_.bytes = converted;
  layout_.holes = holesWithCarriageReturns(original_);
  converted_ = true;
  notes_.push_back(name_ +
                   ": its lines ended in LF alone, which a run reads as one item; "
                   "now they end in CR LF");
}

void ListChangeUnderLock::replace(const std::vector<dos::FilePiece>& pieces) {
  const dos::Result<void> done = services_.host.replaceFile(name_, pieces);
  if (!done.ok()) hostFailure("could not be replaced", done.error());
}

ListLayout readListLayout(SetupReading& setup) {
  ListLayout layout;
  std::optional<ErrorNumber> failed = setup.attempt(
      RunTask::OpenNumberList, [&] { openNumberList(setup.channels(), setup.configuration); });
  if (!failed) {
    failed =
        setup.attempt(RunTask::MatchNumberList, [&] { layout = listLayout(setup.channels()); });
  }
  // Closed before the list is replaced, as Windows would not rename it open.
  setup.closeFiles();
  if (failed) setup.fail(*failed);
  return layout;
}

ExitStatus applyEditedList(dos::Services& services, const EditedList& edited) {
  ListChangeUnderLock change(services);
  readConfigurationOf(change.setup());
  return change.apply(edited);
}

}  // namespace tolvarn
