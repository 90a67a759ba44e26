#pragma once

#include <string>

#include "channels/ChannelTable.h"

namespace tolvarn {

constexpr int ConfigurationChannel = 7;
constexpr const char* ConfigurationFileName = "TOLVARN.CFG";

struct Configuration {
  std::string faxLogPath;
  std::string numberListPath;
  std::string activityLogPath;
};

// Opens TOLVARN.CFG of the current directory on its channel; it stays open.
void openConfiguration(ChannelTable& channels);
// One read of three items; the fields fill as far as the read gets.
void readConfiguration(ChannelTable& channels, Configuration& configuration);

}  // namespace tolvarn
