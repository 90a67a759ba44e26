#pragma once

namespace tolvarn::dos {

struct Date {
  int year = 1980;
  int month = 1;
  int day = 1;
};

struct Time {
  int hour = 0;
  int minute = 0;
  int second = 0;
  int hundredths = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;

  virtual Date date() = 0;  // function 2Ah, local
  virtual Time time() = 0;  // function 2Ch, local
};

}  // namespace tolvarn::dos
