#pragma once

#include <memory>
#include <string>
#include <vector>

#include "channels/ChannelTable.h"
#include "errors/RaiseError.h"
#include "input/ItemReader.h"
#include "support/Raised.h"
#include "support/TestDrive.h"

namespace tolvarn::test {

// Items read from a channel until it fails, and the number it failed with.
struct ItemsRead {
  std::vector<std::string> items;
  ErrorNumber error = error::None;
};

// Reads `count` items at once into fresh targets; the targets a failure does
// not reach keep the text "untouched".
inline ItemsRead readCount(ChannelTable& channels, int channel, int count) {
  std::vector<std::string> targets(static_cast<std::size_t>(count), "untouched");
  std::vector<std::string*> pointers;
  for (std::string& target : targets) pointers.push_back(&target);
  ItemsRead read;
  read.error = raisedBy([&] { readItems(channels, channel, pointers); });
  read.items = std::move(targets);
  return read;
}

// Whether another program could open the file for writing now in the given
// mode: a plain read bars writers, a shared one does not.
inline bool writableByAnotherProgram(const TestDrive& drive, const std::string& dosName,
                                     dos::Sharing sharing = dos::Sharing::Compatibility) {
  const std::unique_ptr<dos::FileSystem> other = drive.hostFilesAnew();
  auto opened = other->open(dosName, dos::Access::Write, sharing);
  if (opened.ok()) (void)other->close(opened.value());
  return opened.ok();
}

// A drive of either kind with an empty channel table: the program's readers
// work alike on the real host and on the in-memory DOS file system.
struct DriveFixture {
  explicit DriveFixture(DriveKind kind, dos::Version version = dos::Version{5, 0})
      : drive(kind), channels(drive.files(), version) {}

  TestDrive drive;
  ChannelTable channels;
};

}  // namespace tolvarn::test
