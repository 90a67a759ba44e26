#pragma once

namespace tolvarn::dos {

class Keyboard {
 public:
  virtual ~Keyboard() = default;

  // Function 0Ch: empty the type-ahead buffer.
  virtual void flush() = 0;
  // Function 08h: wait for one key, without echo.
  virtual void waitKey() = 0;
  // True once after each Ctrl+Break; the keyboard interrupt only notes it.
  virtual bool takeBreak() = 0;
};

}  // namespace tolvarn::dos
