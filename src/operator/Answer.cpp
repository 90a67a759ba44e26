/*
 * Sends an option's answer to standard output and its complaints to standard error. A write that
 * fails becomes an error number, and that becomes a Failed status with a line giving the reason.
 * The caller's own status comes back when no write failed.
 */
#include "operator/Answer.h"

#include "errors/ErrorText.h"
#include "failure/FailureLine.h"

namespace tolvarn {

ExitStatus answer(dos::FileSystem& files, std::string_view text, ExitStatus done) {
  const std::optional<ErrorNumber> failed = failureOf([&] { writeAnswer(files, text); });
  return failed ? answerFailed(files, *failed) : done;
}

ExitStatus answerFailed(dos::FileSystem& files, ErrorNumber failed) {
  tell(files, "error " + std::to_string(failed) + ": standard output did not take " +
                  "the whole answer (" + std::string(ErrorText(failed)) + ")\n");
  return ExitStatus::Failed;
}

void failOption(dos::FileSystem& files, std::string_view text) {
  tell(files, text);
  throw OptionFailed{};
}

void tellOutOfMemory(dos::FileSystem& files, std::string_view option) {
  // Each piece is a view written by a call of its own: joining them first, as tell does, would
  // allocate.
  for (const std::string_view part :
       {MessageStart, option, std::string_view(": not enough memory (error 7: "),
        ErrorText(error::OutOfMemory), std::string_view("); nothing was done\n")}) {
    writeToHandle(files, dos::StandardError, part);
  }
}

void tell(dos::FileSystem& files, std::string_view text) {
  writeToHandle(files, dos::StandardError, std::string(MessageStart) + std::string(text));
}

}  // namespace tolvarn
