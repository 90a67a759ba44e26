// The display and the keyboard in a real console: a screen buffer of its
// own, read back cell by cell, and the console's input fed with key
// records. Wine has a console only on a terminal, so these run in a pty.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dos/win32/Break.h"
#include "dos/win32/Console.h"
#include "dos/win32/FileSystem.h"
#include "dos/win32/Keyboard.h"

namespace tolvarn::dos::win32 {
namespace {

// Both are SHORT because the fields of COORD and SMALL_RECT are, so the braces below take them
// without a narrowing error.
constexpr SHORT Columns = 80;
constexpr SHORT Rows = 25;

// A screen buffer of 80 x 25 cells with its window on all of them.
class ScreenBuffer : public testing::Test {
 protected:
  // Each test starts from dots in attribute 0x07, so a cell the display never touched differs from
  // one it blanked with a space.
  ScreenBuffer() {
    buffer = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                       CONSOLE_TEXTMODE_BUFFER, nullptr);
    EXPECT_NE(buffer, INVALID_HANDLE_VALUE);
    // The size comes before the window, because a console window may not reach outside its buffer.
    SetConsoleScreenBufferSize(buffer, COORD{Columns, Rows});
    // The edges of the rectangle are inclusive and count from 0, hence 79 and 24 for 80 x 25.
    const SMALL_RECT window{0, 0, Columns - 1, Rows - 1};
    SetConsoleWindowInfo(buffer, TRUE, &window);
    DWORD done = 0;
    FillConsoleOutputCharacterW(buffer, L'.', Columns * Rows, COORD{0, 0}, &done);
    FillConsoleOutputAttribute(buffer, 0x07, Columns * Rows, COORD{0, 0}, &done);
  }
  ~ScreenBuffer() override { CloseHandle(buffer); }

  // The characters of a line (1-based), as the console holds them.
  std::wstring text(int line, int column = 1, int count = Columns) const {
    std::wstring cells(static_cast<std::size_t>(count), L'\0');
    DWORD done = 0;
    ReadConsoleOutputCharacterW(buffer, cells.data(), static_cast<DWORD>(count),
                                COORD{static_cast<SHORT>(column - 1),
                                      static_cast<SHORT>(line - 1)},
                                &done);
    // A short read shortens the string, so a comparison fails on its length instead of meeting
    // filler cells.
    cells.resize(done);
    return cells;
  }

  // Takes a 1-based line and column like text() and gives one attribute word for each cell read.
  std::vector<WORD> attributes(int line, int column, int count) const {
    std::vector<WORD> cells(static_cast<std::size_t>(count));
    DWORD done = 0;
    ReadConsoleOutputAttribute(buffer, cells.data(), static_cast<DWORD>(count),
                               COORD{static_cast<SHORT>(column - 1),
                                     static_cast<SHORT>(line - 1)},
                               &done);
    cells.resize(done);
    return cells;
  }

  // The attribute the console would give to the next text written to it, which is a separate thing
  // from the attributes already in the cells.
  WORD pen() const {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(buffer, &info);
    return info.wAttributes;
  }

  COORD cursorPosition() const {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(buffer, &info);
    return info.dwCursorPosition;
  }

  // The fixture closes this handle. The Win32Console in a test body is a local, so it is gone
  // before the destructor runs.
  HANDLE buffer = INVALID_HANDLE_VALUE;
};

TEST_F(ScreenBuffer, TheDisplayIsTheVisibleWindow) {
  Win32Console console(buffer);
  EXPECT_EQ(console.size().columns, Columns);
  EXPECT_EQ(console.size().rows, Rows);
}

TEST_F(ScreenBuffer, CellsTakeTheirBytesAndAttributeAndSetThePen) {
  Win32Console console(buffer);
  console.putCells(3, 5, "MATCH", 0x0E);
  console.putCells(3, 10, " OK", 0x1F);
  // MATCH fills columns 5 to 9 and " OK" 10 to 12. Reading ten cells from column 4 takes in one
  // untouched cell on either side, which shows that neither put ran over.
  EXPECT_EQ(text(3, 4, 10), L".MATCH OK.");
  EXPECT_EQ(attributes(3, 4, 10),
            (std::vector<WORD>{0x07, 0x0E, 0x0E, 0x0E, 0x0E, 0x0E, 0x1F, 0x1F, 0x1F, 0x07}));
  EXPECT_EQ(pen(), 0x1F);
  // An empty put changes the pen only.
  console.putCells(1, 1, "", 0x0C);
  EXPECT_EQ(pen(), 0x0C);
  EXPECT_EQ(text(1, 1, 1), L".");
}

// Every foreground on every background lands in the cells as the PC
// attribute: the console's attribute word has the same bits.
TEST_F(ScreenBuffer, TheColourGridIsThePcPalette) {
  Win32Console console(buffer);
  for (int background = 0; background < 8; ++background) {
    for (int foreground = 0; foreground < 16; ++foreground) {
      console.putCells(background + 1, foreground + 1, "X",
                       static_cast<std::uint8_t>(background << 4 | foreground));
    }
  }
  // The grid is read only after all of it is drawn, so a put that disturbed an earlier cell shows
  // up too.
  for (int background = 0; background < 8; ++background) {
    const std::vector<WORD> line = attributes(background + 1, 1, 16);
    for (int foreground = 0; foreground < 16; ++foreground) {
      EXPECT_EQ(line[static_cast<std::size_t>(foreground)], background << 4 | foreground)
          << background << "/" << foreground;
    }
  }
}

// The console has no blinking cells; bit 7 would draw a bright background
// that the program never asked for, so a blinking colour shows steady.
TEST_F(ScreenBuffer, BlinkShowsSteadyInItsColours) {
  Win32Console console(buffer);
  // 0x8C is 0x0C with bit 7 set; that bit must be gone from the cells and from the pen alike.
  console.putCells(2, 1, "ALARM", 0x8C);
  EXPECT_EQ(attributes(2, 1, 5), std::vector<WORD>(5, 0x0C));
  EXPECT_EQ(pen(), 0x0C);
}

TEST_F(ScreenBuffer, BytesShowAsTheirCodePage437Glyphs) {
  Win32Console console(buffer);
  // 0x01 and 0x03 are control codes, yet they must land as a face and a heart and not act on the
  // console. The cells are read back as UTF-16, so the check does not depend on a code page.
  console.putCells(1, 1, std::string("\x01\x03\xB0\xC4\xDB\x84\xE1", 7), 0x07);
  EXPECT_EQ(text(1, 1, 7), L"\u263A\u2665\u2591\u2500\u2588\u00E4\u00DF");
}

TEST_F(ScreenBuffer, CellsPastTheLastColumnAreDropped) {
  Win32Console console(buffer);
  console.putCells(4, 78, "ABCDE", 0x0A);
  EXPECT_EQ(text(4, 77, 4), L".ABC");
  EXPECT_EQ(text(5, 1, 2), L"..");
}

TEST_F(ScreenBuffer, ClearLinesBlanksWholeLinesInTheAttribute) {
  Win32Console console(buffer);
  console.clearLines(2, 3, 0x1E);
  EXPECT_EQ(text(1), std::wstring(Columns, L'.'));
  EXPECT_EQ(text(2), std::wstring(Columns, L' '));
  EXPECT_EQ(text(3), std::wstring(Columns, L' '));
  EXPECT_EQ(attributes(3, 1, Columns), std::vector<WORD>(Columns, 0x1E));
  EXPECT_EQ(text(4), std::wstring(Columns, L'.'));
}

TEST_F(ScreenBuffer, ScrollingTheWindowLeavesTheLastLineAlone) {
  Win32Console console(buffer);
  for (int line = 1; line <= Rows; ++line) {
    console.putCells(line, 1, "LINE" + std::to_string(line), 0x07);
  }
  console.scrollUp(1, Rows - 1, 0x0E);
  EXPECT_EQ(text(1, 1, 6), L"LINE2.");
  EXPECT_EQ(text(Rows - 2, 1, 6), L"LINE24");
  EXPECT_EQ(text(Rows - 1), std::wstring(Columns, L' '));
  EXPECT_EQ(attributes(Rows - 1, 1, Columns), std::vector<WORD>(Columns, 0x0E));
  EXPECT_EQ(text(Rows, 1, 6), L"LINE25");
}

TEST_F(ScreenBuffer, ScrollingOneLineBlanksIt) {
  Win32Console console(buffer);
  console.putCells(5, 1, "GONE", 0x07);
  console.scrollUp(5, 5, 0x07);
  EXPECT_EQ(text(5, 1, 4), L"    ");
  EXPECT_EQ(text(6, 1, 4), L"....");
}

TEST_F(ScreenBuffer, TheCursorIsReadAndMoved) {
  SetConsoleCursorPosition(buffer, COORD{9, 4});
  Win32Console console(buffer);
  int line = 0;
  int column = 0;
  console.cursor(line, column);
  EXPECT_EQ(line, 5);
  EXPECT_EQ(column, 10);
  console.moveCursor(12, 40);
  EXPECT_EQ(cursorPosition().X, 39);
  EXPECT_EQ(cursorPosition().Y, 11);
  // After a character in the last column the cursor stands on the next line.
  console.moveCursor(12, Columns + 1);
  EXPECT_EQ(cursorPosition().X, 0);
  EXPECT_EQ(cursorPosition().Y, 12);
  // The bottom line has no next line to go to, so the cursor stays in the last cell, X 79, Y 24.
  console.moveCursor(Rows, Columns + 1);
  EXPECT_EQ(cursorPosition().X, Columns - 1);
  EXPECT_EQ(cursorPosition().Y, Rows - 1);
}

// The console's input, fed with key records as typing would.
class ConsoleInput : public testing::Test {
 protected:
  ConsoleInput() {
    // CONIN$ reaches the console's input even when standard input is redirected. Write access is
    // needed to put key records into it.
    input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(input, INVALID_HANDLE_VALUE);
    FlushConsoleInputBuffer(input);
    // A break left from before would end waitKey without a key, as WaitKeyEndsAtABreak relies on.
    takePendingBreak();
  }
  ~ConsoleInput() override {
    // Keys a test leaves unread would otherwise reach the next reader of the same console.
    FlushConsoleInputBuffer(input);
    CloseHandle(input);
  }

  // Queues one press, or one release when `down` is false. A character of 0 stands for a key that
  // has none, such as Shift or F1.
  void type(WORD virtualKey, wchar_t character, bool down = true) {
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent.bKeyDown = down;
    record.Event.KeyEvent.wRepeatCount = 1;
    record.Event.KeyEvent.wVirtualKeyCode = virtualKey;
    record.Event.KeyEvent.uChar.UnicodeChar = character;
    DWORD written = 0;
    ASSERT_TRUE(WriteConsoleInputW(input, &record, 1, &written));
  }

  // Counts events of every kind, not just key presses, and removes none.
  DWORD pending() const {
    DWORD events = 0;
    GetNumberOfConsoleInputEvents(input, &events);
    return events;
  }

  // The characters of the key presses still waiting; the console may hold
  // other events beside them, and the pty's own key events without one.
  std::wstring waitingKeys() const {
    INPUT_RECORD records[64];
    DWORD got = 0;
    // Peeking leaves the records queued, so the check does not itself use up the keys. It looks at
    // the first 64 at most.
    PeekConsoleInputW(input, records, 64, &got);
    std::wstring keys;
    for (DWORD i = 0; i < got; ++i) {
      if (records[i].EventType == KEY_EVENT && records[i].Event.KeyEvent.bKeyDown &&
          records[i].Event.KeyEvent.uChar.UnicodeChar != 0) {
        keys += records[i].Event.KeyEvent.uChar.UnicodeChar;
      }
    }
    return keys;
  }

  HANDLE input = INVALID_HANDLE_VALUE;
};

TEST_F(ConsoleInput, FlushEmptiesTheTypeAhead) {
  type('A', L'a');
  type('B', L'b');
  ASSERT_EQ(pending(), 2u);
  Win32Keyboard keyboard(input);
  keyboard.flush();
  EXPECT_EQ(pending(), 0u);
}

TEST_F(ConsoleInput, WaitKeyTakesOneKeyPressPastShiftAndReleases) {
  type(VK_SHIFT, 0);
  type('A', L'A', false);
  type('A', L'A');
  type('B', L'b');
  Win32Keyboard keyboard(input);
  keyboard.waitKey();
  // The Shift press and the release of A are passed over, the press of A is taken, and b must stay
  // for the next reader.
  EXPECT_EQ(waitingKeys(), L"b");
}

// F1 carries character 0 just as Shift does, so a missing character alone cannot be the reason to
// skip a press.
TEST_F(ConsoleInput, AFunctionKeyIsAKey) {
  type(VK_F1, 0);
  type('C', L'c');
  Win32Keyboard keyboard(input);
  keyboard.waitKey();
  EXPECT_EQ(waitingKeys(), L"c");
}

TEST_F(ConsoleInput, WaitKeyEndsAtABreak) {
  installBreakHandler();
  // The handler is called directly, with no key queued, so only the break can end the wait. It
  // must still be pending afterwards for takeBreak, even with the handler removed.
  onControlEvent(CTRL_BREAK_EVENT);
  Win32Keyboard keyboard(input);
  keyboard.waitKey();
  removeBreakHandler();
  EXPECT_TRUE(keyboard.takeBreak());
}

TEST_F(ConsoleInput, ConOpensTheConsoleAndRawModeHoldsUntilTheClose) {
  DWORD before = 0;
  GetConsoleMode(input, &before);
  // The three line-mode flags are switched on first, so that finding them off later proves
  // setRawMode did it. The mode is then read back as the value the close must restore.
  SetConsoleMode(input, before | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT);
  GetConsoleMode(input, &before);

  Win32FileSystem files;
  // The device name counts even behind a directory: this opens the console, not a file in C:\FAX.
  const Result<Handle> con = files.open("C:\\FAX\\CON", Access::Read, Sharing::Compatibility);
  ASSERT_TRUE(con.ok());
  const Result<DeviceInfo> info = files.deviceInfo(con.value());
  ASSERT_TRUE(info.ok());
  EXPECT_TRUE(info.value().characterDevice);
  EXPECT_TRUE(info.value().consoleInput);

  const Result<void> switched = files.setRawMode(con.value());
  ASSERT_TRUE(switched.ok()) << switched.error().code;
  DWORD raw = 0;
  // The mode belongs to the console's input and not to one handle, so a change made through
  // `files` is visible through `input`.
  GetConsoleMode(input, &raw);
  EXPECT_EQ(raw & (ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT), 0u);

  // No Enter follows; in line mode the read below would go on waiting for one.
  type('X', L'x');
  std::uint8_t byte = 0;
  const Result<std::size_t> read = files.read(con.value(), {&byte, 1});
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read.value(), 1u);
  EXPECT_EQ(byte, 'x');

  ASSERT_TRUE(files.close(con.value()).ok());
  DWORD after = 0;
  GetConsoleMode(input, &after);
  EXPECT_EQ(after, before);
}

// Lines typed for a reader of CON, in line mode, with the console's input
// code page set to UTF-8 as "chcp 65001" sets it: the bytes are still the
// OEM code page's, the one the number list is in.
class TypedLines : public ConsoleInput {
 protected:
  // The code page and the mode belong to the console and outlast the test, so both are saved here
  // and put back by the destructor, which runs before the base class closes `input`.
  TypedLines() {
    savedCodePage = GetConsoleCP();
    SetConsoleCP(CP_UTF8);
    GetConsoleMode(input, &savedMode);
    SetConsoleMode(input, ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT);
  }
  ~TypedLines() override {
    SetConsoleMode(input, savedMode);
    SetConsoleCP(savedCodePage);
  }

  void typeLine(const std::wstring& line) {
    // Virtual key 0 will do, since a line read goes by the character. Enter ends the line, and the
    // reader gets it as CR LF.
    for (const wchar_t character : line) type(0, character);
    type(VK_RETURN, L'\r');
  }

  // What a read of CON gives, in blocks as small as `block`.
  std::string readLine(std::size_t block) {
    Win32FileSystem files;
    const Result<Handle> con = files.open("CON", Access::Read, Sharing::Compatibility);
    EXPECT_TRUE(con.ok());
    std::string line;
    std::vector<std::uint8_t> buffer(block);
    while (!line.ends_with('\n')) {
      const Result<std::size_t> read = files.read(con.value(), buffer);
      // A read of no bytes is the end of the input; without this check the loop would wait for a
      // newline that never comes.
      if (!read.ok() || read.value() == 0) break;
      // Only the bytes of this read count; the rest of the buffer may hold those of the one
      // before.
      line.append(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(read.value()));
    }
    EXPECT_TRUE(files.close(con.value()).ok());
    return line;
  }

  UINT savedCodePage = 0;
  DWORD savedMode = 0;
};

TEST_F(TypedLines, ArriveInTheOemCodePage) {
  // If the switch to UTF-8 had not taken effect, the test could pass without showing anything.
  ASSERT_EQ(GetConsoleCP(), static_cast<UINT>(CP_UTF8));
  if (GetOEMCP() != 437) GTEST_SKIP() << "the bytes below are code page 437's";
  typeLine(L"M\u00FCller");
  // The u with umlaut is the single byte 0x81 in code page 437; in UTF-8 it would be the two bytes
  // 0xC3 0xBC.
  EXPECT_EQ(readLine(64), "M\x81ller\r\n");
}

TEST_F(TypedLines, ComeWholeThroughReadsOfOneByte) {
  if (GetOEMCP() != 437) GTEST_SKIP() << "the bytes below are code page 437's";
  typeLine(L"\u00FC\u00E9");
  // Four reads of one byte give 0x81, 0x82, CR and LF, so what one read leaves over must be there
  // for the next.
  EXPECT_EQ(readLine(1), "\x81\x82\r\n");
}

TEST_F(TypedLines, ACharacterTheCodePageLacksIsNoLookAlike) {
  if (GetOEMCP() != 437) GTEST_SKIP() << "code page 437 lacks the slashed o";
  typeLine(L"\u00F8");
  // The missing character comes as a zero byte, not as a plain o. The length is given because the
  // literal begins with that zero, which would otherwise end it.
  EXPECT_EQ(readLine(64), std::string("\0\r\n", 3));
}

TEST_F(TypedLines, CtrlZAtTheStartEndsTheInput) {
  typeLine(L"\x1A");
  // Ctrl-Z makes the first read give no bytes, so readLine stops with nothing, and the Enter typed
  // after it does not show.
  EXPECT_EQ(readLine(64), "");
}

}  // namespace
}  // namespace tolvarn::dos::win32
