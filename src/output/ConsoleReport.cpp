#include "output/ConsoleReport.h"

namespace tolvarn {

namespace {

namespace color {
constexpr int LightBlue = 9;
constexpr int LightRed = 12;
constexpr int Yellow = 14;
constexpr int BrightWhite = 15;
}  // namespace color

// A blank line holds one blank, so it carries the colour of the moment.
constexpr std::string_view BlankLine = " ";

// The banner with its blank line after it, then the exit line.
void showBannerAndExit(Screen& screen, ExitStatus status) {
  screen.setColor(color::LightBlue);
  screen.showLine("TOLVARN V1.00 beta");
  screen.showLine("Fax forwarding filter - TOLVARN developers");
  screen.showLine(BlankLine);
  screen.setColor(color::LightRed);
  screen.showLine(exitLine(status));
  screen.setColor(color::BrightWhite);
}

}  // namespace

void showNoMatchHead(Screen& screen) {
  screen.setColor(color::Yellow);
  screen.showLine("NO MATCH DETECTED");
  screen.setColor(color::BrightWhite);
}

void showNoMatchTail(Screen& screen) {
  screen.showLine(BlankLine);
  showBannerAndExit(screen, ExitStatus::Forward);
}

void showMatchReport(Screen& screen) {
  screen.setColor(color::Yellow);
  screen.showLine("MATCH DETECTED");
  screen.showLine(BlankLine);
  showBannerAndExit(screen, ExitStatus::Hold);
}

std::string exitLine(ExitStatus status) {
  return "EXITING WITH ERRORLEVEL " + std::to_string(exitCodeOf(status));
}

}  // namespace tolvarn
