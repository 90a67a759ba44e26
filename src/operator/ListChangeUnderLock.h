#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/ExitStatus.h"
#include "core/Printable.h"
#include "dos/Services.h"
#include "list/EntryChanges.h"
#include "list/ListLayout.h"
#include "operator/SetupReading.h"

namespace tolvarn {

// The list named by the configuration read as a run reads it, and closed;
// a failure ends the option (OptionFailed) once its line is written.
ListLayout readListLayout(SetupReading& setup);

// What a change asks of the list once it is read under the lock: the
// entries to hold and release, and a line for each id asked for.
struct AskedChange {
  EntryChanges changes;
  std::vector<std::string> answers;
};
using ChangeAsking = std::function<AskedChange(const ListLayout& list)>;

// What an edit of the list asks: the entries to hold and to release, found
// by comparing the edited copy with the list's bytes it was made from.
struct EditedList {
  bool existed = true;
  ListLayout layout;  // the list the copy was made from
  EntryChanges changes;
  std::string copyPath;  // shown should the list have changed meanwhile
  // Keeps the copy when the list changed meanwhile: it is all that is left
  // of the edit.
  std::function<void()> keepCopy;
};

// One change of the number list, for --hold, --release and --edit: under
// the lock that serialises changes, the list read as a run reads it, the
// entries changed as asked, the new list checked to read as asked, and
// written in one replacement; one line per id on standard output. Every
// refusal and failure says why on standard error and ends the option
// (OptionFailed) with the list as it was; an answer that is not written
// puts the list back.
class ListChangeUnderLock {
 public:
  explicit ListChangeUnderLock(dos::Services& services);

  // The setup, read first: the configuration names the list.
  SetupReading& setup() { return setup_; }
  // How the answers show an id's letters beyond ASCII.
  BeyondAscii beyond() const { return beyond_; }
  // A reason to change nothing, found before the list is read; each is
  // told once the change is refused.
  void refuse(std::string why) { refusals_.push_back(std::move(why)); }

  ExitStatus apply(const ChangeAsking& asking);
  // An edit: under the lock, the list must still hold the bytes the copy
  // was made from, or nothing is written.
  ExitStatus apply(const EditedList& edited);

 private:
  ExitStatus underLock(const ChangeAsking& asking);
  void putBack(bool existed, const std::vector<dos::FilePiece>& pieces);
  void checkReadsAsAsked(const std::string& changed, const EntryChanges& changes);
  void checkUnchanged(bool exists);
  void refuseIfAny();
  [[noreturn]] void hostFailure(const std::string& what, const dos::Error& error);
  void checkReplaceable(const dos::ReplaceableFile& file);
  void readList();
  void replace(const std::vector<dos::FilePiece>& pieces);

  dos::Services& services_;
  dos::FileSystem& files_;
  SetupReading setup_;
  BeyondAscii beyond_;
  const EditedList* edited_ = nullptr;  // for an edit: what the copy asks
  std::string name_;
  ListLayout layout_;
  bool converted_ = false;  // an LF list read as the CR LF list it is made
  ListLayout original_;     // the list as it was read, to put back
  std::vector<std::string> answers_;
  std::vector<std::string> notes_;
  std::vector<std::string> refusals_;
};

// tolvarn --edit's change: the configuration read again, then the edit
// applied as --hold and --release apply theirs.
ExitStatus applyEditedList(dos::Services& services, const EditedList& edited);

}  // namespace tolvarn
