// Memory that cannot be had. The host cannot run out on demand, so this
// test program's own allocation function refuses every block of at least a
// given size while a test asks it to.

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <stdexcept>

#include "channels/ChannelTable.h"
#include "run/RunSequence.h"
#include "support/ProgramFiles.h"
#include "support/RunHarness.h"
#include "support/TestDrive.h"

namespace {
std::size_t refusedFrom = 0;  // 0: every block is given
}  // namespace

void* operator new(std::size_t size) {
  if (refusedFrom != 0 && size >= refusedFrom) throw std::bad_alloc();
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

// Refuses blocks as large as a channel and its buffer for as long as it lives.
class NoRoomForChannels {
 public:
  NoRoomForChannels() { refusedFrom = sizeof(Channel); }
  ~NoRoomForChannels() { refusedFrom = 0; }
};

TEST(OutOfMemory, NoRoomForAChannelIsErrorSevenInTheTrap) {
  TestDrive scratch(DriveKind::Host);
  scratch.write("TOLVARN.CFG", LocalConfiguration);
  scratch.write("FAXIN.LOG", "fax\r\n");
  scratch.write("NUMBERS.TXT", numberList({}));
  RunHarness harness;

  int exitCode;
  {
    NoRoomForChannels refused;
    exitCode = harness.execute(runSequence);
  }
  EXPECT_EQ(exitCode, 3);
  const std::string& shown = harness.files.standardOutput;
  EXPECT_NE(shown.find("Out of Memory ERROR\r\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("EXITING WITH ERRORLEVEL 3\r\n"), std::string::npos) << shown;
  EXPECT_TRUE(scratch.exists("FAXIN.LOG"));
  EXPECT_FALSE(scratch.exists("TOLVARN.LOG"));
}

void throwsALibraryFault(Run& run) {
  run.armTrap();
  throw std::length_error("a fault of the program itself");
}

TEST(OutOfMemory, AnyOtherFaultThatEscapesIsTheFatalStop) {
  RunHarness harness;
  EXPECT_EQ(harness.execute(throwsALibraryFault), 255);
  EXPECT_EQ(harness.files.standardOutput,
            "\r\nInternal error in module TOLVARN1 at address 0000:0000\r\n");
  EXPECT_EQ(harness.process.givenBack, 1);
}

}  // namespace
}  // namespace tolvarn::test
