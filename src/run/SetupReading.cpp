/*
 * Writes an option's answer and turns a failure to write it into a line on standard error and exit
 * code 3; answerInParts ends in the same answerFailed.
 */
#include "run/SetupReading.h"

#include "errors/ErrorText.h"

namespace tolvarn {

int answer(dos::FileSystem& files, const std::string& text) {
  const std::optional<ErrorNumber> failed = failureOf([&] { writeAnswer(files, text); });
  return failed ? answerFailed(files, *failed) : Answered;
}

int answerFailed(dos::FileSystem& files, ErrorNumber failed) {
  writeToHandle(files, dos::StandardError,
                "tolvarn: error " + std::to_string(failed) + ": standard output did not take " +
                    "the whole answer (" + std::string(ErrorText(failed)) + ")\n");
  return Failed;
}

}  // namespace tolvarn
