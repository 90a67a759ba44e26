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
void showBannerAndExit(Screen& screen, std::string_view exitLine) {
  screen.setColor(color::LightBlue);
  screen.showLine("TOLVARN V1.00 beta");
  screen.showLine("Fax forwarding filter - TOLVARN developers");
  screen.showLine(BlankLine);
  screen.setColor(color::LightRed);
  screen.showLine(exitLine);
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
  showBannerAndExit(screen, "EXITING WITH ERRORLEVEL 1");
}

void showMatchReport(Screen& screen) {
  screen.setColor(color::Yellow);
  screen.showLine("MATCH DETECTED");
  screen.showLine(BlankLine);
  showBannerAndExit(screen, "EXITING WITH ERRORLEVEL 2");
}

}  // namespace tolvarn
