#include "operator/HoldReleaseOption.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "channels/FullFileName.h"
#include "core/Printable.h"
#include "input/NumberList.h"
#include "list/ListReplacement.h"
#include "list/ListRewrite.h"
#include "operator/Answer.h"
#include "operator/ReadToEnd.h"

namespace tolvarn {

namespace {

constexpr std::string_view StandardInputIds = "-";

// The lines of `text`, each without its line end, blank lines left out (the
// empty id only ever comes as an empty argument).
std::vector<std::string> idLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(from, end - from);
    if (line.ends_with('\r')) line.pop_back();
    if (line.find_first_not_of(" \t") != std::string::npos) lines.push_back(std::move(line));
    from = end + 1;
  }
  return lines;
}

bool sameHoles(const std::vector<ListHole>& a, const std::vector<ListHole>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const ListHole& x, const ListHole& y) {
    return x.at == y.at && x.from == y.from && x.to == y.to;
  });
}

// One change of the number list under its lock: the list read as a run
// reads it, the entries changed as asked, the new list checked to read as
// asked, and written in one replacement. Every failure says why and ends
// the option (OptionFailed) with the list as it was.
class ListChangeRun {
 public:
  explicit ListChangeRun(dos::Services& services)
      : services_(services),
        files_(services.files),
        setup_(services),
        beyond_(beyondAsciiOf(services.host)) {}

  ExitStatus change(ListChange change, const std::vector<std::string>& given) {
    readConfigurationOf(setup_);
    const std::vector<std::string> ids = idsOf(given);
    for (const std::string& id : ids) {
      if (const std::optional<std::string> why = itemRefusal(id)) {
        refuse(shownEntry(id, beyond_) + ": " + *why);
      }
    }
    refuseIfAny();
    return underLock([&] {
      const AskedChanges asked =
          change == ListChange::Hold ? heldIds(layout_, ids) : releasedIds(layout_, ids);
      for (const AskedId& id : asked.asked) {
        const std::string_view done = change == ListChange::Hold ? "held" : "released";
        const std::string_view kept = change == ListChange::Hold ? "already held" : "not held";
        answers_.push_back(shownEntry(id.id, beyond_) + ": " + std::string(id.changed ? done : kept));
      }
      return asked.changes;
    });
  }

  ExitStatus edit(const EditedList& edited) {
    readConfigurationOf(setup_);
    edited_ = &edited;
    return underLock([&] {
      for (const std::string& id : edited.changes.held) {
        answers_.push_back(shownEntry(id, beyond_) + ": held");
      }
      for (const std::string& id : edited.changes.released) {
        answers_.push_back(shownEntry(id, beyond_) + ": released");
      }
      return edited.changes;
    });
  }

 private:
  // The ids in the order given, the lines of standard input for "-".
  std::vector<std::string> idsOf(const std::vector<std::string>& given) {
    std::vector<std::string> ids;
    for (const std::string& id : given) {
      if (id != StandardInputIds) {
        ids.push_back(id);
        continue;
      }
      // Ids after a failed read would be lost unseen: the change is refused whole.
      const dos::Result<std::string> input = readToEnd(files_, dos::StandardInput);
      if (!input.ok()) {
        refuse("standard input could not be read (DOS error " +
               std::to_string(input.error().code) + ")");
        continue;
      }
      for (std::string& line : idLines(input.value())) ids.push_back(std::move(line));
    }
    return ids;
  }

  template <typename Asking>
  ExitStatus underLock(Asking&& asking) {
    setup_.read(RunTask::OpenNumberList,
                [&] { name_ = fullFileName(files_, setup_.configuration.numberListPath); });
    dos::Result<std::unique_ptr<dos::HeldLock>> lock = services_.host.lockChanges(name_, [&] {
      tell(files_, name_ + ": waiting for another change of the list to end\n");
    });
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
    const EntryChanges changes = asking();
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
    if (written) replace(replacement.pieces);
    std::string out;
    for (const std::string& line : answers_) out += line + "\n";
    for (const std::string& line : notes_) out += line + "\n";
    const ExitStatus answered = answer(files_, out);
    if (answered == ExitStatus::Failed && written) putBack(existed, replacement.putBack);
    return answered;
  }

  // An answer that was not written is no change: the list is put back as it
  // was, under the same lock, made from the new one.
  void putBack(bool existed, const std::vector<dos::FilePiece>& pieces) {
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
  void checkReadsAsAsked(const std::string& changed, const EntryChanges& changes) {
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
  void checkUnchanged(bool exists) {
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

  void refuse(std::string why) { refusals_.push_back(std::move(why)); }

  void refuseIfAny() {
    if (refusals_.empty()) return;
    std::string text;
    for (const std::string& why : refusals_) text += "refused: " + why + "\ntolvarn: ";
    failOption(files_, text + "nothing was changed\n");
  }

  [[noreturn]] void hostFailure(const std::string& what, const dos::Error& error) {
    failOption(files_, name_ + " " + what + " (DOS error " + std::to_string(error.code) +
                           "); nothing was changed\n");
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
  void readList() {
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

  void replace(const std::vector<dos::FilePiece>& pieces) {
    const dos::Result<void> done = services_.host.replaceFile(name_, pieces);
    if (!done.ok()) hostFailure("could not be replaced", done.error());
  }

  dos::Services& services_;
  dos::FileSystem& files_;
  SetupReading setup_;
  BeyondAscii beyond_;  // how the answers show an id's letters beyond ASCII
  const EditedList* edited_ = nullptr;  // for an edit: what the copy asks
  std::string name_;
  ListLayout layout_;
  bool converted_ = false;  // an LF list read as the CR LF list it is made
  ListLayout original_;  // the list as it was read, to put back
  std::vector<std::string> answers_;
  std::vector<std::string> notes_;
  std::vector<std::string> refusals_;
};

}  // namespace

ListLayout readListLayout(SetupReading& setup) {
  ListLayout layout;
  std::optional<ErrorNumber> failed = setup.attempt(
      RunTask::OpenNumberList, [&] { openNumberList(setup.channels(), setup.configuration); });
  if (!failed) {
    failed = setup.attempt(RunTask::MatchNumberList, [&] { layout = listLayout(setup.channels()); });
  }
  // Closed before the list is replaced, as Windows would not rename it open.
  setup.closeFiles();
  if (failed) setup.fail(*failed);
  return layout;
}

ExitStatus changeNumberList(dos::Services& services, ListChange change,
                            const std::vector<std::string>& ids) {
  return ListChangeRun(services).change(change, ids);
}

ExitStatus applyEditedList(dos::Services& services, const EditedList& edited) {
  return ListChangeRun(services).edit(edited);
}

}  // namespace tolvarn
