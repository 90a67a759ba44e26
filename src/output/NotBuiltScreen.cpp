// Placeholder until the screen is built.
#include "output/ConsoleReport.h"
#include "output/Screen.h"
#include "run/RaiseError.h"

namespace tolvarn {
Screen::Screen(dos::Console& console, dos::FileSystem& files, bool standardOutputIsConsole)
    : console_(console), files_(files), console_output_(standardOutputIsConsole) {}
// This and the members below raise at once, so a run stops at its first screen operation instead
// of going on with nothing shown.
void Screen::clearScreen() { RaiseError(error::InternalFailure); }
void Screen::setColor(int) { RaiseError(error::InternalFailure); }
void Screen::showItems(std::span<const std::string_view>, bool) { RaiseError(error::InternalFailure); }
void Screen::showLine(std::string_view) { RaiseError(error::InternalFailure); }
// The reports raise directly, before any colour or line reaches the screen object.
void showNoMatchHead(Screen&) { RaiseError(error::InternalFailure); }
void showNoMatchTail(Screen&) { RaiseError(error::InternalFailure); }
void showMatchReport(Screen&) { RaiseError(error::InternalFailure); }
}  // namespace tolvarn
