#include "dos/posix/Clock.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <string_view>

namespace tolvarn::dos::posix {

namespace {

constexpr const char* HostZoneFile = "/etc/localtime";
// Well more than a zone file holds (a few KiB): what does not fit is left to
// the C library.
constexpr std::size_t ZoneFileLimit = 16 * 1024;

std::optional<Zone> readHostZone() {
  if (std::getenv("TZ") != nullptr) return std::nullopt;
  const int fd = ::open(HostZoneFile, O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  std::array<char, ZoneFileLimit> bytes;
  ssize_t got;
  while ((got = ::read(fd, bytes.data(), bytes.size())) < 0 && errno == EINTR) {
  }
  ::close(fd);
  // A zone file says how long it is, so one read that is short of the limit
  // and parses took all of it.
  if (got <= 0 || static_cast<std::size_t>(got) == ZoneFileLimit) return std::nullopt;
  return parseZoneFile(std::string_view(bytes.data(), static_cast<std::size_t>(got)));
}

}  // namespace

PosixClock::Now PosixClock::now() {
  timespec moment{};
  clock_gettime(CLOCK_REALTIME, &moment);
  if (!zoneRead_) {
    zone_ = readHostZone();
    zoneRead_ = true;
  }
  Now now;
  now.nanoseconds = moment.tv_nsec;
  if (zone_) {
    now.local = civilTime(moment.tv_sec + offsetAt(*zone_, moment.tv_sec));
    return now;
  }
  std::tm local{};
  localtime_r(&moment.tv_sec, &local);
  now.local = CivilTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                        local.tm_hour, local.tm_min, local.tm_sec};
  return now;
}

Date PosixClock::date() {
  const CivilTime local = now().local;
  return Date{static_cast<int>(local.year), local.month, local.day};
}

Time PosixClock::time() {
  const Now current = now();
  // A leap second reads as the last second of its minute, as a DOS clock would.
  const int second = current.local.second > 59 ? 59 : current.local.second;
  return Time{current.local.hour, current.local.minute, second,
              static_cast<int>(current.nanoseconds / 10000000)};
}

}  // namespace tolvarn::dos::posix
