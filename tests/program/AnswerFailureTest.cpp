// Every option answers the same way when standard output takes nothing (a
// full disk): one line on standard error that says so, exit 3, and for the
// options that change the list, the list as it was.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "operator/OptionTable.h"
#include "support/RunBinary.h"
#include "support/ScratchDir.h"

namespace tolvarn::test {
namespace {

using ::testing::HasSubstr;

const std::string List = "+46087654321\r\nEOF\r\n";

void writeSetup(const ScratchDir& dir) {
  dir.write("TOLVARN.CFG", "FAXIN.LOG\r\nNUMBERS.TXT\r\nTOLVARN.LOG\r\n");
  dir.write("NUMBERS.TXT", List);
  dir.write("TOLVARN.LOG", "");
}

// The words that make the option answer: an id to change, for those that
// take ids.
std::vector<std::string> wordsFor(const OptionRow& row) {
  std::vector<std::string> words{std::string(row.name)};
  if (row.operands == Operands::Ids) words.emplace_back("+46700000001");
  return words;
}

TEST(AnswerIntoAFullDisk, EveryOptionSaysSoAndFails) {
  for (const OptionRow& row : optionTable()) {
    if (row.modifier) continue;
    ScratchDir dir;
    writeSetup(dir);
    std::vector<std::string> argv{"sh", "-c", "exec \"$@\" 2>&1 >/dev/full", "sh",
                                  tolvarnBinary()};
    for (const std::string& word : wordsFor(row)) argv.push_back(word);
    if (!row.needs.terminal.empty()) {
      // A terminal on standard input, and an editor that saves the copy as
      // it was given: the answer is "no change".
      argv = {"script", "-qec",
              "VISUAL=true exec '" + tolvarnBinary() + "' " + std::string(row.name) +
                  " 2>&1 >/dev/full",
              "/dev/null"};
    }
    const BinaryRun run = runProgram(argv, dir.path());
    EXPECT_EQ(run.exitCode, 3) << row.name << ": " << run.output;
    EXPECT_THAT(run.output, HasSubstr("standard output did not take the whole answer"))
        << row.name;
    EXPECT_EQ(dir.read("NUMBERS.TXT"), List) << row.name;
  }
}

}  // namespace
}  // namespace tolvarn::test
