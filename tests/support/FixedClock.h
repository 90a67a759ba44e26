#pragma once

#include <vector>

#include "dos/Clock.h"

namespace tolvarn::test {

// A clock that reads as told; each reading takes the next moment when more
// than one is given, and the last one stays.
class FixedClock : public dos::Clock {
 public:
  dos::Date today{1995, 3, 14};
  std::vector<dos::Time> moments{dos::Time{9, 26, 53, 0}};

  dos::Date date() override { return today; }
  dos::Time time() override {
    const dos::Time now = moments.front();
    if (moments.size() > 1) moments.erase(moments.begin());
    return now;
  }
};

}  // namespace tolvarn::test
