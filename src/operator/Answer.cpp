#include "operator/Answer.h"

#include "errors/ErrorText.h"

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

void tell(dos::FileSystem& files, std::string_view text) {
  writeToHandle(files, dos::StandardError, "tolvarn: " + std::string(text));
}

}  // namespace tolvarn
