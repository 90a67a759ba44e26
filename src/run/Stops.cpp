// The three ways a run ends (its own end, the fatal stop and the break) and
// the start-up checks that may end it before it begins.
#include "run/Run.h"

#include <cstdio>
#include <string>

#include "channels/StandardOutput.h"
#include "dos/DosText.h"
#include "errors/ErrorText.h"
#include "output/TextWrite.h"

namespace tolvarn {

bool Run::startUp() {
  const dos::Version version = dos.process.version();
  if (version.major < 2) return false;
  if (version.major == 2 && version.minor < 10) {
    writeStandardOutput(dos.files, "\r\nrun-time error R6004\r\n- MS-DOS 2.10 or later required");
    exitCode_ = exitCodeOf(ExitStatus::FatalStop);
    return false;
  }
  return true;
}

void Run::EndRun(int code) {
  exitCode_ = static_cast<std::uint8_t>(code & 0xFF);
  lastError_ = error::None;
  ending_ = true;
  finishEnding();
}

void Run::FatalStop(const RaisedError& raised) {
  exitCode_ = exitCodeOf(ExitStatus::FatalStop);
  ending_ = true;
  fatalStopped_ = true;
  char address[16];
  std::snprintf(address, sizeof address, "%04X:%04X", raised.segment, raised.offset);
  std::string line(dos::LineEnd);
  line += ErrorText(raised.number);
  line += " in module TOLVARN1 at address ";
  line += address;
  line += dos::LineEnd;
  writeStandardOutput(dos.files, line);
  finishEnding();
  throw ProcessEnded{};
}

void Run::BreakStop() {
  ending_ = true;
  broken_ = true;
  dos.keyboard.flush();
  lastError_ = error::Break;
  writeStandardOutput(dos.files, "*Break*");
  finishEnding();
  throw ProcessEnded{};
}

void Run::finishEnding() {
  // A close that fails frees its channel before it raises, so each pass
  // through here gets further.
  closeAll(channels);
  if (lastError_ != error::None && screen.onConsole() && standardInputIsConsole()) {
    keyPrompt();
  }
}

void Run::keyPrompt() {
  writeStandardOutput(dos.files, std::string(dos::LineEnd) + "Press any key to return to system");
  // The pause is a busy count, as short as the machine is fast.
  volatile int idle = 0;
  while (idle < 200 * 1000) idle = idle + 1;
  dos.keyboard.flush();
  dos.keyboard.waitKey();
  dos.keyboard.flush();
  writeStandardOutput(dos.files, dos::LineEnd);
}

}  // namespace tolvarn
