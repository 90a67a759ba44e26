#include "system/ClockStrings.h"

namespace tolvarn {

namespace {

void appendTwoDigits(std::string& text, int value) {
  text += static_cast<char>('0' + value / 10 % 10);
  text += static_cast<char>('0' + value % 10);
}

// The DOS clock ends in 2099, and its century rule knows only 19 and 20; a
// host clock past that keeps its own century so the year is not misread.
int centuryOf(int year) {
  if (year < 2000) return 19;
  if (year < 2100) return 20;
  return year / 100 % 100;
}

}  // namespace

std::string dateText(dos::Clock& clock) {
  const dos::Date date = clock.date();
  std::string text;
  text.reserve(10);
  appendTwoDigits(text, date.month);
  text += '-';
  appendTwoDigits(text, date.day);
  text += '-';
  appendTwoDigits(text, centuryOf(date.year));
  appendTwoDigits(text, date.year % 100);
  return text;
}

std::string timeText(dos::Clock& clock) {
  dos::Time time = clock.time();
  // Rounded to the nearest second; the hour may reach 24, the date stays.
  if (time.hundredths >= 50) ++time.second;
  if (time.second == 60) {
    time.second = 0;
    ++time.minute;
  }
  if (time.minute == 60) {
    time.minute = 0;
    ++time.hour;
  }
  std::string text;
  text.reserve(8);
  appendTwoDigits(text, time.hour);
  text += ':';
  appendTwoDigits(text, time.minute);
  text += ':';
  appendTwoDigits(text, time.second);
  return text;
}

}  // namespace tolvarn
