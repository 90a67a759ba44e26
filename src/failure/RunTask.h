#pragma once

namespace tolvarn {

// What the run sequence is working on, so that the line that explains a
// failed run can name the file the failure concerns.
enum class RunTask {
  Starting,
  ReadConfiguration,
  CreateActivityLog,  // the lookup, and the creation when it finds nothing
  OpenActivityLog,
  OpenFaxLog,
  OpenNumberList,
  ReadFaxLog,
  MatchNumberList,
  WriteActivityLog,
  CloseFiles,
  DeleteFaxLog,
  ShowReport,
};

}  // namespace tolvarn
