// An activity log that years of faxes have made large: positions past what
// 32 bits hold. A sparse file gives the size without the disk space.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "support/ProgramFiles.h"
#include "support/RunBinary.h"
#include "support/ScratchDir.h"

namespace tolvarn::test {
namespace {

// Starts the program on an activity log whose last entry begins at 3 GiB and checks that one new
// entry lands directly after it. The file's size shows how much was added, and a read at that
// offset shows the old entry intact with the new one behind it.
TEST(LargeLog, AThreeGigabyteLogIsAppendedToAtItsEnd) {
  ScratchDir dir;
  dir.write("TOLVARN.CFG", LocalConfiguration);
  dir.write("NUMBERS.TXT", numberList({}));
  dir.write("FAXIN.LOG", faxLog("+46705550123"));
  const std::string last = "the last entry before this run\r\n";
  // The shift is done in off_t because 3 << 30 is 3221225472, more than the 2147483647 that a
  // signed 32-bit int holds.
  const off_t holeEnd = off_t{3} << 30;
  const int log = ::open((dir / "TOLVARN.LOG").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(log, 0);
  ASSERT_EQ(::pwrite(log, last.data(), last.size(), holeEnd), static_cast<ssize_t>(last.size()));
  ::close(log);

  const BinaryRun run = runTolvarn(dir.path());
  EXPECT_EQ(run.exitCode, 1) << run.output;

  struct stat status {};
  ASSERT_EQ(::stat((dir / "TOLVARN.LOG").c_str(), &status), 0);
  const std::string entryEnd = " from +46705550123 was forwarded\r\n";
  // Only the length of this text is used: the time and date differ from run to run, but their
  // widths do not.
  const std::string tailShape = "Fax received at HH:MM:SS on MM-DD-YYYY" + entryEnd;
  const off_t before = holeEnd + static_cast<off_t>(last.size());
  EXPECT_EQ(status.st_size, before + static_cast<off_t>(tailShape.size()));

  const int reader = ::open((dir / "TOLVARN.LOG").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  std::string tail(last.size() + tailShape.size(), '\0');
  ASSERT_EQ(::pread(reader, tail.data(), tail.size(), holeEnd),
            static_cast<ssize_t>(tail.size()));
  ::close(reader);
  // The last old entry comes first in the buffer, so an append that began too early would show
  // here.
  EXPECT_EQ(tail.substr(0, last.size()), last);
  EXPECT_EQ(tail.substr(last.size(), 16), "Fax received at ");
  EXPECT_EQ(tail.substr(tail.size() - entryEnd.size()), entryEnd);
  EXPECT_FALSE(dir.exists("FAXIN.LOG"));
}

}  // namespace
}  // namespace tolvarn::test
