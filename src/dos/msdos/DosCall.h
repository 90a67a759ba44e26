#pragma once

// One DOS or BIOS call through the runtime, and what a failed one reported.

#include <dosrt.h>

#include <cstdint>
#include <string_view>

#include "dos/Result.h"

namespace tolvarn::dos::msdos {

// Where in the transfer buffer a call's second name and its answers go; the
// first name always starts at offset 0. DOS paths hold at most 128 bytes.
constexpr std::uint16_t SecondNameOffset = 0x100;
constexpr std::uint16_t AnswerOffset = 0x200;
constexpr std::uint16_t DtaOffset = 0x300;
constexpr std::size_t MostNameBytes = 127;

// Registers with AX set and everything else zero.
dosrt_registers registersFor(std::uint16_t ax);
bool carrySet(const dosrt_registers& regs);
std::uint16_t lowWord(std::uint32_t value);

// INT 21h; true when it succeeded (carry clear).
bool callDos(dosrt_registers& regs);

// Between two looks at something awaited: INT 2Fh 1680h lets a multitasker
// run the others (plain DOS ignores it), and the drop to real mode lets the
// clock's and the keyboard's interrupts in.
void idle();

// Function 0Dh: every buffer DOS holds written to the disk, a directory
// sector among them. It reports nothing itself; a disk error while it writes
// is a critical error, which the handler failed, and that is its failure.
Result<void> flushDiskBuffers();

// A name as ASCIIZ at `offset` of the transfer buffer, and DS:DX (or ES:DI)
// pointing at it. False for a name DOS could not take: too long, or holding
// a NUL byte.
bool putName(std::string_view name, std::uint16_t offset);
// The ASCIIZ text at `offset` of the transfer buffer, at most `limit` bytes.
std::string_view textAt(std::uint16_t offset, std::size_t limit);

// What the failed call reported: a critical error that the handler failed,
// or else the code of the call with function 59h's extended error. Asked
// right after the failure, before any other call can change it.
Error failureOf(const dosrt_registers& failed);

}  // namespace tolvarn::dos::msdos
