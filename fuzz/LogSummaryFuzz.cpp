// Activity logs of arbitrary bytes, read as --summary reads them: every read
// ends, and the tally agrees with itself: the faxes counted in total, per
// sender and per day are the same, no sender id is longer than its twelve
// columns, and every day counted lies in the period. A log that begins as a
// compressed file does is refused before any line counts.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "summary/Compression.h"
#include "summary/LogReading.h"
#include "summary/LogTally.h"
#include "support/MemoryFileSystem.h"

using namespace tolvarn;

namespace {

void check(bool property) {
  if (!property) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  test::MemoryFileSystem files;
  files.put("C:\\TOLVARN.LOG", std::string(reinterpret_cast<const char*>(data), size));
  const dos::Handle handle =
      files.open("C:\\TOLVARN.LOG", dos::Access::Read, dos::Sharing::DenyNone).value();
  LogTally tally(SummaryRequest{});
  tally.beginSource("C:\\TOLVARN.LOG");
  try {
    readLog(files, handle, tally);
  } catch (const CompressedLog&) {
    check(tally.forwarded + tally.held == 0 && tally.unknownLines == 0);
    return 0;
  }
  tally.endSource();

  std::uint64_t bySender = 0;
  for (const SenderEntry* entry : tally.senders.entries()) {
    const SenderTally& sender = entry->tally;
    check(entry->id().size() <= 12);
    check(sender.forwarded + sender.held > 0);
    check(sender.first <= sender.last);
    bySender += sender.forwarded + sender.held;
  }
  std::uint64_t byDay = 0;
  for (const auto& [day, counts] : tally.days) {
    check(day >= tally.firstDay && day <= tally.lastDay);
    byDay += counts.forwarded + counts.held;
  }
  check(bySender == tally.forwarded + tally.held);
  check(byDay == tally.forwarded + tally.held);
  check((tally.unknownLines == 0) == (tally.firstUnknownLine == 0));
  return 0;
}
