#include "dos/posix/Clock.h"

#include <ctime>

namespace tolvarn::dos::posix {

namespace {

std::tm localNow(long& nanoseconds) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  nanoseconds = now.tv_nsec;
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  return local;
}

}  // namespace

Date PosixClock::date() {
  long nanoseconds = 0;
  const std::tm local = localNow(nanoseconds);
  return Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

Time PosixClock::time() {
  long nanoseconds = 0;
  const std::tm local = localNow(nanoseconds);
  // A leap second reads as the last second of its minute, as a DOS clock would.
  const int second = local.tm_sec > 59 ? 59 : local.tm_sec;
  return Time{local.tm_hour, local.tm_min, second, static_cast<int>(nanoseconds / 10000000)};
}

}  // namespace tolvarn::dos::posix
