/*
 * Answers with a view of the number list: the configuration is read, then the list it names is
 * opened, then matched into text, which is written only once complete.
 */
#include "operator/ListOption.h"

#include <string>

#include "input/NumberList.h"
#include "list/NumberListView.h"
#include "operator/Answer.h"
#include "operator/SetupReading.h"

namespace tolvarn {

ExitStatus listNumbers(dos::Services& services) {
  SetupReading setup(services);
  readConfigurationOf(setup);
  setup.read(RunTask::OpenNumberList,
             [&] { openNumberList(setup.channels(), setup.configuration); });
  std::string view;
  setup.read(RunTask::MatchNumberList, [&] {
    view = numberListView(setup.channels(), beyondAsciiOf(services.host));
  });
  return answer(services.files, view);
}

}  // namespace tolvarn
