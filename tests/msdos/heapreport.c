// Linked into TOLVARNH.EXE only (with --wrap=dosrt_exit): every end of the
// program first writes to standard error how far up the heap the run used.

#include "boot.h"

int snprintf(char* buffer, size_t size, const char* format, ...);

__attribute__((noreturn)) void __real_dosrt_exit(int code);

__attribute__((noreturn)) void __wrap_dosrt_exit(int code) {
  char line[48];
  int length = snprintf(line, sizeof line, "heap reach %u\r\n", (unsigned)dosrt_heap_reach());
  uint8_t* buffer = dosrt_transfer_buffer();
  for (int i = 0; i < length; ++i) buffer[i] = (uint8_t)line[i];
  struct dosrt_registers regs = {0};
  regs.eax = 0x4000;
  regs.ebx = 2;
  regs.ecx = (uint32_t)length;
  regs.ds = dosrt_transfer_segment();
  dosrt_interrupt(0x21, &regs);
  __real_dosrt_exit(code);
}
