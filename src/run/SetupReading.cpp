/*
 * Writes an option's answer to standard output and turns a raised error into a line on standard
 * error and the exit code Failed.
 */
#include "run/SetupReading.h"

#include "errors/ErrorText.h"

namespace tolvarn {

int answer(dos::FileSystem& files, const std::string& text) {
  const std::optional<ErrorNumber> failed = failureOf([&] { writeAnswer(files, text); });
  if (!failed) return Answered;
  writeToHandle(files, dos::StandardError,
                "tolvarn: error " + std::to_string(*failed) + ": standard output did not take " +
                    "the whole answer (" + std::string(ErrorText(*failed)) + ")\n");
  return Failed;
}

}  // namespace tolvarn
