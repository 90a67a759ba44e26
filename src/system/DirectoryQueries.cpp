#include "system/DirectoryQueries.h"

#include "input/FullFileName.h"
#include "run/RaiseError.h"
#include "run/SystemFailure.h"

namespace tolvarn {

namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// Any failed search means "no match", except a failing drive, which is
// raised as the critical error it is.
void raiseIfCritical(const dos::Error& failure, bool extendedError) {
  if (failure.critical != dos::Critical::None) {
    raiseSystemFailure(SystemCall::Delete, failure, extendedError);
  }
}

}  // namespace

std::string lookupFile(dos::FileSystem& files, std::string_view path) {
  std::string pattern = fullFileName(files, path);
  if (pattern.empty() || isSeparator(pattern.back())) pattern += "*.*";

  dos::Search search;
  const dos::Result<dos::FoundEntry> found =
      files.findFirst(pattern, dos::attribute::Normal, search);
  if (!found.ok()) {
    raiseIfCritical(found.error(), true);
    return {};
  }
  return found.value().name;
}

void deleteFiles(ChannelTable& channels, std::string_view path) {
  dos::FileSystem& files = channels.files();
  const std::string pattern = fullFileName(files, path);
  const std::size_t lastSeparator = pattern.find_last_of("\\/");
  const std::string directory =
      lastSeparator == pattern.npos ? std::string() : pattern.substr(0, lastSeparator + 1);

  dos::Search search;
  dos::Result<dos::FoundEntry> found = files.findFirst(pattern, dos::attribute::Normal, search);
  if (!found.ok()) {
    raiseIfCritical(found.error(), channels.extendedError());
    RaiseError(error::FileNotFound);
  }

  while (true) {
    const std::string name = directory + found.value().name;
    if (channels.findHolder(name, channels.fileIdOf(name)) != nullptr) {
      RaiseError(error::FileAlreadyOpen);
    }
    const dos::Result<void> removed = files.remove(name);
    if (!removed.ok()) {
      raiseSystemFailure(SystemCall::Delete, removed.error(), channels.extendedError());
    }

    found = files.findNext(search);
    if (!found.ok()) {
      raiseIfCritical(found.error(), channels.extendedError());
      return;
    }
  }
}

}  // namespace tolvarn
