/*
 * Checks what the two outcome reports put on the display and what they send to a redirected
 * standard output. One table holds the expected text and colour attribute of the lines and drives
 * both tests: a display run is compared cell by cell, a redirected run as one string of bytes. A
 * separate test stops after the first part of the no-match report, where the activity-log entry
 * comes in.
 */
#include "output/ConsoleReport.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/RecordingConsole.h"
#include "support/TestHost.h"

namespace tolvarn {
namespace {

using test::RecordingConsole;
using test::StandardOutputRecorder;

const std::string Banner = "TOLVARN V1.00 beta";
const std::string Notice = "Fax forwarding filter - TOLVARN developers";

struct ReportLine {
  std::string text;
  std::uint8_t attribute;
};

struct ReportCase {
  const char* name;
  std::function<void(Screen&)> show;
  std::vector<ReportLine> lines;
};

// The no-match report is shown in two parts around the activity-log entry.
void noMatchReport(Screen& screen) {
  showNoMatchHead(screen);
  showNoMatchTail(screen);
}

// The blank second line carries the colour in force when it was shown. In the no-match report that
// is 0x0F, because the head has already switched to colour 15; in the match report it is still the
// 0x0E of the headline.
const std::vector<ReportCase> Reports = {
    {"NoMatch",
     noMatchReport,
     {{"NO MATCH DETECTED", 0x0E},
      {" ", 0x0F},
      {Banner, 0x09},
      {Notice, 0x09},
      {" ", 0x09},
      {"EXITING WITH ERRORLEVEL 1", 0x0C}}},
    {"Match",
     showMatchReport,
     {{"MATCH DETECTED", 0x0E},
      {" ", 0x0E},
      {Banner, 0x09},
      {Notice, 0x09},
      {" ", 0x09},
      {"EXITING WITH ERRORLEVEL 2", 0x0C}}},
};

void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }

class ConsoleReport : public ::testing::TestWithParam<ReportCase> {
 protected:
  test::HostFileSystem host;
  // Built from host, so host has to be declared before it: members are initialised in declaration
  // order.
  StandardOutputRecorder files{host};
  RecordingConsole console;
};

TEST_P(ConsoleReport, ShowsLinesInTheirColours) {
  Screen screen(console, files, true);
  screen.clearScreen();
  GetParam().show(screen);

  const auto& lines = GetParam().lines;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int line = static_cast<int>(i) + 1;
    const std::string row = console.row(line);
    EXPECT_EQ(row.substr(0, lines[i].text.size()), lines[i].text) << "line " << line;
    // The rest of the 80-column row must be blank. The 18 characters of Banner, for example, leave
    // 62 spaces.
    EXPECT_EQ(row.substr(lines[i].text.size()), std::string(80 - lines[i].text.size(), ' '))
        << "line " << line;
    for (std::size_t column = 1; column <= lines[i].text.size(); ++column) {
      EXPECT_EQ(console.attributeAt(line, static_cast<int>(column)), lines[i].attribute)
          << "line " << line << " column " << column;
    }
  }
  EXPECT_EQ(console.text(static_cast<int>(lines.size()) + 1), "");
  EXPECT_EQ(console.flushedLine, static_cast<int>(lines.size()) + 1);
  EXPECT_EQ(console.flushedColumn, 1);
  EXPECT_EQ(console.pen, 0x0F);  // colour 15 is left set
  EXPECT_EQ(files.writes, 0);
}

TEST_P(ConsoleReport, RedirectedWritesLinesWithCrLf) {
  Screen screen(console, files, false);
  GetParam().show(screen);
  std::string expected;
  // Colours leave no trace in the redirected bytes.
  for (const auto& line : GetParam().lines) expected += line.text + "\r\n";
  EXPECT_EQ(files.output, expected);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, ConsoleReport, ::testing::ValuesIn(Reports),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ConsoleReportHead, LeavesBrightWhiteForTheLogEntry) {
  test::HostFileSystem host;
  StandardOutputRecorder files(host);
  RecordingConsole console;
  Screen screen(console, files, true);
  screen.clearScreen();
  showNoMatchHead(screen);
  EXPECT_EQ(console.text(1), "NO MATCH DETECTED");
  EXPECT_EQ(console.text(2), "");
  EXPECT_EQ(console.pen, 0x0F);
  EXPECT_EQ(console.flushedLine, 2);
}

}  // namespace
}  // namespace tolvarn
