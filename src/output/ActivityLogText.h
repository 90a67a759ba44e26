#pragma once

#include <string_view>

namespace tolvarn::logtext {

// The texts of the activity log's lines: written by the run and the error
// trap, read back by the summary.
constexpr std::string_view HeaderOpening = "**** TOLVARN LOG Created on ";
constexpr std::string_view HeaderAt = " at ";
constexpr std::string_view HeaderClosing = " ****";
constexpr std::string_view Spacer = " ";

constexpr std::string_view EntryOpening = "Fax received at ";
constexpr std::string_view EntryOn = " on ";
constexpr std::string_view EntryFrom = " from ";
constexpr std::string_view Forwarded = " was forwarded";
constexpr std::string_view NotForwarded = " was not forwarded";

// The error trap's lines.
constexpr std::string_view MemoryLine = "Out of Memory ERROR";
constexpr std::string_view NotFoundLine = "File Not Found ERROR.....Check configuration file";
constexpr std::string_view FaxPathLine = "Check path and file name of your FAXIN log";
constexpr std::string_view ListPathLine = "Check path and file name of number data file";
constexpr std::string_view DiskFullLine = "Disk Full......Free some disk space";

}  // namespace tolvarn::logtext
