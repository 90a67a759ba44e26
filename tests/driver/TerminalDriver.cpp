// Draws on the terminal of standard output the way a run does: the layer of
// the host, the screen, the report, the stops' text and the giving back at
// the end. The argument names the scene.
#include <memory>
#include <string>
#include <string_view>

#include "channels/StandardOutput.h"
#include "dos/Host.h"
#include "output/ConsoleReport.h"
#include "output/Screen.h"

namespace {

using tolvarn::Screen;

bool standardOutputIsConsole(tolvarn::dos::FileSystem& files) {
  auto info = files.deviceInfo(tolvarn::dos::StandardOutput);
  return info.ok() && info.value().characterDevice && info.value().consoleOutput;
}

// Returns false for a scene it does not know.
bool drawScene(std::string_view scene, Screen& screen, tolvarn::dos::FileSystem& files) {
  screen.clearScreen();
  if (scene == "match") {
    tolvarn::showMatchReport(screen);
  } else if (scene == "nomatch") {
    tolvarn::showNoMatchHead(screen);
    tolvarn::showNoMatchTail(screen);
  } else if (scene == "scroll") {
    // More lines than the window holds, then a break at the cursor.
    for (int n = 1; n <= 30; ++n) screen.showLine("line " + std::to_string(n));
    tolvarn::writeStandardOutput(files, "*Break*");
  } else if (scene == "fatal") {
    // The window full, then the fatal-stop line on its bottom line.
    for (int n = 1; n <= 23; ++n) screen.showLine("line " + std::to_string(n));
    const std::string_view last = "line 24";
    screen.showItems({&last, 1}, false);
    tolvarn::writeStandardOutput(
        files, "\r\nBad file name in module TOLVARN1 at address 1F3A:5F51\r\n");
  } else if (scene == "fullline") {
    // The cursor waits past the last column when the break comes.
    screen.setColor(14);
    const std::string full(80, 'F');
    std::string_view item = full;
    screen.showItems({&item, 1}, false);
    tolvarn::writeStandardOutput(files, "*Break*");
  } else {
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 64;
  const std::unique_ptr<tolvarn::dos::Host> host = tolvarn::dos::Host::create();
  const tolvarn::dos::Services services = host->services();
  Screen screen(services.console, services.files, standardOutputIsConsole(services.files));
  services.process.takeOver();
  const bool known = drawScene(argv[1], screen, services.files);
  services.process.giveBack();
  return known ? 0 : 64;
}
