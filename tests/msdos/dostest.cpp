// A small program that proves the DOS chain without the program's host: it
// reads the command tail from the PSP, writes through INT 21h, throws and
// catches, uses the heap, computes across clock ticks, faults on request
// and ends with an errorlevel.
//   DOSTEST EXIT n | THROW | UNCAUGHT | TERMINATE | HEAP | COMPUTE | TRAP | DIVIDE
//           | PROTECTION | CRITICAL | CONTROLC | EXEC program [tail] | FORMAT | PROMPT
//           | RECURSE [depth]
//           | TAIL text

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>

#include "dosrt.h"

extern "C" void* malloc(size_t);
extern "C" void* realloc(void*, size_t);
extern "C" void free(void*);

namespace {

void write(const char* text) {
  size_t length = 0;
  while (text[length] != 0) ++length;
  uint8_t* buffer = dosrt_transfer_buffer();
  for (size_t i = 0; i < length; ++i) buffer[i] = static_cast<uint8_t>(text[i]);
  dosrt_registers regs{};
  regs.eax = 0x4000;
  regs.ebx = 1;
  regs.ecx = length;
  regs.edx = 0;
  regs.ds = dosrt_transfer_segment();
  dosrt_interrupt(0x21, &regs);
}

void write_number(uint32_t value) {
  char digits[12];
  int at = 11;
  digits[at] = 0;
  do {
    digits[--at] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  write(digits + at);
}

// The command tail, upper case, at most 126 bytes.
struct Tail {
  char text[128];
};

Tail command_tail() {
  Tail tail{};
  volatile uint8_t* psp = dosrt_conventional(static_cast<uint32_t>(dosrt_psp_segment()) << 4);
  unsigned length = psp[0x80];
  unsigned from = 0;
  while (from < length && psp[0x81 + from] == ' ') ++from;
  unsigned to = 0;
  for (unsigned i = from; i < length && to < 126; ++i) tail.text[to++] = static_cast<char>(psp[0x81 + i]);
  return tail;
}

bool starts(const char* text, const char* word) {
  while (*word != 0) {
    char c = *text++;
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != *word++) return false;
  }
  return *text == 0 || *text == ' ';
}

class Refusal : public std::exception {
 public:
  explicit Refusal(int number) : number_(number) {}
  const char* what() const noexcept override { return "refusal"; }
  int number() const { return number_; }

 private:
  int number_;
};

[[gnu::noinline]] void deep(int level) {
  if (level == 0) throw Refusal(42);
  deep(level - 1);
  asm volatile("");  // not a tail call: the unwinder walks every frame
}

int run_throw() {
  try {
    deep(20);
  } catch (const std::exception& caught) {
    write("caught ");
    write(caught.what());
    write(" ");
    write_number(static_cast<uint32_t>(dynamic_cast<const Refusal&>(caught).number()));
    write("\r\n");
    return 7;
  }
  return 1;
}

int heap_failed(const char* what) {
  write("heap: ");
  write(what);
  write(" failed\r\n");
  return 1;
}

int run_heap() {
  // A megabyte block beside small ones, grown, shrunk and freed.
  char* small[64];
  for (int i = 0; i < 64; ++i) small[i] = static_cast<char*>(malloc(static_cast<size_t>(16 + i * 24)));
  char* large = static_cast<char*>(malloc(1 << 20));
  if (large == nullptr) return heap_failed("a megabyte");
  for (int i = 0; i < (1 << 20); i += 4096) large[i] = static_cast<char>(i >> 12);
  for (int i = 0; i < 64; i += 2) free(small[i]);
  large = static_cast<char*>(realloc(large, (1 << 20) + (1 << 19)));
  if (large == nullptr) return heap_failed("the grown block");
  for (int i = 0; i < (1 << 20); i += 4096) {
    if (large[i] != static_cast<char>(i >> 12)) return heap_failed("the grown block's contents");
  }
  free(large);
  for (int i = 1; i < 64; i += 2) free(small[i]);
  char* again = static_cast<char*>(malloc(1 << 21));
  if (again == nullptr) return heap_failed("two megabytes after freeing");
  free(again);
  try {
    char* huge = new char[1u << 30];
    huge[0] = 0;
    return heap_failed("a gigabyte refused");
  } catch (const std::bad_alloc&) {
    write("heap ok\r\n");
  }
  return 0;
}

// Computes without calling DOS until a break is noticed or 10 seconds of
// clock ticks have passed: the ticks advance only if the clock's interrupt
// reaches its real-mode handler while the program runs in protected mode.
int run_compute() {
  volatile uint32_t* ticks = reinterpret_cast<volatile uint32_t*>(dosrt_conventional(0x46C));
  uint32_t start = *ticks;
  uint32_t seen = start;
  bool broken = false;
  volatile uint32_t work = 0;
  while (seen - start < 182) {
    for (int i = 0; i < 1000; ++i) work = work * 1103515245u + 12345u;
    seen = *ticks;
    if (dosrt_take_break()) {
      broken = true;
      break;
    }
  }
  write("ticks ");
  write(seen - start > 0 ? "advanced" : "stood still");
  write(broken ? ", break noticed\r\n" : ", no break\r\n");
  return broken && seen != start ? 0 : 1;
}

// A key prompt as the program's: the buffer emptied (INT 21h 0Ch), one key
// waited for through the BIOS (INT 16h 00h), the buffer emptied again.
// Each frame's bytes are read after the call, so the compiler can neither
// drop the frames nor make the calls a loop.
uint32_t recurse(uint32_t depth, uint32_t limit) {
  volatile uint8_t frame[64];
  frame[depth % 64] = static_cast<uint8_t>(depth);
  if (depth == limit) return 0;
  return recurse(depth + 1, limit) + frame[depth % 64];
}

// Recursion to the depth given, or without end when none is.
int run_recurse(const char* depth) {
  uint32_t limit = 0xFFFFFFFF;
  if (*depth >= '0' && *depth <= '9') {
    limit = 0;
    for (; *depth >= '0' && *depth <= '9'; ++depth) limit = limit * 10 + static_cast<uint32_t>(*depth - '0');
  }
  uint32_t sum = recurse(0, limit);
  write("recursed ");
  write_number(limit);
  write(", sum ");
  write_number(sum);
  write("\r\n");
  return 0;
}

int run_prompt() {
  dosrt_registers regs{};
  regs.eax = 0x0C00;
  dosrt_interrupt(0x21, &regs);
  regs = dosrt_registers{};
  dosrt_interrupt(0x16, &regs);
  uint8_t key = static_cast<uint8_t>(regs.eax);
  regs = dosrt_registers{};
  regs.eax = 0x0C00;
  dosrt_interrupt(0x21, &regs);
  char line[16];
  std::snprintf(line, sizeof line, "key %02X\r\n", key);
  write(line);
  return 0;
}

// snprintf as the program calls it, one line per case.
int run_format() {
  char line[64];
  std::snprintf(line, sizeof line, "[%04X:%04X]\r\n", 0xB800u, 0x1Au);
  write(line);
  std::snprintf(line, sizeof line, "[\\x%02X]\r\n", 7u);
  write(line);
  std::snprintf(line, sizeof line, "[%d|%5d|%-5d|%05d|%u|%x]\r\n", -42, 42, 42, -42, 4000000000u, 255u);
  write(line);
  std::snprintf(line, sizeof line, "[%s|%.3s|%6s|%c|%%|%lld]\r\n", "text", "abcdef", "ab", 'z', -9000000000LL);
  write(line);
  volatile size_t limit = 8;  // unknown to the compiler: no truncation warning
  int length = std::snprintf(line, limit, "%s", "truncated text");
  std::snprintf(line + 7, sizeof line - 7, "|%d]\r\n", length);
  write(line);
  return 0;
}

// A critical error as DOS raises it: the loader's handler notes it and
// answers Fail.
int run_critical() {
  dosrt_registers regs{};
  regs.eax = 0x1A00;  // AH: the kind (a write on a disk)
  regs.edi = 0x0002;  // the error code: drive not ready
  dosrt_interrupt(0x24, &regs);
  uint8_t code = 0;
  uint8_t kind = 0;
  int noticed = dosrt_take_critical_error(&code, &kind);
  int again = dosrt_take_critical_error(&code, &kind);
  write(noticed && !again && code == 2 && kind == 0x1A ? "critical noticed" : "critical lost");
  write((regs.eax & 0xFF) == 3 ? ", answered fail\r\n" : ", not answered fail\r\n");
  return noticed && !again && (regs.eax & 0xFF) == 3 ? 0 : 1;
}

// Ctrl+C as DOS raises it: INT 23h returns and notes no break.
int run_control_c() {
  dosrt_registers regs{};
  dosrt_interrupt(0x23, &regs);
  int noticed = dosrt_take_break();
  write(noticed ? "control-c taken for a break\r\n" : "control-c ignored\r\n");
  return noticed ? 1 : 0;
}

// EXEC of the program named after the command, with the rest as its tail.
int run_exec(const char* rest) {
  char path[128];
  unsigned length = 0;
  while (rest[length] != 0 && rest[length] != ' ' && length < sizeof path - 1) {
    path[length] = rest[length];
    ++length;
  }
  path[length] = 0;
  const char* tail = rest + length;
  uint16_t error = 0;
  int code = dosrt_exec(path, tail, &error);
  if (code < 0) {
    write("exec error ");
    write_number(error);
    write("\r\n");
    return 1;
  }
  write("exec ");
  write_number(static_cast<uint32_t>(code));
  write("\r\n");
  return code;
}

}  // namespace

int main() {
  Tail tail = command_tail();
  const char* command = tail.text;
  if (starts(command, "EXIT")) {
    int code = 0;
    for (const char* digit = command + 5; *digit >= '0' && *digit <= '9'; ++digit) code = code * 10 + (*digit - '0');
    write("exit ");
    write_number(static_cast<uint32_t>(code));
    write("\r\n");
    return code;
  }
  if (starts(command, "THROW")) return run_throw();
  if (starts(command, "UNCAUGHT")) throw Refusal(1);
  if (starts(command, "TERMINATE")) {
    // As the program's main does: its own terminate handler ends through _Exit.
    std::set_terminate([] { std::_Exit(255); });
    throw Refusal(2);
  }
  if (starts(command, "HEAP")) return run_heap();
  if (starts(command, "COMPUTE")) return run_compute();
  if (starts(command, "TRAP")) __builtin_trap();
  if (starts(command, "PROTECTION")) asm volatile("int $0x80");  // no gate: a protection fault
  if (starts(command, "FORMAT")) return run_format();
  if (starts(command, "PROMPT")) return run_prompt();
  if (starts(command, "CRITICAL")) return run_critical();
  if (starts(command, "CONTROLC")) return run_control_c();
  if (starts(command, "EXEC")) return run_exec(command + 5);
  if (starts(command, "RECURSE")) return run_recurse(command[7] == ' ' ? command + 8 : command + 7);
  if (starts(command, "DIVIDE")) {
    volatile int zero = 0;
    return 10 / zero;
  }
  write("tail [");
  write(command);
  write("]\r\n");
  return 0;
}
