#pragma once

#include "dos/Keyboard.h"
#include "dos/msdos/Break.h"

namespace tolvarn::dos::msdos {

// The keyboard through the BIOS (INT 16h), which DOS's Ctrl+C checking
// never sees: a Ctrl+C at the prompt is a key like any other.
class MsdosKeyboard final : public Keyboard {
 public:
  explicit MsdosKeyboard(BreakWatch& breaks) : breaks_(breaks) {}

  void flush() override;
  // Returns at a key or at a break.
  void waitKey() override;
  bool takeBreak() override { return breaks_.take(); }

 private:
  BreakWatch& breaks_;
};

}  // namespace tolvarn::dos::msdos
