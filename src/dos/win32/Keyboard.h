#pragma once

#include "dos/Keyboard.h"

namespace tolvarn::dos::win32 {

// The keyboard is the console input of standard input; Ctrl+Break is the
// break, whatever the console's input mode.
class Win32Keyboard final : public Keyboard {
 public:
  Win32Keyboard();
  // The keyboard of another console input (a HANDLE).
  explicit Win32Keyboard(void* consoleInput);

  void flush() override;
  void waitKey() override;
  bool takeBreak() override;

 private:
  void* input_;  // HANDLE
};

}  // namespace tolvarn::dos::win32
