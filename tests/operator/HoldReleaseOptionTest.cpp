// The change of the number list under its lock, on the in-memory drive and
// a double of the host's side (ChangeHost): what is replaced and when, and
// how each refusal and failure of the host leaves the list.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "operator/Answer.h"
#include "operator/HoldReleaseOption.h"
#include "operator/ListChangeUnderLock.h"
#include "support/ChangeHost.h"
#include "support/FixedClock.h"
#include "support/Forwarding.h"
#include "support/MemoryFileSystem.h"
#include "support/RunDoubles.h"

namespace tolvarn::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Two entries, the marker and a line after it: an added number has to go in before EOF, and what
// follows the marker has to come through a change byte for byte.
const std::string List = "+4930111\r\n+4930222\r\nEOF\r\nafter the marker\r\n";
const std::string ListName = "C:\\NUMBERS.TXT";

// Standard output that takes nothing, as a full disk.
class FullOutput : public ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  // Refuses handle StandardOutput alone. Standard error and the files still reach the memory
  // drive, so a test can read the message and the list after the answer has failed.
  bool full = false;
  dos::Result<std::size_t> write(dos::Handle handle, std::span<const std::uint8_t> bytes) override {
    if (full && handle == dos::StandardOutput) return dos::Error::of(61);
    return inner_.write(handle, bytes);
  }
};

// The members are built in the order they stand, and the later ones refer to the earlier: memory
// must come before files and host, and all of them before services.
struct ChangeSetup {
  MemoryFileSystem memory;
  FullOutput files{memory};
  NoDisplay display;
  ScriptedKeyboard keyboard;
  FixedClock clock;
  ReportedVersion process;
  // Works on the memory drive directly, while the services' file calls go through files.
  ChangeHost host{memory};
  dos::Services services{files, display, keyboard, clock, process, host};

  ChangeSetup() {
    memory.put("C:\\TOLVARN.CFG", "FAXIN.LOG\r\nNUMBERS.TXT\r\nTOLVARN.LOG\r\n");
    memory.put(ListName, List);
    // Taken once the drive is filled and before an option runs, so an equal count afterwards shows
    // that the change closed each file it opened.
    standardHandles = memory.openHandles();
  }
  std::size_t standardHandles = 0;
  // Runs the change inside optionStatus, under the option's own name, so the tests see the status
  // and the error lines that this wrapper gives.
  ExitStatus change(ListChange change, std::vector<std::string> ids) {
    const char* name = change == ListChange::Hold ? "--hold" : "--release";
    return optionStatus(files, name, [&] { return changeNumberList(services, change, ids); });
  }
  // A list that is gone reads as "(none)", which fails a comparison with a plain message.
  std::string list() const { return memory.contents(ListName).value_or("(none)"); }
};

TEST(HoldReleaseUnderLock, HoldReplacesTheListOnceUnderTheLock) {
  ChangeSetup setup;
  // One number is new and one is on the list already. Both are answered in the order given, but
  // only +4930333 is added, and the repeated number is no failure.
  EXPECT_EQ(setup.change(ListChange::Hold, {"+4930333", "+4930111"}), ExitStatus::Answered);
  EXPECT_EQ(setup.memory.standardOutput, "+4930333: held\n+4930111: already held\n");
  EXPECT_EQ(setup.list(), "+4930111\r\n+4930222\r\n+4930333\r\nEOF\r\nafter the marker\r\n");
  EXPECT_EQ(setup.host.locksTaken, 1);
  // Holds for exactly one replacement, whose bytes are those now on the drive.
  EXPECT_THAT(setup.host.replaced, ElementsAre(setup.list()));
  EXPECT_TRUE(setup.host.replacedUnderLock);
  EXPECT_FALSE(setup.host.lockHeld);
  EXPECT_EQ(setup.memory.openHandles(), setup.standardHandles);
}

TEST(HoldReleaseUnderLock, NothingToChangeReplacesNothing) {
  ChangeSetup setup;
  // Releasing a number that is not on the list still counts as answered; with no entry to take
  // out, the host is never asked to replace the file.
  EXPECT_EQ(setup.change(ListChange::Release, {"+4930999"}), ExitStatus::Answered);
  EXPECT_EQ(setup.memory.standardOutput, "+4930999: not held\n");
  EXPECT_THAT(setup.host.replaced, IsEmpty());
  EXPECT_EQ(setup.list(), List);
}

TEST(HoldReleaseUnderLock, AMissingListIsMadeWithItsMarker) {
  ChangeSetup setup;
  ASSERT_TRUE(setup.memory.remove(ListName).ok());
  // The number cannot be on a list that does not exist, yet the release succeeds and leaves a file
  // of the marker alone, without entries.
  EXPECT_EQ(setup.change(ListChange::Release, {"+4930111"}), ExitStatus::Answered);
  EXPECT_EQ(setup.list(), "EOF\r\n");
  EXPECT_THAT(setup.memory.standardOutput,
              HasSubstr("C:\\NUMBERS.TXT: there was no list; made with its end marker EOF"));
}

// What the host refuses or fails: a line on standard error, Failed, and the
// list as it was.
TEST(HoldReleaseUnderLock, RefusalsAndHostFailuresChangeNothing) {
  struct Case {
    const char* name;
    std::function<void(ChangeHost&)> arrange;
    // The whole of standard error, compared for equality, so an extra line fails the case too.
    std::string said;
    int replacements;  // tried
  };
  // The rows stop the change at different points: at the lock, at the state of the file, and at
  // the replacement itself. Each expects 0 in host.replaced, the last one too, since a replacement
  // that fails is not recorded there.
  const Case cases[] = {
      {"lock", [](ChangeHost& host) { host.lockFails = 33; },
       "tolvarn: C:\\NUMBERS.TXT could not be locked for a change (DOS error 33); nothing was "
       "changed\n",
       0},
      {"read-only", [](ChangeHost& host) { host.state.readOnly = true; },
       "tolvarn: refused: C:\\NUMBERS.TXT: the list is read-only, and DOS would not write "
       "it\ntolvarn: nothing was changed\n",
       0},
      {"links", [](ChangeHost& host) { host.state.links = 2; },
       "tolvarn: refused: C:\\NUMBERS.TXT: the list has 2 hard links, and a new list in its "
       "place would split them\ntolvarn: nothing was changed\n",
       0},
      {"owner", [](ChangeHost& host) { host.state.ownerKept = false; },
       "tolvarn: refused: C:\\NUMBERS.TXT: this user cannot give a new list the owner, group "
       "and mode of this one\ntolvarn: nothing was changed\n",
       0},
      {"replacement", [](ChangeHost& host) { host.replaceFails = 5; },
       "tolvarn: C:\\NUMBERS.TXT could not be replaced (DOS error 5); nothing was changed\n", 0},
  };
  for (const Case& c : cases) {
    // A new drive and host for each row, so that no arranged failure, message or open handle
    // carries over to the next.
    ChangeSetup setup;
    c.arrange(setup.host);
    EXPECT_EQ(setup.change(ListChange::Hold, {"+4930333"}), ExitStatus::Failed) << c.name;
    EXPECT_EQ(setup.memory.standardError, c.said) << c.name;
    EXPECT_EQ(setup.memory.standardOutput, "") << c.name;
    EXPECT_EQ(setup.list(), List) << c.name;
    EXPECT_EQ(static_cast<int>(setup.host.replaced.size()), c.replacements) << c.name;
    // Applies to the rows that got the lock as well: a refusal after locking must still release
    // it.
    EXPECT_FALSE(setup.host.lockHeld) << c.name;
    EXPECT_EQ(setup.memory.openHandles(), setup.standardHandles) << c.name;
  }
}

// An answer that does not go out is no change: the list is put back, under
// the same lock.
TEST(HoldReleaseUnderLock, AnAnswerNotWrittenPutsTheListBack) {
  // The same two ids make one real change either way: Hold adds +4930333 and finds +4930111 there,
  // Release takes out +4930111 and does not find +4930333. Without a real change there would be
  // nothing to put back.
  for (const ListChange change : {ListChange::Hold, ListChange::Release}) {
    ChangeSetup setup;
    setup.files.full = true;
    EXPECT_EQ(setup.change(change, {"+4930111", "+4930333"}), ExitStatus::Failed);
    // Stops the test here on any other count, as the next lines index both entries: first the
    // changed list, then the old bytes.
    ASSERT_EQ(setup.host.replaced.size(), 2U);
    EXPECT_NE(setup.host.replaced[0], List);
    EXPECT_EQ(setup.host.replaced[1], List);
    EXPECT_TRUE(setup.host.replacedUnderLock);
    EXPECT_EQ(setup.list(), List);
    EXPECT_THAT(setup.memory.standardError,
                HasSubstr("standard output did not take the whole answer"));
    EXPECT_THAT(setup.memory.standardError,
                HasSubstr("tolvarn: C:\\NUMBERS.TXT was not changed\n"));
  }
}

TEST(HoldReleaseUnderLock, OverTheEntriesARunReadsIsRefusedBeforeTheLockIsUsed) {
  ChangeSetup setup;
  std::string list;
  // Gives +491000 to +491498, none of them equal to the ids held below. With 499 entries, two more
  // make 501 and are refused, while one more makes exactly 500.
  for (int i = 0; i < 499; ++i) list += "+49" + std::to_string(1000 + i) + "\r\n";
  setup.memory.put(ListName, list + "EOF\r\n");
  EXPECT_EQ(setup.change(ListChange::Hold, {"+4930333", "+4930444"}), ExitStatus::Failed);
  EXPECT_EQ(setup.memory.standardError,
            "tolvarn: refused: the list would hold 501 entries; a run reads no more than 500\n"
            "tolvarn: nothing was changed\n");
  EXPECT_THAT(setup.host.replaced, IsEmpty());
  // The limit itself is allowed. This also relies on the refusal above having left the list at 499
  // entries.
  EXPECT_EQ(setup.change(ListChange::Hold, {"+4930333"}), ExitStatus::Answered);
}

// The edit is applied only while the list holds the bytes its copy was made from.
TEST(HoldReleaseUnderLock, AnEditOfAListChangedMeanwhileWritesNothing) {
  ChangeSetup setup;
  setup.memory.put(ListName, "+4930111\r\nEOF\r\n");
  EditedList edited;
  // As long as the list on the drive, 15 bytes each, and different only in the digits: comparing
  // sizes alone would not notice the change.
  edited.layout.bytes = "+4930999\r\nEOF\r\n";
  edited.layout.size = edited.layout.bytes.size();
  // A number the drive's list lacks, so the edit does have something to write, and only the
  // changed bytes hold it back.
  edited.changes.held = {"+4930333"};
  edited.copyPath = "the copy";
  bool kept = false;
  // Records that the copy was asked to be kept; otherwise the user's edit would be lost along with
  // the refused change.
  edited.keepCopy = [&] { kept = true; };
  EXPECT_EQ(
      optionStatus(setup.files, "--edit", [&] { return applyEditedList(setup.services, edited); }),
      ExitStatus::Failed);
  EXPECT_TRUE(kept);
  EXPECT_THAT(setup.host.replaced, IsEmpty());
  EXPECT_EQ(setup.memory.standardError,
            "tolvarn: C:\\NUMBERS.TXT changed while it was edited; nothing was written, and the "
            "edited copy is kept as the copy\n");
}

}  // namespace
}  // namespace tolvarn::test
