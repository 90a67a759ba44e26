#pragma once

#include "dos/Keyboard.h"

namespace tolvarn::dos::posix {

// The keyboard is the terminal on standard input; its interrupt key is the
// break, since a terminal cannot tell Ctrl+C from Ctrl+Break.
class PosixKeyboard final : public Keyboard {
 public:
  void flush() override;
  void waitKey() override;
  bool takeBreak() override;
};

}  // namespace tolvarn::dos::posix
