// The runtime's side of the loader's services (dosrt.h), and the start of
// the program: the heap, the unwinder's frames, the constructors, main.

#include "dosrt.h"

#include "boot.h"

struct object_storage {
  void* words[8];  // libgcc's struct object, whose size it does not publish
};

void __register_frame_info(const void* begin, struct object_storage* object);
int main(int argc, char** argv);
void exit(int code) __attribute__((noreturn));

extern const char __eh_frame_start[];
extern void (*const __init_array_start[])(void);
extern void (*const __init_array_end[])(void);

static volatile struct dosrt_boot* boot;
static uint32_t image_base;
static struct object_storage eh_object;
static char* program_argv[2];

volatile uint8_t* dosrt_conventional(uint32_t linear) {
  // The image's segments start at image_base with 4 GiB limits: an address
  // below them wraps round to the conventional one.
  return (volatile uint8_t*)(uintptr_t)(linear - image_base);
}

uint16_t dosrt_transfer_segment(void) { return boot->transfer_segment; }

uint8_t* dosrt_transfer_buffer(void) {
  return (uint8_t*)dosrt_conventional((uint32_t)boot->transfer_segment << 4);
}

uint16_t dosrt_psp_segment(void) { return boot->psp_segment; }

void dosrt_interrupt(uint8_t vector, struct dosrt_registers* regs) {
  boot->regs = *regs;
  boot->vector = vector;
  boot->mode = DOSRT_MODE_INTERRUPT;
  dosrt_service(boot);
  *regs = boot->regs;
}

int dosrt_take_break(void) {
  // An exchange is one instruction: the interrupt side cannot come between
  // the read and the clear.
  return __atomic_exchange_n(&boot->break_noticed, 0, __ATOMIC_SEQ_CST);
}

int dosrt_take_critical_error(uint8_t* code, uint8_t* kind) {
  if (!__atomic_exchange_n(&boot->critical, 0, __ATOMIC_SEQ_CST)) return 0;
  *code = boot->critical_code;
  *kind = boot->critical_kind;
  return 1;
}

enum { EXEC_PATH_MAX = 0x200, EXEC_TAIL_MAX = 126 };

int dosrt_exec(const char* path, const char* tail, uint16_t* error) {
  // The loader finds the path at the transfer buffer's start and the tail,
  // with its length byte and CR, at 200h.
  uint8_t* buffer = dosrt_transfer_buffer();
  size_t path_length = 0;
  while (path[path_length] != 0) ++path_length;
  size_t tail_length = 0;
  while (tail[tail_length] != 0) ++tail_length;
  if (path_length >= EXEC_PATH_MAX || tail_length > EXEC_TAIL_MAX) {
    *error = 8;  // the buffer's limits; DOS's own "insufficient memory" reads alike
    return -1;
  }
  for (size_t i = 0; i <= path_length; ++i) buffer[i] = (uint8_t)path[i];
  buffer[EXEC_PATH_MAX] = (uint8_t)tail_length;
  for (size_t i = 0; i < tail_length; ++i) buffer[EXEC_PATH_MAX + 1 + i] = (uint8_t)tail[i];
  buffer[EXEC_PATH_MAX + 1 + tail_length] = '\r';
  boot->mode = DOSRT_MODE_EXEC;
  dosrt_service(boot);
  if (boot->regs.flags & 1) {
    *error = (uint16_t)boot->regs.eax;
    return -1;
  }
  return (int)(boot->regs.eax & 0xFF);
}

void dosrt_exit(int code) {
  boot->exit_code = (uint8_t)code;
  boot->mode = DOSRT_MODE_EXIT;
  dosrt_service(boot);
  __builtin_unreachable();
}

// The stack reached its limit: the loader writes its line with the
// function's address, gives back what it took and ends with 255. This runs
// in the stack's reserve below the limit and calls only code that checks
// nothing.
__attribute__((no_split_stack, noreturn)) static void stack_overflow(void* at) {
  boot->regs.eax = (uint32_t)(uintptr_t)at;
  boot->mode = DOSRT_MODE_STACK_OVERFLOW;
  dosrt_service(boot);
  __builtin_unreachable();
}

// Called by a prologue that finds the stack below its limit.
__attribute__((no_split_stack, noreturn)) void __morestack(void) {
  stack_overflow(__builtin_return_address(0));
}

// Called for an alloca that would reach below the limit.
__attribute__((no_split_stack, noreturn)) void* __morestack_allocate_stack_space(size_t size) {
  (void)size;
  stack_overflow(__builtin_return_address(0));
}

// The program's name, as DOS 3 leaves it after the environment.
static char* program_name(void) {
  uint16_t environment = *(volatile uint16_t*)dosrt_conventional(((uint32_t)boot->psp_segment << 4) + 0x2C);
  volatile uint8_t* scan = dosrt_conventional((uint32_t)environment << 4);
  while (scan[0] != 0 || scan[1] != 0) ++scan;
  return (char*)(uintptr_t)(scan + 4);
}

// A line to standard output through the transfer buffer, as the loader
// writes its own.
static void write_line(const char* text) {
  uint8_t* buffer = dosrt_transfer_buffer();
  uint32_t length = 0;
  while (text[length] != 0) {
    buffer[length] = (uint8_t)text[length];
    ++length;
  }
  struct dosrt_registers regs = {0};
  regs.eax = 0x4000;
  regs.ebx = 1;
  regs.ecx = length;
  regs.ds = dosrt_transfer_segment();
  dosrt_interrupt(0x21, &regs);
}

void dosrt_start(volatile struct dosrt_boot* boot_info, uint32_t base) {
  boot = boot_info;
  image_base = base;
  dosrt_heap_init(boot->heap_start, boot->heap_end);
  __register_frame_info(__eh_frame_start, &eh_object);
  for (void (*const* constructor)(void) = __init_array_start; constructor != __init_array_end; ++constructor) {
    (*constructor)();
  }
  // The constructors take the runtime's own storage (libsupc++'s reserve for
  // exceptions thrown when the heap is exhausted): a heap too small for it
  // would leave the program's out-of-memory failure nothing to be thrown in.
  if (dosrt_heap_refusals() != 0) {
    write_line("TOLVARN: not enough extended memory\r\n");
    dosrt_exit(255);
  }
  program_argv[0] = program_name();
  exit(main(1, program_argv));
}
