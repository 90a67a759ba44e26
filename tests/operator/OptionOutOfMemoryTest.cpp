// Options that run out of memory. The host cannot run out on demand, so
// this test program's own allocation function refuses one block, the n-th
// asked for while a test counts: every n of an option's run in turn, so
// that each place that asks for memory is met once.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <ostream>

#include "operator/Answer.h"
#include "operator/HoldReleaseOption.h"
#include "operator/ListOption.h"
#include "operator/SummaryOption.h"
#include "support/ChangeHost.h"
#include "support/FixedClock.h"
#include "support/MemoryFileSystem.h"
#include "support/RunDoubles.h"

namespace {
bool counting = false;
std::size_t asked = 0;    // blocks asked for since counting began
std::size_t refused = 0;  // the one refused; 0: none
}  // namespace

void* operator new(std::size_t size) {
  if (counting && ++asked == refused) throw std::bad_alloc();
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
// The blocks come from malloc above, so free is their pair; GCC cannot see that.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
#pragma GCC diagnostic pop

namespace tolvarn::test {
namespace {

using ::testing::HasSubstr;

const std::string List = "+4930111\r\n+4930222\r\nEOF\r\nafter the marker\r\n";
const std::string ListName = "C:\\NUMBERS.TXT";
const std::string Log =
    "Fax received at 09:26:53 on 12-21-2026 from +4930111 was forwarded\r\n"
    "Fax received at 10:00:00 on 12-22-2026 from +4930333 was not forwarded\r\n";

struct OptionSetup {
  MemoryFileSystem files;
  NoDisplay display;
  ScriptedKeyboard keyboard;
  FixedClock clock;
  ReportedVersion process;
  ChangeHost host{files};
  dos::Services services{files, display, keyboard, clock, process, host};

  OptionSetup() {
    files.put("C:\\TOLVARN.CFG", "FAXIN.LOG\r\nNUMBERS.TXT\r\nTOLVARN.LOG\r\n");
    files.put(ListName, List);
    files.put("C:\\TOLVARN.LOG", Log);
  }
};

struct OptionCase {
  const char* name;
  ExitStatus (*frontEnd)(dos::Services&);
};
void PrintTo(const OptionCase& option, std::ostream* out) { *out << option.name; }

ExitStatus hold(dos::Services& services) {
  return changeNumberList(services, ListChange::Hold, {"+4930333", "+4930111"});
}
ExitStatus release(dos::Services& services) {
  return changeNumberList(services, ListChange::Release, {"+4930222"});
}
ExitStatus list(dos::Services& services) { return listNumbers(services); }
ExitStatus summary(dos::Services& services) { return summariseLog(services, SummaryRequest{}); }

const OptionCase Options[] = {
    {"--hold", hold}, {"--release", release}, {"--list", list}, {"--summary", summary}};

// The option run with the n-th block refused (0: none): its status, the
// blocks it asked for and what it left.
struct Outcome {
  ExitStatus status;
  std::size_t blocks;
  std::string standardOutput;
  std::string standardError;
  std::string list;
};

// Counts the blocks asked for for as long as it lives, refusing the n-th.
class RefusingBlock {
 public:
  explicit RefusingBlock(std::size_t n) {
    asked = 0;
    refused = n;
    counting = true;
  }
  ~RefusingBlock() { counting = false; }
};

Outcome runRefusing(const OptionCase& option, std::size_t n) {
  OptionSetup setup;
  ExitStatus status;
  {
    RefusingBlock refusing(n);
    status =
        optionStatus(setup.files, option.name, [&] { return option.frontEnd(setup.services); });
  }
  return {status, asked, setup.files.standardOutput, setup.files.standardError,
          setup.files.contents(ListName).value_or("(none)")};
}

class OptionOutOfMemory : public ::testing::TestWithParam<OptionCase> {};

// A refused block fails the option, with its line and the list as it was;
// or, where only a copy's removal went without (the copy stays, as when the
// host will not remove it), the option answers as it does with all of its
// memory; or the summary, which reads the list only for a column, says
// there why. Most refusals end in the dispatch's own line.
TEST_P(OptionOutOfMemory, EachRefusedBlockFailsTheOptionWithALineAndTheListAsItWas) {
  const OptionCase& option = GetParam();
  const Outcome whole = runRefusing(option, 0);
  ASSERT_EQ(whole.status, ExitStatus::Answered) << whole.standardError;
  ASSERT_GT(whole.blocks, 0U);
  const std::string outOfMemory = std::string("tolvarn: ") + option.name +
                                  ": not enough memory (error 7: Out of memory); nothing was done\n";
  std::size_t outOfMemoryLines = 0;
  for (std::size_t n = 1; n <= whole.blocks; ++n) {
    const Outcome failed = runRefusing(option, n);
    const std::string refused = std::string(option.name) + ", block " + std::to_string(n) +
                                " of " + std::to_string(whole.blocks) + " refused";
    if (failed.status == ExitStatus::Answered) {
      // The summary's column of who is on the list says why it cannot tell.
      if (failed.standardOutput != whole.standardOutput) {
        EXPECT_THAT(failed.standardOutput, HasSubstr("(error 7: Out of memory at the number list"))
            << refused;
      }
      EXPECT_EQ(failed.list, whole.list) << refused;
      continue;
    }
    EXPECT_EQ(failed.status, ExitStatus::Failed) << refused;
    if (failed.standardError.ends_with(outOfMemory)) ++outOfMemoryLines;
    EXPECT_TRUE(failed.standardError.starts_with("tolvarn: ") &&
                failed.standardError.ends_with("\n"))
        << refused << ": [" << failed.standardError << "]";
    EXPECT_EQ(failed.list, List) << refused;
  }
  EXPECT_GT(2 * outOfMemoryLines, whole.blocks) << option.name;
}

INSTANTIATE_TEST_SUITE_P(Options, OptionOutOfMemory, ::testing::ValuesIn(Options),
                         [](const auto& info) { return std::string(info.param.name + 2); });

TEST(OptionOutOfMemoryLine, NamesTheOptionAndThatNothingWasDone) {
  MemoryFileSystem files;
  const ExitStatus status =
      optionStatus(files, "--summary", []() -> ExitStatus { throw std::bad_alloc(); });
  EXPECT_EQ(status, ExitStatus::Failed);
  EXPECT_EQ(files.standardError,
            "tolvarn: --summary: not enough memory (error 7: Out of memory); nothing was done\n");
  EXPECT_EQ(files.standardOutput, "");
}

}  // namespace
}  // namespace tolvarn::test
