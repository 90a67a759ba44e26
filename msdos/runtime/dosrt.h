#pragma once

// What the DOS runtime gives the program beneath the C library: a software
// interrupt run in real mode, the transfer buffer and the rest of
// conventional memory, and what the loader's real-mode handlers noticed.
// The MS-DOS host is written against this header alone.

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The registers of a real-mode interrupt: set before the call, read after.
struct dosrt_registers {
  uint32_t eax, ebx, ecx, edx, esi, edi, ebp;
  uint16_t ds, es;
  uint16_t flags;  // as the interrupt returned them; bit 0 is the carry
};

// Runs INT `vector` in real mode with `regs` and leaves in `regs` the
// registers and flags it returned.
void dosrt_interrupt(uint8_t vector, struct dosrt_registers* regs);

// The transfer buffer in conventional memory, DOSRT_TRANSFER_SIZE bytes at
// dosrt_transfer_segment():0000, reached by the program at
// dosrt_transfer_buffer().
enum { DOSRT_TRANSFER_SIZE = 16384 };
uint16_t dosrt_transfer_segment(void);
uint8_t* dosrt_transfer_buffer(void);

// Conventional memory at the real-mode linear address `linear` (segment * 16
// + offset): the PSP, the environment, the BIOS data area, the video segment.
volatile uint8_t* dosrt_conventional(uint32_t linear);

// The segment of the program's PSP.
uint16_t dosrt_psp_segment(void);

// Nonzero when a break (Ctrl+Break through INT 1Bh) was noticed since the
// last call; the call clears it. Ctrl+C (INT 23h) is no break and never
// sets it.
int dosrt_take_break(void);

// Nonzero when a critical error (INT 24h, answered Fail) was raised since the
// last call, with its error code (the low byte of DI) in *code and its kind
// (AH) in *kind; the call clears it.
int dosrt_take_critical_error(uint8_t* code, uint8_t* kind);

// Runs a program through EXEC (4Bh 00h) with the machine handed back as DOS
// had it (real mode, the interrupt controller, A20, the vectors) and takes
// it back afterwards. `path` is an ASCIIZ name, `tail` the command tail
// without its length byte or CR (at most 126 bytes). Returns the child's
// return code, 0 to 255: the low byte (AL) of 4Dh's answer, its high byte
// (how the child ended) dropped. On a failed EXEC returns -1 with the DOS
// error code in *error.
int dosrt_exec(const char* path, const char* tail, uint16_t* error);

// Ends the program with `code` as its errorlevel, the machine restored. The
// runtime reads DOS's break checking (33h) before the program starts, keeps
// it off while it runs and gives it back as it was on every exit: this one
// (which exit, _Exit, abort, a return from main and an uncaught exception
// all end in), EXEC for the child's time, and a processor fault.
__attribute__((noreturn)) void dosrt_exit(int code);

#ifdef __cplusplus
}
#endif
