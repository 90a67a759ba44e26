// Placeholder until the system queries are built.
#include "run/RaiseError.h"
#include "system/ClockStrings.h"
#include "system/DirectoryQueries.h"

namespace tolvarn {
// Answers each of these queries by raising InternalFailure; no clock is read, no directory
// searched and no file deleted, so the parameters need no names.
std::string dateText(dos::Clock&) { RaiseError(error::InternalFailure); }
std::string timeText(dos::Clock&) { RaiseError(error::InternalFailure); }
std::string lookupFile(dos::FileSystem&, std::string_view) { RaiseError(error::InternalFailure); }
void deleteFiles(ChannelTable&, std::string_view) { RaiseError(error::InternalFailure); }
}  // namespace tolvarn
