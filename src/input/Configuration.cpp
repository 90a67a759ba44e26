/*
 * Opens the configuration file on its channel and reads three paths from it; the open has to come
 * first.
 */
#include "input/Configuration.h"

#include "input/ItemReader.h"

namespace tolvarn {

void openConfiguration(ChannelTable& channels) {
  openInput(channels, ConfigurationFileName, ConfigurationChannel, InputMode::Plain);
}

void readConfiguration(ChannelTable& channels, Configuration& configuration) {
  // The fields fill by position, in the order of the file's items.
  std::string* const fields[] = {&configuration.faxLogPath, &configuration.numberListPath,
                                 &configuration.activityLogPath};
  readItems(channels, ConfigurationChannel, fields);
}

}  // namespace tolvarn
