/*
 * Compares the time of an unlink alone with that of an unlink followed by an fsync of the
 * directory. Each round does both on a freshly made file, so a slow change in the disk's speed
 * falls on both alike. The clock covers the deletion and the sync, not the making of the file.
 */
#include "DeletionSync.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

// A fax log as the fax server leaves it: written, synced and closed.
void makeFaxLog(const std::string& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("cannot create " + path);
  static const char record[] =
      "12-23-2026,14:02:11,\"RECEIVED 3 PAGES 14400 BPS V.17 ECM 00:01:42 +46700000001 OK\"\r\n";
  // The size less one leaves out the string's closing NUL. The fsync gets the file's own data to
  // disk before the clock starts, so the timed calls do not pay for it.
  const bool written = write(fd, record, sizeof record - 1) == sizeof record - 1;
  if (!written || fsync(fd) != 0 || close(fd) != 0) {
    throw std::runtime_error("cannot write " + path);
  }
}

double microseconds(Clock::duration elapsed) {
  return std::chrono::duration<double, std::micro>(elapsed).count();
}

// Sorts its own copy. For an even count it takes the upper of the two middle values: index 2 of 4.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

void timeDeletionSync(const std::string& root, int rounds, std::ostream& out) {
  if (mkdir(root.c_str(), 0755) != 0) throw std::runtime_error("cannot create " + root);
  // Opened once, ahead of the rounds, so that the timed part holds only the fsync and not an open.
  const int directory = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory < 0) throw std::runtime_error("cannot open " + root);
  const std::string faxLog = root + "/FAXIN.LOG";

  std::vector<double> unlinkOnly;
  std::vector<double> unlinkAndSync;
  for (int round = 0; round < rounds; ++round) {
    for (const bool sync : {false, true}) {
      makeFaxLog(faxLog);
      const Clock::time_point start = Clock::now();
      if (unlink(faxLog.c_str()) != 0) throw std::runtime_error("cannot delete " + faxLog);
      if (sync && fsync(directory) != 0) throw std::runtime_error("cannot sync " + root);
      (sync ? unlinkAndSync : unlinkOnly).push_back(microseconds(Clock::now() - start));
    }
  }
  close(directory);
  rmdir(root.c_str());

  // The printed cost is the difference of two medians, not the median of the differences within
  // each round.
  const double plain = median(unlinkOnly);
  const double synced = median(unlinkAndSync);
  char line[256];
  std::snprintf(line, sizeof line,
                "The fax log's deletion, median of %d in turns: unlink %.1f us, unlink and the "
                "directory's fsync %.1f us: the sync costs %.1f us a decided run (tolvarn and "
                "the floor both pay it).\n",
                rounds, plain, synced, synced - plain);
  out << line;
}

}  // namespace bench
