// Placeholder until the input files are built.
#include "input/Configuration.h"
#include "input/FaxLogRecord.h"
#include "input/FullFileName.h"
#include "input/ItemReader.h"
#include "input/NumberList.h"
#include "run/RaiseError.h"

namespace tolvarn {
// No return is needed, as RaiseError does not come back.
std::string fullFileName(dos::FileSystem&, std::string_view) { RaiseError(error::InternalFailure); }
// ItemReader.cpp defines openInput and readItems with these same signatures, so linking both files
// gives duplicate definitions; so it is with the functions below and Configuration.cpp,
// FaxLogRecord.cpp and NumberList.cpp.
void openInput(ChannelTable&, std::string_view, int, InputMode) { RaiseError(error::InternalFailure); }
void readItems(ChannelTable&, int, std::span<std::string* const>) { RaiseError(error::InternalFailure); }
void openConfiguration(ChannelTable&) { RaiseError(error::InternalFailure); }
void readConfiguration(ChannelTable&, Configuration&) { RaiseError(error::InternalFailure); }
void openFaxLog(ChannelTable&, const Configuration&) { RaiseError(error::InternalFailure); }
std::string readSenderId(ChannelTable&) { RaiseError(error::InternalFailure); }
std::string senderIdOf(std::string_view) { RaiseError(error::InternalFailure); }
void openNumberList(ChannelTable&, const Configuration&) { RaiseError(error::InternalFailure); }
// Raising instead of returning an outcome keeps a caller from taking NoMatch for the result of a
// real read.
RunOutcome matchNumberList(ChannelTable&, const std::string&) { RaiseError(error::InternalFailure); }
}  // namespace tolvarn
