#pragma once

// The loader's boot info, in conventional memory: the layout of boot_info in
// the loader, field by field.

#include <stdint.h>

#include "dosrt.h"

enum {
  DOSRT_MODE_INTERRUPT = 0,
  DOSRT_MODE_EXIT = 1,
  DOSRT_MODE_EXEC = 2,
  DOSRT_MODE_STACK_OVERFLOW = 5,  // the function's address in regs.eax
};

struct dosrt_boot {
  uint32_t service_offset;
  uint16_t service_selector, pad0;
  uint32_t image_base;
  uint32_t heap_start, heap_end;  // image addresses
  uint16_t psp_segment;
  uint16_t transfer_segment;
  uint8_t mode;
  uint8_t vector;
  uint8_t break_noticed;
  uint8_t critical;
  uint8_t critical_code;
  uint8_t critical_kind;
  uint8_t exit_code;
  uint8_t dos_minor;
  struct dosrt_registers regs;
};

_Static_assert(__builtin_offsetof(struct dosrt_boot, regs) == 32, "the loader's layout");
_Static_assert(__builtin_offsetof(struct dosrt_registers, flags) == 32, "the loader's layout");

void dosrt_service(volatile struct dosrt_boot* boot);
void dosrt_heap_init(uint32_t start, uint32_t end);
// How many bytes above its start the heap has been used so far: the peak
// a run needed, for the figures.
size_t dosrt_heap_reach(void);
// How many requests the heap refused so far.
size_t dosrt_heap_refusals(void);
