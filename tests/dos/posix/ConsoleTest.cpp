/*
 * Draws through a console on one end of a pseudo-terminal and compares the exact bytes that arrive
 * at the other. A Screen turns report lines, items and colours into console calls, while a
 * recorder takes the place of standard output. Reading the bytes also removes them, so a test that
 * drops one result starts its next comparison from nothing. The last test uses a pipe to show what
 * happens without a terminal.
 */
#include "dos/posix/Console.h"

#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "dos/posix/FileSystem.h"
#include "output/ConsoleReport.h"
#include "output/Screen.h"
#include "support/RecordingConsole.h"

namespace tolvarn::dos::posix {
namespace {

// A pseudo-terminal of a given size in raw mode, so that what the console
// sends arrives unchanged at the other end.
class Pty {
 public:
  // A step that fails returns early and leaves terminal_ at -1; ok() then says so, and the fixture
  // skips its tests. The other end has to be granted and unlocked before it can be opened by name.
  Pty(int columns, int rows) {
    // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test
    // process.
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    terminal_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
    if (terminal_ < 0) return;
    termios mode{};
    tcgetattr(terminal_, &mode);
    // Without raw mode the terminal would turn each line feed into a carriage return and line
    // feed, so "\r\n" would arrive as "\r\r\n".
    cfmakeraw(&mode);
    tcsetattr(terminal_, TCSANOW, &mode);
    winsize window{};
    window.ws_col = static_cast<unsigned short>(columns);
    window.ws_row = static_cast<unsigned short>(rows);
    ioctl(terminal_, TIOCSWINSZ, &window);
  }
  ~Pty() {
    if (terminal_ >= 0) close(terminal_);
    if (master_ >= 0) close(master_);
  }
  bool ok() const { return terminal_ >= 0; }
  int terminal() const { return terminal_; }

  // Everything sent so far.
  std::string received() {
    std::string bytes;
    pollfd ready{master_, POLLIN, 0};
    // Takes 50 ms without new bytes as the end, so even an empty answer costs that wait. What is
    // read is gone from the terminal, and the next call returns only what came later.
    while (poll(&ready, 1, 50) == 1 && (ready.revents & POLLIN)) {
      char chunk[4096];
      const ssize_t n = read(master_, chunk, sizeof chunk);
      if (n <= 0) break;
      bytes.append(chunk, static_cast<std::size_t>(n));
    }
    return bytes;
  }

 private:
  int master_ = -1;
  int terminal_ = -1;
};

// NO_COLOR as a test needs it, put back afterwards.
class NoColor {
 public:
  explicit NoColor(const char* value) {
    // The value is copied at once because setenv and unsetenv may invalidate the pointer. had_
    // tells a variable that was set but empty from one that was not set, which a saved empty text
    // could not.
    if (const char* old = std::getenv("NO_COLOR")) saved_ = old, had_ = true;
    if (value) {
      setenv("NO_COLOR", value, 1);
    } else {
      unsetenv("NO_COLOR");
    }
  }
  ~NoColor() {
    if (had_) {
      setenv("NO_COLOR", saved_.c_str(), 1);
    } else {
      unsetenv("NO_COLOR");
    }
  }

 private:
  std::string saved_;
  bool had_ = false;
};

class PosixConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping in SetUp also keeps the test body from running, so the tests may use the terminal
    // without asking again.
    if (!pty.ok()) GTEST_SKIP() << "no pseudo-terminal";
  }

  Pty pty{80, 25};
  PosixFileSystem host;
  test::StandardOutputRecorder files{host};
};

// The window cleared: the scroll region set, the rendition made known, the
// window erased from its last cell up, the cursor home.
const std::string Cleared = "\x1b[1;24r\x1b[0;37;40m\x1b[24;80H\x1b[1J\x1b[H";
// Esc 7 and Esc 8 save and restore the cursor, because resetting the scroll region moves it home.
// The literals are split since a hex escape takes in every hex digit that follows, and the 7 or 8
// would become part of it.
const std::string Released = "\x1b" "7\x1b[r\x1b" "8";

TEST_F(PosixConsoleTest, DrawsMatchReportInFewestBytes) {
  NoColor colors(nullptr);
  PosixConsole console(pty.terminal());
  Screen screen(console, files, true);
  screen.clearScreen();
  showMatchReport(screen);
  console.release();
  EXPECT_EQ(pty.received(), Cleared +
                                "\x1b[93mMATCH DETECTED\r\n"
                                " \r\n"
                                "\x1b[94mTOLVARN V1.00 beta\r\n"
                                "Fax forwarding filter - TOLVARN developers\r\n"
                                " \r\n"
                                "\x1b[91mEXITING WITH ERRORLEVEL 2\r\n"
                                "\x1b[97m" +
                                Released);
  // Nothing may reach standard output while the screen draws on the terminal, or the report would
  // appear twice.
  EXPECT_EQ(files.writes, 0);
}

TEST_F(PosixConsoleTest, NoColorSendsNoColourButSamePlaces) {
  NoColor noColor("1");
  PosixConsole console(pty.terminal());
  Screen screen(console, files, true);
  screen.clearScreen();
  showNoMatchHead(screen);
  // Colour 30 is 16 + 14, blinking yellow. Without colours the blink is still sent, as Esc[5m, and
  // only the yellow is dropped.
  screen.setColor(30);
  screen.showLine("blinks");
  console.release();
  EXPECT_EQ(pty.received(),
            "\x1b[1;24r\x1b[24;80H\x1b[1J\x1b[HNO MATCH DETECTED\r\n\x1b[5mblinks\r\n" +
                Released);
}

TEST_F(PosixConsoleTest, EmptyNoColorKeepsColours) {
  NoColor empty("");
  PosixConsole console(pty.terminal());
  Screen screen(console, files, true);
  screen.clearScreen();
  EXPECT_EQ(pty.received(), Cleared);
}

TEST_F(PosixConsoleTest, BlinkingTurnsOnAndOffWithColour) {
  NoColor colors(nullptr);
  PosixConsole console(pty.terminal());
  Screen screen(console, files, true);
  screen.clearScreen();
  // Throws away the bytes of the clearing, so the next comparison sees only what follows.
  pty.received();
  screen.setColor(30);
  screen.showLine("x");
  // From 30 to 14 only the blink changes, so Esc[25m is sent alone and the yellow is not repeated.
  screen.setColor(14);
  EXPECT_EQ(pty.received(), "\x1b[5;93mx\r\n\x1b[25m");
}

struct PaletteCase {
  int color;
  const char* sequence;
};

// Joins the terminal fixture with a parameter, so each colour gets a new pseudo-terminal and is
// skipped without one.
class PosixConsolePalette : public PosixConsoleTest,
                            public ::testing::WithParamInterface<PaletteCase> {};

TEST_P(PosixConsolePalette, SendsTerminalColour) {
  NoColor colors(nullptr);
  PosixConsole console(pty.terminal());
  Screen screen(console, files, true);
  screen.clearScreen();
  pty.received();
  screen.setColor(GetParam().color);
  // Clearing leaves colour 7 in force, so asking for 7 sends nothing. Colour 22 is 16 + 6 and
  // needs both parts: 5 for the blink, 33 for brown.
  EXPECT_EQ(pty.received(), GetParam().sequence);
}

// The PC's colour bits run blue-green-red, the terminal's red-green-blue;
// brown is the terminal's dark yellow and light grey its normal white.
INSTANTIATE_TEST_SUITE_P(
    Colours, PosixConsolePalette,
    ::testing::Values(PaletteCase{0, "\x1b[30m"}, PaletteCase{1, "\x1b[34m"},
                      PaletteCase{2, "\x1b[32m"}, PaletteCase{3, "\x1b[36m"},
                      PaletteCase{4, "\x1b[31m"}, PaletteCase{5, "\x1b[35m"},
                      PaletteCase{6, "\x1b[33m"}, PaletteCase{7, ""}, PaletteCase{8, "\x1b[90m"},
                      PaletteCase{9, "\x1b[94m"}, PaletteCase{10, "\x1b[92m"},
                      PaletteCase{11, "\x1b[96m"}, PaletteCase{12, "\x1b[91m"},
                      PaletteCase{13, "\x1b[95m"}, PaletteCase{14, "\x1b[93m"},
                      PaletteCase{15, "\x1b[97m"}, PaletteCase{22, "\x1b[5;33m"}),
    [](const auto& info) { return "Colour" + std::to_string(info.param.color); });

TEST_F(PosixConsoleTest, LastColumnLeavesTerminalInPendingWrap) {
  NoColor colors(nullptr);
  PosixConsole console(pty.terminal());
  Screen screen(console, files, true);
  screen.clearScreen();
  pty.received();
  const std::string full(80, 'F');
  std::string_view item = full;
  screen.showItems({&item, 1}, false);
  // The terminal's cursor waits past the last column just as the screen's does.
  EXPECT_EQ(pty.received(), full);
  // The 80 characters filled the line without a line end being sent. The first "\r\n" here carries
  // out the wrap that was waiting, and the second ends B's own line.
  screen.showLine("B");
  EXPECT_EQ(pty.received(), "\r\nB\r\n");
}

TEST_F(PosixConsoleTest, LineEndOnBottomLineScrollsRegion) {
  NoColor colors(nullptr);
  PosixConsole console(pty.terminal());
  Screen screen(console, files, true);
  screen.clearScreen();
  // Clearing puts the cursor on row 1, so 23 lines bring it to row 24, the last of the scroll
  // region. From there the line end itself makes the terminal scroll, and no row has to be sent
  // again.
  for (int n = 1; n <= 23; ++n) screen.showLine("line");
  pty.received();
  screen.showLine("bottom");
  screen.showLine("again");
  EXPECT_EQ(pty.received(), "bottom\r\nagain\r\n");
}

TEST_F(PosixConsoleTest, CursorMovesOnlyWhenTextDoesNotContinue) {
  NoColor colors(nullptr);
  PosixConsole console(pty.terminal());
  Screen screen(console, files, true);
  screen.clearScreen();
  pty.received();
  const std::string_view items[] = {"ab", "cd"};
  screen.showItems(items, false);
  screen.showItems(items, false);
  // The first two calls leave the line open and the text runs on from where it stopped; the true
  // here ends the line.
  screen.showItems({&items[0], 1}, true);
  EXPECT_EQ(pty.received(), "abcdabcdab\r\n");
}

TEST_F(PosixConsoleTest, ControlBytesShowAsPcGlyphs) {
  NoColor colors(nullptr);
  PosixConsole console(pty.terminal());
  Screen screen(console, files, true);
  screen.clearScreen();
  pty.received();
  // The length is given because the text holds a NUL, where a plain literal would stop: 4 bytes up
  // to the J and 5 after it. The escape byte has to arrive as an arrow, or the item would clear
  // the screen.
  const std::string_view item("\x1b[2J\x07\x00\x7f\xb0\xff", 9);
  screen.showItems({&item, 1}, false);
  EXPECT_EQ(pty.received(), "\xe2\x86\x90[2J\xe2\x80\xa2 \xe2\x8c\x82\xe2\x96\x91\xc2\xa0");
}

TEST_F(PosixConsoleTest, SizeComesFromTerminal) {
  Pty wide(100, 30);
  // SetUp checked only the fixture's own terminal, so this second one needs its own check.
  ASSERT_TRUE(wide.ok());
  NoColor colors(nullptr);
  PosixConsole console(wide.terminal());
  EXPECT_EQ(console.size().columns, 100);
  EXPECT_EQ(console.size().rows, 30);
  Screen screen(console, files, true);
  screen.clearScreen();
  // The scroll region leaves out the bottom row: 30 rows give a region of 1 to 29, as 25 give 1 to
  // 24.
  EXPECT_EQ(wide.received(), "\x1b[1;29r\x1b[0;37;40m\x1b[29;100H\x1b[1J\x1b[H");
}

TEST_F(PosixConsoleTest, ReleaseWithoutDrawingSendsNothing) {
  PosixConsole console(pty.terminal());
  // The scroll region was never set, so there is nothing to put back, and the sequence for it must
  // not be sent.
  console.release();
  EXPECT_EQ(pty.received(), "");
}

TEST(PosixConsoleNotTerminal, DrawsNothingAndCountsEightyByTwentyFive) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  {
    PosixConsole console(ends[1]);
    EXPECT_EQ(console.size().columns, 80);
    EXPECT_EQ(console.size().rows, 25);
    PosixFileSystem host;
    test::StandardOutputRecorder files(host);
    Screen screen(console, files, true);
    screen.clearScreen();
    showMatchReport(screen);
    console.release();
  }
  // With the last writing end closed, reading an empty pipe returns 0 at once instead of waiting.
  // That 0 proves that not one byte was drawn.
  close(ends[1]);
  char byte;
  EXPECT_EQ(read(ends[0], &byte, 1), 0);
  close(ends[0]);
}

}  // namespace
}  // namespace tolvarn::dos::posix
