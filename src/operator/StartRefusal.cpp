/*
 * Turns the kind of place the program was started in into a refusal: each place DOS cannot name
 * gets its own advice, and a shared prefix and ending frame it as one line.
 */
#include "operator/StartRefusal.h"

#include "core/Printable.h"

namespace tolvarn {

std::string startRefusal(const dos::StartDirectory& start) {
  const std::string where = printableName(start.hostPath);
  std::string line;
  switch (start.place) {
    // Returns before the framing below, because runProgram takes any non-empty text as a refusal.
    case dos::StartPlace::Named: return {};
    case dos::StartPlace::NoDriveLetter:
      line = "the current directory " + where +
             " has no drive letter: map a drive to it (NET USE) or start through PUSHD, "
             "which maps one";
      break;
    case dos::StartPlace::OutsideDrive:
      line = "the working directory " + where +
             " lies outside drive C: (TOLVARN_DRIVE_C): start in that directory or below it";
      break;
    case dos::StartPlace::LongName:
      line = "the working directory " + where +
             " has no name on drive C: (a directory on the way is no 8.3 name): start in "
             "one whose every directory has an 8.3 name";
      break;
  }
  return "tolvarn: " + line + "; nothing was done\n";
}

}  // namespace tolvarn
