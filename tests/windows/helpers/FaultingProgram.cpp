// The program as the release builds it, except that its clock can fault on
// purpose, for the tests of how a crash ends: TOLVARN_FAULT names the fault
// that the first reading of the date or the time makes. Built with the tests
// only, never as tolvarn.exe.
//   access    writes through a null pointer (an access violation)
//   illegal   runs an undefined instruction
//   divide    divides an integer by zero
//   stack     recurses until the stack is gone
//   raise     raises "Illegal function call", a C++ exception the run handles
//   fastfail  ends as a fast-fail ends a process, in the kernel with status
//             0xC0000409 and no handler of the process run (Wine does not
//             end a __fastfail so)
//   ended     ends with status 0xC000013A, as the console ends a process
//             that does not handle its Ctrl+C
// Without the variable it runs as tolvarn.exe does.

#include <cstdlib>
#include <exception>
#include <limits>
#include <string>
#include <span>
#include <string_view>

#include <windows.h>

#include "dos/Host.h"
#include "errors/ErrorNumber.h"
#include "errors/RaiseError.h"
#include "operator/Program.h"

namespace {

volatile int zero = 0;
volatile int hundred = 100;
int* volatile nowhere = nullptr;

// Each frame keeps a page the optimiser cannot drop, so that the recursion
// eats the stack rather than looping; no stack holds the depth that ends it.
// Wine keeps one page free for the fault's handling, which smaller frames
// can leave short.
int recurse(int depth) {
  volatile char frame[4096];
  frame[0] = static_cast<char>(depth);
  if (depth == std::numeric_limits<int>::max()) return frame[0];
  return recurse(depth + 1) + frame[0];
}

void fault(std::string_view kind) {
  if (kind == "access") *nowhere = 1;
  if (kind == "illegal") __builtin_trap();
  if (kind == "divide") zero = hundred / zero;
  if (kind == "stack") zero = recurse(0);
  if (kind == "raise") tolvarn::RaiseError(tolvarn::error::IllegalFunctionCall);
  if (kind == "fastfail") TerminateProcess(GetCurrentProcess(), 0xC0000409);
  if (kind == "ended") TerminateProcess(GetCurrentProcess(), 0xC000013A);
}

class FaultingClock final : public tolvarn::dos::Clock {
 public:
  FaultingClock(tolvarn::dos::Clock& clock, const char* kind)
      : clock_(clock), kind_(kind != nullptr ? kind : "") {}

  tolvarn::dos::Date date() override {
    fault(kind_);
    return clock_.date();
  }
  tolvarn::dos::Time time() override {
    fault(kind_);
    return clock_.time();
  }

 private:
  tolvarn::dos::Clock& clock_;
  std::string kind_;
};

}  // namespace

int main(int argc, char** argv) {
  std::set_terminate([] { std::_Exit(255); });
  auto host = tolvarn::dos::Host::create();
  const tolvarn::dos::Services real = host->services();
  FaultingClock clock(real.clock, std::getenv("TOLVARN_FAULT"));
  tolvarn::dos::Services services{real.files, real.console, real.keyboard,
                                  clock, real.process, real.host};
  const std::size_t count = argc > 0 ? static_cast<std::size_t>(argc) : 0;
  return tolvarn::runProgram(services, host->arguments(std::span<char* const>(argv, count)));
}
