// A received fax's log decides what its sender id holds: any byte. The
// activity log keeps whole lines whatever it is, and the next run's entry
// still lands after it; the number list is matched against the id as read.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ProgramFiles.h"
#include "support/Raised.h"
#include "support/RunBinary.h"
#include "support/RunOutput.h"
#include "support/ScratchDir.h"

namespace tolvarn::test {
namespace {

using ::testing::MatchesRegex;

struct IdCase {
  const char* name;
  std::string id;      // the twelve bytes of the fax log's sender columns
  std::string logged;  // what the activity log shows of them
};

void PrintTo(const IdCase& c, std::ostream* os) { *os << c.name; }

const IdCase idCases[] = {
    {"CarriageReturnLineFeed", std::string("+4631\r\n55019", 12), "+4631??55019"},
    // Reading a text stops at its end-of-file mark: the id is what came before.
    {"EndOfFileMark", std::string("+46315\x1A" "50199", 12), "+46315"},
    // Reading a text passes over NUL: the id's columns take the next byte.
    {"Nul", std::string("+463155\0" "0199", 12), "+4631550199 "},
    {"Escape", std::string("\x1B[2J+4631555", 12), "?[2J+4631555"},
    {"Delete", std::string("+4631555\x7F" "199", 12), "+4631555?199"},
    // Bytes from 80h on are no control bytes: they stay as read.
    {"HighBytes", std::string("+4631555\x80\xFF" "99", 12), "+4631555\x80\xFF" "99"},
};

class SenderIdBytes : public ::testing::TestWithParam<IdCase> {};

TEST_P(SenderIdBytes, TwoRunsLeaveTheHeaderAndTwoWholeEntries) {
  const IdCase& c = GetParam();
  ScratchDir dir;
  dir.write("TOLVARN.CFG", LocalConfiguration);
  dir.write("NUMBERS.TXT", numberList({"+46705550123"}));
  const std::string entry = logEntry(regexQuote(c.logged), true);

  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    dir.write("FAXIN.LOG", faxLog(c.id));
    const BinaryRun result = runTolvarn(dir.path());
    EXPECT_EQ(result.exitCode, 1) << result.output;
  }
  EXPECT_THAT(dir.read("TOLVARN.LOG"), MatchesRegex(LogHeader + entry + entry));
}

INSTANTIATE_TEST_SUITE_P(Ids, SenderIdBytes, ::testing::ValuesIn(idCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The list holds the id with its control byte: the run matches it as read,
// and only the log shows the byte as ?.
TEST(SenderIdBytesMatch, TheListMatchesTheIdAsRead) {
  const std::string id("\x1B[2J+4631555", 12);
  ScratchDir dir;
  dir.write("TOLVARN.CFG", LocalConfiguration);
  dir.write("NUMBERS.TXT", numberList({id}));
  dir.write("FAXIN.LOG", faxLog(id));
  const BinaryRun result = runTolvarn(dir.path());
  EXPECT_EQ(result.exitCode, 2) << result.output;
  EXPECT_THAT(dir.read("TOLVARN.LOG"),
              MatchesRegex(LogHeader + logEntry(regexQuote("?[2J+4631555"), false)));
}

}  // namespace
}  // namespace tolvarn::test
