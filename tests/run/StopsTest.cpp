/*
 * Runs short step sequences through a RunHarness and checks how each run comes to its end: with a
 * chosen exit code, by an error that no trap takes, by a break at a boundary, or before its first
 * step because of the DOS version. The functions ahead of the tests are the sequences. A test sets
 * up the harness's files, keyboard or process, calls execute, and then compares the exit code, the
 * captured output and the counters. Each case builds a fresh harness, so no output or count
 * carries over to the next.
 */
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "errors/RaiseError.h"
#include "support/RunHarness.h"

namespace tolvarn::test {
namespace {

// Whether a text is a stop line: the text, the module, an address of four
// capital hex digits, a colon and four more. Spelt out, as GoogleTest's
// regular expressions on Windows know no character classes.
bool isStopLine(const std::string& line, const std::string& text) {
  const std::string head = "\r\n" + text + " in module TOLVARN1 at address ";
  // The 11 characters after the head are nine of address, such as 1A2B:3C4D, and the closing CR
  // LF. Checking the size first keeps the later substr and compare within the line.
  if (line.size() != head.size() + 11 || line.compare(0, head.size(), head) != 0) return false;
  const std::string address = line.substr(head.size(), 9);
  for (std::size_t i = 0; i < address.size(); ++i) {
    const char c = address[i];
    const bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
    if (i == 4 ? c != ':' : !hex) return false;
  }
  return line.compare(line.size() - 2, 2, "\r\n") == 0;
}

// With the code as a template argument, each instance is a function of Run& alone and fits
// Run::Sequence.
template <int Code>
void endWith(Run& run) {
  run.EndRun(Code);
}

template <ErrorNumber Number>
void raiseUntrapped(Run&) {
  RaiseError(Number);
}

// The break is due at the second boundary, so EndRun is not reached; an exit code of 1 would show
// that the break went unseen.
void breakBetweenSteps(Run& run) {
  run.armTrap();
  run.boundary();
  run.boundary();
  run.EndRun(1);
}

TEST(EndRun, ExitCodeIsTheLowEightBits) {
  struct Case {
    Run::Sequence sequence;
    int exitCode;
  };
  // 258 is 0x102, so its low eight bits leave 2.
  const Case cases[] = {
      {endWith<1>, 1}, {endWith<2>, 2}, {endWith<3>, 3}, {endWith<258>, 2}, {endWith<0>, 0}};
  for (const Case& c : cases) {
    RunHarness harness;
    // With both ends at the console a fatal stop would prompt, so zero keys waited really tells a
    // normal end apart.
    harness.files.inputIsConsole = harness.files.outputIsConsole = true;
    EXPECT_EQ(harness.execute(c.sequence), c.exitCode);
    // A run that ends normally writes nothing of its own and never prompts.
    EXPECT_EQ(harness.files.standardOutput, "");
    EXPECT_EQ(harness.keyboard.keysWaited, 0);
    EXPECT_EQ(harness.process.takenOver, 1);
    EXPECT_EQ(harness.process.givenBack, 1);
  }
}

TEST(FatalStop, LineForARaiseWithNoTrap) {
  struct Case {
    Run::Sequence sequence;
    const char* text;
  };
  // Errors 1 and 255 expect the same fallback text, as neither has a message of its own.
  const Case cases[] = {
      {raiseUntrapped<52>, "Bad file name or number"},
      {raiseUntrapped<61>, "Disk full"},
      {raiseUntrapped<1>, "Unprintable error"},
      {raiseUntrapped<255>, "Unprintable error"},
  };
  for (const Case& c : cases) {
    RunHarness harness;
    EXPECT_EQ(harness.execute(c.sequence), 255);
    EXPECT_TRUE(isStopLine(harness.files.standardOutput, c.text))
        << harness.files.standardOutput;
    EXPECT_EQ(harness.keyboard.keysWaited, 0) << "no prompt when output is redirected";
  }
}

TEST(FatalStop, SameOperationSameAddress) {
  RunHarness first;
  RunHarness second;
  first.execute(raiseUntrapped<52>);
  second.execute(raiseUntrapped<52>);
  // The whole output is compared, address included, so the address must not vary from run to run.
  EXPECT_EQ(first.files.standardOutput, second.files.standardOutput);
}

TEST(FatalStop, PromptsOnlyWhenInputAndOutputAreTheConsole) {
  struct Case {
    bool input;
    bool output;
    bool prompt;
  };
  for (const Case& c : {Case{true, true, true}, Case{true, false, false},
                        Case{false, true, false}, Case{false, false, false}}) {
    RunHarness harness;
    harness.files.inputIsConsole = c.input;
    harness.files.outputIsConsole = c.output;
    EXPECT_EQ(harness.execute(raiseUntrapped<53>), 255);
    const std::string prompt = "\r\nPress any key to return to system\r\n";
    const std::string& out = harness.files.standardOutput;
    // The sizes are unsigned, so the length test must come first or the subtraction would wrap
    // around.
    const bool endsWithPrompt =
        out.size() >= prompt.size() && out.compare(out.size() - prompt.size(), prompt.size(),
                                                   prompt) == 0;
    EXPECT_EQ(endsWithPrompt, c.prompt);
    EXPECT_EQ(harness.keyboard.keysWaited, c.prompt ? 1 : 0);
    // The buffer is emptied before and after the wait.
    EXPECT_EQ(harness.keyboard.flushes, c.prompt ? 2 : 0);
  }
}

TEST(BreakStop, BetweenTwoStepsEndsWithExitCodeZero) {
  for (bool console : {false, true}) {
    RunHarness harness;
    harness.files.inputIsConsole = harness.files.outputIsConsole = console;
    harness.keyboard.breakAtCheck = 2;
    EXPECT_EQ(harness.execute(breakBetweenSteps), 0);
    // The prompt's own leading CR LF ends the break line; without a prompt nothing follows the
    // text.
    const std::string expected =
        console ? "*Break*\r\nPress any key to return to system\r\n" : "*Break*";
    EXPECT_EQ(harness.files.standardOutput, expected);
    EXPECT_EQ(harness.keyboard.checks, 2) << "the run stops at the boundary that saw the break";
    EXPECT_EQ(harness.keyboard.keysWaited, console ? 1 : 0);
    EXPECT_GE(harness.keyboard.flushes, 1) << "the type-ahead buffer is emptied";
  }
}

TEST(StartUp, DosVersionDecidesWhetherTheRunStarts) {
  struct Case {
    int major;
    int minor;
    int exitCode;
    const char* output;
    bool runs;
  };
  // The minor version is a whole number, not a decimal fraction: 2.9 is refused and 2.10 starts.
  // Version 1.25 ends silently with 0.
  const Case cases[] = {
      {1, 25, 0, "", false},
      {2, 0, 255, "\r\nrun-time error R6004\r\n- MS-DOS 2.10 or later required", false},
      {2, 9, 255, "\r\nrun-time error R6004\r\n- MS-DOS 2.10 or later required", false},
      {2, 10, 1, "", true},
      {3, 30, 1, "", true},
      {5, 0, 1, "", true},
  };
  for (const Case& c : cases) {
    RunHarness harness;
    harness.process.version_ = {c.major, c.minor};
    EXPECT_EQ(harness.execute(endWith<1>), c.exitCode) << c.major << "." << c.minor;
    EXPECT_EQ(harness.files.standardOutput, c.output);
    // A refused version must stop the run before it takes the process over.
    EXPECT_EQ(harness.process.takenOver, c.runs ? 1 : 0);
  }
}

}  // namespace
}  // namespace tolvarn::test
