// The version, DOS's break checking, the clock, the keyboard and the
// command tail.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeDos.h"
#include "dos/msdos/Clock.h"
#include "dos/msdos/CommandLine.h"
#include "dos/msdos/Environment.h"
#include "dos/msdos/Keyboard.h"
#include "dos/msdos/Process.h"

namespace tolvarn::dos::msdos {
namespace {

using fake::FakeDos;

TEST(Version, FromFunction30h) {
  EXPECT_EQ(versionOf(0x0000).major, 1);  // DOS 1 leaves AL 0
  // AL holds the major and AH the minor number, in binary: 0x0A02 is 2.10, and 0x1606 below is
  // 6.22 because 0x16 is 22.
  const Version old = versionOf(0x0A02);
  EXPECT_EQ(old.major, 2);
  EXPECT_EQ(old.minor, 10);
  FakeDos dos;
  dos.version = 0x1606;
  MsdosProcess process;
  EXPECT_EQ(process.version().major, 6);
  EXPECT_EQ(process.version().minor, 22);
}

TEST(BreakChecking, OffForTheRunAndBackAsItWas) {
  // Both starting states are tried, as a giveBack that simply turned checking on would pass with 1
  // alone.
  for (std::uint8_t before : {0, 1}) {
    FakeDos dos;
    dos.breakChecking = before;
    MsdosProcess process;
    process.takeOver();
    EXPECT_EQ(dos.breakChecking, 0);
    process.keepBreakNoted();
    process.giveBack();
    EXPECT_EQ(dos.breakChecking, before);
    // A second giveBack must leave the setting alone, so it may be called again at the end of a
    // run without harm.
    process.giveBack();
    EXPECT_EQ(dos.breakChecking, before);
  }
}

TEST(Clock, TheFieldsOfFunctions2Ahand2Ch) {
  FakeDos dos;
  MsdosClock clock;
  const Date date = clock.date();
  EXPECT_EQ(date.year, 1999);
  EXPECT_EQ(date.month, 12);
  EXPECT_EQ(date.day, 31);
  const Time time = clock.time();
  EXPECT_EQ(time.hour, 23);
  EXPECT_EQ(time.minute, 59);
  EXPECT_EQ(time.second, 58);
  EXPECT_EQ(time.hundredths, 7);
  dosrt_registers regs{};
  regs.ecx = 2107;
  // DH is the month and DL the day: 0x0C is 12 and 0x1F is 31. The year comes whole in CX.
  regs.edx = 0x0C1F;
  EXPECT_EQ(dateOf(regs).year, 2107);
  EXPECT_EQ(dateOf(regs).month, 12);
  EXPECT_EQ(dateOf(regs).day, 31);
}

TEST(Keyboard, FlushEmptiesTheBufferAndWaitTakesOneKey) {
  FakeDos dos;
  BreakWatch breaks;
  MsdosKeyboard keyboard(breaks);
  dos.pressKey(0x1E61);
  dos.pressKey(0x0000);  // the BIOS's mark of a Ctrl+Break
  keyboard.flush();
  int idles = 0;
  // The key arrives at the third idle call. Had flush left either earlier key in the buffer,
  // waitKey would have returned sooner and the count would be below 3.
  dos.onIdle = [&] {
    if (++idles == 3) dos.pressKey(0x2E03);  // Ctrl+C: a key like any other
  };
  keyboard.waitKey();
  EXPECT_EQ(idles, 3);
  // Neither the flushed break mark nor Ctrl+C read as a key may count as a break.
  EXPECT_FALSE(keyboard.takeBreak());
}

TEST(Keyboard, ABreakEndsTheWaitAndIsTakenOnce) {
  FakeDos dos;
  BreakWatch breaks;
  MsdosKeyboard keyboard(breaks);
  // No key is pressed in this test, so the break is the one thing that can end the wait. Taking it
  // clears it, and the second takeBreak finds none.
  dos.onIdle = [&] { dos.breakNoted = true; };
  keyboard.waitKey();
  EXPECT_TRUE(keyboard.takeBreak());
  EXPECT_FALSE(keyboard.takeBreak());
}

TEST(CommandTail, SplitAtBlanksAndTabsWithQuotesKeepingThem) {
  EXPECT_EQ(argumentsOfTail(" --hold  12345\t--list"),
            (std::vector<std::string>{"--hold", "12345", "--list"}));
  EXPECT_EQ(argumentsOfTail(" --hold \"+49 30 1234\" x"),
            (std::vector<std::string>{"--hold", "+49 30 1234", "x"}));
  // An empty pair of quotes is an argument of its own, while blanks alone make none. A carriage
  // return ends the tail, and what follows it is ignored.
  EXPECT_EQ(argumentsOfTail(" \"\""), (std::vector<std::string>{""}));
  EXPECT_EQ(argumentsOfTail(" a\rb"), (std::vector<std::string>{"a"}));
  EXPECT_TRUE(argumentsOfTail("").empty());
}

TEST(CommandTail, ReadFromThePsp) {
  FakeDos dos;
  // The literal is split because a hex escape runs on over the letters b and e, which are hex
  // digits too. The byte 0x84 must reach the argument unchanged.
  dos.setCommandTail(" --summary \x84" "ber");
  const ProgramArguments arguments = pspArguments();
  EXPECT_EQ(arguments.values, (std::vector<std::string>{"--summary", "\x84" "ber"}));
  EXPECT_FALSE(arguments.inexact);
}

TEST(Environment, VariablesOfTheBlock) {
  using namespace std::string_view_literals;
  // The sv suffix keeps the NULs inside the block; a plain C string would end at the first one.
  // Names match in any case but whole, so "PAT" does not find PATH, and an empty value differs
  // from an absent variable.
  const std::string_view block = "PATH=C:\\DOS\0temp=C:\\T\0EMPTY=\0\0TEMP=late\0"sv;
  EXPECT_EQ(variableIn(block, "PATH"), "C:\\DOS");
  EXPECT_EQ(variableIn(block, "TEMP"), "C:\\T");
  EXPECT_EQ(variableIn(block, "EMPTY"), "");
  EXPECT_FALSE(variableIn(block, "PAT"));
  FakeDos dos;
  dos.setEnvironment({"COMSPEC=C:\\COMMAND.COM"});
  EXPECT_EQ(environmentVariable("comspec"), "C:\\COMMAND.COM");
  EXPECT_FALSE(environmentVariable("PATH"));
}

}  // namespace
}  // namespace tolvarn::dos::msdos
