#pragma once

#include <memory>

#include "dos/Services.h"

namespace tolvarn::dos {

// The services of the machine the program runs on; each host implementation
// defines create().
class Host {
 public:
  virtual ~Host() = default;
  virtual Services services() = 0;

  static std::unique_ptr<Host> create();
};

}  // namespace tolvarn::dos
