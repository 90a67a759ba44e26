/*
 * Finds or deletes files by a pattern, through the file system that the channel table supplies.
 * Both functions first complete the path with fullFileName and then search for ordinary files. A
 * search that fails is split by raiseIfCritical: a critical error is raised, and what remains
 * means there is no match, or no further one.
 */
#include "system/DirectoryQueries.h"

#include "channels/FullFileName.h"
#include "dos/DosText.h"
#include "errors/RaiseError.h"
#include "errors/SystemFailure.h"

namespace tolvarn {

namespace {

// Any failed search means "no match", except a failing drive, which is
// raised as the critical error it is.
void raiseIfCritical(const ChannelTable& channels, const dos::Error& failure) {
  if (failure.critical != dos::Critical::None) {
    raiseSystemFailure(SystemCall::Search, failure, channels.extendedError());
  }
}

}  // namespace

std::string lookupFile(ChannelTable& channels, std::string_view path) {
  dos::FileSystem& files = channels.files();
  std::string pattern = fullFileName(files, path);
  if (pattern.empty() || dos::isSeparator(pattern.back())) pattern += "*.*";

  dos::Search search;
  const dos::Result<dos::FoundEntry> found =
      files.findFirst(pattern, dos::attribute::Normal, search);
  if (!found.ok()) {
    raiseIfCritical(channels, found.error());
    return {};
  }
  return found.value().name;
}

void deleteFiles(ChannelTable& channels, std::string_view path) {
  dos::FileSystem& files = channels.files();
  const std::string pattern = fullFileName(files, path);
  // The names found are joined to this directory part, which keeps its separator. Both kinds of
  // separator are looked for, since either may stand in the pattern.
  const std::size_t lastSeparator = pattern.find_last_of("\\/");
  const std::string directory =
      lastSeparator == pattern.npos ? std::string() : pattern.substr(0, lastSeparator + 1);

  dos::Search search;
  dos::Result<dos::FoundEntry> found = files.findFirst(pattern, dos::attribute::Normal, search);
  if (!found.ok()) {
    raiseIfCritical(channels, found.error());
    RaiseError(error::FileNotFound);
  }

  while (true) {
    const std::string name = directory + found.value().name;
    // Checked file by file just before the removal, so files matched earlier are already gone when
    // an open one raises the error.
    if (channels.findHolder(name) != nullptr) RaiseError(error::FileAlreadyOpen);
    const dos::Result<void> removed = files.remove(name);
    if (!removed.ok()) {
      raiseSystemFailure(SystemCall::Delete, removed.error(), channels.extendedError());
    }

    found = files.findNext(search);
    if (!found.ok()) {
      raiseIfCritical(channels, found.error());
      return;
    }
  }
}

}  // namespace tolvarn
